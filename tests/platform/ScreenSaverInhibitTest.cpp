// The screen-saver inhibition without a session bus: nothing is asked, nothing is held, and one line says
// why (a machine without a desktop session, as every test run and a console start are).

#include "platform/ScreenSaverInhibit.h"

#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {
// Sets or clears an environment variable for the life of the object.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const char *value) : mName(name)
    {
        if (const char *old = std::getenv(name))
            mOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (mOld)
            setenv(mName.c_str(), mOld->c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName;
    std::optional<std::string> mOld;
};

TEST(ScreenSaverInhibit, WithoutASessionBusNothingIsHeldAndOneLineSaysSo)
{
    TempDir runtime("inhibit");
    struct Case
    {
        const char *what;
        const char *runtimeFolder;
    };
    // No bus address, and a runtime folder without the user's bus socket (or none at all).
    const Case cases[] = {{"runtime folder without a bus", runtime.path().c_str()},
                          {"no runtime folder", nullptr}};
    for (const Case &c : cases)
    {
        ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", nullptr);
        ScopedVariable folder("XDG_RUNTIME_DIR", c.runtimeFolder);
        std::vector<std::string> lines;
        {
            ScreenSaverInhibit inhibit("Kestrane", "test",
                                       [&](const std::string &line) { lines.push_back(line); });
            EXPECT_FALSE(inhibit.IsHeld()) << c.what;
            EXPECT_EQ(inhibit.Cookie(), 0u) << c.what;
        }
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("no session bus"), std::string::npos) << c.what << ": " << lines[0];
    }
}
} // namespace
