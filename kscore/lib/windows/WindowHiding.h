#pragma once
// The reasons a modeless window is kept out of sight for a while, each coming and going on its own: its show
// behind another show's views, the view that opened it hidden (its tab left). The window hides when a first
// reason comes while it shows, and shows again without taking the keyboard when the last one goes, only when
// the reasons hid it: a window closed or hidden otherwise meanwhile stays so. GUI thread.

class TWindow;

class WindowHiding
{
public:
    enum Reason : unsigned
    {
        ShowBehind = 1u,
        OwnerHidden = 2u,
    };

    explicit WindowHiding(TWindow &window) : mWindow(window) {}

    // The reason came (true) or went (false).
    void Set(Reason reason, bool on);
    // The window was asked for anew, from a view in sight: no reason stands any more.
    void Clear();
    bool IsHiding() const { return mReasons != 0; }

private:
    TWindow &mWindow;
    unsigned mReasons = 0;
    // Whether the reasons hid the window.
    bool mHid = false;
};
