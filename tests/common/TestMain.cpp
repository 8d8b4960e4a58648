// Runs every test process with the offscreen Qt platform and a private HOME and
// XDG_CONFIG_HOME, so no test reads or writes the user's settings. Built with
// KESTRANE_XVFB_STATE_FILE, it runs on the X server the test run started instead (the file holds
// its display and process id).

#include "platform/SanitizerSettings.h"
#include "tests/common/TestApplication.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Fails a test suite after which another Qt application than the program's is alive, or none where
// the program has one: the next suite, whichever it is, would run on it. (gtest shuffles the suites and
// the tests inside each, never mixing two suites, so what a suite holds from its set-up to its tear-down
// reaches no other.)
class ApplicationWatch final : public testing::EmptyTestEventListener
{
public:
    explicit ApplicationWatch(const QCoreApplication *application) : mApplication(application) {}

    void OnTestSuiteEnd(const testing::TestSuite &suite) override
    {
        const QCoreApplication *alive = QCoreApplication::instance();
        if (alive == mApplication)
            return;
        if (!alive)
            ADD_FAILURE() << "the test suite " << suite.name() << " deleted the program's Qt application";
        else
            ADD_FAILURE() << "the test suite " << suite.name() << " left a Qt application ("
                          << alive->metaObject()->className()
                          << ") alive after it: a program's tests use the one application the test main "
                             "makes (QT_APPLICATION of kestrane_test), or a TApplication that each test "
                             "or suite makes and deletes";
    }

private:
    const QCoreApplication *mApplication;
};

} // namespace

int main(int argc, char **argv)
{
#ifdef KESTRANE_XVFB_STATE_FILE
    std::string display;
    std::ifstream(KESTRANE_XVFB_STATE_FILE) >> display;
    // Listing the tests (at build time) needs no display.
    const bool listing = argc > 1 && std::string(argv[1]).starts_with("--gtest_list_tests");
    if (display.empty() && !listing)
    {
        std::cerr << "No X server for the window tests: " << KESTRANE_XVFB_STATE_FILE << " is missing\n";
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
#else
    setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen",
           1);
#endif
    TempDir home("home");
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/.config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home.path() + "/.local/state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);

    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    // Qt sees the program's name alone.
    static int qtArgc = 1;
    static char *qtArgv[] = {argv[0], nullptr};
    std::unique_ptr<QCoreApplication> application = MakeTestApplication(qtArgc, qtArgv);
    testing::UnitTest::GetInstance()->listeners().Append(new ApplicationWatch(application.get()));
    const int result = RUN_ALL_TESTS();
    application.reset();
    return result;
}
