#pragma once
// The context tests' world: the real framework server (its command and command-group classes), loaded
// once from the program's folder unless the process has a framework already, and small stand-ins for
// the objects of a context chain: application, document manager, documents with their classes, views
// with their view classes, and view sites.

#include "host/contexts/ZAFContextDescription.h"
#include "platform/ComRuntime.h"
#include "platform/com/COMPtr.h"
#include "tests/common/FrameworkStubs.h"
#include "tests/common/RealFramework.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IZAFApplication.h"
#include "zaf/interfaces/IZAFFrameWork.h"

#include <gtest/gtest.h>

#include <vector>

namespace contexttest {
// The framework server: the one the process has published already, or the real one; false when it
// cannot be had.
inline bool EnsureFramework()
{
    static const bool ready = [] {
        COMPtr<IZAFFrameWork> published;
        return SUCCEEDED(CoGetClassObject(CLSID_ZAFFrameWork, CLSCTX_ALL, nullptr, IZAFFrameWork::iid,
                                          published.putVoid())) ||
               EnsureRealFramework();
    }();
    return ready;
}

// The current reference count of an object.
inline ULONG RefsOf(IUnknown *object)
{
    object->AddRef();
    return object->Release();
}

// Interfaces whose operations answer E_NOTIMPL, as counted objects, for the stand-ins to override what
// a chain needs.
using ApplicationStub = ComObject<::ApplicationStub>;
using DocManagerStub = ComObject<::DocManagerStub>;
using DocumentStub = ComObject<::DocumentStub>;
using DocumentClassStub = ComObject<::DocumentClassStub>;
using DocViewStub = ComObject<::DocViewStub>;
using ViewClassStub = ComObject<::ViewClassStub>;

class SiteStub : public ComObject<IClientWindowSite>
{
public:
    HRESULT GetOwner(IUnknown **) override { return E_NOTIMPL; }
    HRESULT GetClientWindow(IUnknown **) override { return E_NOTIMPL; }
    HRESULT GetParentWindow(HWND *) override { return E_NOTIMPL; }
    HRESULT Close() override { return E_NOTIMPL; }
    HRESULT DetachClientWindow() override { return E_NOTIMPL; }
};

// Hands out a held object with one reference (null when none), as the getters of a chain do.
template <class I, class T> HRESULT HandOutHeld(const COMPtr<T> &held, I **out)
{
    *out = held.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

class FakeDocManager final : public DocManagerStub
{
};

class FakeApplication final : public ApplicationStub
{
public:
    HRESULT GetDocManager(IDocManager **out) override { return HandOutHeld(documents, out); }

    COMPtr<FakeDocManager> documents{new FakeDocManager};
};

class FakeDocumentClass final : public DocumentClassStub
{
};

class FakeDocument final : public DocumentStub
{
public:
    HRESULT GetDocumentClass(IDocumentClass **out) override { return HandOutHeld(documentClass, out); }
    HRESULT GetParent(IDocument **out) override { return HandOutHeld(parent, out); }

    COMPtr<FakeDocumentClass> documentClass{new FakeDocumentClass};
    COMPtr<IDocument> parent;
};

class FakeViewClass final : public ViewClassStub
{
};

class FakeView final : public DocViewStub
{
public:
    HRESULT GetViewClass(IDocViewClass **out) override { return HandOutHeld(viewClass, out); }
    HRESULT GetDocument(IDocument **out) override { return HandOutHeld(document, out); }

    COMPtr<FakeViewClass> viewClass{new FakeViewClass};
    COMPtr<FakeDocument> document;
};

class FakeSite final : public SiteStub
{
public:
    HRESULT GetOwner(IUnknown **out) override { return HandOutHeld(owner, out); }
    HRESULT GetClientWindow(IUnknown **out) override { return HandOutHeld(clientWindow, out); }

    COMPtr<IUnknown> owner;
    COMPtr<IUnknown> clientWindow;
};

// The identity of an object: its IUnknown.
inline IUnknown *IdentityOf(IUnknown *object)
{
    COMPtr<IUnknown> identity(object, IID_IUnknown);
    return identity.get();
}

// The identities of a description in order.
inline std::vector<IUnknown *> IdentitiesOf(IZAFContextDescription *description)
{
    const auto *made = static_cast<ZAFContextDescription *>(description);
    std::vector<IUnknown *> identities;
    for (DWORD i = 0; i < made->Count(); ++i)
        identities.push_back(made->At(i));
    return identities;
}
} // namespace contexttest
