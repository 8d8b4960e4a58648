// The display going away under the running event loop, in a child process on an X server of its own that it
// ends while its loop runs: Qt ends the process with exit status 1, and before that the application is told
// once, on the GUI thread, and by default keeps what an end from outside keeps (EndingFromOutside).

#include "platform/owl/TApplication.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XvfbServer.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {
class LosingApplication : public TApplication
{
public:
    LosingApplication() : TApplication("displaylost") {}

    std::thread::id guiThread = std::this_thread::get_id();

protected:
    void EndingFromOutside() override
    {
        std::fputs(std::this_thread::get_id() == guiThread ? "kept on the GUI thread;" : "kept elsewhere;",
                   stderr);
    }
};

// In the child: never returns.
[[noreturn]] void runUntilTheDisplayGoes(const std::string &log)
{
    auto *server = new XvfbServer(log);
    if (server->display().empty())
        std::_Exit(4);
    setenv("DISPLAY", server->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    LosingApplication application;
    // The server ends under the running loop.
    QTimer::singleShot(0, application.Qt(), [server] { delete server; });
    // A guard against a hang: the loop's own end is no display lost.
    QTimer::singleShot(20000, application.Qt(), [] { TApplication::Quit(2); });
    application.MessageLoop();
    std::_Exit(3);
}
} // namespace

TEST(DisplayLostOnScreen, TheApplicationKeepsWhatAnEndFromOutsideKeepsBeforeQtEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir folder("displaylost");
    EXPECT_EXIT(runUntilTheDisplayGoes(folder.file("Xvfb.log")), testing::ExitedWithCode(1),
                "X11 connection broke[^;]*kept on the GUI thread;$");
}
