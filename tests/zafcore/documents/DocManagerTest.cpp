// The document manager: class registration, new and opened documents with their limits, file types,
// the active view and document, closing, shut-down and the routing of messages.

#include "zafcore/documents/DocManager.h"

#include "tests/common/TestSupport.h"
#include "tests/zafcore/documents/DocManagerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace doctest;

namespace {
// Tests that look up or create by GUID use these two ids to tell the Show class from the Library
// class.
constexpr GUID kShowGuid = MakeGuid("{5D1A7C20-3B44-4E0F-9A61-2C7B8E9F0A11}");
constexpr GUID kLibraryGuid = MakeGuid("{6E2B8D31-4C55-4F10-8B72-3D8C9FA01B22}");

// A message that carries only flags.
class FlagMessage final : public ComObject<IMessage>
{
public:
    // The flags are what the routing tests vary: with 0x10 a message goes to all documents, and
    // without it to the active root document. The id is the same for each message, so it cannot
    // explain a difference between them.
    explicit FlagMessage(DWORD flags) : mFlags(flags) {}
    HRESULT Load(IBinInStream *) override { return E_NOTIMPL; }
    HRESULT Save(IBinOutStream *) override { return E_NOTIMPL; }
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
    HRESULT GetId(ZAFId *id) override
    {
        *id = 0x80110001;
        return S_OK;
    }
    HRESULT GetFlags(DWORD *flags) override
    {
        *flags = mFlags;
        return S_OK;
    }
    HRESULT Clone(IMessage **) override { return E_NOTIMPL; }
    HRESULT GetData(void **) override { return E_NOTIMPL; }
    HRESULT SetSender(IMessageHandler *) override { return S_OK; }
    HRESULT IsFromSender(IMessageHandler *, SHORT *answer) override
    {
        *answer = 0;
        return S_OK;
    }
    HRESULT Describe(ORX::String *) override { return E_NOTIMPL; }

private:
    DWORD mFlags;
};

// The fixture joins a new manager to a fake application and lets fake document classes write what
// happens to them into one log. Tests register classes through AddClass, act on the manager, and
// then compare the log, the made documents and the manager's own list.
class DocManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Framework();
        FakeSiteClass::Sites().hasActiveSite = false;
        FakeSiteClass::Sites().window.reset();
        manager = COMPtr<ZafCoreDocManager>(new ZafCoreDocManager);
        application->manager = manager.get();
        manager->SetApplication(application.get());
    }
    void TearDown() override
    {
        // Closing down here lets the manager release documents and classes while the log and the
        // application still exist. Some tests have already called Shutdown themselves, so a second
        // call must do no harm.
        manager->Shutdown();
        application->manager.reset();
        FakeSiteClass::Sites().window.reset();
    }

    // A registered class with one file type for opening.
    COMPtr<FakeDocClass> AddClass(const char *name, DWORD flags, DWORD maxDocuments, const char *extension,
                                  const GUID &guid = GUID{})
    {
        COMPtr<FakeDocClass> documentClass(new FakeDocClass(name, flags, maxDocuments, &log));
        // The GUID and the file type are set before registration, so the manager meets a complete
        // class. A null extension gives a class without file types. The type carries both Open and
        // Save, which matters to the tests that list types by mask.
        documentClass->guid = guid;
        if (extension)
        {
            COMPtr<IDocFileDescr> fileType(
                new FakeFileType(extension, FileTypeFlag::Open | FileTypeFlag::Save));
            documentClass->AddFileType(fileType.get());
        }
        EXPECT_EQ(manager->RegisterDocumentClass(documentClass.get()), S_OK);
        return documentClass;
    }

    std::vector<IDocument *> Listed()
    {
        std::vector<IDocument *> listed;
        COMPtr<IEnumDocuments> documents;
        EXPECT_EQ(manager->EnumDocuments(documents.put()), S_OK);
        for (;;)
        {
            COMPtr<IDocument> document;
            ULONG fetched = 0;
            if (documents->Next(1, document.put(), &fetched) != S_OK)
                break;
            // The pointers are stored without a reference, as the COMPtr lets go at the end of
            // each round. They are good for comparing and counting, and valid as long as someone
            // else holds the documents.
            listed.push_back(document.get());
        }
        return listed;
    }

    void MakeActive(IDocument *document)
    {
        FakeSiteClass::Sites().hasActiveSite = true;
        // The manager finds the active document by way of the site, its window, the view and the
        // view's document. The site's window keeps the view after this method returns.
        COMPtr<FakeView> view(new FakeView(document));
        FakeSiteClass::Sites().window = COMPtr<IUnknown>(static_cast<IDocView *>(view.get()));
    }

    // Declared first and so destroyed last. The classes and documents write to it, and it has to
    // outlive the manager and the application that may still hold them.
    std::vector<std::string> log;
    COMPtr<FakeApplication> application{new FakeApplication};
    COMPtr<ZafCoreDocManager> manager;
};
} // namespace

