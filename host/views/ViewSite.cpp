/*
 * Sites link themselves into a process-wide list when constructed, become observers and menu
 * entries in Register, and undo both on destruction. Activation, whether from an MDI child, a
 * separate frame or the main frame, ends in OnMdiActivate, which updates the shared active site
 * and informs the application, the view and the site class. The shared front-frame pointer decides
 * whether an MDI activation counts at that moment. Captions are derived from the view and its
 * document, and a changed caption rebuilds the shared Window menu from the list.
 */
#include "host/views/ViewSite.h"

#include "host/views/PersistentWndAlias.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TMDIChild.h"
#include "platform/owl/TMDIClient.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/client/BinStruct.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IGlobalViewManager.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {
// The process's sites, linked through their next members in order of creation.
ViewSite *gFirstSite = nullptr;
ViewSite *gActiveSite = nullptr;
// The site in a frame of its own whose window came in front after the main frame did, or null while the main
// frame is in front: an MDI child activated meanwhile waits for the main frame to come in front.
ViewSite *gFrontFrame = nullptr;

std::vector<ZAFCommand> &MenuCommands()
{
    static std::vector<ZAFCommand> commands;
    return commands;
}

// The title of a document as its client gives it; empty when it gives none.
ORX::String TitleOf(IUnknown *document)
{
    ORX::String title;
    COMPtr<ICustomDocument> custom(document, ICustomDocument::iid);
    if (custom && FAILED(custom->GetTitle(&title)))
        title = ORX::String();
    return title;
}
} // namespace

// clang-format off
EventTableEntry ViewSite::sEventTable[] = {
    EventTableHead(),
    ObserverEntry<&ViewSite::RefreshCaption>(&FixedId<kDocumentTitleChangedEvent>),
    CommandEntry<&ViewSite::ActivateViewCommand>(&FixedId<0>),
    CommandEnableEntry(&FixedId<0>),
    EventTableEnd(),
};
// clang-format on

std::vector<ViewSite *> ViewSite::Sites()
{
    // The copy stays iterable while sites come and go, but its pointers are not owned and dangle
    // once their site is deleted.
    std::vector<ViewSite *> sites;
    for (ViewSite *site = gFirstSite; site; site = site->mNext)
        sites.push_back(site);
    return sites;
}

ViewSite *ViewSite::ActiveSite()
{
    return gActiveSite;
}

void ViewSite::FrontToMainFrame(HWND mainFrame)
{
    auto *frame = dynamic_cast<TFrameWindow *>(GetWindowPtr(mainFrame));
    if (!frame)
        return;
    // Must be cleared before the calls below, since OnMdiActivate ignores a site while a different
    // one is in front.
    gFrontFrame = nullptr;
    auto *client = dynamic_cast<TMDIClient *>(frame->GetClientWindow());
    auto *child = dynamic_cast<ViewSite *>(client ? client->GetActiveMDIChild() : nullptr);
    // A closing child counts as no child. The null activation then goes through the site that was
    // active, because the method needs some site's application and class subject to report to.
    if (child && !child->mClosing)
        child->OnMdiActivate(child->SiteWindow().GetHandle());
    else if (gActiveSite)
        gActiveSite->OnMdiActivate(nullptr);
}

const std::vector<ZAFCommand> &ViewSite::WindowMenuCommands()
{
    return MenuCommands();
}

