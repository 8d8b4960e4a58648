#pragma once
// What a window that lists a container needs to follow every change of it made anywhere: an object put in or
// taken out, an object changed (told by the container, see RelayItemChanges), the container reset. The window
// hears of the changes once, on a message it posts to itself, after the events in hand are handled, so a run
// of changes (an import, a fill down, a sheet's OK writing ten fields of a type) costs it one rebuild. GUI
// thread.

#include "platform/com/COMPtr.h"
#include "platform/owl/TWindow.h"
#include "zaf/interfaces/IContainer.h"

#include <functional>

class ContainerFollower
{
public:
    // The message (WM_USER and up) is the window's own: its response table hands it to OnMessage.
    ContainerFollower(TWindow &window, UINT message, std::function<void()> follow);
    ~ContainerFollower();
    ContainerFollower(const ContainerFollower &) = delete;
    ContainerFollower &operator=(const ContainerFollower &) = delete;

    // Watches the container from now on (none: nothing).
    void SetContainer(IContainer *container);
    // The message's handler: the follow function runs once for the changes since it last ran.
    void OnMessage();
    // Follows at once, for a change the window made itself and shows straight away; the message already
    // posted then does nothing.
    void FollowNow();

private:
    class Watch;
    void changed();

    TWindow &mWindow;
    UINT mMessage;
    std::function<void()> mFollow;
    COMPtr<IContainer> mContainer;
    COMPtr<Watch> mWatch;
    bool mPending = false;
};