TEST_F(DocManagerTest, RegistrationRefusesASecondClassOfTheSameNameAndTellsTheApplication)
{
    COMPtr<FakeDocClass> show = AddClass("Show", 0, 1, "ksshow");
    COMPtr<FakeDocClass> again(new FakeDocClass("Show", 0, 1));
    EXPECT_EQ(manager->RegisterDocumentClass(again.get()), E_FAIL);
    // Class names are compared with regard to case, so "show" may stand next to "Show". The
    // refused duplicate leaves no trace: the count is 2, and the application was told of two
    // classes.
    COMPtr<FakeDocClass> other(new FakeDocClass("show", 0, 1));
    EXPECT_EQ(manager->RegisterDocumentClass(other.get()), S_OK);

    DWORD count = 0;
    manager->GetDocumentClassCount(&count);
    EXPECT_EQ(count, 2u);
    COMPtr<IDocumentClass> found;
    EXPECT_EQ(manager->FindDocumentClass("Show", found.put()), S_OK);
    EXPECT_EQ(found.get(), static_cast<IDocumentClass *>(show.get()));
    // A failed search leaves null in the pointer, which still held the Show class from the search
    // before.
    EXPECT_EQ(manager->FindDocumentClass("Plan", found.put()), E_FAIL);
    EXPECT_EQ(found.get(), nullptr);
    ASSERT_EQ(application->postRegistered.size(), 2u);
    EXPECT_EQ(application->postRegistered[0], static_cast<IDocumentClass *>(show.get()));
}

TEST_F(DocManagerTest, AClassIsFoundByItsGuidAndANullGuidFindsNothing)
{
    COMPtr<FakeDocClass> show = AddClass("Show", 0, 1, "ksshow", kShowGuid);
    COMPtr<FakeDocClass> library = AddClass("Library", 0, 1, "ksflib", kLibraryGuid);
    COMPtr<IDocumentClass> found;
    EXPECT_EQ(manager->GetDocumentClass(&kLibraryGuid, found.put()), S_OK);
    EXPECT_EQ(found.get(), static_cast<IDocumentClass *>(library.get()));
    // A null GUID is an error here. NewDocument reads it differently and takes the default class.
    EXPECT_EQ(manager->GetDocumentClass(nullptr, found.put()), E_FAIL);
    const GUID unknown = MakeGuid("{00000000-1111-2222-3333-444444444444}");
    EXPECT_EQ(manager->GetDocumentClass(&unknown, found.put()), E_FAIL);
}

TEST_F(DocManagerTest, OpeningAPathThatIsOpenAnswersAlreadyOpenAndMakesNothing)
{
    COMPtr<FakeDocClass> show = AddClass("Show", 0, 5, "ksshow");
    COMPtr<IDocument> first;
    ASSERT_EQ(manager->OpenDocument("/shows/Gala.ksshow", 0, 0, first.put()), S_OK);
    COMPtr<IDocument> second;
    EXPECT_EQ(manager->OpenDocument("/shows/Gala.ksshow", 0, 0, second.put()), ZAF_E_ALREADYOPEN);
    // The same call is repeated to pin the number behind ZAF_E_ALREADYOPEN. The class allows five
    // documents, so the refusal cannot come from its limit.
    EXPECT_EQ(manager->OpenDocument("/shows/Gala.ksshow", 0, 0, second.put()), HRESULT(0x8004820B));
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(show->made.size(), 1u);
    // Letter case counts: the name in other letter case is another file.
    EXPECT_EQ(manager->OpenDocument("/shows/GALA.ksshow", 0, 0, second.put()), S_OK);
    EXPECT_EQ(Listed().size(), 2u);
}

