/*
 * Saves root documents into compound files through SaveRootDocSections, reopens them through
 * LoadRootDocSections, and checks both the stored bytes and the restored state. A TestRootDoc owns
 * the positions, settings, macros and children, and its Sections() lends them out as raw pointers,
 * so the document has to outlive the call that uses them. SaveFile and LoadFile wrap one whole
 * round trip each and let go of the root storage on return, which matters because the files are
 * opened for exclusive use. Fill gives a document known content, and EmptyTwin makes the receiver
 * for it, whose child must carry the same storage name as the saved one.
 */
#include "zafcore/documents/RootDocStorage.h"

#include "tests/common/TestSupport.h"
#include "tests/zafcore/documents/RootDocTestSupport.h"
#include "tests/zafcore/messages/MessageWorld.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/ISettingsRegistrar.h"
#include "zaf/interfaces/ZafIds.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using rootdoctest::Utf16;

namespace {
// The position table stores these view ids unchanged, so the tests can compare them as raw words
// and search the saved file for the first of them.
constexpr DWORD kStoragePlanView = 0x80000100;
constexpr DWORD kStorageCueView = 0x80000200;
constexpr ZAFId kStorageFadeSetting = 0x80000077;
// Elements inside a compound file have to be opened for exclusive use, so the same two modes serve
// the root file and the storages and streams below it.
constexpr DWORD kRootReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRootCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

constexpr char kPython[] = "/usr/bin/python3";

// The exit code of a trial import is the answer. A missing interpreter gives a nonzero code just
// as a missing module does.
bool HaveOlefile()
{
    std::string ignored;
    return RunCommand(std::string(kPython) + " -c 'import olefile' 2>/dev/null", ignored) == 0;
}

// A child document that keeps one storage of its own, holding a stream "Notes" with its text.
class TestChildDoc final : public ComObject<IChildDocStorage>
{
public:
    TestChildDoc(std::u16string name, std::string text) : name(std::move(name)), text(std::move(text)) {}

    HRESULT Save(IStorage *storage) override
    {
        // Counted before the answer is looked at, so a refused save counts as well.
        ++saves;
        if (saveAnswer != S_OK)
            return saveAnswer;
        COMPtr<IStorage> own;
        COMPtr<IStream> notes;
        // STGM_CREATE replaces an element of the same name, so two children of one document need
        // different names or the later one wipes out the earlier one's storage.
        HRESULT hr = storage->CreateStorage(name.c_str(), kRootCreateMode, 0, 0, own.put());
        if (SUCCEEDED(hr))
            hr = own->CreateStream(u"Notes", kRootCreateMode, 0, 0, notes.put());
        ULONG written = 0;
        if (SUCCEEDED(hr))
            hr = notes->Write(text.data(), static_cast<ULONG>(text.size()), &written);
        if (FAILED(hr))
            return hr;
        // A stream may take fewer bytes than offered and still report success, so a short write is
        // turned into a failure here.
        return written == text.size() ? S_OK : STG_E_WRITEFAULT;
    }
    HRESULT Load(IStorage *storage) override
    {
        ++loads;
        COMPtr<IStorage> own;
        COMPtr<IStream> notes;
        // The child finds its data by its own name. A child with another name than the saved one
        // fails here, and that failure is what Load returns.
        HRESULT hr = storage->OpenStorage(name.c_str(), nullptr, kRootReadMode, nullptr, 0, own.put());
        if (SUCCEEDED(hr))
            hr = own->OpenStream(u"Notes", nullptr, kRootReadMode, 0, notes.put());
        if (FAILED(hr))
            return hr;
        // Loading again replaces the earlier text instead of adding to it.
        loaded.clear();
        char block[256];
        ULONG got = 0;
        // Reading at the end of a stream succeeds with a count of zero, so the count ends the
        // loop. The 14 bytes of "cue list notes" arrive in the first block and the second read
        // gives 0.
        while (SUCCEEDED(notes->Read(block, sizeof block, &got)) && got > 0)
            loaded.append(block, got);
        return S_OK;
    }

