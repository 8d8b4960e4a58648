#pragma once
// Threads stopped before the process's statics go. A process that ends through the at-exit list (a return
// from main, or exit called by the program, by Qt when its display has gone, or by another library) destroys
// its statics in the reverse order of their making, mixed with the at-exit functions in the reverse order of
// their registration; a thread still running then reads what goes under it (the driver pool's drivers under
// an engine's pass). An owner of such a thread holds a StopAtExit from the thread's start for as long as the
// thread may run. At exit its stop runs on the thread that called exit, before any static made before the
// StopAtExit was made (or last renewed) is destroyed: the at-exit function that runs the stops is registered
// again each time. Stops run by stage, the inputs before the engines they command, the engines before the
// drivers they feed and the drivers before the services they send through, each once. An owner that goes
// unregisters its stop; one whose thread has ended may keep it (a stop of a thread that has ended does
// nothing).

#include <functional>

namespace sys {
class StopAtExit
{
public:
    enum class Stage
    {
        // What hands commands to the engines from outside (the shows' command servers, the serial wing).
        kInputs,
        // The engines' passes, which read the drivers.
        kEngines,
        // The drivers, which send through the services.
        kDrivers,
        // The threads of the devices' shared services (the Art-Net sockets).
        kServices,
    };

    StopAtExit(Stage stage, std::function<void()> stop);
    ~StopAtExit();
    StopAtExit(const StopAtExit &) = delete;
    StopAtExit &operator=(const StopAtExit &) = delete;

    // The owner's threads now read statics made since the stop was registered: its stop runs at exit before
    // those go as well.
    void Renew();

    // Runs every registered stop that has not run, by stage, in the order of registration within a stage:
    // the at-exit function, also called by whoever must have the threads stopped before it ends the
    // process itself. The stops of owners that go meanwhile wait until it is done.
    static void RunAll();

private:
    const Stage mStage;
    const std::function<void()> mStop;
    bool mDone = false;
};
} // namespace sys
