/*
 * Provides small but working document, child document, document class and view class types for
 * tests of the document framework. A document holds a list of numbers, changed through undoable
 * actions and saved as a stream in its storage; a child holds a text in a storage of its own.
 * Counters record calls such as closing, reading and commands. Application() sets up the shared
 * framework once, NewManager() attaches a fresh manager to it, and TearDown takes that manager
 * apart again.
 */
#include "tests/zaf/client/TstDocument.h"

#include "tests/common/FrameworkStubs.h"
#include "tests/zafcore/messages/MessageWorld.h"
#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFFileDesriptor.h"
#include "zafcore/documents/CDocBaseClass.h"
#include "zafcore/documents/DocClass.h"
#include "zafcore/documents/ViewClassAggBase.h"

namespace tstdoc {
namespace {
constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// Structured storage demands exclusive sharing when a nested storage or stream is opened, even for
// reading.
constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;

// The event table is given this function, not a number, so the id is made when it is asked for.
DWORD *PingId(DWORD *id)
{
    return MakeDynamicId(id, kTstGuid, TstDocumentClass::kPingCommand);
}
DWORD *TouchId(DWORD *id)
{
    return MakeDynamicId(id, kTstGuid, TstDocument::kTouchCommand);
}

// Appends one value to a document's list.
class AddValueAction final : public ActionBase
{
public:
    // Keeps a reference to the document's own list, so the document has to outlive the action.
    AddValueAction(std::vector<DWORD> &values, DWORD value)
        : ActionBase("Add value"), mValues(values), mValue(value)
    {
    }

private:
    bool DoIt() override
    {
        mValues.push_back(mValue);
        return true;
    }
    // Removes the last value, which is the right one as long as actions are undone in reverse
    // order.
    void UndoIt() override { mValues.pop_back(); }

    std::vector<DWORD> &mValues;
    DWORD mValue;
};

// Replaces a child document's text.
class SetTextAction final : public ActionBase
{
public:
    // mOther holds whichever text is not in use: the new one at first, the old one after DoIt. One
    // swap therefore serves for doing, undoing and doing again.
    SetTextAction(std::string &text, std::string newText)
        : ActionBase("Set text"), mText(text), mOther(std::move(newText))
    {
    }

private:
    bool DoIt() override
    {
        std::swap(mText, mOther);
        return true;
    }
    void UndoIt() override { std::swap(mText, mOther); }

