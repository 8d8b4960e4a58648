// A "tst" document from end to end through the client bases, the document manager and the framework's
// root document part: its compound file as an independent reader (gsf) lists it, reopening restores
// the framework's sections and the child document, damaged files leave no document behind, and the
// document tree lives and dies with its views; the Edit menu's Undo and Redo act on its history.

#include "tests/common/FrameworkStubs.h"
#include "tests/common/TestSupport.h"
#include "tests/zaf/client/TstDocument.h"
#include "tests/zafcore/messages/MessageWorld.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/ISettingsRegistrar.h"

#include <gtest/gtest.h>

#include <map>

using namespace tstdoc;

namespace {
constexpr DWORD kPlanView = 0x80000100;
constexpr DWORD kCueView = 0x80000200;
constexpr ZAFId kFadeSetting = 0x80000077;
// A framework binary stream starts with its stamp (version 9) and three more words.
constexpr std::size_t kStreamHeader = 16;
// The array is five bytes long with its terminator, so its users name the length 4 themselves.
constexpr char kStreamStamp[] = "\xAA\xAA\x09\x55";
// The category is the high word and the index the low one: 0x800E0001 is index 1 of category
// 0x800E.
constexpr DWORD kUndo = 0x800E0000;
constexpr DWORD kRedo = 0x800E0001;

// Both ends are clamped to the data, so a stream that is too short gives a short slice and a
// failed comparison instead of a read past its end. With 10 bytes, from 8 and count 4, the end is
// min(10, 12) = 10 and two bytes come back.
Bytes Slice(const Bytes &bytes, std::size_t from, std::size_t count)
{
    if (from > bytes.size())
        return {};
    return Bytes(bytes.begin() + from, bytes.begin() + std::min(bytes.size(), from + count));
}

// The cast is unchecked: T must be the client class that really made the document. The reference
// that QueryAs takes ends with the statement, so the result is a borrowed pointer and the caller
// has to keep the document alive while using it.
template <class T> T *ClientOf(IUnknown *document)
{
    return document ? static_cast<T *>(QueryAs<ICustomDocument>(document).get()) : nullptr;
}

// The first child document of a document.
COMPtr<IDocument> FirstChild(IDocument *document)
{
    // A failed enumeration gives a null pointer. The result of Next is not examined, so callers
    // test the returned pointer before they use it.
    COMPtr<IEnumDocuments> children;
    COMPtr<IDocument> child;
    ULONG fetched = 0;
    if (SUCCEEDED(document->EnumChildDocuments(children.put())) && children)
        children->Next(1, child.put(), &fetched);
    return child;
}

// A view of a document that is not made by a view class: it only names its document.
class PlainView final : public ComObject<DocViewStub>
{
public:
    explicit PlainView(IDocument *document) : mDocument(document) {}
    HRESULT GetCaption(ORX::String *) override { return S_FALSE; }
    // The temporary copy takes a reference and detach hands it to the caller, who must release it;
    // the view keeps its own.
    HRESULT GetDocument(IDocument **out) override
    {
        *out = COMPtr<IDocument>(mDocument).detach();
        return S_OK;
    }

private:
    COMPtr<IDocument> mDocument;
};

// Root "tst" documents with one child document each.
class TstEndToEndTest : public DocumentTest
{
protected:
    // The classes are joined before any document is made: the child class is attached to the root
    // class, which then gets the view class and is registered with the manager. Only the root
    // class is registered directly. The limit of 3 documents leaves room for the tests that open
    // more than one.
    void SetUp() override
    {
        rootClass = new TstDocumentClass(3);
        childClass = new TstChildDocumentClass;
        ASSERT_TRUE(rootClass->HasFrameworkClass() && childClass->HasFrameworkClass());
        ASSERT_EQ(rootClass->GetFrameworkDocClass()->AttachCustomClass(childClass->GetFrameworkDocClass()),
                  S_OK);
        ASSERT_EQ(rootClass->GetFrameworkDocClass()->AddViewClass(&viewClass), S_OK);
        ASSERT_EQ(manager->RegisterDocumentClass(rootClass->GetFrameworkDocClass()), S_OK);
    }

