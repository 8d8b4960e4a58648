/*
 * Runs a tab strip over a set of hosted views, with the chooser page as the last tab. AddTabView
 * asks the document for a view and hands it the site factory; the factory's CreateSite leads to
 * addView, which makes the site, its context and its tab. The sites, the contexts and the tabs
 * before the last share one index, so adding and closing must change all three. mCurrent holds the
 * index shown, and the value mSites.size() means the chooser. When the application activates this
 * window's own site, the listener posts a message that makes the current tab's context active
 * instead.
 */
#include "kscore/views/MultiViewSite.h"

#include "kscore/views/NewTabWindow.h"
#include "platform/com/ComObject.h"
#include "platform/owl/CommonControls.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TPopupMenu.h"
#include "zaf/client/windows/ClientSite.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/IDocView.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IObjectFactory.h"
#include "zaf/interfaces/IPropertiesUI.h"
#include "zaf/interfaces/IZAFApplication.h"
#include "zaf/interfaces/IZAFContext.h"
#include "zaf/interfaces/IZAFEventMap.h"

namespace {

// Both the font and the strip height are worked out from this size at 96 pixels to 72 points, so a
// change here keeps them in step.
constexpr int kTabFontPoints = 8;
constexpr int kStripMargin = 10;

} // namespace

// The container as the framework's factory of view sites: its count only counts, the window owns it.
class MultiViewSite::Sites final : public UnownedComObject<IClientWindowSiteClass>
{
public:
    explicit Sites(MultiViewSite &owner) : mOwner(owner) {}