    std::string &mText;
    std::string mOther;
};

// A view that leaves its document when it closes.
class TstViewImpl final : public ComObject<DocViewStub>
{
public:
    TstViewImpl(IDocument *document, IDocViewClass *viewClass) : mDocument(document), mClass(viewClass) {}
    HRESULT GetCaption(ORX::String *) override { return S_FALSE; }
    HRESULT Close() override
    {
        // Moving the pointer out first means that a second or nested Close finds no document and
        // returns S_OK. The local reference also keeps the document alive while RemoveView runs.
        COMPtr<IDocument> document = std::move(mDocument);
        return document ? document->RemoveView(this) : S_OK;
    }
    HRESULT SetViewNumber(DWORD) override { return S_OK; }
    HRESULT GetViewId(ViewId *id) override
    {
        id->viewClassId = kTstViewClassId;
        id->viewNumber = 0;
        return S_OK;
    }
    HRESULT GetViewClass(IDocViewClass **out) override
    {
        *out = COMPtr<IDocViewClass>(mClass).detach();
        // The temporary copy took a reference and detach passed it on, so the caller must release
        // the result.
        return S_OK;
    }
    HRESULT GetDocument(IDocument **out) override
    {
        *out = COMPtr<IDocument>(mDocument).detach();
        return S_OK;
    }

private:
    COMPtr<IDocument> mDocument;
    COMPtr<IDocViewClass> mClass;
};

// Gives null both when the stream class is missing and when creation fails, so callers have a
// single check to make.
COMPtr<IBinOutStream> OutputStream(IStorage *storage, const char16_t *name)
{
    COMPtr<IBinOutStream> stream;
    IBinOutStreamClass *streams = GetBinOutStreamClass();
    if (!streams || FAILED(streams->CreateOnStorage(storage, name, stream.put())))
        stream.reset();
    return stream;
}

COMPtr<IBinInStream> InputStream(IStorage *storage, const char16_t *name)
{
    COMPtr<IBinInStream> stream;
    IBinInStreamClass *streams = GetBinInStreamClass();
    // A stream can be created and still be in an error state, so its status is checked before it
    // is handed out.
    if (!streams || FAILED(streams->CreateOnStorage(nullptr, storage, name, stream.put())) || !stream ||
        stream->GetStatus() != S_OK)
        stream.reset();
    return stream;
}
} // namespace

DWORD CommandOf(const GUID &category, WORD index)
{
    DWORD id = 0;
    return *MakeDynamicId(&id, category, index);
}

doctest::FakeApplication &Application()
{
    // The initialiser runs on the first call alone. Its extra reference is never given back, which
    // keeps the application alive for the class objects built with it.
    static doctest::FakeApplication *const application = [] {
        TestFramework();
        IObjectFactory *factory = doctest::Framework();
        auto *made = new doctest::FakeApplication;
        made->AddRef();
        // Document, document class and view class each get their framework half from a class
        // object. These must be registered before such an object is built; the TstViewClass
        // constructor, for one, looks its part up at once.
        COMPtr<IDocumentBaseClass> documentParts(new CDocBaseClass);
        factory->RegisterClassObject(documentParts.get());
        COMPtr<IDocClassBaseClass> classParts(new DocumentClassAggBaseClass(made));
        factory->RegisterClassObject(classParts.get());
        COMPtr<IGenericClassObject> viewParts(new ViewClassAggBaseClass(made));
        factory->RegisterClassObject(viewParts.get());
        return made;
    }();
    return *application;
}

COMPtr<ZafCoreDocManager> NewManager()
{
    doctest::FakeApplication &application = Application();
    COMPtr<ZafCoreDocManager> manager(new ZafCoreDocManager);
    manager->SetApplication(&application);
    // The application is shared between tests, so it is pointed at the newest manager here and
    // cleared in DocumentTest::TearDown.
    application.manager = manager.get();
    return manager;
}

EventTableEntry TstDocument::sEventTable[] = {
    EventTableHead(),
    CommandEntry<&TstDocument::OnTouch>(&TouchId),
    EventTableEnd(),
};

TstDocument::TstDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root)
    : ZAFFileStorageDocument(site, documentClass, root), mRoot(root != 0)
{
}

HRESULT TstDocument::AddValue(DWORD value)
{
    // Going through an action, and not changing the list directly, is what makes the change
    // undoable.
    return Execute(new AddValueAction(values, value));
}

HRESULT TstDocument::Close()
{
    // Counts the call and does not pass it to the base class.
    ++closes;
    return S_OK;
}

HRESULT TstDocument::InitNew()
{
    ++newDocuments;
    return S_OK;
}

void TstDocument::OnTouch()
{
    ++touches;
}

bool TstDocument::WriteStorage(IStorage *storage)
{
    // Fails before any stream is created, so the storage stays as it was.
    if (failWrites)
        return false;
    COMPtr<IBinOutStream> stream = OutputStream(storage, kDataStream);
    if (!stream)
        return false;
    // The stream holds the version, the count and then the values, so three values make five
    // words, or 20 bytes. Single results are not looked at; the status check after the loop stands
    // for them.
    stream->WriteUInt32(kDataVersion);
    stream->WriteUInt32(static_cast<DWORD>(values.size()));
    for (DWORD value : values)
        stream->WriteUInt32(value);
    if (stream->GetStatus() != S_OK)
        return false;
    // A top-level document's framework part keeps its sections in the same storage.
    return !mRoot || SUCCEEDED(GetDocument()->SaveToStorage(storage));
}

