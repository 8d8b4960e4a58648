#include "platform/owl/TApplication.h"
#include "platform/owl/TFrameWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdlib>
#include <functional>

namespace {
class CountingFrame : public TFrameWindow
{
public:
    CountingFrame() : TFrameWindow(nullptr, "Kestrane") {}
    bool IdleAction(long idleCount) override
    {
        ++idleCalls;
        return TFrameWindow::IdleAction(idleCount);
    }
    int idleCalls = 0;
};

class FrameApplication : public TApplication
{
public:
    FrameApplication() : TApplication("kestrane") {}
    CountingFrame *frame = nullptr;

protected:
    void InitMainWindow() override { SetMainWindow(frame = new CountingFrame); }
};

// Notes the end from outside it is told of: how often, and whether its main window still stood then.
class EndingApplication : public FrameApplication
{
public:
    int endings = 0;
    bool frameStood = false;
    // More work of the end, after the note.
    std::function<void()> more;

protected:
    void EndingFromOutside() override
    {
        ++endings;
        frameStood = frame && frame->IsCreated();
        if (more)
            more();
    }
};

// The hang-up signal at its default for as long as it lives, whatever the test was started with (nohup
// leaves it ignored, and an ignored hang-up stays ignored by the program).
class DefaultHangUp
{
public:
    DefaultHangUp()
    {
        struct sigaction plain
        {
        };
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        sigaction(SIGHUP, &plain, &mKept);
    }
    ~DefaultHangUp() { sigaction(SIGHUP, &mKept, nullptr); }
    DefaultHangUp(const DefaultHangUp &) = delete;
    DefaultHangUp &operator=(const DefaultHangUp &) = delete;

private:
    struct sigaction mKept
    {
    };
};
} // namespace

TEST(ApplicationTest, TheApplicationIsTheProgramsModule)
{
    TApplication application("kestrane");
    EXPECT_EQ(GetApplicationObject(), &application);
    EXPECT_EQ(application.GetName(), "kestrane");
    EXPECT_EQ(application.GetHandle(), kProgramModule);
    application.SetName("Kestrane");
    TWindow window;
    EXPECT_EQ(window.GetModule(), &application);
    EXPECT_EQ(window.GetApplication(), &application);
}

TEST(ApplicationTest, StartCreatesAndShowsTheMainWindowWithTheShowCommand)
{
    FrameApplication application;
    application.SetCmdShow(SW_HIDE);
    ASSERT_EQ(application.Start(), 0);
    ASSERT_NE(application.frame, nullptr);
    EXPECT_EQ(application.GetMainWindow(), application.frame);
    EXPECT_TRUE(application.frame->IsCreated());
    EXPECT_FALSE(application.frame->IsWindowVisible());
    application.frame->Show(SW_SHOW);
    EXPECT_TRUE(application.frame->IsWindowVisible());
}

TEST(ApplicationTest, TheIdleTickReachesTheMainWindowWhenTheLoopWaits)
{
    FrameApplication application;
    ASSERT_EQ(application.Start(), 0);
    EXPECT_TRUE(RunUntil([&] { return application.frame->idleCalls > 0; }));
}

TEST(ApplicationTest, ClosingTheMainWindowEndsTheMessageLoop)
{
    FrameApplication application;
    ASSERT_EQ(application.Start(), 0);
    QTimer::singleShot(0, application.Qt(), [&] { application.frame->GetWidget()->close(); });
    // A guard against a hang: the loop ends with 1 only when the close did not end it.
    QTimer::singleShot(5000, application.Qt(), [] { TApplication::Quit(1); });
    EXPECT_EQ(application.MessageLoop(), 0);
    EXPECT_FALSE(application.frame->IsCreated());
}

TEST(ApplicationTest, DeletingTheMainWindowElsewhereIsNoticed)
{
    FrameApplication application;
    ASSERT_EQ(application.Start(), 0);
    delete application.frame;
    EXPECT_EQ(application.GetMainWindow(), nullptr);
}

TEST(ApplicationTest, AWindowClosedFromItsOwnEventGoesWithTheApplication)
{
    // Closed from inside one of its events, the window's widget cannot be deleted at once; its deletion
    // waits for the event loop, which may not turn again before the application ends.
    QPointer<QWidget> widget;
    {
        TApplication application("kestrane");
        TWindow window;
        ASSERT_TRUE(window.Create());
        widget = window.GetWidget();
        widget->show();
        widget->close();
        ASSERT_FALSE(window.IsCreated());
        ASSERT_FALSE(widget.isNull());
    }
    EXPECT_TRUE(widget.isNull());
}

TEST(ApplicationTest, AQuitThatComesBeforeTheLoopRunsEndsTheLoopAtOnce)
{
    // A quit asked for while a start-up dialog's own loop runs (a signal, the main window closed) ends that
    // loop; the program's loop that follows must end as well, with the quit's result.
    FrameApplication application;
    ASSERT_EQ(application.Start(), 0);
    QEventLoop dialogLoop;
    QTimer::singleShot(0, application.Qt(), [] { TApplication::Quit(3); });
    dialogLoop.exec();
    // A guard against a hang: the loop ends with 1 only when the earlier quit was lost.
    QTimer::singleShot(5000, application.Qt(), [] { QCoreApplication::exit(1); });
    EXPECT_EQ(application.MessageLoop(), 3);
}