    // A failure is recorded but does not stop the test, so callers assert that the result is not
    // null.
    COMPtr<IDocument> NewDocument()
    {
        COMPtr<IDocument> made;
        EXPECT_EQ(manager->NewDocument(&kTstGuid, made.put()), S_OK);
        return made;
    }

    // The result is handed back unchecked because some tests expect opening to fail.
    HRESULT Open(const std::string &path, COMPtr<IDocument> &opened)
    {
        return manager->OpenDocument(ORX::String(path), 0, 0, opened.put());
    }

    // A document with two window positions, a setting, two macros, three values and its child's text,
    // saved at the path and closed.
    void SaveFilledDocument(const std::string &path)
    {
        // The ASSERT macros in this helper return from the helper alone; after a failure here the
        // calling test still runs on.
        COMPtr<IDocument> document = NewDocument();
        ASSERT_TRUE(document);
        TstDocument *client = ClientOf<TstDocument>(document.get());
        for (DWORD value : {4u, 5u, 6u})
            ASSERT_TRUE(SUCCEEDED(client->AddValue(value)));

        COMPtr<IWindowPositions> positions = QueryAs<IWindowPositions>(document.get());
        ASSERT_TRUE(positions);
        // The two entries differ in view id, in second argument (0 and 3) and in contents, so a
        // mix-up between them shows after reopening. For the second, only the fields set here are
        // compared later.
        WindowPositionEntry plan;
        plan.rect[0] = 10;
        plan.rect[1] = 20;
        plan.rect[2] = 300;
        plan.rect[3] = 400;
        plan.flags = 2;
        ASSERT_EQ(positions->SetPosition(kPlanView, 0, &plan), S_OK);
        WindowPositionEntry cues;
        cues.rect[2] = 5;
        cues.flags = 1;
        ASSERT_EQ(positions->SetPosition(kCueView, 3, &cues), S_OK);

        COMPtr<ISettingsRegistrar> settings = QueryAs<ISettingsRegistrar>(document.get());
        ASSERT_TRUE(settings);
        ASSERT_EQ(settings->SetUint32(NewTestKey(kFadeSetting).get(), 1234), S_OK);

        COMPtr<IContainer> macros;
        ASSERT_EQ(QueryAs<IRootDocument>(document.get())->GetMacros(macros.put()), S_OK);
        for (const char *name : {"Blackout", "House lights"})
        {
            COMPtr<IModifyMacro> macro;
            ASSERT_EQ(
                TestFramework()->CreateInstance(nullptr, ZafClass::Macro, IModifyMacro::iid, macro.putVoid()),
                S_OK);
            ORX::String text(name);
            ASSERT_EQ(macro->SetName(&text), S_OK);
            ASSERT_EQ(macros->Append(macro.get()), S_OK);
        }

        COMPtr<IDocument> child = FirstChild(document.get());
        ASSERT_TRUE(child);
        ASSERT_TRUE(SUCCEEDED(ClientOf<TstChildDocument>(child.get())->SetText("child notes")));

        // Checked before saving, so that the cleared state after SaveAs is known to come from the
        // save.
        ASSERT_TRUE(client->IsModified());
        ASSERT_EQ(client->SaveAs(ORX::String(path), 0, ZAFFileStorageDocument::kSaveAsTakePath, 0), S_OK);
        EXPECT_FALSE(client->IsModified());
        // The document has to be gone before the tests go on: opening a path that is still open
        // gives ZAF_E_ALREADYOPEN instead of reading the file.
        document->Close();
        ASSERT_EQ(OpenCount(), 0u);
    }

    COMPtr<TstDocumentClass> rootClass;
    COMPtr<TstChildDocumentClass> childClass;
    TempDir dir{"tstdoc"};
};
} // namespace

