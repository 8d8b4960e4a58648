#include "kscore/document/ShowWindows.h"

#include "platform/com/COMPtr.h"

#include <algorithm>
#include <utility>

namespace {
// The one IUnknown every face of an object answers, without a reference.
IUnknown *IdentityOf(IUnknown *object)
{
    return COMPtr<IUnknown>(object, IID_IUnknown).get();
}
} // namespace

ShowWindowLink::ShowWindowLink(IUnknown *show, std::function<void()> close) : mClose(std::move(close))
{
    COMPtr<IShowWindows> list(show, IShowWindows::iid);
    if (!list)
        return;
    mList = list.get();
    mShow = IdentityOf(show);
    mList->AddShowWindow(this);
}

ShowWindowLink::~ShowWindowLink()
{
    if (IShowWindows *list = std::exchange(mList, nullptr))
        list->RemoveShowWindow(this);
}

bool ShowWindowLink::IsFor(IUnknown *show) const
{
    return mList && show && IdentityOf(show) == mShow;
}

void ShowWindowLink::ShowClosing()
{
    mList = nullptr;
    mShow = nullptr;
    // Closing the window may delete this link: the call runs on a copy of its own.
    if (std::function<void()> close = mClose)
        close();
}

void ShowWindowLink::ListGone()
{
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
