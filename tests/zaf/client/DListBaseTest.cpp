/*
 * Exercises a doubly linked list whose nodes carry their own links and know their list, so adding
 * a linked node elsewhere moves it. Most checks read the order from both ends and compare it with
 * the count, which catches a link repaired in one direction only. A list owns its nodes until told
 * otherwise, and an owning list deletes them when emptied or destroyed. ForEach is run with
 * callbacks that unlink or delete nodes during the walk.
 */
#include "zaf/client/DListBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A node that records its destruction.
class ListItem : public DListNode
{
public:
    // Without a deaths vector the node dies unrecorded. A vector that is given must outlive the
    // node, whose destructor writes to it.
    ListItem(int id, std::vector<int> *deaths = nullptr) : id(id), deaths(deaths) {}
    ~ListItem() override
    {
        if (deaths)
            deaths->push_back(id);
    }
    int id;
    std::vector<int> *deaths;
};

std::vector<int> Forward(const DList<ListItem> &list)
{
    std::vector<int> ids;
    for (ListItem *i = list.Head(); i; i = DList<ListItem>::Next(i))
        ids.push_back(i->id);
    return ids;
}

std::vector<int> Backward(const DList<ListItem> &list)
{
    std::vector<int> ids;
    // Walks from the tail but inserts at the front, so a sound list gives the same ids as Forward.
    for (ListItem *i = list.Tail(); i; i = DList<ListItem>::Prev(i))
        ids.insert(ids.begin(), i->id);
    return ids;
}

// Both directions agree with the expected order and the count.
void ExpectOrder(const DList<ListItem> &list, const std::vector<int> &ids)
{
    EXPECT_EQ(Forward(list), ids);
    EXPECT_EQ(Backward(list), ids);
    EXPECT_EQ(list.Count(), ids.size());
}

class DListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The nodes are members of the fixture, not heap objects, so the list must never delete
        // them.
        list.SetOwnsNodes(false);
        for (ListItem &i : items)
            list.AddTail(&i);
    }
    // Declared before the list, so the list is destroyed first, while its nodes still exist.
    ListItem items[3] = {ListItem(1), ListItem(2), ListItem(3)};
    DList<ListItem> list;
};

TEST_F(DListTest, InsertionsKeepBothDirectionsInStep)
{
    // These locals die while still linked into the fixture's list, which relies on a node leaving
    // its list when it is destroyed.
    ListItem before(0), after(4), middle(5);
    list.InsertBefore(&before, &items[0]);
    list.InsertAfter(&after, &items[2]);
    // Goes between 1 and 2, turning 0, 1, 2, 3, 4 into 0, 1, 5, 2, 3, 4.
    list.InsertAfter(&middle, &items[0]);
    ExpectOrder(list, {0, 1, 5, 2, 3, 4});
    EXPECT_EQ(list.Head(), &before);
    EXPECT_EQ(list.Tail(), &after);
    EXPECT_EQ(middle.List(), &list);
}

TEST_F(DListTest, InsertBeforeNothingAppends)
{
    ListItem extra(9);
    list.InsertBefore(&extra, nullptr);
    ExpectOrder(list, {1, 2, 3, 9});
}

TEST(DList, InsertAfterNothingOnAnEmptyListMakesHeadAndTail)
{
    DList<ListItem> list;
    list.SetOwnsNodes(false);
    ListItem only(1);
    list.InsertAfter(&only, nullptr);
    EXPECT_EQ(list.Head(), &only);
    EXPECT_EQ(list.Tail(), &only);
    ExpectOrder(list, {1});
    ListItem first(0);
    // With no reference node InsertAfter puts the node at the head, the mirror of InsertBefore,
    // which appends: 0 lands before 1.
    list.InsertAfter(&first, nullptr);
    ExpectOrder(list, {0, 1});
}

TEST_F(DListTest, UnlinkFixesHeadTailAndTheNode)
{
    list.Unlink(&items[0]);
    ExpectOrder(list, {2, 3});
    EXPECT_EQ(items[0].Next(), nullptr);
    EXPECT_EQ(items[0].List(), nullptr);
    // The same removal asked of the node instead of the list; both ways must repair the tail and
    // the count.
    items[2].Unlink();
    ExpectOrder(list, {2});
    // Unlinking twice changes nothing.
    items[2].Unlink();
    list.Unlink(&items[2]);
    ExpectOrder(list, {2});
}

TEST_F(DListTest, AddingALinkedNodeMovesIt)
{
    // Moving within one list must unlink first, or the node would be counted twice: 1, 2, 3
    // becomes 2, 3, 1.
    list.AddTail(&items[0]);
    ExpectOrder(list, {2, 3, 1});
    DList<ListItem> other;
    other.SetOwnsNodes(false);
    // The node must also leave the old list's links and count, so the first list drops to two
    // nodes.
    other.AddTail(&items[1]);
    ExpectOrder(list, {3, 1});
    ExpectOrder(other, {2});
}

