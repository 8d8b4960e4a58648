// Runs every test process with the offscreen Qt platform, a private HOME and XDG_CONFIG_HOME and no print
// queue, so no test reads or writes the user's settings or meets the machine's printers. Built with
// KESTRANE_OWN_X_SERVER, it runs on an X server of the program's own instead (tests/common/XvfbServer.h),
// which the programs it starts reach through DISPLAY.
//
// The tests run in a shuffled order, so that a test which needs another to run first (or not to) fails
// in the first runs instead of in somebody's later one. The seed is the one given (--gtest_random_seed
// or GTEST_RANDOM_SEED), else the test run's (the file KESTRANE_TEST_SEED_FILE names, which ctest
// writes once for all programs and shards of a run), else one taken from the clock; the program prints
// how to repeat its order. --gtest_shuffle=0 (or GTEST_SHUFFLE=0) keeps the declared order.

#include "platform/SanitizerSettings.h"
#include "tests/common/TestApplication.h"
#include "tests/common/TestSupport.h"
#ifdef KESTRANE_OWN_X_SERVER
#include "tests/common/XvfbServer.h"
#endif

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

namespace {

// gtest's seeds run from 1 to 99999 (0 asks it for one of its own).
constexpr int kLargestSeed = 99999;

// Whether the command line or the environment says whether to shuffle; read before gtest takes its
// flags off the command line.
bool ShuffleChosen(int argc, char **argv)
{
    if (std::getenv("GTEST_SHUFFLE"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with("--gtest_shuffle"))
            return true;
    return false;
}

// The seed of the test run that ctest wrote, or 0 when there is none.
int RunSeed()
{
    const char *file = std::getenv("KESTRANE_TEST_SEED_FILE");
    int seed = 0;
    if (file && (std::ifstream(file) >> seed) && seed >= 1 && seed <= kLargestSeed)
        return seed;
    return 0;
}

int ClockSeed()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() %
                            kLargestSeed) +
           1;
}

// The command that runs this program's tests in the same order again.
std::string RepeatCommand(const char *program, int seed)
{
    std::string command;
    for (const char *name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"})
        if (const char *value = std::getenv(name))
            command += std::string(name) + "=" + value + " ";
    command += std::string(program) + " --gtest_shuffle --gtest_random_seed=" + std::to_string(seed);
    const std::string filter = GTEST_FLAG_GET(filter);
    if (filter != "*")
        command += " '--gtest_filter=" + filter + "'";
    return command;
}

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
    TempDir home("home");
#ifdef KESTRANE_OWN_X_SERVER
    // Listing the tests (at build time) needs no display.
    const bool listing = argc > 1 && std::string(argv[1]).starts_with("--gtest_list_tests");
    std::unique_ptr<XvfbServer> server;
    if (!listing)
    {
        server = std::make_unique<XvfbServer>(home.file("Xvfb.log"));
        if (server->display().empty())
        {
            std::cerr << "No X server for the window tests: Xvfb did not start\n"
                      << ReadFile(home.file("Xvfb.log"));
            return 1;
        }
        setenv("DISPLAY", server->display().c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
#else
    setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen",
           1);
#endif
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/.config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home.path() + "/.local/state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
    // The machine's print queues are not the tests': a program prints to no queue, as on a machine without a
    // printing system, unless a test starts a scheduler of its own and names it in CUPS_SERVER before the
    // program first asks for printers.
    setenv("CUPS_SERVER", home.file("no-printing-system").c_str(), 1);

    const bool shuffleChosen = ShuffleChosen(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (!shuffleChosen)
        GTEST_FLAG_SET(shuffle, true);
    if (GTEST_FLAG_GET(shuffle))
    {
        if (GTEST_FLAG_GET(random_seed) == 0)
        {
            const int runSeed = RunSeed();
            GTEST_FLAG_SET(random_seed, runSeed ? runSeed : ClockSeed());
        }
        std::cout << "Test order: shuffled with seed " << GTEST_FLAG_GET(random_seed)
                  << "; to repeat it: " << RepeatCommand(argv[0], GTEST_FLAG_GET(random_seed)) << std::endl;
    }

    // Qt sees the program's name alone.
    static int qtArgc = 1;
    static char *qtArgv[] = {argv[0], nullptr};
    std::unique_ptr<QCoreApplication> application = MakeTestApplication(qtArgc, qtArgv);
    testing::UnitTest::GetInstance()->listeners().Append(new ApplicationWatch(application.get()));
    const int result = RUN_ALL_TESTS();
    application.reset();
    return result;
}
