#pragma once
// The real pointer of the X server driven by xdotool, a command at a time: each runs once the command
// before it has finished and the condition that came with it holds. A timer runs the steps, so they go on
// inside a drag's own event loop (or a menu's). A step may be sent again while its condition has not come
// and its "again" holds, for keys a loaded machine can lose (keys sent to a menu before it took the
// keyboard go to the window beneath).

#include <QElapsedTimer>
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
        // Whether the command is to be sent again when its condition has not come a while after it ran.
        std::function<bool()> again = nullptr;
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
            const Step &step = mSteps[mNext - 1];
            if (mFailed)
                return;
            if (!step.done())
            {
                if (step.again && mSentAgain < kMostAgain && mSince.elapsed() > kAgainAfterMs && step.again())
                {
                    ++mSentAgain;
                    Start(step.command);
                }
                return;
            }
        }
        if (mNext == mSteps.size())
        {
            mFinished = true;
            mTimer.stop();
            return;
        }
        mSentAgain = 0;
        Start(mSteps[mNext++].command);
    }

    void Start(const QStringList &command)
    {
        if (command.value(0) == "mousedown")
            mButtonDown = true;
        else if (command.value(0) == "mouseup")
            mButtonDown = false;
        mProcess.start("xdotool", command);
        mSince.start();
    }

    static constexpr int kAgainAfterMs = 3000;
    static constexpr int kMostAgain = 3;

    std::vector<Step> mSteps;
    std::size_t mNext = 0;
    bool mFinished = false;
    bool mFailed = false;
    bool mButtonDown = false;
    int mSentAgain = 0;
    QElapsedTimer mSince;
    QProcess mProcess;
    QTimer mTimer;
};
