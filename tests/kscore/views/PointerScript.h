#pragma once
// The real pointer of the X server driven by xdotool, a command at a time: each runs once the command
// before it has finished and the condition that came with it holds. A timer runs the steps, so they go on
// inside a drag's own event loop.

#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class PointerScript
{
public:
    struct Step
    {
        QStringList command;
        std::function<bool()> done;
        const char *what;
    };
    explicit PointerScript(std::vector<Step> steps) : mSteps(std::move(steps))
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] { Tick(); });
        mTimer.start(10);
    }
    // A script that stopped with the button down lets it go: the X server keeps it down for every window
    // test after this one.
    ~PointerScript()
    {
        mTimer.stop();
        mProcess.waitForFinished(10000);
        if (mButtonDown)
            QProcess::execute("xdotool", {"mouseup", "1"});
    }
    bool Finished() const { return mFinished; }
    // The step waited on, for a failure message.
    std::string Waiting() const
    {
        return mNext == 0 ? "nothing run"
                          : std::string(mSteps[mNext - 1].what) + (mFailed ? " (xdotool failed)" : "");
    }

private:
    void Tick()
    {
        if (mProcess.state() != QProcess::NotRunning)
            return;
        if (mNext > 0)
        {
            if (mProcess.exitStatus() != QProcess::NormalExit || mProcess.exitCode() != 0)
                mFailed = true;
            if (mFailed || !mSteps[mNext - 1].done())
                return;
        }
        if (mNext == mSteps.size())
        {
            mFinished = true;
            mTimer.stop();
            return;
        }
        const QStringList &command = mSteps[mNext++].command;
        if (command.value(0) == "mousedown")
            mButtonDown = true;
        else if (command.value(0) == "mouseup")
            mButtonDown = false;
        mProcess.start("xdotool", command);
    }

    std::vector<Step> mSteps;
    std::size_t mNext = 0;
    bool mFinished = false;
    bool mFailed = false;
    bool mButtonDown = false;
    QProcess mProcess;
    QTimer mTimer;
};
