// The client document bases over the framework's real document parts: names and untitled numbers, the
// interface map and its hand-over to the framework document, commands and messages, and opening,
// saving and saving as through compound files, where no failure may cost the file on disk.

#include "zaf/client/ZAFDocument.h"

#include "platform/AtomicFile.h"
#include "tests/common/IdMessage.h"
#include "tests/common/TestSupport.h"
#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/BinStreamClassObjects.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

using namespace tstdoc;

namespace {
// Records the document events it is notified of.
class EventLog final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *subject) override
    {
        COMPtr<ISubject> events = QueryAs<ISubject>(subject);
        // One subscription for each id, so the tests can compare the whole list of events, in
        // order, without entries for other changes.
        for (DWORD id : {DocumentEvent::NameChanged, DocumentEvent::PathChanged, DocumentEvent::ReadFromFile})
            events->Subscribe(this, id, 0);
        return S_OK;
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *) override
    {
        events.push_back(eventId);
        return S_OK;
    }

    std::vector<DWORD> events;
};

ORX::String Path(const std::string &path)
{
    return ORX::String(path);
}

// True for anything that exists at the path, a folder included, and false whenever stat fails for
// whatever reason.
bool Exists(const std::string &path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0;
}

// Top-level "tst" documents whose framework part is a plain document part (no sections of its own).
class FileDocumentTest : public DocumentTest
{
protected:
    // The manager knows the class only by its framework part, so that part has to exist before it
    // can be registered. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        documentClass = new TstDocumentClass(4, 0);
        ASSERT_TRUE(documentClass->HasFrameworkClass());
        ASSERT_EQ(manager->RegisterDocumentClass(documentClass->GetFrameworkDocClass()), S_OK);
    }

    // A new document of the class, as its client object.
    TstDocument *NewDocument()
    {
        COMPtr<IDocument> made;
        EXPECT_EQ(manager->NewDocument(nullptr, made.put()), S_OK);
        // Holding the reference lets the function return a raw pointer: the object stays valid
        // until the fixture goes, even after the document is closed.
        keep.push_back(made);
        // The downcast relies on the registered class making TstDocument objects. If nothing was
        // made the result is null, which callers must check.
        return made ? static_cast<TstDocument *>(QueryAs<ICustomDocument>(made.get()).get()) : nullptr;
    }

    // For an open that should fail, pass the expected code. The check still runs, and the function
    // returns null when the manager gives no document.
    TstDocument *OpenDocument(const std::string &path, HRESULT expected = S_OK, DWORD flags = 0)
    {
        COMPtr<IDocument> opened;
        EXPECT_EQ(manager->OpenDocument(Path(path), 0, flags, opened.put()), expected) << path;
        keep.push_back(opened);
        return opened ? static_cast<TstDocument *>(QueryAs<ICustomDocument>(opened.get()).get()) : nullptr;
    }

    // Saves a document holding the values at the path and closes it.
    void SaveValues(const std::string &path, std::vector<DWORD> values)
    {
        TstDocument *document = NewDocument();
        ASSERT_TRUE(document);
        document->values = std::move(values);
        ASSERT_EQ(document->SaveAs(Path(path), 0, ZAFFileStorageDocument::kSaveAsTakePath, 0), S_OK);
        // Closing matters even though the fixture keeps a reference: the document must no longer
        // count as open when a test starts from its file.
        document->GetDocument()->Close();
    }

    // Members are destroyed in reverse order: the folder first, then the kept documents, and the
    // class they were made from last.
    COMPtr<TstDocumentClass> documentClass;
    std::vector<COMPtr<IDocument>> keep;
    TempDir dir{"zafdoc"};
};
} // namespace

TEST_F(FileDocumentTest, ANewDocumentIsNumberedUntitledWithoutAPathAndFilledOnce)
{
    TstDocument *first = NewDocument();
    TstDocument *second = NewDocument();
    ASSERT_TRUE(first && second);

    ORX::String title;
    // Filled beforehand, so an empty result proves that GetFileName wrote to it and did not just
    // leave it alone.
    ORX::String path = "unchanged";
    EXPECT_EQ(second->GetTitle(&title), S_OK);
    // Numbers follow the order of creation within the test, so the second document gets 2.
    EXPECT_EQ(title, ORX::String("Untitled 2"));
    EXPECT_EQ(second->GetFileName(&path), S_OK);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(first->newDocuments, 1);
    EXPECT_EQ(second->newDocuments, 1);
    EXPECT_NE(first->GetUniqueId(), second->GetUniqueId());
}

