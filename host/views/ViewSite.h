#pragma once
// What every view site does whatever its window: it hosts one view, names it in its caption ("Untitled
// 1: Patch"), lists it in the Window menu, tells the application and the view when it becomes the
// active site, keeps the view's caption in step with its document's title, and leaves the site class's
// list when it is destroyed. The process's sites form one list in order of creation. GUI thread only.

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "platform/owl/TWindow.h"
#include "zaf/client/ZAFCommand.h"
#include "zaf/client/ZAFEventHandler.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IZAFApplication.h"

#include <vector>

// Notifications of the site class's subject; the data points to a word holding the site (or null).
namespace ViewSiteEvent {
inline constexpr DWORD Created = 0x08006000;
inline constexpr DWORD Closed = 0x08006001;
inline constexpr DWORD Activated = 0x08006002;
} // namespace ViewSiteEvent

// A document's title changed (a notification of the document's subject).
inline constexpr DWORD kDocumentTitleChangedEvent = 0x80050000;

// Answers IClientWindowSite (also for IUnknown), IObserver and IZAFCommandHandler. The count only counts:
// the site lives as long as its window.
class ViewSite
    : public UnownedComObject<IClientWindowSite, Mixin<ZAFSubject>, Mixin<ZAFEventHandler>,
                              Also<IObserver, ZAFEventHandler>, Also<IZAFCommandHandler, ZAFEventHandler>>
{
    ZAF_DECLARE_EVENT_TABLE(ZAFEventHandler)

public:
    // The longest Window-menu path; a longer one is cut.
    static constexpr std::size_t kMaxMenuPath = 255;

    // The sites in order of creation.
    static std::vector<ViewSite *> Sites();
    // The site that was activated last, or null.
    static ViewSite *ActiveSite();
    // The main frame (the window of that handle) came in front, or the site in front of it went: the frame's
    // active MDI child becomes the active site again, as it was before a frame of its own came in front; with
    // no child there no site stays active. Nothing when that child is the active site already, or when the
    // frame has gone.
    static void FrontToMainFrame(HWND mainFrame);
    // The Window-menu commands of the sites, one per site in order of creation.
    static const std::vector<ZAFCommand> &WindowMenuCommands();

    HRESULT GetOwner(IUnknown **out) override;
    HRESULT GetClientWindow(IUnknown **out) override;
    HRESULT GetParentWindow(HWND *window) override;
    // Deletes the site (and so its window) unless it is closing already.
    HRESULT Close() override;
    HRESULT DetachClientWindow() override;

    // The site's own window.
    virtual TWindow &SiteWindow() = 0;

    // After construction and before the window exists: messages go to the application's handler chain,
    // the site observes its document, and the Window menu lists it.
    void Register();

    const ORX::String &Caption() const { return mCaption; }
    bool IsClosing() const { return mClosing; }
    IDocument *Document() const { return mDocument.get(); }
    IUnknown *View() const { return mView.get(); }
    // The view's view id, (0, 0) without a view that answers IView.
    ViewId GetViewId() const;
    // The view's root document, null for a view of no document.
    COMPtr<IDocument> RootDocument() const;

    // A Window-menu command of this site was chosen: the window manager is asked to activate it.
    void ActivateViewCommand();
    // The caption from the view, else from its document's title and view class; the Window menu follows a
    // caption that changed.
    void RefreshCaption();
    // The same, and the window shows it.
    void RefreshWindowCaption();

protected:
    ViewSite(IZAFApplication *application, IUnknown *owner, IClientWindowSiteServerClientNotify *notify,
             IUnknown *view);
    // Leaves the site class and the document, destroys the window and leaves the site list.
    ~ViewSite() override;

    // WM_MDIACTIVATE as the site's window receives it: the window that became active (or none). Nothing while
    // a site in a frame of its own is in front.
    void OnMdiActivate(HWND activated);
    // The site's own top-level window came in front: the site is the active one until the main frame comes
    // in front again or the site goes.
    void OnFrameActivate();
    // WM_CLOSE: true when the view agreed and the window may close.
    bool OnClose();
    // WM_DESTROY after the window layer's handling: the view hears that its window is gone.
    void OnDestroyed();
    // WM_GETMINMAXINFO after the window layer's handling.
    void OnGetMinMaxInfo(void *record);
    // Has the view make its window in the site and makes that window the frame's client.
    TWindow *CreateViewWindow();

    // The first step of destroying a site, before its window goes: it leaves the site class's list and
    // stops observing its document. Done once.
    void Unregister();

    static void RebuildWindowMenu();

    TWindow *mClientWindow = nullptr;

private:
    void NotifyClass(DWORD eventId, IClientWindowSite *site);
    // The caption the site's view and document give now; the one it has without a view.
    ORX::String CaptionNow() const;

    ViewSite *mNext = nullptr;
    COMPtr<IZAFApplication> mApplication;
    COMPtr<IDocument> mDocument;
    // The root document of a view of a child document, whose title the caption shows; null otherwise.
    COMPtr<IDocument> mTitleDocument;
    COMPtr<IUnknown> mView;
    COMPtr<IDocManager> mDocManager;
    ZAFCommand mCommand;
    ORX::String mCaption;
    IClientWindowSiteServerClientNotify *mNotify;
    ISubject *mClassSubject = nullptr;
    IUnknown *mOwner;
    bool mClosing = false;
};