ViewSite::ViewSite(IZAFApplication *application, IUnknown *owner, IClientWindowSiteServerClientNotify *notify,
                   IUnknown *view)
    : mApplication(application), mView(view),
      mCommand(0, ORX::String(), 0, 0, nullptr, ORX::String(), ORX::String(), ORX::String(), ORX::String(),
               static_cast<IClientWindowSite *>(this)),
      mNotify(notify), mOwner(owner)
{
    // Kept without a reference: the temporary pointer gives its own back when this statement ends.
    if (COMPtr<ISubject> subject{notify, ISubject::iid})
        mClassSubject = subject.get();
    if (COMPtr<IDocView> docView{view, IDocView::iid})
        docView->GetDocument(mDocument.put());
    // The caption names the root document: a child document's site hears the root's title change as well.
    if (COMPtr<IDocument> root = RootDocument(); root && root.get() != mDocument.get())
        mTitleDocument = root;
    if (mApplication)
        mApplication->GetDocManager(mDocManager.put());
    // The site is not linked yet, so this sets the caption without rebuilding the menu.
    RefreshCaption();
    // Walking the links rather than the sites lets an empty list and a filled one be appended to
    // in the same way.
    ViewSite **tail = &gFirstSite;
    while (*tail)
        tail = &(*tail)->mNext;
    *tail = this;
}

ViewSite::~ViewSite()
{
    // Harmless when it has run already, since it clears each pointer it has dealt with.
    Unregister();
    mClosing = true;
    if (gActiveSite == this)
        gActiveSite = nullptr;
    if (gFrontFrame == this)
        gFrontFrame = nullptr;
    for (ViewSite **link = &gFirstSite; *link; link = &(*link)->mNext)
    {
        if (*link == this)
        {
            *link = mNext;
            break;
        }
    }
    // Runs after the unlinking so that later sites move up: when the second of three goes, the
    // third is listed as number 2.
    RebuildWindowMenu();
}

HRESULT ViewSite::GetOwner(IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = mOwner;
    // The caller receives its own reference; without an owner the result is null and still S_OK.
    if (mOwner)
        mOwner->AddRef();
    return S_OK;
}

