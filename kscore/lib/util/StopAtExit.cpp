#include "kscore/lib/util/StopAtExit.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace sys {
namespace {
struct Registry
{
    // Re-entrant: a stop may let go of an owner that holds a StopAtExit of its own.
    std::recursive_mutex lock;
    std::vector<StopAtExit *> stops;
};

// Never destroyed: the at-exit function reads it after every static made before its last registration went.
Registry &registry()
{
    static Registry *const instance = new Registry;
    return *instance;
}

extern "C" void runStopsAtExit()
{
    StopAtExit::RunAll();
}
} // namespace

StopAtExit::StopAtExit(Stage stage, std::function<void()> stop) : mStage(stage), mStop(std::move(stop))
{
    Registry &stops = registry();
    {
        std::lock_guard<std::recursive_mutex> lock(stops.lock);
        stops.stops.push_back(this);
    }
    Renew();
}

StopAtExit::~StopAtExit()
{
    Registry &stops = registry();
    std::lock_guard<std::recursive_mutex> lock(stops.lock);
    std::erase(stops.stops, this);
}

void StopAtExit::Renew()
{
    // A registration more for each thread started: a few dozen bytes, and the runs after the first find
    // nothing left to stop.
    std::atexit(&runStopsAtExit);
}

void StopAtExit::RunAll()
{
    Registry &stops = registry();
    std::lock_guard<std::recursive_mutex> lock(stops.lock);
    for (const Stage stage : {Stage::kInputs, Stage::kEngines, Stage::kDrivers, Stage::kServices})
    {
        // A stop may let go of other owners (the pool deletes its drivers): each is looked for again.
        const std::vector<StopAtExit *> now = stops.stops;
        for (StopAtExit *stop : now)
        {
            if (std::find(stops.stops.begin(), stops.stops.end(), stop) == stops.stops.end())
                continue;
            if (stop->mStage != stage || stop->mDone)
                continue;
            stop->mDone = true;
            stop->mStop();
        }
    }
}
} // namespace sys
