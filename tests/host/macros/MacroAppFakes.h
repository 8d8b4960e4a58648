#pragma once
// A small application for the macro menu's tests: a message-handler chain root with a name and a main
// window, whose document manager has at most one active root document with a macro list and a modified
// flag. Every other operation answers E_NOTIMPL. Header-only, as the host's test list takes only the test
// files.

#include "platform/com/COMPtr.h"
#include "tests/common/FrameworkStubs.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFMessageHandler.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IRootDocument.h"
#include "zaf/interfaces/IZAFApplication.h"

namespace macrotest {
// A root document whose macro list is a framework container.
class FakeRootDocument final : public DocumentStub, public IRootDocument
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
    HRESULT IsModified(SHORT *out) override
    {
        *out = modified;
        return S_OK;
    }
    HRESULT SetModified(SHORT value) override
    {
        modified = value;
        return S_OK;
    }

    ULONG refs = 1;
    COMPtr<IContainer> macros;
    SHORT modified = 0;
};

class FakeDocManager final : public DocManagerStub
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

    ULONG refs = 1;
    IDocument *active = nullptr;
};

class FakeApplication final : public ApplicationStub, public ZAFMessageHandler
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

    ULONG refs = 1;
    HWND mainWindow = reinterpret_cast<HWND>(0x1234);
    FakeDocManager documents;
};
} // namespace macrotest