TEST(DList, NullNodesAreIgnored)
{
    DList<ListItem> list;
    list.AddTail(nullptr);
    list.InsertAfter(nullptr, nullptr);
    list.InsertBefore(nullptr, nullptr);
    list.Unlink(nullptr);
    list.Remove(nullptr, true);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Head(), nullptr);
}

TEST(DList, OwningListDeletesEveryNodeOnce)
{
    std::vector<int> deaths;
    {
        DList<ListItem> list;
        EXPECT_TRUE(list.OwnsNodes());
        for (int id = 1; id <= 3; ++id)
            list.AddTail(new ListItem(id, &deaths));
        // The true argument deletes the node at once; the end of the scope then deletes 2 and 3,
        // and 1 must not appear again.
        list.Remove(list.Head(), true);
        EXPECT_EQ(deaths, std::vector<int>({1}));
    }
    EXPECT_EQ(deaths, std::vector<int>({1, 2, 3}));
}

TEST(DList, DeletedNodeLeavesItsList)
{
    std::vector<int> deaths;
    DList<ListItem> list;
    ListItem *a = new ListItem(1, &deaths);
    ListItem *b = new ListItem(2, &deaths);
    ListItem *c = new ListItem(3, &deaths);
    list.AddTail(a);
    list.AddTail(b);
    list.AddTail(c);
    // Deleting a linked node directly must unlink it, so that RemoveAll meets only 1 and 3 and the
    // deaths read 2, 1, 3.
    delete b;
    ExpectOrder(list, {1, 3});
    list.RemoveAll();
    EXPECT_EQ(deaths, std::vector<int>({2, 1, 3}));
    EXPECT_EQ(list.Count(), 0u);
}

TEST_F(DListTest, NonOwningRemoveAllLeavesNodesAliveWithNullLinks)
{
    // Surviving nodes must keep no link to the list or to each other, so that they can be added
    // again later.
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
    for (const ListItem &i : items)
    {
        EXPECT_EQ(i.Next(), nullptr);
        EXPECT_EQ(i.Prev(), nullptr);
        EXPECT_EQ(i.List(), nullptr);
    }
}

TEST_F(DListTest, ForEachVisitsInOrderAndStopsOnOne)
{
    std::vector<int> seen;
    EXPECT_EQ(list.ForEach([&](ListItem *i) {
        seen.push_back(i->id);
        return 0u;
    }),
              0u);
    EXPECT_EQ(seen, std::vector<int>({1, 2, 3}));
    seen.clear();
    // A return of 0 continues the walk. The 1 returned at id 2 ends it and becomes the result of
    // ForEach, so 3 is never visited.
    EXPECT_EQ(list.ForEach([&](ListItem *i) {
        seen.push_back(i->id);
        return i->id == 2 ? 1u : 0u;
    }),
              1u);
    EXPECT_EQ(seen, std::vector<int>({1, 2}));
}

TEST_F(DListTest, ForEachSurvivesUnlinksByTheCallback)
{
    struct Case
    {
        const char *name;
        int unlinkAt; // the id whose visit unlinks
        int unlinkId; // the node it unlinks
        std::vector<int> seen;
        std::vector<int> left;
    };
    // The node ahead is the hard case: while 1 is visited, 2 is unlinked, so a next pointer saved
    // before the callback would lead to a node no longer in the list. The walk must go on to 3,
    // giving 1, 3.
    const Case cases[] = {
        {"the first node itself", 1, 1, {1, 2, 3}, {2, 3}}, {"a middle node itself", 2, 2, {1, 2, 3}, {1, 3}},
        {"the last node itself", 3, 3, {1, 2, 3}, {1, 2}},  {"the node ahead", 1, 2, {1, 3}, {1, 3}},
        {"the node behind", 2, 1, {1, 2, 3}, {2, 3}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case changes the list, so it is rebuilt as 1, 2, 3 before the next one.
        list.RemoveAll();
        for (ListItem &i : items)
            list.AddTail(&i);
        std::vector<int> seen;
        list.ForEach([&](ListItem *i) {
            seen.push_back(i->id);
            // Ids start at 1, so the node with id 2 is items[1].
            if (i->id == c.unlinkAt)
                items[c.unlinkId - 1].Unlink();
            return 0u;
        });
        EXPECT_EQ(seen, c.seen);
        ExpectOrder(list, c.left);
    }
}

TEST(DList, ForEachCanDeleteEveryNodeOfAnOwningList)
{
    std::vector<int> deaths;
    DList<ListItem> list;
    for (int id = 1; id <= 4; ++id)
        list.AddTail(new ListItem(id, &deaths));
    list.ForEach([](ListItem *i) {
        // The visited node is gone when the callback returns, so the walk must not read it
        // afterwards. The deaths 1 to 4 show that each node was reached and deleted once.
        delete i;
        return 0u;
    });
    EXPECT_EQ(deaths, std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Head(), nullptr);
}
} // namespace
