/*
 * Tests storages and streams through their COM interfaces, on trees created in memory. PutStream,
 * GetStream and List reduce the usual call sequences to plain strings and a map, so a test can
 * change a tree and then compare what is in it. The tests share no storage; each builds its own.
 * Many of them hold an interface open while the element behind it is replaced, destroyed or
 * copied, since what such an open object does next is part of the contract.
 */
#include "platform/StorageObject.h"

#include "tests/platform/StorageTestSupport.h"

#include <map>

namespace {
// Two different ids, so that a test can tell the class of a root from that of its child.
constexpr CLSID kShowClass = MakeGuid("{6786FCE0-0F95-11D1-8CC5-00C0D1570D74}");
constexpr CLSID kChildClass = MakeGuid("{37B47E10-45E8-11D2-B79F-008048C36FE8}");

// Uses EXPECT because the ASSERT macros return without a value and so do not compile in a function
// that returns one.
Ref<IStorage> MemoryStorage()
{
    Ref<IStorage> storage;
    EXPECT_EQ(StgCreateMemoryStorage(storage.out()), S_OK);
    return storage;
}

// Writes a whole stream and closes it again on return. With the create flag, an existing element
// of that name is replaced. A failed ASSERT leaves only this function, and the calling test goes
// on.
void PutStream(IStorage *storage, const char16_t *name, const std::string &contents)
{
    Ref<IStream> stream;
    ASSERT_EQ(storage->CreateStream(name, kCreate, 0, 0, stream.out()), S_OK);
    WriteAll(stream.get(), Bytes(contents));
}

// Returns "<missing>" whenever the stream cannot be opened, which keeps a missing stream apart
// from an empty one, whose result is "".
std::string GetStream(IStorage *storage, const char16_t *name)
{
    Ref<IStream> stream;
    HRESULT hr = storage->OpenStream(name, nullptr, kRead, 0, stream.out());
    if (FAILED(hr))
        return "<missing>";
    auto bytes = ReadRest(stream.get());
    return {bytes.begin(), bytes.end()};
}

// The part of a STATSTG that stays valid once its name has been freed.
struct Listed
{
    DWORD type;
    std::uint64_t size;
    CLSID clsid;
};

// Every element of a storage by name, through its enumerator.
std::map<std::u16string, Listed> List(IStorage *storage)
{
    std::map<std::u16string, Listed> listed;
    Ref<IEnumSTATSTG> elements;
    EXPECT_EQ(storage->EnumElements(0, nullptr, 0, elements.out()), S_OK);
    STATSTG stat;
    ULONG fetched = 0;
    // Takes one element at a time until Next reports something other than S_OK. The map key is a
    // copy of the name, so the name can be freed right after it.
    while (elements && elements->Next(1, &stat, &fetched) == S_OK)
    {
        listed[stat.pwcsName] = {stat.type, stat.cbSize, stat.clsid};
        CoTaskMemFree(stat.pwcsName);
    }
    return listed;
}

TEST(StorageObject, CreatesAndOpensStreamsAndStoragesByName)
{
    auto root = MemoryStorage();
    PutStream(root.get(), u"WindS", "positions");
    Ref<IStorage> children;
    ASSERT_EQ(root->CreateStorage(u"ChildDocs", kCreate, 0, 0, children.out()), S_OK);
    Ref<IStorage> inner;
    ASSERT_EQ(children->CreateStorage(u"Doc 1", kReadWrite, 0, 0, inner.out()), S_OK);
    PutStream(inner.get(), u"Main", "inner show");
    // Both storages are let go, so the reads below have to reach the contents through the root by
    // name.
    children.reset();
    inner.reset();

    EXPECT_EQ(GetStream(root.get(), u"WindS"), "positions");
    ASSERT_EQ(root->OpenStorage(u"ChildDocs", nullptr, kRead, nullptr, 0, children.out()), S_OK);
    ASSERT_EQ(children->OpenStorage(u"Doc 1", nullptr, kRead, nullptr, 0, inner.out()), S_OK);
    EXPECT_EQ(GetStream(inner.get(), u"Main"), "inner show");
    // Compound files compare names without case.
    EXPECT_EQ(GetStream(root.get(), u"winds"), "positions");
}

TEST(StorageObject, ReportsMissingExistingAndInvalidElements)
{
    auto root = MemoryStorage();
    PutStream(root.get(), u"Main", "show");
    Ref<IStorage> sub;
    ASSERT_EQ(root->CreateStorage(u"ChildDocs", kReadWrite, 0, 0, sub.out()), S_OK);
    sub.reset();
    // 31 units is the longest name allowed, and 32 is one too many.
    std::u16string longest(31, u'n');
    std::u16string tooLong(32, u'n');

    struct Case
    {
        const char *label;
        HRESULT result;
        HRESULT expected;
    };
    Ref<IStream> stream;
    Ref<IStorage> storage;
    // The calls run while the table is being built, in row order, so each row sees what the
    // earlier ones did. Only the row with the 31-unit name adds an element; the others are
    // expected to fail. An element of the wrong kind is reported as not found when opened, but as
    // existing when something is created over it.
    const Case cases[] = {
        {"open missing stream", root->OpenStream(u"Macros", nullptr, kRead, 0, stream.out()),
         STG_E_FILENOTFOUND},
        {"open storage as stream", root->OpenStream(u"ChildDocs", nullptr, kRead, 0, stream.out()),
         STG_E_FILENOTFOUND},
        {"open missing storage", root->OpenStorage(u"Other", nullptr, kRead, nullptr, 0, storage.out()),
         STG_E_FILENOTFOUND},
        {"open stream as storage", root->OpenStorage(u"Main", nullptr, kRead, nullptr, 0, storage.out()),
         STG_E_FILENOTFOUND},
        {"create existing stream", root->CreateStream(u"Main", kReadWrite, 0, 0, stream.out()),
         STG_E_FILEALREADYEXISTS},
        {"create existing name in another case", root->CreateStream(u"MAIN", kWrite, 0, 0, stream.out()),
         STG_E_FILEALREADYEXISTS},
        {"create storage over stream", root->CreateStorage(u"Main", kReadWrite, 0, 0, storage.out()),
         STG_E_FILEALREADYEXISTS},
        {"31-unit name", root->CreateStream(longest.c_str(), kReadWrite, 0, 0, stream.out()), S_OK},
        {"32-unit name", root->CreateStream(tooLong.c_str(), kReadWrite, 0, 0, stream.out()),
         STG_E_INVALIDNAME},
        {"name with a slash", root->CreateStorage(u"a/b", kReadWrite, 0, 0, storage.out()),
         STG_E_INVALIDNAME},
        {"null name", root->OpenStream(nullptr, nullptr, kRead, 0, stream.out()), STG_E_INVALIDPOINTER},
        {"create without write access", root->CreateStream(u"New", kRead, 0, 0, stream.out()),
         STG_E_INVALIDFLAG},
        {"open with create flag", root->OpenStream(u"Main", nullptr, kCreate, 0, stream.out()),
         STG_E_INVALIDFLAG},
        {"transacted",
         root->OpenStorage(u"ChildDocs", nullptr, STGM_TRANSACTED | kReadWrite, nullptr, 0, storage.out()),
         STG_E_INVALIDFLAG},
        {"null out", root->OpenStream(u"Main", nullptr, kRead, 0, nullptr), STG_E_INVALIDPOINTER},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.result, c.expected) << c.label;
    // None of the refused calls may have touched the existing stream.
    EXPECT_EQ(GetStream(root.get(), u"Main"), "show");
}

TEST(StorageObject, CreateFlagReplacesAnElementOfEitherKind)
{
    auto root = MemoryStorage();
    PutStream(root.get(), u"Main", "old show");
    Ref<IStream> old;
    // Opened before the replacement, to see what happens to a reader of the old contents.
    ASSERT_EQ(root->OpenStream(u"Main", nullptr, kRead, 0, old.out()), S_OK);

    Ref<IStream> replaced;
    ASSERT_EQ(root->CreateStream(u"Main", kCreate, 0, 0, replaced.out()), S_OK);
    EXPECT_EQ(GetStream(root.get(), u"Main"), "");
    ULONG got = 0;
    char byte;
    // The old stream object neither reads the old contents nor switches to the new ones; it
    // reports that it was reverted.
    EXPECT_EQ(old->Read(&byte, 1, &got), STG_E_REVERTED);

    Ref<IStorage> storage;
    // The same name now changes from stream to storage. The list must show one element, not one of
    // each kind.
    ASSERT_EQ(root->CreateStorage(u"Main", kCreate, 0, 0, storage.out()), S_OK);
    auto listed = List(root.get());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[u"Main"].type, STGTY_STORAGE);
}