// Another spelling of an open file's path, or a link to it, is the open file: a second copy of the show
// would save over the first's work. Another file, or another letter case of the name, is another file.
TEST_F(DocManagerTest, AnotherSpellingOrALinkOfAnOpenFileAnswersAlreadyOpenAndMakesNothing)
{
    TempDir folder("docmanager");
    const std::string shows = folder.file("shows");
    std::filesystem::create_directory(shows);
    const std::string show = shows + "/x.ksshow";
    WriteFile(show, "x");
    WriteFile(shows + "/y.ksshow", "y");
    // Real files and a real link are needed, because the match depends on resolving where a path
    // leads and not on its text alone.
    std::filesystem::create_symlink(show, folder.file("link.ksshow"));
    COMPtr<FakeDocClass> showClass = AddClass("Show", 0, 5, "ksshow");
    COMPtr<IDocument> first;
    ASSERT_EQ(manager->OpenDocument(ORX::String(show), 0, 0, first.put()), S_OK);

    struct Case
    {
        std::string path;
        HRESULT result;
    };
    // The first three paths all lead to x.ksshow and are refused. X.ksshow was never written, so a
    // path without a file must also be compared without failing.
    const Case cases[] = {
        {shows + "/./x.ksshow", ZAF_E_ALREADYOPEN},
        {shows + "/../shows/x.ksshow", ZAF_E_ALREADYOPEN},
        {folder.file("link.ksshow"), ZAF_E_ALREADYOPEN},
        {shows + "/X.ksshow", S_OK},
        {shows + "/y.ksshow", S_OK},
    };
    for (const Case &c : cases)
    {
        COMPtr<IDocument> opened;
        EXPECT_EQ(manager->OpenDocument(ORX::String(c.path), 0, 0, opened.put()), c.result) << c.path;
        EXPECT_EQ(opened.get() != nullptr, c.result == S_OK) << c.path;
    }
    // The three are the first document, X.ksshow and y.ksshow. The three refused paths made none,
    // not even one that was closed again.
    EXPECT_EQ(showClass->made.size(), 3u);
    EXPECT_EQ(Listed().size(), 3u);
}

TEST_F(DocManagerTest, AFileExtensionMatchesItsTypeWithoutRegardToCase)
{
    COMPtr<FakeDocClass> show = AddClass("Show", 0, 100, "ksshow");
    // This extension is registered in capitals and matched by lower-case paths, while "ksshow" is
    // matched by capitals. The case is thus ignored on both sides.
    COMPtr<FakeDocClass> library = AddClass("Library", 0, 100, "KSFLIB");
    COMPtr<FakeDocClass> saveOnly(new FakeDocClass("Export", 0, 100, &log));
    COMPtr<IDocFileDescr> saveType(new FakeFileType("txt", FileTypeFlag::Save));
    // A type that can only be saved must not claim a file for opening, so "/a/notes.txt" fails
    // although its extension is known.
    saveOnly->AddFileType(saveType.get());
    manager->RegisterDocumentClass(saveOnly.get());

    struct Case
    {
        const char *path;
        HRESULT result;
        FakeDocClass *madeBy;
    };
    // What counts is the text after the last dot of the file name itself. A dot in a folder name,
    // as in "/a.ksshow/noextension", gives no extension, and "/a/show.ksshow.bak" is a "bak" file
    // that no class opens.
    const Case cases[] = {
        {"/a/one.ksshow", S_OK, show.get()},     {"/a/two.KSSHOW", S_OK, show.get()},
        {"/a/three.KsShow", S_OK, show.get()},   {"/a/lib.ksflib", S_OK, library.get()},
        {"/a/lib2.KsFlib", S_OK, library.get()}, {"/a/notes.txt", E_FAIL, nullptr},
        {"/a/noextension", E_FAIL, nullptr},     {"/a.ksshow/noextension", E_FAIL, nullptr},
        {"/a/show.ksshow.bak", E_FAIL, nullptr}, {"", E_FAIL, nullptr},
    };
    for (const Case &c : cases)
    {
        // The count covers both classes, so the failing rows show that neither of them made a
        // document, not even one that was thrown away.
        const std::size_t before = show->made.size() + library->made.size();
        COMPtr<IDocument> document;
        EXPECT_EQ(manager->OpenDocument(c.path, 0, 0, document.put()), c.result) << c.path;
        if (c.madeBy)
        {
            ASSERT_FALSE(c.madeBy->made.empty()) << c.path;
            EXPECT_EQ(document.get(), static_cast<IDocument *>(c.madeBy->made.back().get())) << c.path;
            EXPECT_EQ(c.madeBy->made.back()->fileName, ORX::String(c.path)) << c.path;
        }
        else
        {
            EXPECT_EQ(show->made.size() + library->made.size(), before) << c.path;
            EXPECT_EQ(document.get(), nullptr) << c.path;
        }
    }
    EXPECT_TRUE(saveOnly->made.empty());
}

