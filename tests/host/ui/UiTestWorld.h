#pragma once
// The world of the application-UI and main-frame tests: the real framework server, the host's real
// application object with its document manager, a host application object that names the windows,
// and a small "uit" document type (a list of numbers kept in a compound file) built on the client
// document bases. The application is made once per process: the framework's document parts stay
// bound to the first application that registers them. Each test takes a fresh document manager.

#include "host/app/AppFrameWorkApplication.h"
#include "host/app/CustomApp.h"
#include "platform/Module.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/com/ComObject.h"
#include "tests/host/app/AppTestSupport.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/ZAFDocumentClass.h"
#include "zaf/client/ZAFFileStorageDocument.h"
#include "zaf/interfaces/IZAFAppPrivate.h"

#include <cstring>
#include <vector>

namespace uitest {
inline constexpr GUID kUiDocGuid = MakeGuid("{7A4E2C10-5B3D-4E6F-9071-A2B3C4D5E6F1}");
inline constexpr GUID kOtherDocGuid = MakeGuid("{7A4E2C10-5B3D-4E6F-9071-A2B3C4D5E6F2}");
inline constexpr GUID kPlainDocGuid = MakeGuid("{7A4E2C10-5B3D-4E6F-9071-A2B3C4D5E6F3}");
inline constexpr ClassId kUiDocClassId = 0x70200001;
inline constexpr ClassId kOtherDocClassId = 0x70200002;
inline constexpr ClassId kPlainDocClassId = 0x70200003;
inline constexpr char16_t kValuesStream[] = u"Values";

// The host application object as the application sees it: the program's module and the windows the
// test names.
class TestHostApplication final : public AppFrameWorkApplication
{
public:
    TestHostApplication() { SetHostApplication(this); }
    ~TestHostApplication() { SetHostApplication(nullptr); }
    HINSTANCE GetModuleHandle() override { return kProgramModule; }
    HWND GetMainWindowHandle() override { return mainWindow; }
    HWND GetClientWindowHandle() override { return mdiClient; }

    HWND mainWindow = nullptr;
    HWND mdiClient = nullptr;
};

// Appends one number to a document's list.
class AddNumberAction final : public ActionBase
{
public:
    AddNumberAction(std::vector<DWORD> &numbers, DWORD number)
        : ActionBase("Add number"), mNumbers(numbers), mNumber(number)
    {
    }

private:
    bool DoIt() override
    {
        mNumbers.push_back(mNumber);
        return true;
    }
    void UndoIt() override { mNumbers.pop_back(); }

    std::vector<DWORD> &mNumbers;
    DWORD mNumber;
};

// A top-level document whose numbers live in the stream "Values" of its file, beside the framework's
// own sections.
class UiDocument final : public ZAFFileStorageDocument
{
public:
    UiDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root)
        : ZAFFileStorageDocument(site, documentClass, root)
    {
    }

    HRESULT AddNumber(DWORD number) { return Execute(new AddNumberAction(numbers, number)); }
    HRESULT Close() override { return S_OK; }
    // Notes the format that the file type gave.
    HRESULT SaveAs(ORX::String path, DWORD fileType, DWORD flags, DWORD format) override
    {
        savedFormat = format;
        return ZAFFileStorageDocument::SaveAs(std::move(path), fileType, flags, format);
    }

    std::vector<DWORD> numbers;
    DWORD savedFormat = 0;
    // Makes the next writes fail, as a document that cannot write its contents.
    bool failWrites = false;

protected:
    bool WriteStorage(IStorage *storage) override
    {
        if (failWrites)
            return false;
        COMPtr<IStream> stream;
        ULONG written = 0;
        const ULONG size = static_cast<ULONG>(numbers.size() * sizeof(DWORD));
        if (FAILED(storage->CreateStream(kValuesStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                         0, 0, stream.put())) ||
            FAILED(stream->Write(numbers.data(), size, &written)) || written != size)
            return false;
        return SUCCEEDED(GetDocument()->SaveToStorage(storage));
    }
    bool ReadStorage(IStorage *storage) override
    {
        COMPtr<IStream> stream;
        if (FAILED(storage->OpenStream(kValuesStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                       stream.put())))
            return false;
        std::vector<DWORD> read;
        DWORD number = 0;
        ULONG got = 0;
        while (SUCCEEDED(stream->Read(&number, sizeof number, &got)) && got == sizeof number)
            read.push_back(number);
        if (got != 0 || FAILED(GetDocument()->LoadFromStorage(storage)))
            return false;
        numbers = std::move(read);
        return true;
    }

private:
    ~UiDocument() override = default;
};

