#pragma once
// A small application for the macro menu's tests: a message-handler chain root with a name and a main
// window, whose document manager has at most one active root document with a macro list. Every other
// operation answers E_NOTIMPL. Header-only, as the host's test list takes only the test files.

#include "kscore/lib/client/COMPtr.h"
#include "kscore/lib/client/FrameworkServices.h"
#include "kscore/lib/client/ZAFMessageHandler.h"
#include "zafcore/interfaces/IContainer.h"
#include "zafcore/interfaces/IDocManager.h"
#include "zafcore/interfaces/IRootDocument.h"
#include "zafcore/interfaces/IZAFApplication.h"

namespace macrotest {
// A root document whose macro list is a framework container.
class FakeRootDocument final : public IDocument, public IRootDocument
{
public:
    // Made on first use, once the framework is there.
    IContainer *Macros()
    {
        if (!macros)
            CreateContainer(macros.put());
        return macros.get();
    }
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IID_IUnknown || iid == IDocument::iid)
            *out = static_cast<IDocument *>(this);
        else if (iid == IRootDocument::iid)
            *out = static_cast<IRootDocument *>(this);
        else
        {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetMacros(IContainer **out) override
    {
        *out = Macros();
        if (*out)
            (*out)->AddRef();
        return S_OK;
    }
    HRESULT GetMacroPlayer(IMacroPlayer **) override { return E_NOTIMPL; }
    LONG PlayMacro(IUnknown *) override { return 0; }
    HRESULT GetDocumentClass(IDocumentClass **) override { return E_NOTIMPL; }
    HRESULT GetDocManager(IDocManager **) override { return E_NOTIMPL; }
    HRESULT GetApplication(IZAFApplication **) override { return E_NOTIMPL; }
    HRESULT GetParent(IDocument **) override { return E_NOTIMPL; }
    HRESULT GetRootDocument(IDocument **) override { return E_NOTIMPL; }
    HRESULT IsModified(SHORT *) override { return E_NOTIMPL; }
    HRESULT SetModified(SHORT) override { return E_NOTIMPL; }
    HRESULT CreateView(DWORD, IClientWindowSiteClass *, IDocView **) override { return E_NOTIMPL; }
    HRESULT CreateViewDefault(DWORD, IDocView **) override { return E_NOTIMPL; }
    HRESULT CreateDefaultView() override { return E_NOTIMPL; }
    HRESULT QueryCloseView(DWORD, SHORT *) override { return E_NOTIMPL; }
    HRESULT Reserved14(void *) override { return E_NOTIMPL; }
    HRESULT RemoveView(IDocView *) override { return E_NOTIMPL; }
    HRESULT EnumChildDocuments(IEnumDocuments **) override { return E_NOTIMPL; }
    HRESULT EnumViews(IEnumViews **) override { return E_NOTIMPL; }
    HRESULT HasViewOf(DWORD, SHORT *) override { return E_NOTIMPL; }
    HRESULT FindView(DWORD, IDocView **) override { return E_NOTIMPL; }
    HRESULT Close() override { return E_NOTIMPL; }
    HRESULT Activate(IDocView *) override { return E_NOTIMPL; }
    HRESULT GetViewCount(DWORD *) override { return E_NOTIMPL; }
    HRESULT Visit(IDocumentAction *) override { return E_NOTIMPL; }
    HRESULT MakeCurrent() override { return E_NOTIMPL; }
    HRESULT Reserved25(void *, void *, void *) override { return E_NOTIMPL; }
    HRESULT Reserved26(void *) override { return E_NOTIMPL; }
    HRESULT SaveToStorage(IStorage *) override { return E_NOTIMPL; }
    HRESULT LoadFromStorage(IStorage *) override { return E_NOTIMPL; }
    HRESULT RestoreViews() override { return E_NOTIMPL; }
    HRESULT HasView(IDocView *) override { return E_NOTIMPL; }
    HRESULT HasViewInChildren(IDocView *) override { return E_NOTIMPL; }
    HRESULT SetAttachedObject(IUnknown *) override { return E_NOTIMPL; }
    HRESULT GetAttachedObject(IUnknown **) override { return E_NOTIMPL; }
    HRESULT GetTypeName(const char **) override { return E_NOTIMPL; }

    ULONG refs = 1;
    COMPtr<IContainer> macros;
};

class FakeDocManager final : public IDocManager
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IID_IUnknown || iid == IDocManager::iid)
        {
            *out = static_cast<IDocManager *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetActiveRootDocument(IDocument **out) override
    {
        *out = active;
        if (!active)
            return S_FALSE;
        active->AddRef();
        return S_OK;
    }
    HRESULT GetApplication(IZAFApplication **) override { return E_NOTIMPL; }
    HRESULT GetActiveView(IDocView **) override { return E_NOTIMPL; }
    HRESULT GetActiveDocument(IDocument **) override { return E_NOTIMPL; }
    HRESULT RegisterDocumentClass(IDocumentClass *) override { return E_NOTIMPL; }
    HRESULT RegisterDocumentClasses(const GUID *) override { return E_NOTIMPL; }
    HRESULT GetDocumentClassCount(DWORD *) override { return E_NOTIMPL; }
    HRESULT FindDocumentClass(ORX::String, IDocumentClass **) override { return E_NOTIMPL; }
    HRESULT GetDocumentClass(const GUID *, IDocumentClass **) override { return E_NOTIMPL; }
    HRESULT EnumDocumentClasses(IEnumDocumentClasses **) override { return E_NOTIMPL; }
    HRESULT EnumFileTypes(DWORD, IEnumDocFileDescr **) override { return E_NOTIMPL; }
    HRESULT NewDocument(const GUID *, IDocument **) override { return E_NOTIMPL; }
    HRESULT OpenDocument(ORX::String, DWORD, DWORD, IDocument **) override { return E_NOTIMPL; }
    HRESULT CloseActiveDocument() override { return E_NOTIMPL; }
    HRESULT CloseAllDocuments() override { return E_NOTIMPL; }
    HRESULT Shutdown() override { return E_NOTIMPL; }
    HRESULT EnumDocuments(IEnumDocuments **) override { return E_NOTIMPL; }
    HRESULT FindViewClass(ORX::String, IDocViewClass **) override { return E_NOTIMPL; }
    HRESULT FindDocumentByTitle(ORX::String, IDocument **) override { return E_NOTIMPL; }
    HRESULT NotifyDocumentClasses() override { return E_NOTIMPL; }

    ULONG refs = 1;
    IDocument *active = nullptr;
};