TEST(StorageObject, EnumeratesNamesKindsSizesAndClasses)
{
    auto root = MemoryStorage();
    PutStream(root.get(), u"WindS", "12");
    PutStream(root.get(), u"DocSettings", "12345");
    Ref<IStorage> sub;
    ASSERT_EQ(root->CreateStorage(u"ChildDocs", kReadWrite, 0, 0, sub.out()), S_OK);
    // Set through the open child, and expected below in the parent's enumeration.
    ASSERT_EQ(sub->SetClass(kChildClass), S_OK);

    auto listed = List(root.get());
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[u"WindS"].type, STGTY_STREAM);
    EXPECT_EQ(listed[u"WindS"].size, 2u);
    EXPECT_EQ(listed[u"DocSettings"].size, 5u);
    EXPECT_EQ(listed[u"ChildDocs"].type, STGTY_STORAGE);
    EXPECT_EQ(listed[u"ChildDocs"].clsid, kChildClass);
}

TEST(StorageObject, DestroyAndRenameKeepTheTreeConsistent)
{
    auto root = MemoryStorage();
    PutStream(root.get(), u"Main", "show");
    PutStream(root.get(), u"Macros", "macros");

    // Each refused rename must leave both streams as they were, as the later steps rely on them.
    EXPECT_EQ(root->RenameElement(u"Main", u"Macros"), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(root->RenameElement(u"Missing", u"Other"), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->RenameElement(u"Main", u"bad:name"), STG_E_INVALIDNAME);
    // The names match without case, so Main collides with itself here. That must not count as an
    // existing element.
    ASSERT_EQ(root->RenameElement(u"Main", u"MAIN"), S_OK);
    ASSERT_EQ(root->RenameElement(u"MAIN", u"Backup"), S_OK);
    EXPECT_EQ(GetStream(root.get(), u"Backup"), "show");
    EXPECT_EQ(GetStream(root.get(), u"Main"), "<missing>");

    EXPECT_EQ(root->DestroyElement(u"Main"), STG_E_FILENOTFOUND);
    // Created as "Macros" and destroyed under another letter case.
    ASSERT_EQ(root->DestroyElement(u"macros"), S_OK);
    auto listed = List(root.get());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.count(u"Backup"), 1u);
}