// A file type of a document class.
// Answers IUnknown alone.
class UiFileType final : public ComObject<Mixin<IDocFileDescr>>
{
public:
    // A type the document is opened from and saved to, or with flags FileTypeFlag::Save alone an export.
    UiFileType(ORX::String extension, ORX::String description, DWORD format,
               DWORD flags = FileTypeFlag::Open | FileTypeFlag::Save)
        : mExtension(std::move(extension)), mDescription(std::move(description)), mFormat(format),
          mFlags(flags)
    {
    }
    HRESULT GetExtension(IAutoORXString *extension) override
    {
        *extension = mExtension;
        return S_OK;
    }
    HRESULT GetDescription(IAutoORXString *description) override
    {
        *description = mDescription;
        return S_OK;
    }
    HRESULT GetFlags(DWORD *flags) override
    {
        *flags = mFlags;
        return S_OK;
    }
    HRESULT GetFormat(DWORD *format) override
    {
        *format = mFormat;
        return S_OK;
    }
    HRESULT GetSecondFlags(DWORD *flags) override
    {
        *flags = 0;
        return S_OK;
    }

private:
    ~UiFileType() = default;
    ORX::String mExtension;
    ORX::String mDescription;
    DWORD mFormat;
    DWORD mFlags;
};

class UiDocumentClass final : public ZAFDocumentClass<UiDocument>
{
public:
    UiDocumentClass(const char *name, const GUID *guid, ClassId id, DWORD flags, DWORD maxDocuments = 20)
        : ZAFDocumentClass<UiDocument>(ORX::String(name), guid, nullptr, id, flags, maxDocuments, 1)
    {
    }

private:
    ~UiDocumentClass() override = default;
};

inline UiDocument *ClientOf(IUnknown *document)
{
    return document ? static_cast<UiDocument *>(QueryAs<ICustomDocument>(document).get()) : nullptr;
}

// The application of the process with its document manager; the document classes are each test's.
struct UiWorld
{
    COMPtr<ICustomApplication> app;
    COMPtr<IZAFApplication> application;
    COMPtr<IDocManager> documents;
};

inline UiWorld &World()
{
    static UiWorld *const world = [] {
        auto *made = new UiWorld;
        if (!EnsureRealFramework())
            return made;
        AppServices services = FakeServices(MakeVersionBlock("Kestrane", "Texorin Zorbel", "1.0"));
        made->app = COMPtr<ICustomApplication>(new CustomApp(services));
        made->application = QueryAs<IZAFApplication>(made->app.get());
        COMPtr<IZAFCoreApplication> core = QueryAs<IZAFCoreApplication>(made->app.get());
        core->Initialize();
        core->GetDocManager(made->documents.put());
        QueryAs<IZAFAppPrivate>(made->app.get())->SetDocumentManager(made->documents.get());
        return made;
    }();
    return *world;
}

// Gives the application of the process a new, empty document manager, so that a test starts without the
// document classes and documents of the tests before it (a manager keeps its classes for its life).
inline void FreshDocumentManager()
{
    UiWorld &world = World();
    if (!world.app)
        return;
    COMPtr<IZAFCoreApplication> core = QueryAs<IZAFCoreApplication>(world.app.get());
    core->Initialize();
    world.documents.reset();
    core->GetDocManager(world.documents.put());
    QueryAs<IZAFAppPrivate>(world.app.get())->SetDocumentManager(world.documents.get());
}

// Cleans the framework up and initialises it again, as a new run of the program finds it, then gives the
// application of the process a fresh document manager (which registers its document parts again): the
// class objects an earlier test's frame registered stay bound to that frame's windows.
inline void FreshFramework()
{
    FreshRealFramework();
    FreshDocumentManager();
}

// A new document class registered with the document manager, with one file type.
inline COMPtr<UiDocumentClass> RegisterClass(const char *name, const GUID *guid, ClassId id, DWORD flags,
                                             const char *extension = "uit", DWORD maxDocuments = 20)
{
    COMPtr<UiDocumentClass> made(new UiDocumentClass(name, guid, id, flags, maxDocuments));
    if (!(flags & DocClassFlag::NoFileTypes))
    {
        COMPtr<IDocFileDescr> type(new UiFileType(extension, ORX::String(name) + " File", id));
        made->GetFrameworkDocClass()->AddFileType(type.get());
    }
    World().documents->RegisterDocumentClass(made->GetFrameworkDocClass());
    return made;
}

// The open documents of the manager, in its order.
inline std::vector<COMPtr<IDocument>> OpenDocuments()
{
    std::vector<COMPtr<IDocument>> open;
    COMPtr<IEnumDocuments> all;
    if (FAILED(World().documents->EnumDocuments(all.put())) || !all)
        return open;
    for (;;)
    {
        COMPtr<IDocument> next;
        ULONG fetched = 0;
        if (all->Next(1, next.put(), &fetched) != S_OK || fetched != 1)
            break;
        open.push_back(next);
    }
    return open;
}

inline bool CanUndo(IUnknown *document)
{
    COMPtr<IUndoHistory> history;
    if (COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document))
        custom->GetUndoHistory(history.put());
    return history && history->CanUndo() == S_OK;
}
} // namespace uitest