    std::u16string name;
    std::string text;
    std::string loaded;
    int saves = 0;
    int loads = 0;
    // Any value but S_OK makes Save return it before it touches the storage.
    HRESULT saveAnswer = S_OK;
};

// The parts of a root document that its sections hold, made through the framework's classes.
struct TestRootDoc
{
    TestRootDoc()
    {
        IObjectFactory *factory = TestFramework();
        factory->CreateInstance(nullptr, ZafClass::SettingsRegistrar, IPersistObject::iid,
                                settings.putVoid());
        factory->CreateInstance(nullptr, ZafClass::MasterContainer, IContainer::iid, macros.putVoid());
        // These are EXPECT checks because a fatal gtest assertion returns from its function in a
        // way that a constructor does not allow.
        EXPECT_TRUE(settings);
        EXPECT_TRUE(macros);
    }

    // Builds a fresh view of the document on each call. The pointers carry no references and
    // positions is a member of this object, so the result holds while the document stays in place,
    // and children added later are not in it.
    RootDocSections Sections()
    {
        RootDocSections sections;
        sections.positions = &positions;
        sections.settings = settings.get();
        sections.macros = macros.get();
        sections.factory = TestFramework();
        for (const auto &child : children)
            sections.children.push_back(static_cast<IChildDocStorage *>(child.get()));
        return sections;
    }

    void AddMacro(const char *name)
    {
        COMPtr<IModifyMacro> macro;
        // A failed assertion leaves AddMacro alone; the caller carries on and has to notice the
        // missing macro through its own checks.
        ASSERT_EQ(
            TestFramework()->CreateInstance(nullptr, ZafClass::Macro, IModifyMacro::iid, macro.putVoid()),
            S_OK);
        ORX::String text(name);
        ASSERT_EQ(macro->SetName(&text), S_OK);
        ASSERT_EQ(macros->Append(macro.get()), S_OK);
    }

    // The leading :: is needed because this method hides the free function of the same name.
    std::vector<std::string> MacroNames() const { return ::MacroNames(macros.get()); }

    // The settings are kept by the interface that saves them; this asks the same object for the
    // interface that reads and writes single values.
    COMPtr<ISettingsRegistrar> Registrar() const { return QueryAs<ISettingsRegistrar>(settings.get()); }