TEST_F(TstEndToEndTest, TheSavedFileHoldsTheDocumentsStreamTheFrameworkSectionsAndTheChild)
{
    // Without the gsf tool the test fails; it is not skipped.
    ASSERT_TRUE(HaveGsf()) << "gsf (libgsf-bin) is not installed";
    const std::string path = dir.file("show.tst");
    SaveFilledDocument(path);

    // Paths inside the compound file, with 'f' for a stream and 'd' for a storage. The whole map
    // is compared, so an unexpected extra entry fails the test as a missing one does.
    const std::map<std::string, char> expected = {
        {"TstData", 'f'},
        {"WindS", 'f'},
        {"DocSettings", 'f'},
        {"Macros", 'f'},
        {"ChildDocs", 'd'},
        {"ChildDocs/TstChild", 'd'},
        {"ChildDocs/TstChild/Text", 'f'},
    };
    EXPECT_EQ(GsfList(path), expected);

    const Bytes winds = GsfCat(path, "WindS");
    EXPECT_EQ(Slice(winds, 0, 4), Bytes(kStreamStamp, kStreamStamp + 4));
    // The first word after the 16-byte header is 2, for the two window positions that were set.
    EXPECT_EQ(Slice(winds, kStreamHeader, 4), U32(2));
    const Bytes macros = GsfCat(path, "Macros");
    EXPECT_EQ(Slice(macros, kStreamHeader, 8), U32(1) + U32(1));
    const Bytes data = GsfCat(path, "TstData");
    // Five words of four bytes make the 20 bytes from offset 16: version 1, count 3, then the
    // values 4, 5 and 6.
    EXPECT_EQ(Slice(data, kStreamHeader, 20), U32(1) + U32(3) + U32(4) + U32(5) + U32(6));
    // The child's text is compared as the whole stream: it is stored bare, with no framework
    // stream header before it.
    const Bytes text = GsfCat(path, "ChildDocs/TstChild/Text");
    EXPECT_EQ(std::string(text.begin(), text.end()), "child notes");
}

TEST_F(TstEndToEndTest, ReopeningThroughTheManagerRestoresPositionsSettingMacrosValuesAndChild)
{
    const std::string path = dir.file("show.tst");
    SaveFilledDocument(path);

    COMPtr<IDocument> reopened;
    ASSERT_EQ(Open(path, reopened), S_OK);
    TstDocument *client = ClientOf<TstDocument>(reopened.get());
    ASSERT_TRUE(client);
    EXPECT_EQ(client->values, (std::vector<DWORD>{4, 5, 6}));
    EXPECT_EQ(client->GetName(), ORX::String(path));
    // Loading fills the values without going through as an edit, so a document fresh from its file
    // counts as unmodified.
    EXPECT_FALSE(client->IsModified());

    COMPtr<IWindowPositions> positions = QueryAs<IWindowPositions>(reopened.get());
    WindowPositionEntry plan;
    ASSERT_EQ(positions->GetPosition(kPlanView, 0, &plan), S_OK);
    EXPECT_EQ(std::vector<DWORD>(plan.rect, plan.rect + 4), (std::vector<DWORD>{10, 20, 300, 400}));
    EXPECT_EQ(plan.flags, 2u);
    WindowPositionEntry cues;
    ASSERT_EQ(positions->GetPosition(kCueView, 3, &cues), S_OK);
    EXPECT_EQ(cues.rect[2], 5u);
    EXPECT_EQ(cues.flags, 1u);

    // Starts at 0, so 1234 can only have come from the reopened settings.
    DWORD fade = 0;
    EXPECT_EQ(QueryAs<ISettingsRegistrar>(reopened.get())->GetUint32(NewTestKey(kFadeSetting).get(), &fade),
              S_OK);
    EXPECT_EQ(fade, 1234u);

    COMPtr<IContainer> macros;
    ASSERT_EQ(QueryAs<IRootDocument>(reopened.get())->GetMacros(macros.put()), S_OK);
    // The order counts too: the names come back in the order in which they were appended.
    EXPECT_EQ(MacroNames(macros.get()), (std::vector<std::string>{"Blackout", "House lights"}));

    COMPtr<IDocument> child = FirstChild(reopened.get());
    ASSERT_TRUE(child);
    EXPECT_EQ(ClientOf<TstChildDocument>(child.get())->text, "child notes");
}