TEST_F(DocManagerTest, AClassWithMaximumZeroNeverMakesADocument)
{
    COMPtr<FakeDocClass> none = AddClass("None", DocClassFlag::DefaultClass, 0, "none", kShowGuid);
    COMPtr<IDocument> document;
    // Zero means no documents, not an unlimited number. The limit holds for creation by GUID, by
    // default class and by opening a file, and it is checked before the class is asked, since made
    // stays empty.
    EXPECT_EQ(manager->NewDocument(&kShowGuid, document.put()), HRESULT(0x8004820A));
    EXPECT_EQ(manager->NewDocument(nullptr, document.put()), ZAF_E_TOOMANYDOCUMENTS);
    EXPECT_EQ(manager->OpenDocument("/x/file.none", 0, 0, document.put()), ZAF_E_TOOMANYDOCUMENTS);
    EXPECT_EQ(document.get(), nullptr);
    EXPECT_TRUE(none->made.empty());
    EXPECT_TRUE(Listed().empty());
}

TEST_F(DocManagerTest, TheLimitCountsOnlyOpenDocumentsOfTheSameClass)
{
    COMPtr<FakeDocClass> show = AddClass("Show", DocClassFlag::DefaultClass, 1, "ksshow", kShowGuid);
    COMPtr<FakeDocClass> library = AddClass("Library", 0, 1, "ksflib", kLibraryGuid);
    COMPtr<IDocument> first, second, third;
    ASSERT_EQ(manager->NewDocument(nullptr, first.put()), S_OK);
    // Show has its one document, so a second is refused, while Library still has room under its
    // own limit. After first is closed, the same path that was just refused opens.
    EXPECT_EQ(manager->OpenDocument("/a/b.ksshow", 0, 0, second.put()), ZAF_E_TOOMANYDOCUMENTS);
    EXPECT_EQ(manager->NewDocument(&kLibraryGuid, third.put()), S_OK);
    first->Close();
    EXPECT_EQ(manager->OpenDocument("/a/b.ksshow", 0, 0, second.put()), S_OK);
}

TEST_F(DocManagerTest, ADocumentThatFailsToOpenIsClosedUnlistedAndItsFailureReported)
{
    COMPtr<FakeDocClass> show = AddClass("Show", 0, 1, "ksshow");
    // The document exists before its file is opened, so a failure leaves something to undo. The
    // manager closes it, takes it off the list and passes the document's own error code on
    // unchanged.
    show->nextOpenResult = HRESULT(0x80030002);
    COMPtr<IDocument> document;
    EXPECT_EQ(manager->OpenDocument("/a/broken.ksshow", 0, 0, document.put()), HRESULT(0x80030002));
    EXPECT_EQ(document.get(), nullptr);
    ASSERT_EQ(show->made.size(), 1u);
    EXPECT_TRUE(show->made[0]->closed);
    EXPECT_EQ(log, (std::vector<std::string>{"Show 1:open /a/broken.ksshow", "Show 1:custom close"}));
    EXPECT_TRUE(Listed().empty());

    // It no longer counts against the class's maximum of one.
    show->nextOpenResult = S_OK;
    EXPECT_EQ(manager->OpenDocument("/a/good.ksshow", 0, 0, document.put()), S_OK);
    EXPECT_EQ(Listed().size(), 1u);
}

