#pragma once
// The application every window test runs in, and a bounded wait on the event loop.

#include "platform/owl/TApplication.h"

#include <gtest/gtest.h>

#include <functional>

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