bool TstDocument::ReadStorage(IStorage *storage)
{
    // Counts attempts, including those that fail.
    ++reads;
    COMPtr<IBinInStream> stream = InputStream(storage, kDataStream);
    DWORD version = 0;
    DWORD count = 0;
    // The count comes from the stream, so it is limited before it drives the loop below.
    if (!stream || FAILED(stream->ReadUInt32(&version)) || version != kDataVersion ||
        FAILED(stream->ReadUInt32(&count)) || count > kMaxValues)
        return false;
    std::vector<DWORD> read;
    for (DWORD i = 0; i < count; ++i)
    {
        DWORD value = 0;
        if (FAILED(stream->ReadUInt32(&value)))
            return false;
        read.push_back(value);
    }
    if (mRoot && FAILED(GetDocument()->LoadFromStorage(storage)))
        return false;
    // Replaced last, after the framework part has loaded too, so a failure on the way leaves the
    // old values in place.
    values = std::move(read);
    return true;
}

// The text is written as bare bytes without a length, since the end of the stream marks its end.
HRESULT TstChildDocument::Save(IStorage *storage)
{
    COMPtr<IStorage> own;
    COMPtr<IStream> stream;
    HRESULT hr = storage->CreateStorage(kChildStorage, kCreateMode, 0, 0, own.put());
    if (SUCCEEDED(hr))
        hr = own->CreateStream(kChildText, kCreateMode, 0, 0, stream.put());
    ULONG written = 0;
    if (SUCCEEDED(hr))
        hr = stream->Write(text.data(), static_cast<ULONG>(text.size()), &written);
    if (FAILED(hr))
        return hr;
    // A write can succeed and still store fewer bytes than asked, which would silently shorten the
    // text.
    return written == text.size() ? S_OK : STG_E_WRITEFAULT;
}

HRESULT TstChildDocument::Load(IStorage *storage)
{
    COMPtr<IStorage> own;
    COMPtr<IStream> stream;
    HRESULT hr = storage->OpenStorage(kChildStorage, nullptr, kReadMode, nullptr, 0, own.put());
    if (SUCCEEDED(hr))
        hr = own->OpenStream(kChildText, nullptr, kReadMode, 0, stream.put());
    if (FAILED(hr))
        return hr;
    std::string read;
    char block[256];
    ULONG got = 0;
    // The end is recognised by a read of zero bytes, not by the result code. A text of 600 bytes
    // arrives as 256, 256 and 88, then 0.
    while (SUCCEEDED(hr = stream->Read(block, sizeof block, &got)) && got > 0)
        read.append(block, got);
    // The loop also ends on a failed read, and the text gathered so far is then dropped.
    if (FAILED(hr))
        return hr;
    text = std::move(read);
    return S_OK;
}

HRESULT TstChildDocument::SetText(const std::string &newText)
{
    return Execute(new SetTextAction(text, newText));
}

HRESULT TstChildDocument::Close()
{
    ++closes;
    return S_OK;
}

EventTableEntry TstDocumentClass::sEventTable[] = {
    EventTableHead(),
    CommandEntry<&TstDocumentClass::OnPing>(&PingId),
    EventTableEnd(),
};

TstDocumentClass::TstDocumentClass(DWORD maxDocuments, BYTE root, const char *name, DWORD flags)
    : ZAFDocumentClass(name, &kTstGuid, nullptr, kTstClassId, flags, maxDocuments, root)
{
    if (IDocumentClass *part = GetFrameworkDocClass())
    {
        // Adds the "tst" file type for opening and saving. Without a framework part there is
        // nothing to add it to, and the class then has no file type from here.
        COMPtr<IDocFileDescr> tst(
            new ZAFFileDesriptor(0, "tst", "Test document", FileTypeFlag::Open | FileTypeFlag::Save, 0));
        part->AddFileType(tst.get());
    }
}

