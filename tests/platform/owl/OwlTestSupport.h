#pragma once
// The application every window test runs in, and a bounded wait on the event loop.

#include "platform/owl/TApplication.h"

#include <gtest/gtest.h>

#include <functional>

class QImage;
class QRect;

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

// Lets the window system's reports of the requests made so far (a window moved, resized or shown) reach
// the event loop and be handled, so a test can tell what the program did from what the window system
// does next. On an X server: one round trip, then a short turn of the loop; elsewhere only the turn.
void SyncWithWindowSystem();

// The pixels of the area of the picture darker than mid grey: text and lines drawn on a light ground.
int DarkPixels(const QImage &picture, const QRect &area);