TEST(StorageObject, DestroyingAStorageRevertsWhatWasOpenInside)
{
    auto root = MemoryStorage();
    Ref<IStorage> sub;
    ASSERT_EQ(root->CreateStorage(u"ChildDocs", kReadWrite, 0, 0, sub.out()), S_OK);
    Ref<IStream> inside;
    ASSERT_EQ(sub->CreateStream(u"Main", kReadWrite, 0, 0, inside.out()), S_OK);
    // Both sub and inside are still open at this point. The destruction has to reach the storage
    // itself and the stream within it.
    ASSERT_EQ(root->DestroyElement(u"ChildDocs"), S_OK);

    ULONG written = 0;
    // Writing, creating and committing all fail with the same code, although the objects
    // themselves are still alive and may be called.
    EXPECT_EQ(inside->Write("x", 1, &written), STG_E_REVERTED);
    Ref<IStream> another;
    EXPECT_EQ(sub->CreateStream(u"Other", kReadWrite, 0, 0, another.out()), STG_E_REVERTED);
    EXPECT_EQ(sub->Commit(STGC_DEFAULT), STG_E_REVERTED);
}

TEST(StorageObject, SetClassAndStatReportTheStorage)
{
    auto root = MemoryStorage();
    ASSERT_EQ(root->SetClass(kShowClass), S_OK);
    Ref<IStorage> sub;
    ASSERT_EQ(root->CreateStorage(u"ChildDocs", STGM_CREATE | kReadWrite, 0, 0, sub.out()), S_OK);

    STATSTG stat;
    ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    // A root has no name, so the pointer is null even though the flags ask for one, and nothing
    // needs to be freed.
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.type, STGTY_STORAGE);
    EXPECT_EQ(stat.clsid, kShowClass);

    ASSERT_EQ(sub->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    ASSERT_NE(stat.pwcsName, nullptr);
    EXPECT_EQ(std::u16string(stat.pwcsName), u"ChildDocs");
    // The storage was created with STGM_CREATE as well, but that flag is not reported back as part
    // of its mode.
    EXPECT_EQ(stat.grfMode, kReadWrite);
    // A storage whose class was never set reports the null id.
    EXPECT_EQ(stat.clsid, GUID_NULL);
    CoTaskMemFree(stat.pwcsName);
}