HRESULT ViewSite::GetClientWindow(IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = mView.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

HRESULT ViewSite::GetParentWindow(HWND *window)
{
    if (!window)
        return E_POINTER;
    *window = SiteWindow().GetHandle();
    return S_OK;
}

HRESULT ViewSite::Close()
{
    // Guards against a second delete when destruction leads back here. OnClose sets the flag too,
    // so once the view has agreed to close, this call deletes nothing.
    if (mClosing)
        return S_OK;
    mClosing = true;
    delete this;
    return S_OK;
}

HRESULT ViewSite::DetachClientWindow()
{
    // The frame lets go of the client window before the site forgets it and releases the view.
    if (auto *frame = dynamic_cast<TFrameWindow *>(&SiteWindow()); frame && frame->GetClientWindow())
        frame->SetClientWindow(nullptr);
    mClientWindow = nullptr;
    mView.reset();
    return S_OK;
}

void ViewSite::Unregister()
{
    // The pointer is cleared before the call, so a nested Unregister cannot report the site closed
    // twice.
    if (IClientWindowSiteServerClientNotify *notify = std::exchange(mNotify, nullptr))
        notify->OnSiteClosed(this);
    for (COMPtr<IDocument> *document : {&mDocument, &mTitleDocument})
    {
        if (!*document)
            continue;
        if (COMPtr<ISubject> subject{document->get(), ISubject::iid})
            subject->Detach(static_cast<IObserver *>(this));
        document->reset();
    }
}

void ViewSite::Register()
{
    if (mApplication)
    {
        COMPtr<IMessageHandler> chain(mApplication.get(), IMessageHandler::iid);
        SetTarget(chain.get(), true);
    }
    // The title document is set only when the root differs from the view's own document, so the
    // site does not attach to one document twice.
    for (IDocument *document : {mDocument.get(), mTitleDocument.get()})
    {
        if (COMPtr<ISubject> subject{document, ISubject::iid})
            subject->Attach(static_cast<IObserver *>(this));
    }
    RebuildWindowMenu();
}

ViewId ViewSite::GetViewId() const
{
    ViewId id;
    COMPtr<IView> view(mView.get(), IView::iid);
    // A failed call may have written part of the id, so it is reset to the default.
    if (!view || FAILED(view->GetViewId(&id)))
        id = ViewId();
    return id;
}

COMPtr<IDocument> ViewSite::RootDocument() const
{
    COMPtr<IDocument> root;
    if (mDocument && FAILED(mDocument->GetRootDocument(root.put())))
        root.reset();
    return root;
}

void ViewSite::ActivateViewCommand()
{
    ORX::String path;
    COMPtr<IDocument> root;
    if (mDocManager && FAILED(mDocManager->GetActiveRootDocument(root.put())))
        root.reset();
    // The title is sent only when the view's document is not the active root; with no active root
    // it stays empty as well.
    if (mDocument && root && mDocument.get() != root.get())
        path = TitleOf(mDocument.get());
    const ViewId id = GetViewId();
    BinStruct record(ViewWindowMessage::ActivateRecord);
    record.SetId(0, id.viewClassId);
    record.SetUInt32(1, id.viewNumber);
    record.SetString(2, path);
    SendData(Target(), ViewWindowMessage::Activate, record, 0);
}

void ViewSite::RefreshCaption()
{
    const ORX::String before = mCaption;
    mCaption = CaptionNow();
    // The Window menu names the site as its caption does, at once: a show saved under a new name must not
    // be listed under its old one until some window opens or closes. A site that is still being made is
    // listed once it registers.
    const std::vector<ViewSite *> sites = Sites();
    // Membership in the list is checked because the constructor calls this before linking the
    // site.
    if (mCaption != before && !mClosing && std::find(sites.begin(), sites.end(), this) != sites.end())
        RebuildWindowMenu();
}

ORX::String ViewSite::CaptionNow() const
{
    COMPtr<IView> view(mView.get(), IView::iid);
    if (!view)
        return mCaption;
    ORX::String caption;
    const HRESULT given = view->GetCaption(&caption);
    // S_FALSE passes SUCCEEDED, so it is excluded by name: it sends the caption to the fallback
    // below, while another success code is taken even with an empty caption.
    if (given != S_FALSE && SUCCEEDED(given))
        return caption;
    caption = ORX::String();
    if (COMPtr<IDocView> docView{mView.get(), IDocView::iid})
    {
        COMPtr<IDocument> document;
        COMPtr<IDocument> root;
        if (SUCCEEDED(docView->GetDocument(document.put())) && document &&
            FAILED(document->GetRootDocument(root.put())))
            root.reset();
        ORX::String name;
        COMPtr<IDocViewClass> viewClass;
        if (SUCCEEDED(docView->GetViewClass(viewClass.put())) && viewClass &&
            FAILED(viewClass->GetName(&name)))
            name = ORX::String();
        // A root titled "Show 1" and a class named "Patch" give "Show 1: Patch". The title is the
        // root's even for a child document, and a part that could not be had is left empty.
        caption = TitleOf(root.get()) + ORX::String(": ") + name;
    }
    else if (COMPtr<IGlobalView> globalView{mView.get(), IGlobalView::iid})
    {
        COMPtr<IGlobalViewClass> viewClass;
        if (SUCCEEDED(globalView->GetViewClass(viewClass.put())) && viewClass &&
            FAILED(viewClass->GetClassName(&caption)))
            caption = ORX::String();
    }
    return caption;
}

void ViewSite::RefreshWindowCaption()
{
    RefreshCaption();
    SiteWindow().SetCaption(mCaption);
}

void ViewSite::OnMdiActivate(HWND activated)
{
    // While a site in a frame of its own is in front, the main frame's children change (a show made or closed
    // from that frame) without taking the front from it.
    if (gFrontFrame && gFrontFrame != this)
        return;
    // When a different window was activated neither branch runs: that window's own site does the
    // work, and this one need not step down first.
    if (activated && activated == SiteWindow().GetHandle() && !mClosing)
    {
        if (gActiveSite == this)
            return;
        // Sent before the active site changes, so during this notification ActiveSite still
        // returns the previous one.
        NotifyClass(ViewSiteEvent::Activated, this);
        gActiveSite = this;
        if (mApplication)
            mApplication->ActivateContext(static_cast<IClientWindowSite *>(this));
        if (COMPtr<IView> view{mView.get(), IView::iid})
            view->ActivateView();
    }
    else if (!activated)
    {
        if (mApplication)
            mApplication->ActivateContext(nullptr);
        // On deactivation the order is reversed: the active site is already null when the class
        // hears of it.
        gActiveSite = nullptr;
        NotifyClass(ViewSiteEvent::Activated, nullptr);
    }
}

void ViewSite::OnFrameActivate()
{
    if (mClosing)
        return;
    // Set first, otherwise OnMdiActivate would return early whenever another separate frame had
    // been in front.
    gFrontFrame = this;
    OnMdiActivate(SiteWindow().GetHandle());
}

bool ViewSite::OnClose()
{
    if (COMPtr<IView> view{mView.get(), IView::iid})
    {
        SHORT mayClose = 1;
        // A view that cannot answer does not block closing; a failed query counts as consent.
        if (FAILED(view->QueryClose(&mayClose)))
            mayClose = 1;
        if (!mayClose)
            return false;
    }
    // Set only after consent, so a refused close leaves the site fully working, and before the
    // view closes, so a Close call coming back from it does not delete the site.
    mClosing = true;
    if (COMPtr<IDocView> docView{mView.get(), IDocView::iid})
        docView->Close();
    return true;
}

void ViewSite::OnDestroyed()
{
    // The view is released below, so OnClosed is sent at most once, and not at all after
    // DetachClientWindow.
    if (!mView)
        return;
    if (COMPtr<IClientWindow> window{mView.get(), IClientWindow::iid})
        window->OnClosed();
    mView.reset();
}

void ViewSite::OnGetMinMaxInfo(void *record)
{
    if (COMPtr<IClientWindow> window{mView.get(), IClientWindow::iid})
        window->AdjustMinMaxInfo(record);
}

TWindow *ViewSite::CreateViewWindow()
{
    COMPtr<IClientWindow> window(mView.get(), IClientWindow::iid);
    HWND handle = nullptr;
    if (!window || FAILED(window->CreateInSite(this, &handle)) || !handle)
        return nullptr;
    // The window layer binds every window it makes to its object; a handle without one has no wrapper.
    mClientWindow = GetWindowPtr(handle);
    // Only a site whose window is a frame takes the view's window as its client; other sites just
    // remember it.
    if (auto *frame = dynamic_cast<TFrameWindow *>(&SiteWindow()); frame && mClientWindow)
        frame->SetClientWindow(mClientWindow);
    return mClientWindow;
}

void ViewSite::RebuildWindowMenu()
{
    std::vector<ZAFCommand> &commands = MenuCommands();
    // The vector is refilled in place, so a reference from WindowMenuCommands stays good while
    // references to its elements do not.
    while (!commands.empty())
        commands.pop_back();
    unsigned number = 0;
    for (ViewSite *site = gFirstSite; site; site = site->mNext)
    {
        // The second site, captioned "Show 1: Patch", gets "Window|&2 Show 1: Patch^DOCUMENTS".
        std::u16string path = u"Window|&" + ORX::String(std::to_string(++number)).u16() + u" " +
                              site->mCaption.u16() + u"^DOCUMENTS";
        // The limit counts UTF-16 units and cuts from the end, which keeps the number and the
        // start of the caption.
        if (path.size() > kMaxMenuPath)
            path.resize(kMaxMenuPath);
        commands.emplace_back(0, ORX::String(path), 0, 0, nullptr, ORX::String(), ORX::String(),
                              ORX::String(), ORX::String(), static_cast<IClientWindowSite *>(site));
    }
}

void ViewSite::NotifyClass(DWORD eventId, IClientWindowSite *site)
{
    // Listeners receive the address of this parameter, so they must read the site during the call
    // and not keep the pointer.
    if (mClassSubject)
        mClassSubject->Notify(eventId, &site);
}