class FakeApplication final : public IZAFApplication, public ZAFMessageHandler
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IID_IUnknown || iid == IZAFApplication::iid)
            *out = static_cast<IZAFApplication *>(this);
        else if (iid == IMessageHandler::iid)
            *out = static_cast<IMessageHandler *>(this);
        else
        {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetName(ORX::String *name) override
    {
        *name = ORX::String("Kestrane");
        return S_OK;
    }
    HRESULT GetMainWindow(HWND *window) override
    {
        *window = mainWindow;
        return S_OK;
    }
    HRESULT GetDocManager(IDocManager **out) override
    {
        *out = &documents;
        documents.AddRef();
        return S_OK;
    }
    HRESULT GetFileVersion(DWORD *, DWORD *) override { return E_NOTIMPL; }
    HRESULT GetInternalVersion(DWORD *, DWORD *) override { return E_NOTIMPL; }
    HRESULT GetCompanyName(ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetRegistryRoot(ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetApplicationFolder(ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetInstance(HINSTANCE *) override { return E_NOTIMPL; }
    HRESULT GetMDIClient(HWND *) override { return E_NOTIMPL; }
    HRESULT GetObjectFactory(IObjectFactory **) override { return E_NOTIMPL; }
    HRESULT GetDynamicIdFactory(IDynamicIdFactory **) override { return E_NOTIMPL; }
    HRESULT GetGlobalViewManager(IUnknown **) override { return E_NOTIMPL; }
    HRESULT GetExtensionManager(IExtensionManager **) override { return E_NOTIMPL; }
    HRESULT CollectConfigInfo(IZAFConfigDialog *) override { return E_NOTIMPL; }
    HRESULT GetSettings(ISettingsRegistrar **) override { return E_NOTIMPL; }
    HRESULT AddPostRegNotify(IUnknown *) override { return E_NOTIMPL; }
    HRESULT GetPrinter(IZAFPrinter **) override { return E_NOTIMPL; }
    HRESULT ActivateContext(IUnknown *) override { return E_NOTIMPL; }
    HRESULT DeactivateContext(IUnknown *) override { return E_NOTIMPL; }
    HRESULT GetApplicationUI(IUnknown **) override { return E_NOTIMPL; }
    HRESULT SetApplicationUI(IUnknown *) override { return E_NOTIMPL; }

    ULONG refs = 1;
    HWND mainWindow = reinterpret_cast<HWND>(0x1234);
    FakeDocManager documents;
};
} // namespace macrotest