    WindowPositions positions;
    COMPtr<IPersistObject> settings;
    COMPtr<IContainer> macros;
    std::vector<COMPtr<TestChildDoc>> children;
};

// A document with two window positions, a setting, two macros and one child document.
void Fill(TestRootDoc &doc)
{
    // The four rectangle values all differ, so a field stored or read in the wrong place shows up.
    WindowPositionEntry plan;
    plan.rect[0] = 10;
    plan.rect[1] = 20;
    plan.rect[2] = 300;
    plan.rect[3] = 400;
    plan.flags = WindowPositionEntry::kOpen | 2;
    doc.positions.SetPosition(kStoragePlanView, 0, plan);
    // The fields left alone here are expected as zeros in the saved bytes, so this entry also pins
    // the defaults of WindowPositionEntry.
    WindowPositionEntry cues;
    cues.rect[2] = 5;
    cues.flags = 1;
    doc.positions.SetPosition(kStorageCueView, 3, cues);
    COMPtr<IUnknown> key = NewTestKey(kStorageFadeSetting);
    ASSERT_EQ(doc.Registrar()->SetUint32(key.get(), 1234), S_OK);
    doc.AddMacro("Blackout");
    doc.AddMacro("House lights");
    // EmptyTwin has to use this same name, or the child finds no storage when the document is
    // reopened.
    doc.children.push_back(COMPtr<TestChildDoc>(new TestChildDoc(u"Cues", "cue list notes")));
}

// Returns the first failure of creating, writing and committing. The root is released on return,
// so the caller can open the same path exclusively straight afterwards.
HRESULT SaveFile(const std::string &path, TestRootDoc &doc)
{
    COMPtr<IStorage> root;
    HRESULT hr = StgCreateDocfile(Utf16(path).c_str(), kRootCreateMode, 0, root.put());
    if (SUCCEEDED(hr))
        hr = SaveRootDocSections(root.get(), doc.Sections());
    // Commit is reached only when every section was written, so its result never hides an earlier
    // failure.
    if (SUCCEEDED(hr))
        hr = root->Commit(0);
    return hr;
}

// A failure can come from opening the compound file or from reading its sections, and the caller
// cannot tell which.
HRESULT LoadFile(const std::string &path, TestRootDoc &doc)
{
    COMPtr<IStorage> root;
    HRESULT hr = StgOpenStorage(Utf16(path).c_str(), nullptr, kRootReadMode, nullptr, 0, root.put());
    if (FAILED(hr))
        return hr;
    RootDocSections sections = doc.Sections();
    return LoadRootDocSections(root.get(), sections);
}

// A reopened document whose child is the same kind as the saved one's.
TestRootDoc EmptyTwin()
{
    TestRootDoc doc;
    // The text is empty, so whatever turns up in the child's loaded text must have come from the
    // file.
    doc.children.push_back(COMPtr<TestChildDoc>(new TestChildDoc(u"Cues", "")));
    return doc;
}

// Cuts the range to what is there: from 4 and count 20 on 10 bytes gives 6 bytes, and a start past
// the end gives none. A stream that is too short then fails the comparison instead of being read
// past its end.
Bytes Slice(const Bytes &bytes, std::size_t from, std::size_t count)
{
    if (from > bytes.size())
        return {};
    return Bytes(bytes.begin() + from, bytes.begin() + std::min(bytes.size(), from + count));
}

// Copying the needle by its iterators keeps zero bytes, which the 32-bit words are full of; a C
// string would end at the first one. Returns npos when nothing matches.
std::size_t FindBytes(const std::string &haystack, const Bytes &needle, std::size_t from = 0)
{
    return haystack.find(std::string(needle.begin(), needle.end()), from);
}

// Bytes in front of a framework stream's payload. The tests compare the first 8, the stamp and the
// word 3, and leave the other 8 unchecked.
constexpr std::size_t kStreamHeader = 16;
} // namespace

TEST(RootDocStorage, SavedDocumentHoldsItsSectionsAndTheChildInItsCompoundFile)
{
    ASSERT_TRUE(HaveGsf()) << "gsf (libgsf-bin) is not installed";
    TempDir dir;
    const std::string path = dir.file("show.ksshow");
    TestRootDoc doc;
    Fill(doc);
    ASSERT_EQ(SaveFile(path, doc), S_OK);

    // The whole map is compared, so an extra element fails the test as much as a missing one.
    const std::map<std::string, char> listed = GsfList(path);
    const std::map<std::string, char> expected = {
        {"WindS", 'f'},     {"DocSettings", 'f'},    {"Macros", 'f'},
        {"ChildDocs", 'd'}, {"ChildDocs/Cues", 'd'}, {"ChildDocs/Cues/Notes", 'f'},
    };
    EXPECT_EQ(listed, expected);

    const Bytes winds = GsfCat(path, "WindS");
    EXPECT_EQ(Slice(winds, 0, 8), U32(0x5509AAAA) + U32(3));
    // Three leading words, the third being the entry count, then eight words for each entry: view
    // id, view number, a 1, the rectangle and the flags. The rectangle goes out in the order 0, 2,
    // 1, 3, so the plan's 10, 20, 300, 400 is stored as 10, 300, 20, 400. That makes 3 + 2 * 8 =
    // 19 words, or 76 bytes.
    const Bytes windsPayload = U32(2) + U32(1) + U32(2) +                                               //
                               U32(kStoragePlanView) + U32(0) + U32(1) + U32(10) + U32(300) + U32(20) + //
                               U32(400) + U32(0x80000002) +                                             //
                               U32(kStorageCueView) + U32(3) + U32(1) + U32(0) + U32(5) + U32(0) + U32(0) +
                               U32(1);
    // Takes just as many bytes as the expected payload, so anything that follows the entries in
    // the stream is not compared.
    EXPECT_EQ(Slice(winds, kStreamHeader, windsPayload.size()), windsPayload);

    // In this stream the count 2 and its check word 0xFFFFFFFE add up to zero in 32 bits.
    const Bytes macros = GsfCat(path, "Macros");
    EXPECT_EQ(Slice(macros, 0, 8), U32(0x5509AAAA) + U32(3));
    // Section versions, then the container: its version, the count and the count's check word.
    EXPECT_EQ(Slice(macros, kStreamHeader, 20), U32(1) + U32(1) + U32(1) + U32(2) + U32(0xFFFFFFFE));

    const Bytes notes = GsfCat(path, "ChildDocs/Cues/Notes");
    EXPECT_EQ(std::string(notes.begin(), notes.end()), "cue list notes");
}