TEST_F(FileDocumentTest, TheClientAnswersItsFacesAndHandsTheRestToTheFrameworkDocument)
{
    TstDocument *document = NewDocument();
    ASSERT_TRUE(document);
    IUnknown *identity = static_cast<ICustomDocument *>(document);

    const IID own[] = {ICustomDocument::iid, IFileDocument::iid, IMessageHandler::iid,
                       IZAFCommandHandler::iid, IObserver::iid};
    for (const IID &iid : own)
    {
        COMPtr<IUnknown> face(identity, iid);
        ASSERT_TRUE(face);
        // Asking a face for IUnknown has to lead back to the client object, or COM code comparing
        // identities would take the two for different objects.
        COMPtr<IUnknown> back(face.get(), IID_IUnknown);
        EXPECT_EQ(back.get(), identity);
    }
    // The framework document's faces are reached through the client, and lead back to it.
    COMPtr<IDocument> framework = QueryAs<IDocument>(identity);
    ASSERT_TRUE(framework);
    EXPECT_EQ(framework.get(), document->GetDocument());
    COMPtr<IUnknown> back(framework.get(), IID_IUnknown);
    // The framework document is a separate part with its own interfaces, yet it shares the
    // client's identity.
    EXPECT_EQ(back.get(), identity);
    EXPECT_TRUE(QueryAs<ISubject>(identity));
    EXPECT_TRUE(QueryAs<IDocumentSite>(identity));
    // A plain document part keeps its undo history to itself, and nothing answers IRootDocument.
    EXPECT_FALSE(QueryAs<IUndoHistory>(identity));
    EXPECT_FALSE(QueryAs<IRootDocument>(identity));
    COMPtr<IUndoHistory> history;
    // Having no history is not an error: the call succeeds and leaves the pointer null, so a
    // caller has to test the pointer and not the result.
    EXPECT_EQ(document->GetUndoHistory(history.put()), S_OK);
    EXPECT_FALSE(history);
}

TEST_F(FileDocumentTest, TheDocumentKnowsItsClassApplicationAndRoot)
{
    TstDocument *document = NewDocument();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetDocumentClass(), static_cast<ICustomDocClass *>(documentClass.get()));
    EXPECT_EQ(document->GetFrameworkDocumentClass(), documentClass->GetFrameworkDocClass());
    EXPECT_EQ(document->GetWindowProvider(), static_cast<IZAFApplication *>(&Application()));
    EXPECT_EQ(document->GetSiteItem(), nullptr);
    EXPECT_EQ(document->GetParentDocument(), nullptr);
    // Without a parent, a document is its own root, and the root is given as the framework
    // document rather than the client object.
    EXPECT_EQ(document->GetRootDocument(), document->GetDocument());
}

TEST_F(FileDocumentTest, CommandsGoToTheDocumentsTableAndUnknownOnesAreNotHandled)
{
    TstDocument *document = NewDocument();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->ExecuteCommand(CommandOf(kTstGuid, TstDocument::kTouchCommand)), S_OK);
    EXPECT_EQ(document->touches, 1);
    // An id missing from the table gives S_FALSE, which SUCCEEDED would accept as well. The
    // unchanged count below shows that no other entry ran in its place.
    EXPECT_EQ(document->ExecuteCommand(CommandOf(kTstGuid, 0x77)), S_FALSE);
    EXPECT_EQ(document->touches, 1);
}

TEST_F(FileDocumentTest, AMessageTheClientLeavesReachesTheFrameworkDocument)
{
    // The view class has to be known to the document class first, because the message names it
    // only by its id.
    ASSERT_EQ(documentClass->GetFrameworkDocClass()->AddViewClass(&viewClass), S_OK);
    TstDocument *document = NewDocument();
    ASSERT_TRUE(document);

    // The framework document makes a view of the class the message names, and says it handled it.
    COMPtr<IMessage> openView(new IdMessage(0x80010000, kTstViewClassId));
    EXPECT_EQ(document->HandleMessage(openView.get()), 1);
    DWORD views = 0;
    document->GetDocument()->GetViewCount(&views);
    EXPECT_EQ(views, 1u);
    COMPtr<IMessage> unknown(new IdMessage(0x80010077, 0));
    // Neither the client nor the framework document takes this id, so the answer is 0, against 1
    // for the handled message above.
    EXPECT_EQ(document->HandleMessage(unknown.get()), 0);
}

