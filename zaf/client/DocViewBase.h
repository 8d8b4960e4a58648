#pragma once
// The document-view side of the core's views: the view's number, class and document, empty properties,
// and the event proxy through which the framework reaches the view's event tables. A message aimed at
// one view (flag 0x40) goes no further in any other view. Reference counted; made with no reference.

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFProxyEventHandler.h"
#include "zaf/interfaces/IDocView.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IProperties.h"

// Answers IUnknown, IDocView, IView, IProperties, IZAFCommandHandler, IObserver and IMessageHandler; a
// view answers more in QueryMore.
class DocViewBase
    : public ComObject<IDocView, Also<IView>, IProperties, IZAFCommandHandler, IObserver, IMessageHandler>
{
public:
    // The view class and the document are held; the proxy has no table handler yet.
    DocViewBase(IDocViewClass *viewClass, IDocument *document);
    DocViewBase(const DocViewBase &) = delete;
    DocViewBase &operator=(const DocViewBase &) = delete;

    HRESULT GetCaption(ORX::String *caption) override;
    // The document decides whether its view may close.
    HRESULT QueryClose(SHORT *mayClose) override;
    // Leaves the document, which is let go.
    HRESULT Close() override;
    HRESULT SetViewNumber(DWORD number) override;
    HRESULT GetViewNumber(DWORD *number) override;
    HRESULT GetViewId(ViewId *id) override;
    // Becomes its view class's current view and its document's active one.
    HRESULT ActivateView() override;
    HRESULT GetViewClass(IDocViewClass **out) override;
    HRESULT GetDocument(IDocument **out) override;
    HRESULT Reserved12(IUnknown **out) override;

    HRESULT SetProperty(DWORD id, const PropertyValue *value) override;
    HRESULT GetProperty(DWORD id, PropertyValue *value) override;
    HRESULT GetPropertiesDescription(IPropertiesDescription **out) override;

    HRESULT ExecuteCommand(DWORD commandId) override;
    HRESULT UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler) override;
    HRESULT Subscribe(IUnknown *subject) override;
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;
    // A message for another view is not handled (0); the others go through the proxy.
    LONG HandleMessage(IMessage *message) override;
    HRESULT AddHandler(IMessageHandler *child) override;
    HRESULT RemoveHandler(IMessageHandler *child) override;
    HRESULT SetParent(IMessageHandler *parent) override;
    HRESULT GetParent(IMessageHandler **root) override;

    // The view's table handler (its window) takes the proxy.
    void ConnectHandler(ZAFCppEventHandler *handler);
    ZAFProxyEventHandler *Proxy() const { return mProxy.get(); }
    // The document while the view is in it, borrowed.
    IDocument *Document() const { return mDocument.get(); }

protected:
    ~DocViewBase() override = default;

private:
    COMPtr<ZAFProxyEventHandler> mProxy;
    DWORD mViewNumber = 0;
    COMPtr<IDocViewClass> mViewClass;
    COMPtr<IDocument> mDocument;
};