TEST(RootDocStorage, ReopeningRestoresPositionsSettingMacrosAndChild)
{
    TempDir dir;
    const std::string path = dir.file("show.ksshow");
    TestRootDoc saved;
    Fill(saved);
    ASSERT_EQ(SaveFile(path, saved), S_OK);

    // Starts with no positions, setting or macros, so each value checked below must have been read
    // from the file.
    TestRootDoc reopened = EmptyTwin();
    ASSERT_EQ(LoadFile(path, reopened), S_OK);

    // The size is checked besides the two lookups, because the lookups alone would not notice
    // extra entries.
    EXPECT_EQ(reopened.positions.Entries().size(), 2u);
    WindowPositionEntry plan;
    ASSERT_EQ(reopened.positions.GetPosition(kStoragePlanView, 0, &plan), S_OK);
    EXPECT_EQ(plan.rect[0], 10u);
    EXPECT_EQ(plan.rect[1], 20u);
    EXPECT_EQ(plan.rect[2], 300u);
    EXPECT_EQ(plan.rect[3], 400u);
    EXPECT_EQ(plan.flags, 0x80000002u);
    WindowPositionEntry cues;
    ASSERT_EQ(reopened.positions.GetPosition(kStorageCueView, 3, &cues), S_OK);
    EXPECT_EQ(cues.rect[2], 5u);
    EXPECT_EQ(cues.flags, 1u);

    DWORD fade = 0;
    COMPtr<IUnknown> key = NewTestKey(kStorageFadeSetting);
    EXPECT_EQ(reopened.Registrar()->GetUint32(key.get(), &fade), S_OK);
    EXPECT_EQ(fade, 1234u);

    EXPECT_EQ(reopened.MacroNames(), (std::vector<std::string>{"Blackout", "House lights"}));
    // Exactly one load: the child must be neither passed over nor asked twice.
    EXPECT_EQ(reopened.children[0]->loads, 1);
    EXPECT_EQ(reopened.children[0]->loaded, "cue list notes");
}

TEST(RootDocStorage, DocumentWithoutChildrenStillHasAnEmptyChildDocsStorage)
{
    // gsf lists an empty storage like an empty stream, so olefile tells the element types here.
    ASSERT_TRUE(HaveOlefile()) << "python3-olefile is not installed";
    TempDir dir;
    const std::string path = dir.file("lonely.ksshow");
    // This document has no children, and its positions and macros are empty too, yet all four
    // elements are expected below.
    TestRootDoc doc;
    ASSERT_EQ(SaveFile(path, doc), S_OK);
    const std::string script = dir.file("element_kinds.py");
    // Prints one line per element with its path and kind. The names are sorted, so the listing
    // does not depend on the directory order inside the file.
    WriteFile(script, "import sys, olefile\n"
                      "ole = olefile.OleFileIO(sys.argv[1])\n"
                      "for parts in sorted(ole.listdir(streams=True, storages=True)):\n"
                      "    print('/'.join(parts), 'storage' if ole.get_type(parts) == olefile.STGTY_STORAGE "
                      "else 'stream')\n");
    std::string listing;
    // The single quotes keep the shell from splitting the two paths.
    ASSERT_EQ(RunCommand(std::string(kPython) + " '" + script + "' '" + path + "'", listing), 0);
    EXPECT_EQ(listing, "ChildDocs storage\nDocSettings stream\nMacros stream\nWindS stream\n");
}