TEST_F(FileDocumentTest, TheModifiedFlagIsTheFrameworkDocuments)
{
    TstDocument *document = NewDocument();
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->IsModified());
    document->SetModified(true);
    SHORT modified = 0;
    document->GetDocument()->IsModified(&modified);
    // The framework's true is a SHORT with all bits set, which is -1, so a comparison with 1 would
    // miss it. The client call turns it into a plain bool.
    EXPECT_EQ(modified, static_cast<SHORT>(0xFFFF));
    EXPECT_TRUE(document->IsModified());
    document->SetModified(false);
    EXPECT_FALSE(document->IsModified());
}

TEST_F(FileDocumentTest, SavingADocumentWithoutAPathFailsToOpenItsFile)
{
    TstDocument *document = NewDocument();
    ASSERT_TRUE(document);
    document->SetModified(true);
    COMPtr<IStorage> none;
    // The expected code is taken from the storage layer itself, so the test requires Save to pass
    // that failure on unchanged, whichever code it is.
    const HRESULT openFailure =
        StgOpenStorage(u"", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, none.put());
    ASSERT_TRUE(FAILED(openFailure));
    EXPECT_EQ(document->Save(), openFailure);
    // A failed save must not clear the flag, or the document could be closed as if its contents
    // were on disk.
    EXPECT_TRUE(document->IsModified());
}

TEST_F(FileDocumentTest, SaveAsTakingThePathNamesTheDocumentAfterItAndTellsItsObservers)
{
    TstDocument *document = NewDocument();
    ASSERT_TRUE(document);
    COMPtr<EventLog> log(new EventLog);
    // Attached only after the document is made, so the log holds nothing but the events of the
    // save.
    document->GetSubject()->Attach(log.get());
    document->values = {7, 8};
    document->SetModified(true);
    const std::string path = dir.file("named.tst");

    ASSERT_EQ(document->SaveAs(Path(path), 0, ZAFFileStorageDocument::kSaveAsTakePath, 0), S_OK);
    EXPECT_EQ(document->GetPath(), Path(path));
    EXPECT_EQ(document->GetName(), Path(path));
    EXPECT_FALSE(document->IsModified());
    // The name is announced before the path. Both come from the one SaveAs call, since taking the
    // path also renames the document.
    EXPECT_EQ(log->events, (std::vector<DWORD>{DocumentEvent::NameChanged, DocumentEvent::PathChanged}));
    document->GetSubject()->Detach(log.get());
}

TEST_F(FileDocumentTest, SaveAsACopyLeavesNamePathAndModifiedFlag)
{
    TstDocument *document = NewDocument();
    ASSERT_TRUE(document);
    document->values = {3};
    document->SetModified(true);
    const std::string copy = dir.file("copy.tst");

    // Without kSaveAsTakePath the call only writes a copy, and the document keeps its identity.
    ASSERT_EQ(document->SaveAs(Path(copy), 0, 0, 0), S_OK);
    EXPECT_TRUE(Exists(copy));
    EXPECT_EQ(document->GetName(), ORX::String("Untitled 1"));
    EXPECT_TRUE(document->GetPath().empty());
    // The document's own contents are still unsaved.
    EXPECT_TRUE(document->IsModified());
}

