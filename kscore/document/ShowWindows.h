#pragma once
// The modeless windows opened for one show (its Run Show panel, its Palletes, its Event Sources, its Fixture
// Pallete): a window joins its show's list with a ShowWindowLink while it is open, and the show closes the
// windows still listed as it closes, so that none works on a closed show or keeps it in memory. The show
// answers IShowWindows with its ShowWindowList; the list holds neither the windows nor references to them,
// and a link holds no reference to its show. A window that asks for it also hears when a view of another
// show comes to the front and when a view of its own show comes back there, so that it can go out of sight
// with its show's views (it floats above every show's views, and nothing on it tells whose it is). GUI
// thread only.

#include "platform/Guid.h"
#include "platform/Unknown.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class ShowWindowLink;

struct IShowWindows : IUnknown
{
    static constexpr IID iid = MakeGuid("{3F6C2B91-7D4E-4A58-B0C3-9E1A52D7F846}");
    virtual void AddShowWindow(ShowWindowLink *window) = 0;
    virtual void RemoveShowWindow(ShowWindowLink *window) = 0;
};

// A window's place in its show's list, from its making until the link goes or the show closes.
class ShowWindowLink
{
public:
    // Joins the list of the show (any face of it); a show that keeps no list, or none, is joined to nothing.
    // close closes the window when the show closes; it may delete the window and this link with it. front,
    // when given, is told false when a view of another show becomes the active view and true when one of
    // this show's does again (views of no show, and no active view, change nothing); it is told only of a
    // change, and never after the show has closed.
    ShowWindowLink(IUnknown *show, std::function<void()> close, std::function<void(bool front)> front = {});
    ~ShowWindowLink();
    ShowWindowLink(const ShowWindowLink &) = delete;
    ShowWindowLink &operator=(const ShowWindowLink &) = delete;

    // Whether the window is listed with that show (any face of it): false once the show has closed, and for
    // another show.
    bool IsFor(IUnknown *show) const;
    // The show closes: the link leaves the list, then the window is closed.
    void ShowClosing();
    // The list goes before the link: the link stays, listed nowhere.
    void ListGone();

private:
    class ActiveViews;

    // The application's active view changed to the one the context (a view site) shows, or to none.
    void ContextActivated(IUnknown *context);
    void StopHearing();

    IShowWindows *mList = nullptr;
    // The show's identity while listed, without a reference.
    IUnknown *mShow = nullptr;
    std::function<void()> mClose;
    std::function<void(bool)> mFront;
    // Hears the application's active view; whether the show's views were in front when it last heard.
    std::unique_ptr<ActiveViews> mActiveViews;
    bool mInFront = true;
};

// The show's side: the windows listed, closed together.
class ShowWindowList
{
public:
    ShowWindowList() = default;
    // Links still listed are listed nowhere from then on.
    ~ShowWindowList();
    ShowWindowList(const ShowWindowList &) = delete;
    ShowWindowList &operator=(const ShowWindowList &) = delete;

    void Add(ShowWindowLink *window);
    void Remove(ShowWindowLink *window);
    // Every window listed is closed, the one opened last first, those opened while others close included.
    void CloseAll();
    std::size_t Count() const { return mWindows.size(); }

private:
    std::vector<ShowWindowLink *> mWindows;
};