TEST(RootDocStorage, MissingSectionsAreSkippedAndChangeNothing)
{
    COMPtr<IStorage> empty;
    ASSERT_EQ(StgCreateMemoryStorage(empty.put()), S_OK);
    TestRootDoc doc;
    // Filled before loading, so a load that cleared the positions or macros for a missing section
    // would be seen.
    Fill(doc);
    RootDocSections sections = doc.Sections();
    sections.factory = nullptr; // the framework's own
    // A missing section is no failure: the load of a storage without any element still answers
    // S_OK.
    ASSERT_EQ(LoadRootDocSections(empty.get(), sections), S_OK);
    EXPECT_EQ(doc.positions.Entries().size(), 2u);
    EXPECT_EQ(doc.MacroNames().size(), 2u);
    // Without "ChildDocs" no child is asked to load.
    EXPECT_EQ(doc.children[0]->loads, 0);
}

TEST(RootDocStorage, DamagedCopiesOfASavedDocumentFailToOpen)
{
    TempDir dir;
    const std::string path = dir.file("show.ksshow");
    TestRootDoc saved;
    Fill(saved);
    ASSERT_EQ(SaveFile(path, saved), S_OK);
    const std::string good = ReadFile(path);

    struct Case
    {
        std::string name;
        std::string content;
    };
    std::vector<Case> cases;
    // A compound file begins with a 512-byte header, so these cuts leave nothing, part of the
    // header, the header alone, half of the file, and all but the last 512 bytes.
    for (std::size_t length :
         {std::size_t(0), std::size_t(100), std::size_t(512), good.size() / 2, good.size() - 512})
        cases.push_back({"cut at " + std::to_string(length), good.substr(0, length)});
    // A flipped bit in the stamp of each framework stream's header.
    int stream = 0;
    // Each search starts one byte after the last hit, so every stamp in the file is visited once
    // and gives a case of its own.
    for (std::size_t at = FindBytes(good, U32(0x5509AAAA)); at != std::string::npos;
         at = FindBytes(good, U32(0x5509AAAA), at + 1), ++stream)
    {
        // Each case changes a fresh copy of the good file, so it holds one fault and keeps the
        // file's length.
        std::string flipped = good;
        flipped[at + 3] = static_cast<char>(flipped[at + 3] ^ 0x04);
        cases.push_back({"stamp of stream " + std::to_string(stream), flipped});
    }
    // WindS, DocSettings and Macros each carry one stamp. Without this check a search that found
    // fewer would quietly drop cases.
    EXPECT_EQ(stream, 3);
    // A flipped bit in the count of the position table and in the macros container's check word.
    const std::size_t table = FindBytes(good, U32(2) + U32(1) + U32(2) + U32(kStoragePlanView));
    // Stops here when the pattern is missing, since npos plus an offset would be no usable index.
    ASSERT_NE(table, std::string::npos);
    std::string count = good;
    // Offset 8 passes two 4-byte words and lands in the count, which then no longer agrees with
    // the two entries stored.
    count[table + 8] = static_cast<char>(count[table + 8] ^ 0x08);
    cases.push_back({"position count", count});
    const std::size_t container = FindBytes(good, U32(1) + U32(1) + U32(1) + U32(2) + U32(0xFFFFFFFE));
    ASSERT_NE(container, std::string::npos);
    std::string check = good;
    // Offset 16 passes four words and lands in the check word, so the count itself stays right and
    // just its check disagrees.
    check[container + 16] = static_cast<char>(check[container + 16] ^ 0x01);
    cases.push_back({"macro count check", check});

    for (const Case &c : cases)
    {
        const std::string copy = dir.file("damaged.ksshow");
        WriteFile(copy, c.content);
        // A new document for each case, so nothing that an earlier case loaded carries over.
        TestRootDoc doc = EmptyTwin();
        EXPECT_TRUE(FAILED(LoadFile(copy, doc))) << c.name;
    }
}