TEST(StorageObject, AReadOnlyStorageRefusesEveryChange)
{
    auto root = MemoryStorage();
    Ref<IStorage> sub;
    ASSERT_EQ(root->CreateStorage(u"ChildDocs", kReadWrite, 0, 0, sub.out()), S_OK);
    // Written while sub is still writable, so that there is something to protect.
    PutStream(sub.get(), u"Main", "show");
    // From here on sub is a read-only view of the same storage.
    ASSERT_EQ(root->OpenStorage(u"ChildDocs", nullptr, kRead, nullptr, 0, sub.out()), S_OK);

    Ref<IStream> stream;
    Ref<IStorage> storage;
    struct Case
    {
        const char *label;
        HRESULT result;
    };
    // As the table is built, each call runs on the read-only storage. The move is refused too,
    // because it would remove the element from its source; its target, root, is writable.
    const Case cases[] = {
        {"create stream", sub->CreateStream(u"New", kCreate, 0, 0, stream.out())},
        {"open stream for writing", sub->OpenStream(u"Main", nullptr, kReadWrite, 0, stream.out())},
        {"create storage", sub->CreateStorage(u"New", kCreate, 0, 0, storage.out())},
        {"destroy", sub->DestroyElement(u"Main")},
        {"rename", sub->RenameElement(u"Main", u"Other")},
        {"set class", sub->SetClass(kShowClass)},
        {"move", sub->MoveElementTo(u"Main", root.get(), u"Moved", STGMOVE_MOVE)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.result, STG_E_ACCESSDENIED) << c.label;
    // Reading is still allowed, and the stream has kept its name and contents.
    EXPECT_EQ(GetStream(sub.get(), u"Main"), "show");
}

TEST(StorageObject, CopyToMergesStoragesAndHonoursExclusions)
{
    auto source = MemoryStorage();
    ASSERT_EQ(source->SetClass(kShowClass), S_OK);
    PutStream(source.get(), u"Main", "new main");
    PutStream(source.get(), u"Secret", "not copied");
    Ref<IStorage> sub;
    ASSERT_EQ(source->CreateStorage(u"ChildDocs", kReadWrite, 0, 0, sub.out()), S_OK);
    ASSERT_EQ(sub->SetClass(kChildClass), S_OK);
    PutStream(sub.get(), u"A", "from source");

    auto target = MemoryStorage();
    // Longer than its replacement on purpose: 16 bytes against 8. A copy that only wrote over the
    // start would leave ", longer" behind.
    PutStream(target.get(), u"Main", "old main, longer");
    Ref<IStorage> targetSub;
    ASSERT_EQ(target->CreateStorage(u"ChildDocs", kReadWrite, 0, 0, targetSub.out()), S_OK);
    // B exists only in the target. It must survive, since storages of the same name are merged and
    // not replaced.
    PutStream(targetSub.get(), u"B", "kept");
    targetSub.reset();

    // The exclusion list is an array of pointers ended by a null pointer. The pointers are to
    // non-const characters, which is why the name is copied into a local array.
    char16_t secret[] = u"Secret";
    char16_t *excluded[] = {secret, nullptr};
    ASSERT_EQ(source->CopyTo(0, nullptr, excluded, target.get()), S_OK);

    EXPECT_EQ(GetStream(target.get(), u"Main"), "new main");
    EXPECT_EQ(GetStream(target.get(), u"Secret"), "<missing>");
    ASSERT_EQ(target->OpenStorage(u"ChildDocs", nullptr, kRead, nullptr, 0, targetSub.out()), S_OK);
    EXPECT_EQ(GetStream(targetSub.get(), u"A"), "from source");
    EXPECT_EQ(GetStream(targetSub.get(), u"B"), "kept");
    STATSTG stat;
    ASSERT_EQ(target->Stat(&stat, STATFLAG_NONAME), S_OK);
    // The class ids travel with the copy, on the root as well as on the merged child.
    EXPECT_EQ(stat.clsid, kShowClass);
    ASSERT_EQ(targetSub->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.clsid, kChildClass);

    auto streamsOnly = MemoryStorage();
    // Excluding the storage interface leaves out the child storages, so only the two streams Main
    // and Secret arrive. No names are excluded this time.
    ASSERT_EQ(source->CopyTo(1, &IStorage::iid, nullptr, streamsOnly.get()), S_OK);
    auto listed = List(streamsOnly.get());
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.count(u"ChildDocs"), 0u);
}

