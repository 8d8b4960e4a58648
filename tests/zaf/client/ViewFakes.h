#pragma once
// Documents and view classes that note what the views of the client library tell them.

#include "platform/com/ComPart.h"
#include "tests/common/FrameworkStubs.h"
#include "zaf/interfaces/IDocClassParts.h"
#include "zaf/interfaces/IDocument.h"

#include <functional>
#include <vector>

namespace viewfakes {
inline constexpr ClassId kPatchClass = 0x70400001;

// A document that notes what its views tell it.
class RecordingDocument final : public ComObject<DocumentStub>
{
public:
    HRESULT QueryCloseView(DWORD, SHORT *mayClose) override
    {
        *mayClose = allowClose ? 1 : 0;
        return S_OK;
    }
    HRESULT RemoveView(IDocView *view) override
    {
        removed.push_back(view);
        return S_OK;
    }
    HRESULT Activate(IDocView *view) override
    {
        activated.push_back(view);
        return S_OK;
    }

    bool allowClose = true;
    std::vector<IDocView *> removed;
    std::vector<IDocView *> activated;
};

// A view class that answers its aggregate part's face and notes the current view.
class RecordingViewClass final : public ViewClassStub, public IViewClassAggBase
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IDocViewClass::iid)
            *out = static_cast<IDocViewClass *>(this);
        else if (iid == IViewClassAggBase::iid)
            *out = static_cast<IViewClassAggBase *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }

    HRESULT GetClassId(ClassId *id) override
    {
        *id = kPatchClass;
        return S_OK;
    }
    HRESULT CreateSiteView(DWORD argument, IUnknown *, IDocView **out) override
    {
        lastArgument = argument;
        *out = makeView ? makeView() : nullptr;
        return *out ? S_OK : E_FAIL;
    }

    HRESULT AttachToDocumentClass(IDocumentClass *) override { return E_NOTIMPL; }
    HRESULT SetCurrentView(IUnknown *view) override
    {
        current = view;
        return S_OK;
    }
    HRESULT ViewClosed(IUnknown *view) override
    {
        if (current == view)
            current = nullptr;
        return S_OK;
    }
    HRESULT Detach() override { return E_NOTIMPL; }

    ULONG refs = 1;
    IUnknown *current = nullptr;
    // Makes the views that sites ask for, with one reference; none without it.
    std::function<IDocView *()> makeView;
    DWORD lastArgument = 0;
};

} // namespace viewfakes