TEST(RootDocStorage, FailedWritesAreReportedAsFailures)
{
    TempDir dir;
    const std::string path = dir.file("show.ksshow");
    {
        // An empty document is enough here, because the file is needed just to have something to
        // open for reading. The scope ends the document before the file is opened again.
        TestRootDoc doc;
        ASSERT_EQ(SaveFile(path, doc), S_OK);
    }
    // A storage opened for reading takes no new streams.
    COMPtr<IStorage> readOnly;
    ASSERT_EQ(StgOpenStorage(Utf16(path).c_str(), nullptr, kRootReadMode, nullptr, 0, readOnly.put()), S_OK);
    TestRootDoc doc;
    Fill(doc);
    EXPECT_TRUE(FAILED(SaveRootDocSections(readOnly.get(), doc.Sections())));

    // A child that cannot save fails the save with its own answer.
    COMPtr<IStorage> memory;
    ASSERT_EQ(StgCreateMemoryStorage(memory.put()), S_OK);
    // TestChildDoc::Save hands this value back before it writes anything, so the memory storage
    // itself has no part in the failure.
    doc.children[0]->saveAnswer = STG_E_MEDIUMFULL;
    // Compared with the exact code, as a general failure would not show that the child's own
    // answer came through.
    EXPECT_EQ(SaveRootDocSections(memory.get(), doc.Sections()), STG_E_MEDIUMFULL);
}

// A view class whose id the framework gives out at run time is written through the stream's id table,
// which follows the positions; reading the positions stops at the table instead of taking it for more data.
TEST(RootDocStorage, PositionsOfViewClassesWithRunTimeIdsReopen)
{
    TempDir dir;
    const std::string path = dir.file("show.ksshow");
    struct Case
    {
        const char *what;
        std::vector<WORD> indexes;
    };
    // The second case puts more than one run-time id into a single stream.
    const Case cases[] = {{"one view", {30}}, {"two views", {30, 31}}};
    for (const Case &c : cases)
    {
        TestRootDoc saved;
        std::vector<DWORD> ids;
        for (WORD index : c.indexes)
        {
            DWORD id = 0;
            MakeDynamicId(&id, MakeGuid("{FE79A4F2-7DBB-11D3-9201-566D99000000}"), index);
            // Makes sure that an id was really given out; the variable starts at 0 and would
            // otherwise be used as it is.
            ASSERT_NE(id >> 16, 0u) << c.what;
            WindowPositionEntry entry;
            entry.rect[2] = 640;
            entry.flags = WindowPositionEntry::kOpen;
            saved.positions.SetPosition(id, 0, entry);
            ids.push_back(id);
        }
        ASSERT_EQ(SaveFile(path, saved), S_OK) << c.what;
        TestRootDoc reopened;
        ASSERT_EQ(LoadFile(path, reopened), S_OK) << c.what;
        // This count is what catches table data taken for positions, since the lookups below would
        // still succeed with surplus entries.
        EXPECT_EQ(reopened.positions.Entries().size(), ids.size()) << c.what;
        for (DWORD id : ids)
        {
            WindowPositionEntry entry;
            // Looked up by the ids given out before the save, so reading must lead back to the
            // same ids.
            ASSERT_EQ(reopened.positions.GetPosition(id, 0, &entry), S_OK) << c.what;
            EXPECT_EQ(entry.rect[2], 640u) << c.what;
        }
    }
}