TEST_F(TstEndToEndTest, TruncatedAndBitFlippedFilesFailToOpenAndLeaveNoDocument)
{
    const std::string path = dir.file("show.tst");
    SaveFilledDocument(path);
    const std::string saved = ReadFile(path);

    const std::string truncated = dir.file("truncated.tst");
    // Keeps the first half of the bytes, so whatever the file held beyond that point is lost.
    WriteFile(truncated, saved.substr(0, saved.size() / 2));
    // One bit of the first framework stream header: the compound file stays sound, the stream does not.
    const std::string flipped = dir.file("flipped.tst");
    std::string damaged = saved;
    // Searches the raw file for the stamp, so the test needs no knowledge of where the compound
    // file places its streams. The assertion below keeps npos from being used as an index.
    const std::size_t stamp = damaged.find(std::string(kStreamStamp, 4));
    ASSERT_NE(stamp, std::string::npos);
    // Flipping the lowest bit turns the stamp's first byte from 0xAA into 0xAB and leaves the
    // file's length and layout alone.
    damaged[stamp] = static_cast<char>(damaged[stamp] ^ 0x01);
    WriteFile(flipped, damaged);
    COMPtr<IStorage> sound;
    // Opening the flipped file directly as a compound file shows that the container is intact, so
    // the manager's refusal below must come from the stream's contents.
    ASSERT_EQ(StgOpenStorage(ORX::String(flipped).utf16(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE,
                             nullptr, 0, sound.put()),
              S_OK);
    // This storage was opened with other writers denied, so it is let go before the manager opens
    // the same file.
    sound.reset();

    // A failed open must leave nothing half made: no pointer handed out and no document counted as
    // open.
    for (const std::string &bad : {truncated, flipped})
    {
        COMPtr<IDocument> opened;
        EXPECT_TRUE(FAILED(Open(bad, opened))) << bad;
        EXPECT_FALSE(opened) << bad;
        EXPECT_EQ(OpenCount(), 0u) << bad;
    }
    // The sound file still opens.
    COMPtr<IDocument> good;
    // The two failures before it must not have used up any of the class's places.
    EXPECT_EQ(Open(path, good), S_OK);
}

TEST_F(TstEndToEndTest, APathIsOpenOnceAndItsExtensionMatchesInAnyCase)
{
    // The class offers the type "tst" in lower case; saving and opening under "TST" shows that
    // case does not matter.
    const std::string upper = dir.file("X.TST");
    SaveFilledDocument(upper);

    COMPtr<IDocument> first;
    ASSERT_EQ(Open(upper, first), S_OK);
    COMPtr<IDocument> second;
    // The second open is refused instead of sharing the first document, and the count stays at 1.
    EXPECT_EQ(Open(upper, second), ZAF_E_ALREADYOPEN);
    EXPECT_FALSE(second);
    EXPECT_EQ(OpenCount(), 1u);
}

TEST_F(TstEndToEndTest, AClassThatAllowsNoDocumentsRefusesNewAndOpenedOnes)
{
    const std::string path = dir.file("show.tst");
    SaveFilledDocument(path);
    // The fixture's class is registered with the old manager. Shutting that down and starting a
    // new one leaves the class with limit 0 as the only one registered. The member is replaced, so
    // that OpenCount and TearDown work on the new manager.
    manager->Shutdown();
    manager = NewManager();
    COMPtr<TstDocumentClass> closedClass(new TstDocumentClass(0));
    ASSERT_EQ(manager->RegisterDocumentClass(closedClass->GetFrameworkDocClass()), S_OK);

    COMPtr<IDocument> made;
    EXPECT_EQ(manager->NewDocument(&kTstGuid, made.put()), ZAF_E_TOOMANYDOCUMENTS);
    // The file itself is sound, so this refusal comes from the limit, with the same code as for a
    // new document.
    EXPECT_EQ(Open(path, made), ZAF_E_TOOMANYDOCUMENTS);
    EXPECT_FALSE(made);
    EXPECT_EQ(OpenCount(), 0u);
}

TEST_F(TstEndToEndTest, ClosingTheLastViewOfTheTreeClosesTheRootAndItsChildren)
{
    // SetUp gave the view class to the root class only; the child needs it as well before it can
    // make a view by class id.
    ASSERT_EQ(childClass->GetFrameworkDocClass()->AddViewClass(&viewClass), S_OK);
    COMPtr<IDocument> document = NewDocument();
    ASSERT_TRUE(document);
    COMPtr<IDocument> child = FirstChild(document.get());
    ASSERT_TRUE(child);
    // These borrowed pointers are read after the documents have closed, which works because
    // document and child still hold their references.
    TstDocument *client = ClientOf<TstDocument>(document.get());
    TstChildDocument *childClient = ClientOf<TstChildDocument>(child.get());

    COMPtr<IDocView> rootView;
    COMPtr<IDocView> childView;
    ASSERT_EQ(document->CreateView(kTstViewClassId, nullptr, rootView.put()), S_OK);
    ASSERT_EQ(child->CreateView(kTstViewClassId, nullptr, childView.put()), S_OK);

    // The root's own last view is gone, but the child still has one, and that keeps the whole tree
    // open.
    rootView->Close();
    EXPECT_EQ(client->closes, 0);
    EXPECT_EQ(OpenCount(), 1u);
    // Now no view is left anywhere in the tree, so root and child are each closed, and exactly
    // once.
    childView->Close();
    EXPECT_EQ(client->closes, 1);
    EXPECT_EQ(childClient->closes, 1);
    EXPECT_EQ(OpenCount(), 0u);
}

TEST_F(TstEndToEndTest, TheEditMenusUndoAndRedoActOnTheActiveDocumentsHistory)
{
    COMPtr<IDocument> document = NewDocument();
    ASSERT_TRUE(document);
    TstDocument *client = ClientOf<TstDocument>(document.get());
    COMPtr<IDocument> child = FirstChild(document.get());
    ASSERT_TRUE(child);
    TstChildDocument *childClient = ClientOf<TstChildDocument>(child.get());
    // The order of the two edits matters below: the value is the older step and the text the newer
    // one.
    ASSERT_TRUE(SUCCEEDED(client->AddValue(1)));
    // The child document has no history of its own: its edit goes into its root's.
    ASSERT_TRUE(SUCCEEDED(childClient->SetText("notes")));

    COMPtr<IDocView> childView(new PlainView(child.get()));
    // The Edit commands act on the document that the current view names, here the child.
    ASSERT_EQ(viewClass.Part()->SetCurrentView(childView.get()), S_OK);
    EXPECT_EQ(viewClass.Commands()->ExecuteCommand(kUndo), S_OK);
    EXPECT_EQ(childClient->text, "");
    // The second Undo still goes through the child's view, yet it takes back the root's value:
    // both share one history.
    EXPECT_EQ(viewClass.Commands()->ExecuteCommand(kUndo), S_OK);
    EXPECT_TRUE(client->values.empty());

    COMPtr<IDocView> rootView(new PlainView(document.get()));
    ASSERT_EQ(viewClass.Part()->SetCurrentView(rootView.get()), S_OK);
    // Redo runs from the oldest undone step on, so the value returns first and the child's text
    // second, this time through the root's view.
    EXPECT_EQ(viewClass.Commands()->ExecuteCommand(kRedo), S_OK);
    EXPECT_EQ(client->values, (std::vector<DWORD>{1}));
    EXPECT_EQ(viewClass.Commands()->ExecuteCommand(kRedo), S_OK);
    EXPECT_EQ(childClient->text, "notes");
    // The view class belongs to the fixture and outlives these local views, so it is told to drop
    // the current one first.
    ASSERT_EQ(viewClass.Part()->SetCurrentView(nullptr), S_OK);
}
