/*
 * Ties a view to its view class and its document, and passes commands, notifications and messages
 * on to one proxy event handler. Close and ActivateView both tell the view class first, through
 * its IViewClassAggBase part, and then the document. HandleMessage compares the target of a
 * message aimed at one view with the view's own id before the proxy sees it. Close gives up the
 * document, and later calls that would use it skip that step, while the view class and the proxy
 * stay held.
 */
#include "zaf/client/DocViewBase.h"

#include "zaf/client/PropertyValue.h"
#include "zaf/interfaces/IDocClassParts.h"

namespace {
// Message flag: the message is aimed at one view.
constexpr DWORD kViewSpecific = 0x40;
} // namespace

// The proxy is made here and not replaced later, so the forwarding methods use it without a null
// check.
DocViewBase::DocViewBase(IDocViewClass *viewClass, IDocument *document)
    : mProxy(new ZAFProxyEventHandler), mViewClass(viewClass), mDocument(document)
{
}

HRESULT DocViewBase::GetCaption(ORX::String *)
{
    return S_FALSE;
}

// Without a document the caller's value in mayClose is left as it was, so it must be set before
// the call. The document's own result code is not passed on.
HRESULT DocViewBase::QueryClose(SHORT *mayClose)
{
    if (!mayClose)
        return E_POINTER;
    if (mDocument)
        mDocument->QueryCloseView(0, mayClose);
    return S_OK;
}

HRESULT DocViewBase::Close()
{
    // The class keeps its current view without a reference: a view that goes must not stay there.
    if (COMPtr<IViewClassAggBase> part{mViewClass.get(), IViewClassAggBase::iid})
        part->ViewClosed(static_cast<IDocView *>(this));
    // The document is moved out of the member before RemoveView, so a call back into the view
    // finds none, and the local reference keeps it alive until the call returns. A second Close
    // has no document to leave.
    if (COMPtr<IDocument> document = std::move(mDocument))
        document->RemoveView(this);
    return S_OK;
}

HRESULT DocViewBase::SetViewNumber(DWORD number)
{
    mViewNumber = number;
    return S_OK;
}

HRESULT DocViewBase::GetViewNumber(DWORD *number)
{
    if (!number)
        return E_POINTER;
    *number = mViewNumber;
    return S_OK;
}

// Answers S_OK even when there is no view class or it refuses its id: the class id is then 0 and
// the view number is still filled in.
HRESULT DocViewBase::GetViewId(ViewId *id)
{
    if (!id)
        return E_POINTER;
    ClassId classId = 0;
    if (!mViewClass || FAILED(mViewClass->GetClassId(&classId)))
        classId = 0;
    id->viewClassId = classId;
    id->viewNumber = mViewNumber;
    return S_OK;
}

HRESULT DocViewBase::ActivateView()
{
    if (COMPtr<IViewClassAggBase> part{mViewClass.get(), IViewClassAggBase::iid})
        part->SetCurrentView(static_cast<IDocView *>(this));
    if (mDocument)
        mDocument->Activate(this);
    return S_OK;
}

HRESULT DocViewBase::GetViewClass(IDocViewClass **out)
{
    if (!out)
        return E_POINTER;
    *out = mViewClass.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

// After Close this gives null, still with S_OK, so a caller must test the pointer. A non-null one
// carries a reference that the caller releases.
HRESULT DocViewBase::GetDocument(IDocument **out)
{
    if (!out)
        return E_POINTER;
    *out = mDocument.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

HRESULT DocViewBase::Reserved12(IUnknown **out)
{
    if (out)
        *out = nullptr;
    return S_FALSE;
}

// S_FALSE counts as success in SUCCEEDED, so a caller must compare with S_OK to learn that nothing
// was stored.
HRESULT DocViewBase::SetProperty(DWORD, const PropertyValue *)
{
    return S_FALSE;
}

HRESULT DocViewBase::GetProperty(DWORD, PropertyValue *value)
{
    if (value)
        *value = PropertyValue();
    return S_FALSE;
}

HRESULT DocViewBase::GetPropertiesDescription(IPropertiesDescription **out)
{
    if (out)
        *out = nullptr;
    return S_FALSE;
}

HRESULT DocViewBase::ExecuteCommand(DWORD commandId)
{
    return mProxy->ExecuteCommand(commandId);
}

HRESULT DocViewBase::UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler)
{
    return mProxy->UpdateCommand(commandId, enabler);
}

HRESULT DocViewBase::Subscribe(IUnknown *subject)
{
    return mProxy->Subscribe(subject);
}

HRESULT DocViewBase::Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data)
{
    return mProxy->Notify(subject, eventId, cookie, data);
}

LONG DocViewBase::HandleMessage(IMessage *message)
{
    if (!message)
        return 0;
    DWORD flags = 0;
    message->GetFlags(&flags);
    // A flagged message is turned away only when its target can be read and differs: view 2 of
    // class 5 refuses one for view 3 of class 5. If the message has no IViewSpecificMessage, or
    // the target cannot be read, it goes to the proxy like an unflagged one.
    if (flags & kViewSpecific)
    {
        COMPtr<IViewSpecificMessage> target(message, IViewSpecificMessage::iid);
        DWORD viewClassId = 0;
        DWORD viewNumber = 0;
        ViewId own;
        GetViewId(&own);
        if (target && SUCCEEDED(target->GetViewTarget(&viewClassId, &viewNumber)) &&
            (viewClassId != own.viewClassId || viewNumber != own.viewNumber))
            return 0;
    }
    return mProxy->HandleMessage(message);
}

HRESULT DocViewBase::AddHandler(IMessageHandler *child)
{
    return mProxy->AddHandler(child);
}

HRESULT DocViewBase::RemoveHandler(IMessageHandler *child)
{
    return mProxy->RemoveHandler(child);
}

HRESULT DocViewBase::SetParent(IMessageHandler *parent)
{
    return mProxy->SetParent(parent);
}

HRESULT DocViewBase::GetParent(IMessageHandler **root)
{
    return mProxy->GetParent(root);
}

void DocViewBase::ConnectHandler(ZAFCppEventHandler *handler)
{
    mProxy->ConnectHandler(handler);
}
