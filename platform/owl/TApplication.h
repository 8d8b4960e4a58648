#pragma once
// The application object of the window layer: owns the process's one Qt application and runs its
// event loop. SIGTERM and SIGINT end the loop like a close of the program, so shut-down runs.

#include <memory>

class QApplication;
class TerminationSignals;

class TApplication
{
public:
    // The Qt application sees only the program name, never the real command line.
    explicit TApplication(const char *name);
    virtual ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Runs the event loop until the program is asked to end; answers the loop's result.
    int MessageLoop();
    // Ends the running loop with the given result.
    static void Quit(int result);

    QApplication *Qt() const { return mQt.get(); }

private:
    int mArgc = 1;
    char *mArgv[2];
    std::unique_ptr<QApplication> mQt;
    TerminationSignals *mSignals = nullptr;
};
