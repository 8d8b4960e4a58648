#include "platform/owl/TApplication.h"
#include "platform/owl/TFrameWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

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