TEST_F(DocManagerTest, OpeningPassesTheFlagsAndTypeOnAndMakesOrRestoresViewsWhenAsked)
{
    COMPtr<FakeDocClass> show = AddClass("Show", 0, 10, "ksshow");
    struct Case
    {
        DWORD flags;
        std::vector<std::string> events;
    };
    // 0x200 asks for a default view and 0x400 for restored views. With 0x600 both happen, the
    // default view first. 0x100 reaches the document in its flags but adds no view event.
    const Case cases[] = {
        {0, {}},
        {0x100, {}},
        {0x200, {"default view"}},
        {0x400, {"restore views"}},
        {0x600, {"default view", "restore views"}},
    };
    int n = 0;
    for (const Case &c : cases)
    {
        // Each case needs its own path. The manager still lists the documents of the earlier
        // cases, so a repeated path would be answered as already open. The five documents stay
        // within the limit of 10.
        const std::string path = "/s/" + std::to_string(++n) + ".ksshow";
        log.clear();
        COMPtr<IDocument> document;
        ASSERT_EQ(manager->OpenDocument(path.c_str(), 7, c.flags, document.put()), S_OK);
        FakeDocument *made = show->made.back().get();
        EXPECT_EQ(made->openFlags, c.flags);
        EXPECT_NE(made->openedAs, nullptr);
        // The second argument of OpenDocument is passed through to the class that makes the
        // document. The 7 has no meaning to the test beyond being recognisable.
        EXPECT_EQ(show->lastArgument, 7u);
        std::vector<std::string> expected{made->title.narrow() + ":open " + path};
        for (const std::string &event : c.events)
            expected.push_back(made->title.narrow() + ":" + event);
        EXPECT_EQ(log, expected) << std::hex << c.flags;
    }
}

TEST_F(DocManagerTest, NewDocumentsTakeTheDefaultClassAndOneUntitledCounterAcrossClasses)
{
    COMPtr<FakeDocClass> library = AddClass("Library", 0, 5, "ksflib", kLibraryGuid);
    COMPtr<IDocument> document;
    // Without a class flagged as default there is nothing to make. The failed call uses up no
    // untitled number: the first document made below still gets 1.
    EXPECT_EQ(manager->NewDocument(nullptr, document.put()), E_FAIL);
    COMPtr<FakeDocClass> show = AddClass("Show", DocClassFlag::DefaultClass, 5, "ksshow", kShowGuid);

    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    EXPECT_EQ(document.get(), static_cast<IDocument *>(show->made.back().get()));
    EXPECT_EQ(show->made.back()->untitledNumber, 1u);
    ASSERT_EQ(manager->NewDocument(&kLibraryGuid, document.put()), S_OK);
    // The number comes from one counter for the whole manager, so the sequence over Show, Library
    // and Show is 1, 2, 3. Counters per class would give 1, 1, 2.
    EXPECT_EQ(library->made.back()->untitledNumber, 2u);
    ASSERT_EQ(manager->NewDocument(&kShowGuid, document.put()), S_OK);
    EXPECT_EQ(show->made.back()->untitledNumber, 3u);
    EXPECT_EQ(log.back(), "Untitled 3:init new");

    // A class that yields no document turns the call into E_FAIL, and nothing is added to the
    // list.
    show->makesNothing = true;
    EXPECT_EQ(manager->NewDocument(&kShowGuid, document.put()), E_FAIL);
    EXPECT_EQ(Listed().size(), 3u);
}

TEST_F(DocManagerTest, ADocumentTreeHasADocumentOfEachChildClassInsideIt)
{
    COMPtr<FakeDocClass> show = AddClass("Show", DocClassFlag::DefaultClass, 5, "ksshow");
    COMPtr<FakeDocClass> cues(new FakeDocClass("Cues", 0, 5, &log));
    COMPtr<FakeDocClass> plan(new FakeDocClass("Plan", 0, 5, &log));
    // The child classes are not registered with the manager and are reached through Show alone.
    // Making a Show document makes one document of each, in this order, and puts them inside it as
    // children.
    show->childClasses = {cues, plan};
    COMPtr<IDocument> document;
    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    FakeDocument *root = show->made.back().get();
    ASSERT_EQ(root->children.GetSize(), 2u);
    EXPECT_EQ(root->children[0], static_cast<IDocument *>(cues->made.back().get()));
    EXPECT_EQ(root->children[1], static_cast<IDocument *>(plan->made.back().get()));
    EXPECT_EQ(cues->made.back()->parent, static_cast<IDocument *>(root));
    // The children are found through their parent and are not in the manager's own list.
    EXPECT_EQ(Listed(), std::vector<IDocument *>{root});

    // Only top-level documents count against a class's maximum.
    COMPtr<IDocument> second;
    EXPECT_EQ(manager->NewDocument(nullptr, second.put()), S_OK);
}

