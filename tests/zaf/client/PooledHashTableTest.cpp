/*
 * Checks a hash table whose entries come from a pool of fixed-size blocks, first the pool alone
 * and then the table on top of it. The table tests use keys shaped like those of a window table
 * and read the pool's block count through the table, so they see memory reuse as well as lookup
 * results. Keys and values are computed from an index, which lets a test rebuild what it stored
 * without keeping a copy.
 */
#include "zaf/client/PooledHashTable.h"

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
    // Leaves flags out, as ViewKeyEqual does. The two must agree: if the hash took in a word that
    // equality ignores, equal keys could land in different buckets and a lookup would miss.
    DWORD operator()(const ViewKey &key) const { return key.document ^ key.viewClass ^ key.viewNumber; }
};
struct ViewKeyEqual
{
    bool operator()(const ViewKey &a, const ViewKey &b) const
    {
        return a.document == b.document && a.viewClass == b.viewClass && a.viewNumber == b.viewNumber;
    }
};
using ViewTable = PooledHashTable<ViewKey, std::string, ViewKeyHash, ViewKeyEqual>;

// The view number makes the key unique, while the document word cycles through 7 values. Keys 0 to
// 6 share one hash: (0x1000 + i) ^ i is 0x1000, and with the class word that gives 0x8000100F, so
// chains form even in a large table.
ViewKey keyOf(DWORD i)
{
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
    // With all twenty entries handed out, the one given back is the sole free entry, so the next
    // Take has to return that very address.
    pool.Give(entries[5]);
    EXPECT_EQ(pool.Take(), entries[5]);
    EXPECT_EQ(pool.BlockCount(), 1u);
}

TEST(PooledHashTable, HoldsManyEntriesAndFindsEachAgainAfterRemovals)
{
    struct Case
    {
        const char *name;
        DWORD buckets;
        DWORD entriesPerBlock;
        DWORD entries;
        // Every removeEvery-th entry (from the first) is removed.
        DWORD removeEvery;
    } cases[] = {
        {"the window table's shape", 257, 20, 1000, 3}, {"one bucket: every key in one chain", 1, 20, 300, 2},
        {"blocks of one entry", 257, 1, 100, 5},        {"more buckets than entries", 4096, 20, 50, 4},
        {"no buckets asked for", 0, 7, 60, 1},
    };
    // The last case asks for 0 buckets and the table must still work. Its removeEvery of 1 also
    // empties the table before it is refilled.
    for (const Case &c : cases)
    {
        ViewTable table(c.buckets, c.entriesPerBlock);
        for (DWORD i = 0; i < c.entries; ++i)
            ASSERT_TRUE(table.Insert(keyOf(i), valueOf(i))) << c.name << ": " << i;
        // Rounds up to whole blocks: 60 entries at 7 to a block give (60 + 6) / 7 = 9, the last
        // one partly used.
        const DWORD blocks = (c.entries + c.entriesPerBlock - 1) / c.entriesPerBlock;
        EXPECT_EQ(table.Count(), c.entries) << c.name;
        EXPECT_EQ(table.Pool().BlockCount(), blocks) << c.name;

        DWORD removed = 0;
        // Removal starts at 0, so 1000 entries with a step of 3 lose 334 and keep 666.
        for (DWORD i = 0; i < c.entries; i += c.removeEvery, ++removed)
            ASSERT_TRUE(table.Remove(keyOf(i))) << c.name << ": " << i;
        EXPECT_EQ(table.Count(), c.entries - removed) << c.name;
        for (DWORD i = 0; i < c.entries; ++i)
        {
            const std::string *found = table.Find(keyOf(i));
            if (i % c.removeEvery == 0)
                EXPECT_EQ(found, nullptr) << c.name << ": " << i;
            else
                EXPECT_TRUE(found && *found == valueOf(i)) << c.name << ": " << i;
        }
        // The removed entries are recycled: putting them back takes no block.
        for (DWORD i = 0; i < c.entries; i += c.removeEvery)
            table.Insert(keyOf(i), valueOf(i));
        EXPECT_EQ(table.Pool().BlockCount(), blocks) << c.name;
        EXPECT_EQ(table.Count(), c.entries) << c.name;
    }
}

TEST(PooledHashTable, KeysCompareAsTheTableSays)
{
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
    // The key {3, 2, 1} hashes to 0, as {1, 2, 3} does, so both fall in one bucket and the
    // equality functor alone tells them apart.
    ViewTable table(257, 20);
    ASSERT_TRUE(table.Insert(ViewKey{1, 2, 3, 0}, "first"));
    for (const Case &c : cases)
        EXPECT_EQ(table.Find(c.probe) != nullptr, c.found) << c.name;

    // The flags word differs, but it takes no part in comparison, so this counts as a duplicate
    // and is refused.
    EXPECT_FALSE(table.Insert(ViewKey{1, 2, 3, 8}, "second")) << "a key is in the table once";
    EXPECT_EQ(*table.Find(ViewKey{1, 2, 3, 0}), "first") << "the earlier value stays";
    EXPECT_FALSE(table.Remove(ViewKey{3, 2, 1, 0}));
    EXPECT_EQ(table.Count(), 1u);
}

TEST(PooledHashTable, ClearFreesTheBlocksAndTheNextEntryTakesANewOne)
{
    ViewTable table(257, 20);
    // Thirty entries at twenty to a block fill one block and half of a second.
    for (DWORD i = 0; i < 30; ++i)
        table.Insert(keyOf(i), valueOf(i));
    EXPECT_EQ(table.Pool().BlockCount(), 2u);
    // Unlike Remove, which keeps freed entries for reuse, Clear gives the blocks themselves back.
    table.Clear();
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.Pool().BlockCount(), 0u);
    EXPECT_EQ(table.Find(keyOf(4)), nullptr);
    table.Insert(keyOf(4), valueOf(4));
    EXPECT_EQ(table.Pool().BlockCount(), 1u);
    EXPECT_EQ(*table.Find(keyOf(4)), valueOf(4));
}