    HRESULT CreateSite(BYTE, IUnknown *view, IClientWindowSite **out) override
    {
        if (out)
            *out = nullptr;
        if (!view)
            return E_FAIL;
        ClientSite *made = nullptr;
        mOwner.addView(view, &made);
        // addView leaves this null when the view has no IClientWindow; such a view gets no tab and
        // the caller gets a failure.
        if (!made)
            return E_FAIL;
        if (out)
        {
            *out = made;
            // The vector of sites owns the object, but an interface handed out through a COM out
            // parameter still carries a reference for the caller to release.
            made->AddRef();
        }
        return S_OK;
    }
    // Counts hosted views only; the chooser's tab has no site and is left out.
    HRESULT GetSiteCount(DWORD *count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<DWORD>(mOwner.mSites.size());
        return S_OK;
    }
    HRESULT EnumSites(IEnumClientWindowSite **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindSite(DWORD, DWORD, IUnknown *, IClientWindowSite **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    // Answers S_OK with a null site, so a caller has to test the pointer as well as the result.
    HRESULT GetActiveSite(IClientWindowSite **out) override
    {
        if (out)
            *out = nullptr;
        return S_OK;
    }

private:
    MultiViewSite &mOwner;
};

// Hears the application make a context active: when it is the window's own view site, the tab shown is
// made active in its place, once the application has finished telling everyone of the site.
class MultiViewSite::ContextListener final : public UnownedComObject<IObserver>
{
public:
    explicit ContextListener(MultiViewSite &owner) : mOwner(owner) {}

    HRESULT Subscribe(IUnknown *subject) override
    {
        if (COMPtr<ISubject> face = QueryAs<ISubject>(subject))
            face->Subscribe(this, ContextActivatedEvent, 0);
        return S_OK;
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *data) override
    {
        // The event data is the address of the activated context's pointer. The message names no
        // tab: EvActivateTab reads mCurrent when it runs, so a tab change made in between is
        // respected.
        if (eventId == ContextActivatedEvent && data && mOwner.isOwnSite(*static_cast<IUnknown **>(data)))
            mOwner.PostMessage(kActivateTabMessage);
        return S_OK;
    }

private:
    MultiViewSite &mOwner;
};

// What the application holds as the active context for a tab: the tab's site while the tab lives, nothing
// once it has gone. Counted on its own (the site's count only counts), so the context the application keeps
// never points at a site that is gone.
class MultiViewSite::TabContext final : public ComObject<IClientWindowSite>
{
public:
    explicit TabContext(ClientSite &site) : mSite(&site) {}

    // forgetContext calls this while the site still exists; afterwards the calls below answer
    // without touching it.
    void Forget() { mSite = nullptr; }

    HRESULT GetOwner(IUnknown **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Without a site this succeeds with a null owner, while the two window queries below fail.
        return mSite ? mSite->GetOwner(out) : S_OK;
    }
    HRESULT GetClientWindow(IUnknown **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return mSite ? mSite->GetClientWindow(out) : E_FAIL;
    }
    HRESULT GetParentWindow(HWND *window) override
    {
        if (!window)
            return E_POINTER;
        *window = nullptr;
        return mSite ? mSite->GetParentWindow(window) : E_FAIL;
    }
    // Neither call closes anything: a tab goes only through CloseTab or closeAll, which keep the
    // vectors in step.
    HRESULT Close() override { return S_OK; }
    HRESULT DetachClientWindow() override { return S_OK; }

private:
    ~TabContext() override = default;

    // Not owned. It is valid until Forget clears it, which has to happen before the site is
    // destroyed.
    ClientSite *mSite;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(MultiViewSite, TWindow)
    EV_WM_SIZE,
    EV_WM_DESTROY,
    EV_WM_CONTEXTMENU,
    EV_TCN_SELCHANGE(MultiViewSite::kTabControlId, EvTabChange),
    EV_MESSAGE(MultiViewSite::kActivateTabMessage, EvActivateTab),
END_RESPONSE_TABLE;
// clang-format on

MultiViewSite::MultiViewSite(TWindow *parent, IDocument *document, TModule *module)
    : TWindow(parent, {}, module), ViewBase(document), mSiteFactory(std::make_unique<Sites>(*this)),
      mContextListener(std::make_unique<ContextListener>(*this)),
      mTabs(new TTabControl(this, kTabControlId, 0, 0, 0, 0)), mTabFont("", -kTabFontPoints * 96 / 72),
      mChooser(new NewTabWindow(this, document))
{
    // Without a document there is no application either, so each later use of mApplication and
    // mApplicationSubject tests for null.
    if (document)
        document->GetApplication(mApplication.put());
    mApplicationSubject = QueryAs<ISubject>(mApplication.get());
    if (mApplicationSubject)
        mApplicationSubject->Attach(mContextListener.get());
}

MultiViewSite::~MultiViewSite()
{
    // After EvDestroy has run this finds both vectors empty and closes nothing twice; it matters
    // for a window that never received WM_DESTROY.
    closeAll();
    // The listener is not kept alive by its count, so it must be detached before the members are
    // destroyed.
    if (mApplicationSubject)
        mApplicationSubject->Detach(mContextListener.get());
}

// Recognises the site by window: the site that holds this view reports this window's parent as its
// own parent window. A context that is no window site, or a window without a parent, gives false.
bool MultiViewSite::isOwnSite(IUnknown *context) const
{
    COMPtr<IClientWindowSite> site = QueryAs<IClientWindowSite>(context);
    HWND window = nullptr;
    return site && GetParent() && SUCCEEDED(site->GetParentWindow(&window)) && window &&
           window == GetParent()->GetHandle();
}

void MultiViewSite::activateTabContext()
{
    // For the chooser mCurrent equals mContexts.size(), so nothing is activated and the
    // application keeps the context it had.
    if (mApplication && mCurrent >= 0 && mCurrent < static_cast<int>(mContexts.size()))
        mApplication->ActivateContext(
            static_cast<IClientWindowSite *>(mContexts[static_cast<std::size_t>(mCurrent)].get()));
}

void MultiViewSite::forgetContext(std::size_t index)
{
    if (index >= mContexts.size())
        return;
    // The local reference keeps the context alive through the calls below, even if the application
    // drops its own reference in DeactivateContext.
    COMPtr<TabContext> context = std::move(mContexts[index]);
    mContexts.erase(mContexts.begin() + static_cast<std::ptrdiff_t>(index));
    // Deactivation comes before Forget, so that the application can still reach the site through
    // the context while it lets go of it.
    if (mApplication)
        mApplication->DeactivateContext(static_cast<IClientWindowSite *>(context.get()));
    context->Forget();
}

LRESULT MultiViewSite::EvActivateTab(WPARAM, LPARAM)
{
    // The tab shown becomes its class's current view again: the class hands Undo, Redo and its commands to
    // its current view, which another show's tab of the same class took while this window was behind.
    if (mCurrent >= 0 && mCurrent < static_cast<int>(mSites.size()))
        mSites[static_cast<std::size_t>(mCurrent)]->ActivateHostedView();
    activateTabContext();
    return 0;
}

IClientWindowSiteClass *MultiViewSite::GetSiteFactory() const
{
    return mSiteFactory.get();
}

int MultiViewSite::GetStripHeight() const
{
    // In whole numbers 8 * 96 / 72 is 10, and the margin makes the strip 20 pixels high.
    return kTabFontPoints * 96 / 72 + kStripMargin;
}

void MultiViewSite::SetupWindow()
{
    TWindow::SetupWindow();
    mTabs->SetWindowFont(mTabFont, false);
    // This tab has to be there before any view's: addView inserts in front of the last tab and
    // takes that tab to be this one.
    mTabs->Add("New tab");
    layout();
}

void MultiViewSite::AddTabView(DWORD viewClassId)
{
    // The tab is not made from this pointer but by CreateSite during the call; the local reference
    // is dropped on return.
    COMPtr<IDocView> view;
    if (IDocument *document = Document())
        document->CreateView(viewClassId, mSiteFactory.get(), view.put());
}

void MultiViewSite::addView(IUnknown *view, ClientSite **made)
{
    *made = nullptr;
    COMPtr<IClientWindow> clientWindow = QueryAs<IClientWindow>(view);
    if (!clientWindow)
        return;
    auto site = std::make_unique<ClientSite>(this, clientWindow.get());
    ClientSite *added = site.get();
    // Context and site are stored together before the client window is created, so code that runs
    // during the creation finds matching indexes.
    mContexts.push_back(COMPtr<TabContext>(new TabContext(*added)));
    mSites.push_back(std::move(site));
    added->CreateClientWindow();
    // The first view takes the front. A later one leaves mCurrent alone, but if the chooser was in
    // front its old index now names the new tab: with one view and mCurrent 1, the second view
    // lands at 1 and is shown.
    if (mSites.size() == 1)
        mCurrent = 0;
    ORX::String caption;
    COMPtr<IDocViewClass> viewClass;
    if (COMPtr<IDocView> docView = QueryAs<IDocView>(view);
        docView && SUCCEEDED(docView->GetViewClass(viewClass.put())) && viewClass)
        viewClass->GetName(&caption);
    // With two views and "New tab" the count is 3, so the third view's tab goes in at 2 and "New
    // tab" moves to 3. If no name was found the caption stays empty.
    mTabs->Insert(caption, mTabs->GetCount() - 1);
    layout();
    showCurrent();
    *made = added;
}

TWindow *MultiViewSite::GetTabWindow(int index) const
{
    // With no views this matches index 0, so the initial mCurrent of 0 shows the chooser.
    if (index == static_cast<int>(mSites.size()))
        return mChooser;
    return index >= 0 && index < static_cast<int>(mSites.size())
               ? mSites[static_cast<std::size_t>(index)]->HostedWindow()
               : nullptr;
}

void MultiViewSite::showCurrent()
{
    // The bound is inclusive because the index after the last site is the chooser.
    for (int i = 0; i <= static_cast<int>(mSites.size()); ++i)
        if (TWindow *window = GetTabWindow(i))
            window->Show(i == mCurrent ? SW_SHOW : SW_HIDE);
    // The view shown is its class's current view: the commands of its class reach it.
    if (mCurrent >= 0 && mCurrent < static_cast<int>(mSites.size()))
        mSites[static_cast<std::size_t>(mCurrent)]->ActivateHostedView();
}

// Switches the page and the active context but does not move the strip's own selection; callers
// not answering a click on the strip also call SetSel.
void MultiViewSite::SelectTab(int index)
{
    if (index < 0 || index >= mTabs->GetCount())
        return;
    mCurrent = index;
    showCurrent();
    activateTabContext();
}

void MultiViewSite::SelectLastViewTab()
{
    const int count = mTabs->GetCount();
    // A count below 2 means that only "New tab" is there. With three tabs the last view is at 1,
    // which is count - 2.
    if (count < 2)
        return;
    SelectTab(count - 2);
    mTabs->SetSel(count - 2);
}

void MultiViewSite::CloseTab(int index)
{
    if (index < 0 || index >= static_cast<int>(mSites.size()))
        return;
    // Closing the view destroys its window and lets the site go.
    std::unique_ptr<ClientSite> site = std::move(mSites[static_cast<std::size_t>(index)]);
    // The site leaves the vector before its view is closed, so nothing called during the closing
    // can find it by index. Its context goes next, while the local pointer still keeps the site
    // alive.
    mSites.erase(mSites.begin() + index);
    forgetContext(static_cast<std::size_t>(index));
    site->CloseHostedView();
    site.reset();
    mTabs->Delete(index);
    // The left neighbour comes to the front: closing tab 2 shows tab 1. Closing tab 0 shows the
    // new tab 0, which is the view that followed it, or the chooser when no view remains.
    int next = index - 1;
    if (next < 0 || next > static_cast<int>(mSites.size()))
        next = 0;
    mTabs->SetSel(next);
    SelectTab(next);
    if (TWindow *window = GetTabWindow(next))
        window->Invalidate(true);
}

void MultiViewSite::AddTabFromChooser()
{
    // The framework's document manager offers no chooser of view classes: the chooser page adds tabs.
}

void MultiViewSite::ShowTabProperties(int index)
{
    // Refuses the chooser's index and the -1 of a click beside the tabs; a view without
    // IPropertiesUI simply shows nothing.
    if (index < 0 || index >= static_cast<int>(mSites.size()))
        return;
    if (IClientWindow *clientWindow = mSites[static_cast<std::size_t>(index)]->ClientWindow())
        if (COMPtr<IPropertiesUI> properties = QueryAs<IPropertiesUI>(clientWindow))
            properties->ShowProperties(GetHandle(), nullptr);
}

void MultiViewSite::layout()
{
    if (!IsCreated())
        return;
    const TRect client = GetClientRect();
    const int h = GetStripHeight();
    // The sites take a rectangle of edges, while MoveWindow below takes a width and height. In a
    // 400 by 300 client area with a strip of 20, a site spans 20 to 300 and the chooser is 280
    // high.
    for (const std::unique_ptr<ClientSite> &site : mSites)
        site->SetPlacement(TRect(0, h, client.Width(), client.Height()));
    mTabs->MoveWindow(0, 0, client.Width(), h, true);
    mChooser->MoveWindow(0, h, client.Width(), client.Height() - h, false);
}

void MultiViewSite::EvSize(UINT, const TSize &)
{
    layout();
}

void MultiViewSite::EvDestroy()
{
    // Windows sends WM_DESTROY to a parent before its children are destroyed, so the hosted views
    // can still close with their windows intact.
    closeAll();
    DefaultProcessing();
}

void MultiViewSite::closeAll()
{
    // The sites move to a local vector first, so a callback during the closing sees no tabs. The
    // contexts are then forgotten from the last to the first, before any view closes; the sites
    // themselves die at the end of the function.
    std::vector<std::unique_ptr<ClientSite>> sites = std::move(mSites);
    mSites.clear();
    while (!mContexts.empty())
        forgetContext(mContexts.size() - 1);
    for (const std::unique_ptr<ClientSite> &site : sites)
        site->CloseHostedView();
    // An index of -1 fails every range test, so a kActivateTabMessage still waiting in the queue
    // does nothing.
    mCurrent = -1;
}

void MultiViewSite::EvTabChange(NMHDR &)
{
    SelectTab(mTabs->GetSel());
}

void MultiViewSite::EvContextMenu(HWND window, const TPoint &point)
{
    // The strip leaves its right clicks to the container, which finds them on the strip by their point.
    const bool onTab =
        window == mTabs->GetHandle() || (window == GetHandle() && mTabs->GetWindowRect().Contains(point));
    // A right click inside a hosted view or another child is not this window's to answer.
    if (!onTab && window != GetHandle())
    {
        DefaultProcessing();
        return;
    }
    int hit = -1;
    if (onTab)
        hit = mTabs->HitTest(ScreenToClient(mTabs->GetHandle(), point));
    // The last tab is "New tab", which cannot be closed.
    const bool closable = hit != -1 && hit != mTabs->GetCount() - 1;
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, kAddTab, "Add Tab...");
    menu.AppendMenu(closable ? MF_STRING : MF_STRING | MF_GRAYED, kCloseTab, "Close");
    if (onTab)
    {
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, kTabProperties, "Properties...");
    }
    // With TPM_RETURNCMD the call returns the chosen item, or 0 when the menu is dismissed, which
    // is why the item numbers start at 1.
    switch (menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point, GetHandle()))
    {
    case kAddTab:
        AddTabFromChooser();
        break;
    case kCloseTab:
        CloseTab(hit);
        break;
    case kTabProperties:
        ShowTabProperties(hit);
        break;
    default:
        break;
    }
}