TEST_F(DocManagerTest, WithoutAnActiveViewThereIsNoActiveViewOrDocument)
{
    AddClass("Show", DocClassFlag::DefaultClass, 5, "ksshow");
    COMPtr<IDocument> document;
    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);

    struct Case
    {
        const char *name;
        bool site;
        bool window;
    };
    const Case cases[] = {{"no active site", false, false}, {"a site without a window", true, false}};
    for (const Case &c : cases)
    {
        FakeSiteClass::Sites().hasActiveSite = c.site;
        FakeSiteClass::Sites().window.reset();
        // Junk start values show that each call sets its result to null and does not just leave it
        // alone. S_FALSE says that nothing is active, which is not an error, and
        // CloseActiveDocument then has nothing to close.
        IDocView *view = reinterpret_cast<IDocView *>(0x1234);
        EXPECT_EQ(manager->GetActiveView(&view), S_FALSE) << c.name;
        EXPECT_EQ(view, nullptr) << c.name;
        IDocument *active = reinterpret_cast<IDocument *>(0x1234);
        EXPECT_EQ(manager->GetActiveDocument(&active), S_FALSE) << c.name;
        EXPECT_EQ(active, nullptr) << c.name;
        EXPECT_EQ(manager->GetActiveRootDocument(&active), S_FALSE) << c.name;
        EXPECT_EQ(active, nullptr) << c.name;
        EXPECT_EQ(manager->CloseActiveDocument(), S_FALSE) << c.name;
    }
    // A window that is no view is no active view either.
    FakeSiteClass::Sites().hasActiveSite = true;
    // A file type is a COM object without the view interface, so the window is present but the
    // query for a view fails.
    COMPtr<FakeFileType> notAView(new FakeFileType("x", 0));
    FakeSiteClass::Sites().window = COMPtr<IUnknown>(static_cast<IDocFileDescr *>(notAView.get()));
    COMPtr<IDocView> view;
    EXPECT_EQ(manager->GetActiveView(view.put()), S_FALSE);
    EXPECT_EQ(view.get(), nullptr);
}

TEST_F(DocManagerTest, TheActiveRootDocumentIsTheTopOfTheActiveViewsDocument)
{
    COMPtr<FakeDocClass> show = AddClass("Show", DocClassFlag::DefaultClass, 5, "ksshow");
    COMPtr<FakeDocClass> cues(new FakeDocClass("Cues", 0, 5, &log));
    show->childClasses = {cues};
    COMPtr<IDocument> document;
    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    // The view shows the inner Cues document. GetActiveDocument answers with exactly that one,
    // while GetActiveRootDocument climbs through its parent to the Show document.
    MakeActive(cues->made.back().get());

    COMPtr<IDocView> view;
    EXPECT_EQ(manager->GetActiveView(view.put()), S_OK);
    EXPECT_NE(view.get(), nullptr);
    COMPtr<IDocument> active;
    EXPECT_EQ(manager->GetActiveDocument(active.put()), S_OK);
    EXPECT_EQ(active.get(), static_cast<IDocument *>(cues->made.back().get()));
    COMPtr<IDocument> root;
    EXPECT_EQ(manager->GetActiveRootDocument(root.put()), S_OK);
    EXPECT_EQ(root.get(), document.get());

    // Closing works on the root and not on the inner document that has the view, so the whole tree
    // closes. The fakes in made keep the documents alive, and their closed marks can still be
    // read.
    EXPECT_EQ(manager->CloseActiveDocument(), S_OK);
    EXPECT_TRUE(show->made.back()->closed);
    EXPECT_TRUE(cues->made.back()->closed);
    EXPECT_TRUE(Listed().empty());
}

