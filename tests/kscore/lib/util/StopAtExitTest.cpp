// The stops run when the process ends through the at-exit list, in a child process that calls exit while
// threads still read function-local statics: each thread is stopped before the statics it reads go, whether
// a static was made before the stop was registered or after it and before the stop was renewed; the stops
// run by stage, the inputs before the engines before the drivers before the services, whatever their order
// of registration, each once; a stop whose owner went before the exit does not run.

#include "kscore/lib/util/StopAtExit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {
using Stage = sys::StopAtExit::Stage;

// A static that a thread reads until it is told to stop: it says when it goes, and a read after that ends the
// process with 3.
struct Watched
{
    std::atomic<bool> alive{true};
    ~Watched()
    {
        alive = false;
        std::fputs("gone;", stderr);
    }
};

Watched &madeFirst()
{
    static Watched watched;
    return watched;
}

Watched &madeLater()
{
    static Watched watched;
    return watched;
}

// Reads a static until stopped; it may be told to read another.
class Reader
{
public:
    explicit Reader(Watched &watched)
        : mRead(&watched), mThread([this] {
              while (!mStop)
                  if (!mRead.load()->alive)
                      _exit(3);
          })
    {
    }
    void Read(Watched &watched) { mRead = &watched; }
    void Stop(const char *said)
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
        std::fputs(said, stderr);
    }

private:
    std::atomic<Watched *> mRead;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// In the child: the readers and their stops are never destroyed; exit runs the at-exit list.
void endWithReaders(bool later)
{
    Watched &first = madeFirst();
    auto *services = new Reader(first);
    new sys::StopAtExit(Stage::kServices, [services] { services->Stop("services;"); });
    auto *drivers = new Reader(first);
    auto *driversStop = new sys::StopAtExit(Stage::kDrivers, [drivers] { drivers->Stop("drivers;"); });
    auto *engines = new Reader(first);
    new sys::StopAtExit(Stage::kEngines, [engines] { engines->Stop("engines;"); });
    auto *inputs = new Reader(first);
    new sys::StopAtExit(Stage::kInputs, [inputs] { inputs->Stop("inputs;"); });
    // An owner that went: its stop is not run.
    {
        const sys::StopAtExit gone(Stage::kEngines, [] { std::fputs("went;", stderr); });
    }
    if (later)
    {
        // A static made after every stop was registered, read by the drivers' thread from now on.
        drivers->Read(madeLater());
        driversStop->Renew();
    }
    std::exit(0);
}

TEST(StopAtExitTest, TheThreadsStopByStageBeforeTheStaticsTheyReadGo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char *name;
        bool later;
        const char *said;
    };
    const Case cases[] = {
        {"statics made before the stops", false, "^inputs;engines;drivers;services;gone;$"},
        {"a static made after them, the drivers' stop renewed", true,
         "^inputs;engines;drivers;services;gone;gone;$"},
    };
    for (const Case &c : cases)
        EXPECT_EXIT(endWithReaders(c.later), testing::ExitedWithCode(0), c.said) << c.name;
}
} // namespace
