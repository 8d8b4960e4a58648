// The progress dialog of long work on the X server, as a user meets it: it stays away while the work is
// short, shows itself over its owner once the work has run past its delay, fills its gauge as the work
// goes, keeps the window served while the work runs (it repaints and moves), lets no other window of the
// program take a click meanwhile, and its Cancel, clicked with the real pointer, asks the work to stop; work
// that cannot stop gets no Cancel, and Escape or a close asks nothing. The dialog is left in
// build/artifacts/progress-dialog.png.

#include "platform/owl/TGauge.h"
#include "platform/owl/TProgressDialog.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <string>

namespace {
using namespace std::chrono_literals;

class ProgressOwner : public TWindow
{
public:
    ProgressOwner() : TWindow(nullptr, "Progress owner")
    {
        Attr.X = 40;
        Attr.Y = 40;
        Attr.W = 480;
        Attr.H = 320;
    }
};

// Runs "work" steps, each reporting to the dialog, until the condition holds or the time is up.
template <class Condition>
bool WorkWithProgressUntil(TProgressDialog &dialog, std::uint64_t &done, std::uint64_t total,
                           Condition condition, std::chrono::seconds limit = 20s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        done = std::min(done + 1, total);
        dialog.Update(done, total);
    }
    return true;
}

// A click of the real pointer at a point of the screen, through the X server.
void ClickPointerAt(QProcess &xdotool, const QPoint &where)
{
    xdotool.start("xdotool", {"mousemove", "--sync", QString::number(where.x()), QString::number(where.y()),
                              "click", "1"});
}

using ProgressDialogOnScreenTest = OwlTest;

TEST_F(ProgressDialogOnScreenTest, ItShowsPastItsDelayFillsAndItsCancelAsksTheWorkToStop)
{
    ProgressOwner owner;
    ASSERT_TRUE(owner.Create());
    owner.Show(SW_SHOWNORMAL);
    ASSERT_TRUE(RunUntil([&] { return owner.GetWidget()->isVisible(); }));

    // Work shorter than the delay never shows the dialog.
    {
        TProgressDialog quick(&owner, ORX::String("Import DXF"), 60s);
        for (std::uint64_t i = 0; i < 1000; ++i)
            EXPECT_TRUE(quick.Update(i, 1000));
        EXPECT_FALSE(quick.IsShown());
    }

    TProgressDialog dialog(&owner, ORX::String("Import DXF"), 200ms);
    dialog.SetText(ORX::String("Reading the drawing"));
    std::uint64_t done = 0;
    const std::uint64_t total = 1'000'000'000;
    ASSERT_TRUE(WorkWithProgressUntil(dialog, done, total,
                                      [&] { return dialog.IsShown() && dialog.GetWidget()->isVisible(); }));
    QWidget *widget = dialog.GetWidget();
    EXPECT_EQ(widget->windowTitle(), "Import DXF");
    EXPECT_TRUE(widget->isModal());
    auto *gauge = dynamic_cast<TGauge *>(dialog.ChildWithId(ProgressDialogId::Gauge));
    ASSERT_NE(gauge, nullptr);
    // The gauge follows the work: half done shows half.
    done = total / 2;
    ASSERT_TRUE(WorkWithProgressUntil(dialog, done, total, [&] { return gauge->GetValue() >= 500; }));
    EXPECT_LT(gauge->GetValue(), 600);

    // A click on the owner while the dialog stands reaches nothing of the owner's.
    QPushButton behind(owner.GetWidget());
    behind.setGeometry(10, 10, 100, 30);
    behind.show();
    bool clickedBehind = false;
    QObject::connect(&behind, &QPushButton::clicked, [&] { clickedBehind = true; });
    QProcess xdotool;
    const QPoint behindCentre = behind.mapToGlobal(behind.rect().center());
    if (!widget->frameGeometry().contains(behindCentre))
    {
        ClickPointerAt(xdotool, behindCentre);
        ASSERT_TRUE(WorkWithProgressUntil(dialog, done, total,
                                          [&] { return xdotool.state() == QProcess::NotRunning; }));
        SyncWithWindowSystem();
        dialog.Update(done, total);
        EXPECT_FALSE(clickedBehind);
    }

    const std::string folder = BinDir() + "/../artifacts";
    std::filesystem::create_directories(folder);
    const QRect frame = widget->frameGeometry();
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                    .save(QString::fromStdString(folder + "/progress-dialog.png")));

    // Cancel, clicked with the pointer while the work goes on, asks it to stop.
    QWidget *cancel = dialog.GetDlgItemWidget(IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    ClickPointerAt(xdotool, cancel->mapToGlobal(cancel->rect().center()));
    ASSERT_TRUE(WorkWithProgressUntil(dialog, done, total, [&] { return dialog.IsCancelled(); }));
    EXPECT_FALSE(dialog.Update(done, total));
    EXPECT_FALSE(cancel->isEnabled());
    xdotool.waitForFinished(10000);
}

// Counts the events of one type that reach a widget.
class EventCounter : public QObject
{
public:
    EventCounter(QWidget *widget, QEvent::Type type) : mType(type) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == mType)
            ++count;
        return false;
    }

private:
    QEvent::Type mType;
};

// Work that cannot stop (it is done whole or not at all): the dialog offers no Cancel, and neither Escape
// typed into it nor its window closed as another client closes it stops the work or takes the dialog away
// before the work ends.
TEST_F(ProgressDialogOnScreenTest, WorkThatCannotStopOffersNoCancelAndNeitherEscapeNorCloseStopsIt)
{
    ProgressOwner owner;
    ASSERT_TRUE(owner.Create());
    owner.Show(SW_SHOWNORMAL);
    ASSERT_TRUE(RunUntil([&] { return owner.GetWidget()->isVisible(); }));

    TProgressDialog dialog(&owner, ORX::String("Reading the Fixture Library"), 0ms);
    dialog.SetStoppable(false);
    dialog.SetText(ORX::String("Reading the fixture library: 0 of 1,000 types"));
    std::uint64_t done = 0;
    const std::uint64_t total = 1'000'000'000;
    ASSERT_TRUE(WorkWithProgressUntil(dialog, done, total,
                                      [&] { return dialog.IsShown() && dialog.GetWidget()->isVisible(); }));
    QWidget *widget = dialog.GetWidget();
    QWidget *cancel = dialog.GetDlgItemWidget(IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isVisible());

    // Escape, through the X server, into the dialog once it has the keyboard.
    EventCounter escapes(widget, QEvent::KeyPress);
    QProcess xdotool;
    xdotool.start("xdotool", {"windowfocus", "--sync", QString::number(widget->winId()), "key", "Escape"});
    ASSERT_TRUE(WorkWithProgressUntil(dialog, done, total, [&] { return escapes.count > 0; }));
    xdotool.waitForFinished(10000);
    EXPECT_FALSE(dialog.IsCancelled());
    EXPECT_TRUE(dialog.Update(done, total));

    // Closed as another client closes it.
    EventCounter closes(widget, QEvent::Close);
    ASSERT_TRUE(CloseThroughServer(widget));
    ASSERT_TRUE(WorkWithProgressUntil(dialog, done, total, [&] { return closes.count > 0; }));
    EXPECT_FALSE(dialog.IsCancelled());
    EXPECT_TRUE(dialog.Update(done, total));
    EXPECT_TRUE(widget->isVisible());
}

} // namespace
