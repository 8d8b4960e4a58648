/*
 * Exercises the block-allocating entry pool on its own, then the hash table that keeps its entries
 * in such a pool. The test supplies the table's hash and equality, so it can provoke collisions
 * and ignored fields on purpose. Block counts are the evidence of reuse: twenty entries fill a
 * block, a removed entry is used again before a new block is taken, and clearing gives the blocks
 * up.
 */
#include "kscore/lib/client/PooledHashTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A key like the window table's: three words hashed together, plus a word that takes no part.
struct ViewKey
{
    DWORD document;
    DWORD viewClass;
    DWORD viewNumber;
    DWORD flags;
};
struct ViewKeyHash
{
    DWORD operator()(const ViewKey &key) const { return key.document ^ key.viewClass ^ key.viewNumber; }
};
struct ViewKeyEqual
{
    bool operator()(const ViewKey &a, const ViewKey &b) const
    {
        // Leaves out flags just as the hash does. The two have to agree, since equal keys with
        // different hashes could be looked for in different places.
        return a.document == b.document && a.viewClass == b.viewClass && a.viewNumber == b.viewNumber;
    }
};
using ViewTable = PooledHashTable<ViewKey, std::string, ViewKeyHash, ViewKeyEqual>;

ViewKey keyOf(DWORD i)
{
    // The view number alone keeps the keys distinct; the document repeats every seven keys, so i =
    // 0 and i = 7 share 0x1000.
    return ViewKey{0x1000 + i % 7, 0x8000000F, i, 0};
}
std::string valueOf(DWORD i)
{
    return "window " + std::to_string(i);
}
} // namespace

TEST(EntryPool, TheTwentyFirstEntryTakesASecondBlock)
{
    EntryPool pool(24, 20);
    // Construction takes no block; the first Take does.
    EXPECT_EQ(pool.BlockCount(), 0u);
    std::vector<void *> entries;
    for (int i = 0; i < 20; ++i)
        entries.push_back(pool.Take());
    EXPECT_EQ(pool.BlockCount(), 1u);
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_GT(static_cast<BYTE *>(entries[i]), static_cast<BYTE *>(entries[i - 1]))
            << "a block's entries come in address order";
    pool.Take();
    EXPECT_EQ(pool.BlockCount(), 2u);
}

TEST(EntryPool, AGivenBackEntryIsTakenAgainBeforeAnyNewBlock)
{
    EntryPool pool(24, 20);
    std::vector<void *> entries;
    for (int i = 0; i < 20; ++i)
        entries.push_back(pool.Take());
    // All twenty entries of the only block are out, so without this one another Take would need a
    // second block.
    pool.Give(entries[5]);
    EXPECT_EQ(pool.Take(), entries[5]);
    EXPECT_EQ(pool.BlockCount(), 1u);
}

TEST(PooledHashTable, HoldsManyEntriesAndFindsEachAgainAfterRemovals)
{
    constexpr DWORD kEntries = 1000;
    ViewTable table(257, 20);
    for (DWORD i = 0; i < kEntries; ++i)
        ASSERT_TRUE(table.Insert(keyOf(i), valueOf(i))) << i;
    EXPECT_EQ(table.Count(), kEntries);
    EXPECT_EQ(table.Pool().BlockCount(), kEntries / 20);

    // Every third entry leaves; the others stay findable and the removed ones are gone.
    for (DWORD i = 0; i < kEntries; i += 3)
        ASSERT_TRUE(table.Remove(keyOf(i))) << i;
    // Indices 0, 3, up to 999 are 334 keys, which is what (1000 + 2) / 3 gives, so 666 stay.
    EXPECT_EQ(table.Count(), kEntries - (kEntries + 2) / 3);
    for (DWORD i = 0; i < kEntries; ++i)
    {
        const std::string *found = table.Find(keyOf(i));
        if (i % 3 == 0)
            EXPECT_EQ(found, nullptr) << i;
        else
            EXPECT_TRUE(found && *found == valueOf(i)) << i;
    }
    // The removed entries are recycled: putting them back takes no block.
    for (DWORD i = 0; i < kEntries; i += 3)
        table.Insert(keyOf(i), valueOf(i));
    EXPECT_EQ(table.Pool().BlockCount(), kEntries / 20);
    EXPECT_EQ(table.Count(), kEntries);
}

TEST(PooledHashTable, KeysCompareAsTheTableSays)
{
    // The probes are tried against the one stored key {1, 2, 3, 0}. Its hash is 1 ^ 2 ^ 3 = 0 and
    // 3 ^ 2 ^ 1 is 0 too, so only the equality functor can turn that probe away.
    struct Case
    {
        const char *name;
        ViewKey probe;
        bool found;
    } cases[] = {
        {"the same key", ViewKey{1, 2, 3, 0}, true},
        {"another flags word", ViewKey{1, 2, 3, 4}, true},
        {"the same hash, another key", ViewKey{3, 2, 1, 0}, false},
        {"another view number", ViewKey{1, 2, 4, 0}, false},
        {"another document", ViewKey{9, 2, 3, 0}, false},
    };
    ViewTable table(257, 20);
    ASSERT_TRUE(table.Insert(ViewKey{1, 2, 3, 0}, "first"));
    for (const Case &c : cases)
        EXPECT_EQ(table.Find(c.probe) != nullptr, c.found) << c.name;

    EXPECT_FALSE(table.Insert(ViewKey{1, 2, 3, 8}, "second")) << "a key is in the table once";
    EXPECT_EQ(*table.Find(ViewKey{1, 2, 3, 0}), "first") << "the earlier value stays";
    // Shares hash 0 with the stored key, so a removal that went by hash alone would drop the wrong
    // entry.
    EXPECT_FALSE(table.Remove(ViewKey{3, 2, 1, 0}));
    EXPECT_EQ(table.Count(), 1u);
}

TEST(PooledHashTable, ClearFreesTheBlocksAndTheNextEntryTakesANewOne)
{
    ViewTable table(257, 20);
    for (DWORD i = 0; i < 30; ++i)
        table.Insert(keyOf(i), valueOf(i));
    EXPECT_EQ(table.Pool().BlockCount(), 2u);
    table.Clear();
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.Pool().BlockCount(), 0u);
    EXPECT_EQ(table.Find(keyOf(4)), nullptr);
    table.Insert(keyOf(4), valueOf(4));
    EXPECT_EQ(table.Pool().BlockCount(), 1u);
    EXPECT_EQ(*table.Find(keyOf(4)), valueOf(4));
}
