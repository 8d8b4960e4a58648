/*
 * Checks who deletes the elements of a CIArray and in which order, and where a CISArray puts a new
 * element. Item's destructor appends its name to the shared gDeleted list, so a test reads the
 * deletions and their order from there. That list outlives the tests, so each one clears it first.
 */
#include "zaf/client/CIArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> gDeleted;

struct Item
{
    explicit Item(std::string n, int k = 0) : name(std::move(n)), key(k) {}
    ~Item() { gDeleted.push_back(name); }
    // Compares the key alone, so items with different names and the same key count as equals when
    // sorted.
    bool operator<(const Item &other) const { return key < other.key; }
    std::string name;
    int key;
};

std::vector<std::string> names(const CIArray<Item> &array)
{
    std::vector<std::string> out;
    for (DWORD i = 0; i < array.GetSize(); ++i)
        out.push_back(array[i]->name);
    return out;
}
} // namespace

TEST(CIArray, AnOwningArrayDeletesItsElementsLastFirst)
{
    gDeleted.clear();
    {
        CIArray<Item> array;
        array.Add(new Item("a"));
        array.Add(nullptr);
        array.Add(new Item("c"));
        EXPECT_EQ(array.GetCapacity(), 8u);
    }
    // The null entry must be passed over: three adds give two deletions, c before a.
    EXPECT_EQ(gDeleted, (std::vector<std::string>{"c", "a"}));
}

TEST(CIArray, ANonOwningArrayLeavesItsElementsAlive)
{
    gDeleted.clear();
    Item a("a");
    Item b("b");
    {
        CIArray<Item> array(16, 0, 8, false, true);
        array.Add(&a);
        array.Add(&b);
        EXPECT_TRUE(array.Remove(&a));
        array.RemoveAll();
    }
    // Checked while a and b are still in scope, because their own destructors write to gDeleted
    // too.
    EXPECT_TRUE(gDeleted.empty());
}

TEST(CIArray, RemovingFromAnOwningArrayDeletesTheElement)
{
    gDeleted.clear();
    CIArray<Item> array;
    Item *a = new Item("a");
    Item *b = new Item("b");
    array.Add(a);
    array.Add(b);
    array.Add(new Item("c"));
    EXPECT_TRUE(array.Remove(b));
    EXPECT_EQ(gDeleted, (std::vector<std::string>{"b"}));
    EXPECT_EQ(names(array), (std::vector<std::string>{"a", "c"}));
    // The false argument takes a out without deleting it, so gDeleted still holds only b and the
    // test has to delete a itself.
    EXPECT_TRUE(array.RemoveRange(0, 1, false));
    EXPECT_EQ(gDeleted, (std::vector<std::string>{"b"}));
    delete a;
}

TEST(CISArray, AddKeepsOrderAndPutsEqualsAfterTheirPeers)
{
    gDeleted.clear();
    CISArray<Item> array;
    const std::pair<const char *, int> items[] = {{"m1", 5}, {"a", 1}, {"z", 9},
                                                  {"m2", 5}, {"b", 2}, {"m3", 5}};
    for (const auto &[name, key] : items)
        array.Add(new Item(name, key));
    // The three items with key 5 arrive between others and must keep their order of arrival.
    EXPECT_EQ(names(array), (std::vector<std::string>{"a", "b", "m1", "m2", "m3", "z"}));
}