TEST_F(DocManagerTest, CloseAllStopsAtTheFirstDocumentThatRefuses)
{
    COMPtr<FakeDocClass> show = AddClass("Show", DocClassFlag::DefaultClass, 5, "ksshow");
    COMPtr<IDocument> document;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    // The second of three documents refuses. The first is closed by then and stays closed, the
    // third is left open, and S_FALSE tells the caller that the closing was cut short with two
    // documents left.
    show->made[1]->mayClose = 0;
    EXPECT_EQ(manager->CloseAllDocuments(), S_FALSE);
    EXPECT_TRUE(show->made[0]->closed);
    EXPECT_FALSE(show->made[1]->closed);
    EXPECT_FALSE(show->made[2]->closed);
    EXPECT_EQ(Listed().size(), 2u);
    show->made[1]->mayClose = 1;
    EXPECT_EQ(manager->CloseAllDocuments(), S_OK);
    EXPECT_TRUE(Listed().empty());
}

TEST_F(DocManagerTest, ShutdownClosesEveryDocumentWithoutAskingAndReleasesTheClassesInOrder)
{
    COMPtr<FakeDocClass> show = AddClass("Show", DocClassFlag::DefaultClass, 5, "ksshow");
    COMPtr<FakeDocClass> library = AddClass("Library", 0, 5, "ksflib", kLibraryGuid);
    COMPtr<IDocument> document;
    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    // This refusal would stop CloseAllDocuments, but Shutdown closes the document regardless.
    show->made[0]->mayClose = 0;
    log.clear();
    EXPECT_EQ(manager->Shutdown(), S_OK);
    // Documents go first, while their classes are still there. Then each class is told of the
    // shutdown and releases its own classes before the next one's turn, in the order of
    // registration.
    EXPECT_EQ(log,
              (std::vector<std::string>{"Untitled 1:custom close", "Show:shutdown", "Show:release classes",
                                        "Library:shutdown", "Library:release classes"}));
    EXPECT_TRUE(Listed().empty());
    // Starts at 1 so that the expected 0 must have been written by the call.
    DWORD count = 1;
    manager->GetDocumentClassCount(&count);
    EXPECT_EQ(count, 0u);
}

TEST_F(DocManagerTest, FileTypesOfEveryClassThatOffersThemAreListedByMask)
{
    COMPtr<FakeDocClass> show = AddClass("Show", 0, 5, "ksshow");
    COMPtr<IDocFileDescr> openOnly(new FakeFileType("old", FileTypeFlag::Open));
    show->AddFileType(openOnly.get());
    // Its file type would match most of the masks below. The NoFileTypes flag keeps the whole
    // class out of the list, even with mask 0.
    COMPtr<FakeDocClass> hidden = AddClass("Hidden", DocClassFlag::NoFileTypes, 5, "hid");

    struct Case
    {
        DWORD mask;
        std::vector<std::string> extensions;
    };
    // A type has to carry all bits of the mask, so Open and Save together leave out "old". No type
    // has the bit 0x4, and the result is an empty list with S_OK, not an error.
    const Case cases[] = {
        {0, {"ksshow", "old"}},
        {FileTypeFlag::Open, {"ksshow", "old"}},
        {FileTypeFlag::Save, {"ksshow"}},
        {FileTypeFlag::Open | FileTypeFlag::Save, {"ksshow"}},
        {0x4, {}},
    };
    for (const Case &c : cases)
    {
        COMPtr<IEnumDocFileDescr> types;
        ASSERT_EQ(manager->EnumFileTypes(c.mask, types.put()), S_OK);
        std::vector<std::string> extensions;
        for (;;)
        {
            COMPtr<IDocFileDescr> type;
            ULONG fetched = 0;
            if (types->Next(1, type.put(), &fetched) != S_OK)
                break;
            ORX::String extension;
            type->GetExtension(&extension);
            extensions.push_back(extension.narrow());
        }
        EXPECT_EQ(extensions, c.extensions) << c.mask;
    }
}

TEST_F(DocManagerTest, AMessageWithoutFlag0x10GoesToTheActiveRootDocumentOnly)
{
    COMPtr<FakeDocClass> show = AddClass("Show", DocClassFlag::DefaultClass, 5, "ksshow");
    COMPtr<IDocument> document;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    COMPtr<FlagMessage> plain(new FlagMessage(0));
    EXPECT_EQ(manager->HandleMessage(plain.get()), 0);
    // The log already has entries from making the three documents, such as "Untitled 3:init new",
    // so the test looks at the last entry and does not expect an empty log.
    EXPECT_TRUE(log.empty() || log.back().find("message") == std::string::npos);

    MakeActive(show->made[1].get());
    show->made[1]->handles = 1;
    log.clear();
    EXPECT_EQ(manager->HandleMessage(plain.get()), 1);
    EXPECT_EQ(log, std::vector<std::string>{"Untitled 2:message"});

    // The willing document is now the third, which is not active. A plain message would no longer
    // be handled, but the one with 0x10 passes through all three documents in order and comes back
    // as handled.
    show->made[1]->handles = 0;
    show->made[2]->handles = 1;
    COMPtr<FlagMessage> toAll(new FlagMessage(0x10));
    log.clear();
    EXPECT_EQ(manager->HandleMessage(toAll.get()), 1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"Untitled 1:message", "Untitled 2:message", "Untitled 3:message"}));
}