void TstDocumentClass::AddCommands(ZAFCommandGroup &group)
{
    auto *ping = new ZAFCommand(kPingCommand, "Test|&Ping^TEST", ShortcutKey(), nullptr, nullptr);
    group.Add(ping);
    // The id is fetched after the command has joined the group; if there is no command object,
    // pingCommandId keeps its earlier value.
    if (IZAFCommand *command = ping->GetCommand())
        command->GetCommandId(&pingCommandId);
}

void TstDocumentClass::OnPing()
{
    ++pings;
}

// Allows one document at a time and passes 0 for root, so the class is not a top-level one and has
// no file types.
TstChildDocumentClass::TstChildDocumentClass()
    : ZAFDocumentClass("Test Child Document", &kTstChildGuid, nullptr, kTstChildClassId,
                       DocClassFlag::NoFileTypes, 1, 0)
{
}

TstViewClass::TstViewClass()
{
    COMPtr<IGenericClassObject> parts;
    GetZAFClassObject(ZafClass::ViewClassPart, IGenericClassObject::iid, parts.putVoid());
    // This object is passed as the outer one. COM requires an aggregated part to be asked for
    // IUnknown, the interface through which the outer object controls the part's lifetime.
    if (parts)
        parts->CreateInstance(static_cast<IViewClass *>(this), IID_IUnknown, mPart.putVoid());
}

TstViewClass::~TstViewClass()
{
    // Lets the part go while the members of this object still exist, in case the part calls back
    // to its outer object as it ends.
    mPart.reset();
}

HRESULT TstViewClass::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    // IUnknown has to be answered here and not by the part, so that the pair has one identity.
    // Other interfaces go to the part, or are refused if there is none.
    if (iid == IID_IUnknown || iid == IDocViewClass::iid || iid == IViewClass::iid)
        return HandOut(static_cast<IViewClass *>(this), out);
    return mPart ? mPart->QueryInterface(iid, out) : E_NOINTERFACE;
}

HRESULT TstViewClass::GetClassId(ClassId *id)
{
    *id = kTstViewClassId;
    return S_OK;
}

HRESULT TstViewClass::GetCategory(const GUID **category)
{
    *category = nullptr;
    return S_OK;
}

HRESULT TstViewClass::GetName(IAutoORXString *name)
{
    *name = "Values";
    return S_OK;
}

HRESULT TstViewClass::GetFlags(DWORD *flags)
{
    // Undo and Redo come with every view class.
    *flags = ViewClassFlag::DefaultView;
    return S_OK;
}

HRESULT TstViewClass::CreateView(IUnknown *document, IDocView **out)
{
    *out = COMPtr<IDocView>(new TstViewImpl(QueryAs<IDocument>(document).get(), this)).detach();
    return S_OK;
}

COMPtr<IZAFCommandHandler> TstViewClass::Commands()
{
    // Starts from this object's own QueryInterface, which forwards the request to the part.
    return QueryAs<IZAFCommandHandler>(static_cast<IViewClass *>(this));
}

COMPtr<IViewClassAggBase> TstViewClass::Part()
{
    return QueryAs<IViewClassAggBase>(static_cast<IViewClass *>(this));
}

void DocumentTest::TearDown()
{
    // The manager is shut down while the application still refers to it; then both references to
    // it are dropped, so the next test starts without one.
    manager->Shutdown();
    Application().manager.reset();
    manager.reset();
}

DWORD DocumentTest::OpenCount()
{
    COMPtr<IEnumDocuments> documents;
    manager->EnumDocuments(documents.put());
    DWORD count = 0;
    for (;;)
    {
        // Declared inside the loop, so the reference to one document is released before the next
        // is fetched.
        COMPtr<IDocument> document;
        ULONG fetched = 0;
        if (!documents || documents->Next(1, document.put(), &fetched) != S_OK || !document)
            break;
        ++count;
    }
    return count;
}
} // namespace tstdoc
