#pragma once
// The application every window test runs in, and a bounded wait on the event loop.

#include "platform/owl/TApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class QImage;
class QPoint;
class QRect;
class QTimer;
class QWidget;

class OwlTest : public testing::Test
{
protected:
    TApplication &Application() { return mApplication; }

private:
    TApplication mApplication{"owltests"};
};

// Runs the event loop until the condition holds or the deadline (milliseconds) passes; answers the
// condition. The deadline is a guard against a hang, not a timing the test depends on.
bool RunUntil(const std::function<bool()> &condition, int deadlineMs = 5000);

// A guard against a hang while a test works a modal dialog or a popup menu: when the time has run out, the
// one still open is closed, so the call that opened it returns and the test fails on what it finds. Gone
// before then, it does nothing.
class HangGuard
{
public:
    enum Window
    {
        kModal,
        kPopup,
    };
    explicit HangGuard(int ms, Window window = kModal);
    ~HangGuard();
    HangGuard(const HangGuard &) = delete;
    HangGuard &operator=(const HangGuard &) = delete;

private:
    std::unique_ptr<QTimer> mTimer;
};

// Makes the window the active one, shown on the screen, as a user's click on it would: asking again while
// the window system has not made it so (a request that came before the window was mapped, or a focus the
// server gave back to the root when another window went, is lost). False when the window was not active and
// exposed within the time.
bool ActivateWindow(QWidget *window, int deadlineMs = 20000);

// Lets the window system's reports of the requests made so far (a window moved, resized or shown) reach
// the event loop and be handled, so a test can tell what the program did from what the window system
// does next. On an X server: one round trip, then a short turn of the loop; elsewhere only the turn.
void SyncWithWindowSystem();

// The pixels of the area of the picture darker than mid grey: text and lines drawn on a light ground.
int DarkPixels(const QImage &picture, const QRect &area);

// Input through the X server as a user's pointer and keyboard give it (xdotool): the pointer moved to the
// screen point and the button (1 left, 3 right) clicked; keys by their X names ("Menu", "ctrl+s", "F2").
// Each answers once the X server has the input; the program sees it when its event loop runs next.
bool XClick(const QPoint &global, int button = 1);
bool XKeys(const std::string &keys);
// Text typed as keys.
bool XType(const std::string &text);