TEST_F(FileDocumentTest, OpeningReadsTheFileTakesItsPathAndTellsTheObservers)
{
    const std::string path = dir.file("values.tst");
    SaveValues(path, {11, 22, 33});
    // The saved document is still referenced by the fixture, so this counts open documents and not
    // living objects.
    ASSERT_EQ(OpenCount(), 0u);

    TstDocument *opened = OpenDocument(path);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->values, (std::vector<DWORD>{11, 22, 33}));
    EXPECT_EQ(opened->GetName(), Path(path));
    // Opening fills the document from the file, so the step that fills a new document must not run
    // as well.
    EXPECT_EQ(opened->newDocuments, 0);
    EXPECT_FALSE(opened->IsModified());

    TstDocument *document = NewDocument();
    ASSERT_TRUE(document);
    COMPtr<EventLog> log(new EventLog);
    document->GetSubject()->Attach(log.get());
    // Here an existing untitled document reads the file itself, without the manager, which allows
    // an observer to be attached beforehand.
    ASSERT_EQ(document->Open(Path(path), nullptr, 0), S_OK);
    EXPECT_EQ(document->values, (std::vector<DWORD>{11, 22, 33}));
    // ReadFromFile comes last, so an observer that reacts to it has already been told of the new
    // name and path.
    EXPECT_EQ(log->events, (std::vector<DWORD>{DocumentEvent::NameChanged, DocumentEvent::PathChanged,
                                               DocumentEvent::ReadFromFile}));
    document->GetSubject()->Detach(log.get());
}

// A missing file opens as a new document only when asked, and even then nothing is made until the document is
// saved: a document nobody writes leaves no empty file behind.
TEST_F(FileDocumentTest, OpenOfAMissingFileTakesItAsNewOnlyWhenAskedAndItsFirstSaveMakesIt)
{
    const std::string path = dir.file("missing.tst");
    EXPECT_EQ(OpenDocument(path, STG_E_FILENOTFOUND), nullptr);
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(OpenCount(), 0u);

    TstDocument *created = OpenDocument(path, S_OK, OpenFlag::CreateMissing);
    ASSERT_TRUE(created);
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(created->GetPath(), Path(path));
    // There is no file yet, so the read step is skipped instead of being run on empty data.
    EXPECT_EQ(created->reads, 0);
    created->GetDocument()->Close();
    EXPECT_FALSE(Exists(path)) << "closed unwritten";

    // The flag is needed again, because the close above left no file behind.
    created = OpenDocument(path, S_OK, OpenFlag::CreateMissing);
    ASSERT_TRUE(created);
    created->values = {7, 8};
    created->SetModified(true);
    ASSERT_EQ(created->Save(), S_OK);
    EXPECT_FALSE(created->IsModified());
    created->GetDocument()->Close();
    // Opened without the flag this time, which can only work if the save really made the file.
    TstDocument *reopened = OpenDocument(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->values, (std::vector<DWORD>{7, 8}));
}

// A folder that takes no new file is found as the missing file is opened, not at its first save: the process
// folder of /proc, which takes no file whoever asks (a folder's mode stops no one running as root).
TEST_F(FileDocumentTest, OpenOfAMissingFileInAFolderThatTakesNoFileFails)
{
    const std::string path = "/proc/self/missing.tst";
    // Makes sure the folder is there, so that the failure below comes from the folder taking no
    // file and not from a missing folder.
    ASSERT_TRUE(std::filesystem::is_directory("/proc/self"));
    COMPtr<IDocument> opened;
    // Any failure code will do. What counts is that it comes from the open call and that no
    // document is left over.
    EXPECT_TRUE(FAILED(manager->OpenDocument(Path(path), 0, OpenFlag::CreateMissing, opened.put())));
    EXPECT_FALSE(opened);
    EXPECT_EQ(OpenCount(), 0u);
    EXPECT_FALSE(Exists(path));
}

TEST_F(FileDocumentTest, SavingWritesOverTheDocumentsOwnFile)
{
    const std::string path = dir.file("own.tst");
    SaveValues(path, {1});
    TstDocument *document = OpenDocument(path);
    ASSERT_TRUE(document);
    document->values.push_back(2);
    document->SetModified(true);

    ASSERT_EQ(document->Save(), S_OK);
    EXPECT_FALSE(document->IsModified());
    // Closed before it is opened again, so the values compared come from the disk: the saved 1 and
    // the added 2.
    document->GetDocument()->Close();
    TstDocument *reopened = OpenDocument(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->values, (std::vector<DWORD>{1, 2}));
}

