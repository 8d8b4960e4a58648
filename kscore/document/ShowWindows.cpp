#include "kscore/document/ShowWindows.h"

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/IDocView.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IZAFApplication.h"
#include "zaf/interfaces/IZAFContext.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <algorithm>
#include <utility>

namespace {
// The one IUnknown every face of an object answers, without a reference.
IUnknown *IdentityOf(IUnknown *object)
{
    return COMPtr<IUnknown>(object, IID_IUnknown).get();
}

// The root document of the view a context (a view site) shows, as its identity without a reference; null
// for no context, a site without a view, or a view of no document.
IUnknown *RootDocumentOf(IUnknown *context)
{
    COMPtr<IClientWindowSite> site = QueryAs<IClientWindowSite>(context);
    COMPtr<IUnknown> window;
    if (!site || FAILED(site->GetClientWindow(window.put())) || !window)
        return nullptr;
    COMPtr<IDocView> view = QueryAs<IDocView>(window.get());
    COMPtr<IDocument> document;
    if (!view || FAILED(view->GetDocument(document.put())) || !document)
        return nullptr;
    COMPtr<IDocument> root;
    if (FAILED(document->GetRootDocument(root.put())) || !root)
        root = document;
    return IdentityOf(root.get());
}
} // namespace

// Hears the application tell which view site became active.
class ShowWindowLink::ActiveViews final : public UnownedComObject<IObserver>
{
public:
    ActiveViews(ShowWindowLink &link, COMPtr<ISubject> application)
        : mLink(link), mApplication(std::move(application))
    {
        mApplication->Attach(this);
    }
    ~ActiveViews() override { mApplication->Detach(this); }

    HRESULT Subscribe(IUnknown *subject) override
    {
        if (COMPtr<ISubject> face = QueryAs<ISubject>(subject))
            face->Subscribe(this, ContextActivatedEvent, 0);
        return S_OK;
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *data) override
    {
        if (eventId == ContextActivatedEvent)
            mLink.ContextActivated(data ? *static_cast<IUnknown **>(data) : nullptr);
        return S_OK;
    }

private:
    ShowWindowLink &mLink;
    COMPtr<ISubject> mApplication;
};

ShowWindowLink::ShowWindowLink(IUnknown *show, std::function<void()> close, std::function<void(bool)> front)
    : mClose(std::move(close)), mFront(std::move(front))
{
    COMPtr<IShowWindows> list(show, IShowWindows::iid);
    if (!list)
        return;
    mList = list.get();
    mShow = IdentityOf(show);
    mList->AddShowWindow(this);
    if (!mFront)
        return;
    COMPtr<IDocument> document = QueryAs<IDocument>(show);
    COMPtr<IZAFApplication> application;
    if (document)
        document->GetApplication(application.put());
    if (COMPtr<ISubject> subject = QueryAs<ISubject>(application.get()))
        mActiveViews = std::make_unique<ActiveViews>(*this, std::move(subject));
}

ShowWindowLink::~ShowWindowLink()
{
    StopHearing();
    if (IShowWindows *list = std::exchange(mList, nullptr))
        list->RemoveShowWindow(this);
}

void ShowWindowLink::StopHearing()
{
    mActiveViews.reset();
}

void ShowWindowLink::ContextActivated(IUnknown *context)
{
    IUnknown *root = RootDocumentOf(context);
    if (!root || !mShow || !mFront)
        return;
    const bool front = root == mShow;
    if (front == std::exchange(mInFront, front))
        return;
    // The call may delete the window and this link with it: it runs on a copy of its own.
    if (std::function<void(bool)> tell = mFront)
        tell(front);
}

bool ShowWindowLink::IsFor(IUnknown *show) const
{
    return mList && show && IdentityOf(show) == mShow;
}

void ShowWindowLink::ShowClosing()
{
    StopHearing();
    mList = nullptr;
    mShow = nullptr;
    // Closing the window may delete this link: the call runs on a copy of its own.
    if (std::function<void()> close = mClose)
        close();
}

void ShowWindowLink::ListGone()
{
    StopHearing();
    mList = nullptr;
    mShow = nullptr;
}

ShowWindowList::~ShowWindowList()
{
    for (ShowWindowLink *window : mWindows)
        window->ListGone();
}

void ShowWindowList::Add(ShowWindowLink *window)
{
    if (window && std::find(mWindows.begin(), mWindows.end(), window) == mWindows.end())
        mWindows.push_back(window);
}

void ShowWindowList::Remove(ShowWindowLink *window)
{
    mWindows.erase(std::remove(mWindows.begin(), mWindows.end(), window), mWindows.end());
}

void ShowWindowList::CloseAll()
{
    while (!mWindows.empty())
    {
        ShowWindowLink *window = mWindows.back();
        mWindows.pop_back();
        window->ShowClosing();
    }
}