TEST(StorageObject, MoveElementToCopiesOrMovesWithoutOverwriting)
{
    auto root = MemoryStorage();
    Ref<IStorage> sub;
    ASSERT_EQ(root->CreateStorage(u"ChildDocs", kReadWrite, 0, 0, sub.out()), S_OK);
    PutStream(sub.get(), u"Main", "child show");
    PutStream(root.get(), u"Macros", "macros");

    auto other = MemoryStorage();
    // Copies the storage with its contents under a new name, whereas the next call moves a stream
    // and takes it away from root.
    ASSERT_EQ(root->MoveElementTo(u"ChildDocs", other.get(), u"Copied", STGMOVE_COPY), S_OK);
    ASSERT_EQ(root->MoveElementTo(u"Macros", other.get(), u"Macros", STGMOVE_MOVE), S_OK);
    // The name is taken since the first copy. Unlike CopyTo, this neither merges nor overwrites.
    EXPECT_EQ(root->MoveElementTo(u"ChildDocs", other.get(), u"Copied", STGMOVE_COPY),
              STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(root->MoveElementTo(u"Missing", other.get(), u"X", STGMOVE_COPY), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->MoveElementTo(u"ChildDocs", other.get(), u"X", 7), STG_E_INVALIDFLAG);
    // A storage cannot move into itself: the copy would go with the original.
    EXPECT_EQ(root->MoveElementTo(u"ChildDocs", sub.get(), u"Loop", STGMOVE_MOVE), STG_E_ACCESSDENIED);

    Ref<IStorage> copied;
    ASSERT_EQ(other->OpenStorage(u"Copied", nullptr, kRead, nullptr, 0, copied.out()), S_OK);
    EXPECT_EQ(GetStream(copied.get(), u"Main"), "child show");
    EXPECT_EQ(GetStream(other.get(), u"Macros"), "macros");
    // Macros has moved out, while ChildDocs was only copied and stays.
    auto listed = List(root.get());
    EXPECT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.count(u"ChildDocs"), 1u);
    // sub was opened before the copy and must still work on the original.
    EXPECT_EQ(GetStream(sub.get(), u"Main"), "child show");
}

TEST(StorageObject, ElementTimesAndStateBitsAreNotKept)
{
    auto root = MemoryStorage();
    // These calls report that they are not implemented, so callers do not take the values as
    // stored.
    EXPECT_EQ(root->SetElementTimes(nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(root->SetStateBits(1, 1), E_NOTIMPL);
    void *out = nullptr;
    EXPECT_EQ(root->QueryInterface(IStream::iid, &out), E_NOINTERFACE);
    ASSERT_EQ(root->QueryInterface(IStorage::iid, &out), S_OK);
    // A successful QueryInterface adds a reference, which has to be released by hand because out
    // is a plain pointer.
    static_cast<IStorage *>(out)->Release();
}
} // namespace