TEST_F(FileDocumentTest, AFailedWriteLeavesTheFileAsItWasAndTheDocumentModified)
{
    const std::string path = dir.file("kept.tst");
    SaveValues(path, {5, 6});
    // The whole file is kept for comparison, so even a partly written or rewritten file with the
    // same values would show.
    const std::string before = ReadFile(path);
    TstDocument *document = OpenDocument(path);
    ASSERT_TRUE(document);
    document->values = {9};
    document->SetModified(true);
    document->failWrites = true;

    EXPECT_EQ(document->Save(), E_FAIL);
    // Saving to the document's own path by SaveAs has to protect the old file just as Save does.
    EXPECT_EQ(document->SaveAs(Path(path), 0, ZAFFileStorageDocument::kSaveAsTakePath, 0), E_FAIL);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(document->IsModified());
    // SaveAs to a new place that failed neither makes the file nor renames the document.
    const std::string elsewhere = dir.file("elsewhere.tst");
    EXPECT_EQ(document->SaveAs(Path(elsewhere), 0, ZAFFileStorageDocument::kSaveAsTakePath, 0), E_FAIL);
    EXPECT_FALSE(Exists(elsewhere));
    // The path is taken only once the write has succeeded, so the document still belongs to its
    // old file.
    EXPECT_EQ(document->GetPath(), Path(path));
}

TEST_F(FileDocumentTest, AFailedCommitIsAnsweredAsAFailureAndKeepsTheModifiedFlag)
{
    const std::string path = dir.file("commit.tst");
    SaveValues(path, {5});
    TstDocument *document = OpenDocument(path);
    ASSERT_TRUE(document);
    document->values = {8};
    document->SetModified(true);

    const std::string before = ReadFile(path);
    // Unlike failWrites, this lets the contents be written and fails the step that puts the new
    // file in place of the old. The system's ENOSPC has to come out as STG_E_MEDIUMFULL.
    InjectReplaceFileFailure(0, ENOSPC);
    EXPECT_EQ(document->Save(), STG_E_MEDIUMFULL);
    EXPECT_TRUE(document->IsModified());
    // Every storage of the failed save has been let go by now: none may write the file later.
    EXPECT_EQ(ReadFile(path), before);

    const std::string renamed = dir.file("renamed.tst");
    InjectReplaceFileFailure(0, ENOSPC);
    EXPECT_EQ(document->SaveAs(Path(renamed), 0, ZAFFileStorageDocument::kSaveAsTakePath, 0),
              STG_E_MEDIUMFULL);
    // A failure this late must still stop the renaming: the data was written, but the file never
    // arrived at the new path.
    EXPECT_EQ(document->GetPath(), Path(path));
    EXPECT_TRUE(document->IsModified());
}

TEST_F(FileDocumentTest, AFileThatDoesNotReadFailsToOpenAndLeavesNoDocument)
{
    const std::string path = dir.file("short.tst");
    SaveValues(path, {1, 2, 3});
    TstDocument *opened = OpenDocument(path);
    ASSERT_TRUE(opened);
    // A value list that claims more values than it holds.
    COMPtr<IStorage> storage;
    // This replaces the good file while a document opened from it is still open. It asks for
    // exclusive access and has to succeed, so an open document must not keep its file locked.
    ASSERT_EQ(StgCreateDocfile(Path(path).utf16(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                               storage.put()),
              S_OK);
    COMPtr<IBinOutStream> data;
    ASSERT_EQ(GetBinOutStreamClass()->CreateOnStorage(storage.get(), kDataStream, data.put()), S_OK);
    // After the version comes a count of 5, followed by only two values, 1 and 2, so the reader
    // runs out of data at the third.
    for (DWORD word : {kDataVersion, 5u, 1u, 2u})
        data->WriteUInt32(word);
    // The results of the single writes are not looked at; the stream's status covers them all at
    // once.
    ASSERT_EQ(data->GetStatus(), S_OK);
    // The stream is let go before the commit and the storage before the next open, since the
    // storage was made for exclusive use.
    data.reset();
    ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
    storage.reset();
    // The earlier document is closed so that the count starts at 0. A count above 0 at the end
    // could then only come from the failed open.
    opened->GetDocument()->Close();
    ASSERT_EQ(OpenCount(), 0u);

    EXPECT_EQ(OpenDocument(path, E_FAIL), nullptr);
    EXPECT_EQ(OpenCount(), 0u);
}