TEST(ApplicationTest, AnotherApplicationStartsWithoutTheQuitOfThePrevious)
{
    {
        FrameApplication first;
        TApplication::Quit(2);
    }
    FrameApplication application;
    ASSERT_EQ(application.Start(), 0);
    QTimer::singleShot(0, application.Qt(), [] { TApplication::Quit(0); });
    QTimer::singleShot(5000, application.Qt(), [] { QCoreApplication::exit(1); });
    EXPECT_EQ(application.MessageLoop(), 0);
}

TEST(ApplicationTest, ASignalFromOutsideEndsTheLoopAndTheApplicationIsToldBeforeItsWindowsGo)
{
    // A kill, Ctrl+C in the terminal, the terminal or the desktop session gone: no window is asked whether it
    // may close, so the application is told, once, while its main window still stands. A quit from inside
    // (the main window closed, File, Exit) is no end from outside.
    const DefaultHangUp hangUp;
    struct Case
    {
        const char *name;
        std::function<void()> end;
        int endings;
    };
    const Case cases[] = {
        {"SIGTERM", [] { raise(SIGTERM); }, 1},
        {"SIGINT", [] { raise(SIGINT); }, 1},
        {"SIGHUP", [] { raise(SIGHUP); }, 1},
        {"a quit from inside", [] { TApplication::Quit(0); }, 0},
    };
    for (const Case &c : cases)
    {
        EndingApplication application;
        ASSERT_EQ(application.Start(), 0) << c.name;
        QTimer::singleShot(0, application.Qt(), c.end);
        // A guard against a hang: the loop ends with 1 only when the signal did not end it.
        QTimer::singleShot(5000, application.Qt(), [] { TApplication::Quit(1); });
        EXPECT_EQ(application.MessageLoop(), 0) << c.name;
        EXPECT_EQ(application.endings, c.endings) << c.name;
        EXPECT_EQ(application.frameStood, c.endings == 1) << c.name;
    }
}

TEST(ApplicationTest, ASignalDuringAStartUpDialogIsAnEndFromOutsideToo)
{
    // The signal ends the dialog's loop before the program's loop runs; the program's loop then ends at once
    // and the application is told all the same.
    const DefaultHangUp hangUp;
    EndingApplication application;
    ASSERT_EQ(application.Start(), 0);
    QEventLoop dialogLoop;
    QTimer::singleShot(0, application.Qt(), [] { raise(SIGTERM); });
    QTimer::singleShot(5000, application.Qt(), [&] { dialogLoop.exit(1); });
    ASSERT_EQ(dialogLoop.exec(), 0);
    QTimer::singleShot(5000, application.Qt(), [] { QCoreApplication::exit(1); });
    EXPECT_EQ(application.MessageLoop(), 0);
    EXPECT_EQ(application.endings, 1);
    EXPECT_TRUE(application.frameStood);
}

TEST(ApplicationTest, ASecondSignalWhileTheProgramEndsEndsItAtOnceUnlessItIsAHangUp)
{
    // Ctrl+C pressed again, or a second kill, while the application keeps what it must: the process ends at
    // once with the signal's default, so work that hangs never holds it. A session's end sends SIGHUP right
    // behind its SIGTERM: that one never cuts the work short, and neither does a first SIGTERM behind a
    // hang-up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char *name;
        int first;
        int second;
        bool endsAtOnce;
    };
    const Case cases[] = {
        {"SIGTERM twice", SIGTERM, SIGTERM, true},
        {"Ctrl+C twice", SIGINT, SIGINT, true},
        {"SIGTERM, then Ctrl+C", SIGTERM, SIGINT, true},
        {"the session's end: SIGTERM, then SIGHUP", SIGTERM, SIGHUP, false},
        {"a hang-up, then SIGTERM", SIGHUP, SIGTERM, false},
    };
    // The run in the child process: exits with 0 when the end it was told of came to its end.
    const auto run = [](int first, int second) {
        const DefaultHangUp hangUp;
        EndingApplication application;
        if (application.Start() != 0)
            std::_Exit(3);
        application.more = [second] { raise(second); };
        QTimer::singleShot(0, application.Qt(), [first] { raise(first); });
        QTimer::singleShot(5000, application.Qt(), [] { TApplication::Quit(1); });
        const int result = application.MessageLoop();
        std::_Exit(result == 0 && application.endings == 1 ? 0 : 2);
    };
    for (const Case &c : cases)
    {
        if (c.endsAtOnce)
        {
            EXPECT_EXIT(run(c.first, c.second), testing::KilledBySignal(c.second), "") << c.name;
        }
        else
        {
            EXPECT_EXIT(run(c.first, c.second), testing::ExitedWithCode(0), "") << c.name;
        }
    }
}
