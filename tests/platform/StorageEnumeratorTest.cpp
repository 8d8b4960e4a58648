/*
 * Drives an enumerator over a fixed list of three entries, and then one obtained from a memory
 * storage. Each fetched entry carries a name that the caller has to free, so the tests pass their
 * results through TakeNames, which copies and frees in one go. Position is the state under test:
 * Next and Skip advance it, Reset returns it to the start, and a clone begins with a copy of it.
 */
#include "platform/StorageEnumerator.h"

#include "tests/platform/StorageTestSupport.h"

namespace {
// Each entry holds name, kind, size and class id. The sizes 28 and 5 are plain numbers with no
// data behind them.
Ref<IEnumSTATSTG> ThreeEntries()
{
    auto entries = std::make_shared<std::vector<StorageEntry>>();
    entries->push_back({u"WindS", STGTY_STREAM, 28, {}});
    entries->push_back({u"DocSettings", STGTY_STREAM, 5, {}});
    entries->push_back({u"ChildDocs", STGTY_STORAGE, 0, MakeGuid("{CDFC0575-1111-4164-B357-4B6AADB73C0D}")});
    Ref<IEnumSTATSTG> enumerator;
    *enumerator.out() = new StorageEnumerator(std::move(entries));
    return enumerator;
}

// Call it once per fetch and with the fetched count only: afterwards the name pointers in stats
// are dangling, while the other fields stay usable.
std::vector<std::u16string> TakeNames(STATSTG *stats, ULONG count)
{
    std::vector<std::u16string> names;
    for (ULONG i = 0; i < count; ++i)
    {
        names.emplace_back(stats[i].pwcsName);
        CoTaskMemFree(stats[i].pwcsName);
    }
    return names;
}

TEST(StorageEnumerator, NextHandsOutUpToTheCountAndSaysWhenItRanOut)
{
    auto enumerator = ThreeEntries();
    STATSTG stats[4];
    ULONG fetched = 0;
    ASSERT_EQ(enumerator->Next(2, stats, &fetched), S_OK);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(TakeNames(stats, fetched), (std::vector<std::u16string>{u"WindS", u"DocSettings"}));
    EXPECT_EQ(stats[0].cbSize, 28u);

    // Four are asked for and one is left, so the result is S_FALSE and only stats[0] is filled.
    ASSERT_EQ(enumerator->Next(4, stats, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(stats[0].type, STGTY_STORAGE);
    EXPECT_EQ(stats[0].clsid, MakeGuid("{CDFC0575-1111-4164-B357-4B6AADB73C0D}"));
    TakeNames(stats, fetched);

    // The count pointer may be null only when a single entry is asked for, since the result code
    // alone then tells whether one came.
    EXPECT_EQ(enumerator->Next(1, stats, nullptr), S_FALSE);
    EXPECT_EQ(enumerator->Next(2, stats, nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(enumerator->Next(1, nullptr, &fetched), STG_E_INVALIDPOINTER);
}

TEST(StorageEnumerator, SkipResetAndCloneMoveIndependently)
{
    auto enumerator = ThreeEntries();
    EXPECT_EQ(enumerator->Skip(1), S_OK);
    Ref<IEnumSTATSTG> clone;
    ASSERT_EQ(enumerator->Clone(clone.out()), S_OK);
    // Two entries are left after the first skip, so five cannot be skipped. The clone was made
    // before this and still stands at the second entry.
    EXPECT_EQ(enumerator->Skip(5), S_FALSE);

    STATSTG stat;
    ASSERT_EQ(clone->Next(1, &stat, nullptr), S_OK);
    EXPECT_EQ(TakeNames(&stat, 1)[0], u"DocSettings");

    ASSERT_EQ(enumerator->Reset(), S_OK);
    ASSERT_EQ(enumerator->Next(1, &stat, nullptr), S_OK);
    EXPECT_EQ(TakeNames(&stat, 1)[0], u"WindS");
    EXPECT_EQ(enumerator->Clone(nullptr), STG_E_INVALIDPOINTER);
}

TEST(StorageEnumerator, EnumerationOfAStorageIsASnapshot)
{
    Ref<IStorage> storage;
    ASSERT_EQ(StgCreateMemoryStorage(storage.out()), S_OK);
    Ref<IStream> stream;
    ASSERT_EQ(storage->CreateStream(u"Main", kCreate, 0, 0, stream.out()), S_OK);
    Ref<IEnumSTATSTG> enumerator;
    ASSERT_EQ(storage->EnumElements(0, nullptr, 0, enumerator.out()), S_OK);
    // Main is destroyed after the enumerator was made and must still be listed below.
    ASSERT_EQ(storage->DestroyElement(u"Main"), S_OK);

    STATSTG stat;
    ASSERT_EQ(enumerator->Next(1, &stat, nullptr), S_OK);
    EXPECT_EQ(TakeNames(&stat, 1)[0], u"Main");
    EXPECT_EQ(enumerator->Next(1, &stat, nullptr), S_FALSE);
}
} // namespace