TEST_F(DocManagerTest, ADocumentIsFoundByItsExactTitle)
{
    COMPtr<FakeDocClass> show = AddClass("Show", DocClassFlag::DefaultClass, 5, "ksshow");
    COMPtr<IDocument> document;
    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    COMPtr<IDocument> found;
    EXPECT_EQ(manager->FindDocumentByTitle("Untitled 2", found.put()), S_OK);
    EXPECT_EQ(found.get(), document.get());
    // A title in other letter case does not match. The call still answers S_OK with a null
    // pointer, unlike FindDocumentClass, which answers E_FAIL, so callers have to test the pointer
    // and not the result.
    EXPECT_EQ(manager->FindDocumentByTitle("untitled 2", found.put()), S_OK);
    EXPECT_EQ(found.get(), nullptr);
}

TEST_F(DocManagerTest, ClassesAreToldOfRegistrationNotificationAndPublication)
{
    COMPtr<FakeDocClass> show = AddClass("Show", 0, 5, "ksshow");
    COMPtr<FakeDocClass> library = AddClass("Library", 0, 5, "ksflib");
    log.clear();
    // Neither class was given this GUID, yet both are told. The argument does not select which
    // classes hear of the registration.
    EXPECT_EQ(manager->RegisterDocumentClasses(&kShowGuid), S_OK);
    EXPECT_EQ(manager->NotifyDocumentClasses(), S_OK);
    COMPtr<IObjectRegistration> registration =
        QueryAs<IObjectRegistration>(static_cast<IDocManager *>(manager.get()));
    ASSERT_TRUE(registration);
    registration->PublishDocumentClasses();
    registration->RevokeDocumentClasses();
    // Each step runs through all classes in the order of registration before the next step begins,
    // so no class is published before every class has been notified.
    EXPECT_EQ(log, (std::vector<std::string>{"Show:registered", "Library:registered", "Show:notify",
                                             "Library:notify", "Show:publish", "Library:publish",
                                             "Show:revoke", "Library:revoke"}));
}

TEST_F(DocManagerTest, TheManagerAnswersItsInterfacesAndIsTheSiteOfItsDocuments)
{
    IDocManager *face = manager.get();
    for (const IID &iid : {IDocManager::iid, IDocumentManagerUI::iid, ISubject::iid, IMessageHandler::iid,
                           IDocumentSite::iid, IObjectRegistration::iid, IID_IUnknown})
    {
        COMPtr<IUnknown> answer;
        EXPECT_EQ(face->QueryInterface(iid, answer.putVoid()), S_OK);
    }
    COMPtr<IUnknown> none;
    // The manager holds documents but is not one itself, so this query has to fail.
    EXPECT_EQ(face->QueryInterface(IDocument::iid, none.putVoid()), E_NOINTERFACE);
    COMPtr<IZAFApplication> application2;
    EXPECT_EQ(manager->GetApplication(application2.put()), S_OK);
    EXPECT_EQ(application2.get(), application.get());

    COMPtr<FakeDocClass> show = AddClass("Show", DocClassFlag::DefaultClass, 5, "ksshow");
    COMPtr<IDocument> document;
    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    COMPtr<IDocumentSite> site = QueryAs<IDocumentSite>(face);
    // NewDocument has already put the document on the manager's list, so adding it again is
    // refused. Removing it works once, and the second attempt reports that it is no longer listed.
    EXPECT_EQ(site->AddDocument(document.get()), E_FAIL);
    EXPECT_EQ(site->RemoveDocument(document.get()), S_OK);
    EXPECT_EQ(site->RemoveDocument(document.get()), E_FAIL);
    EXPECT_TRUE(Listed().empty());
}
