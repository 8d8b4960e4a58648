// The progress dialog of a playing macro on the screen: the playing text, a timed wait's text and gauge
// that fills to 100, and "&Stop" that ends the macro at once. The player runs on a fake clock and fake
// ticks; the dialog's own 100 ms timer is the window layer's.

#include "host/macros/MacroPlayer.h"
#include "host/macros/windows/MacroProgressDlg.h"
#include "tests/host/macros/MacroTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace macrotest;

namespace {
constexpr ZAFId kFirst = 0x80040001, kWait = 0x80040002, kLast = 0x80040003;

class ManualTicks final : public IMacroTickSource
{
public:
    explicit ManualTicks(DWORD *interval) : mInterval(interval) {}
    void SetInterval(DWORD milliseconds) override { *mInterval = milliseconds; }

private:
    DWORD *mInterval;
};

class MacroProgressOnScreen : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Framework(), nullptr);
        owner.Attr.W = 300;
        owner.Attr.H = 200;
        ASSERT_TRUE(owner.Create());
        owner.Show(SW_SHOW);
        MacroPlayerServices services;
        services.ticks = [this](MacroTickFunction tick) {
            this->tick = std::move(tick);
            return std::unique_ptr<IMacroTickSource>(new ManualTicks(&interval));
        };
        services.clock = [this] { return now; };
        services.escapePressed = [] { return false; };
        services.progress = [](IMacroPlayer *player, HWND parent) {
            return COMPtr<IMacroPlayerProgress>(MacroProgressDlg::Make(player, parent));
        };
        player = COMPtr<MacroPlayer>(new MacroPlayer(owner.GetHandle(), &target, std::move(services)));
        target.onMessage = [this](IMessage *message) {
            if (IdOf(message) == kWait)
            {
                ORX::String text("Waiting for 0:00:01.50 ");
                player->Wait(1500, &text);
            }
        };
    }

    // The progress dialog on the screen, found by its caption.
    static QWidget *Dialog()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle() == "Playing Macro")
                return window;
        return nullptr;
    }
    static std::string Status()
    {
        QWidget *dialog = Dialog();
        for (QLabel *label : dialog ? dialog->findChildren<QLabel *>() : QList<QLabel *>())
            if (!label->text().isEmpty())
                return label->text().toStdString();
        return {};
    }
    static QProgressBar *Gauge()
    {
        QWidget *dialog = Dialog();
        return dialog ? dialog->findChild<QProgressBar *>() : nullptr;
    }
    bool Playing()
    {
        SHORT playing = 0;
        player->IsPlaying(&playing);
        return playing != 0;
    }

    TWindow owner;
    NotingHandler target;
    COMPtr<MacroPlayer> player;
    MacroTickFunction tick;
    DWORD interval = 0;
    DWORD now = 1000;
};

TEST_F(MacroProgressOnScreen, AWaitShowsItsTextAndAGaugeThatReaches100ThenThePlayingTextAgain)
{
    COMPtr<IMessageContainer> macro = MakeList({kFirst, kWait, kLast});
    ASSERT_EQ(player->Play(macro.get(), 0), S_OK);
    // The wait ended the first slice: the dialog is up with the wait's text and its gauge.
    ASSERT_TRUE(RunUntil([] { return Dialog() != nullptr; }, 20000));
    EXPECT_EQ(target.ids, (std::vector<ZAFId>{kFirst, kWait}));
    EXPECT_EQ(Status(), "Waiting for 0:00:01.50 ");
    ASSERT_NE(Gauge(), nullptr);
    EXPECT_TRUE(Gauge()->isVisible());
    EXPECT_EQ(interval, 1500u);

    now += 750;
    EXPECT_TRUE(RunUntil([] { return Gauge()->value() == 50; })) << Gauge()->value();
    now += 750;
    EXPECT_TRUE(RunUntil([] { return Gauge()->value() == 100; })) << Gauge()->value();
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    SyncWithWindowSystem();
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(Dialog()->winId())
                    .save(QString(KESTRANE_ARTIFACT_DIR) + "/macro-progress-wait.png"));

    // The tick that ends the wait plays the rest; the text goes back and the gauge hides.
    target.onMessage = [this](IMessage *message) {
        if (IdOf(message) == kLast)
        {
            EXPECT_EQ(Status(), "Playing Macro...");
            EXPECT_FALSE(Gauge()->isVisible());
        }
    };
    tick();
    EXPECT_EQ(target.ids, (std::vector<ZAFId>{kFirst, kWait, kLast}));
    // The next tick finds the macro done and closes the dialog.
    tick();
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(RunUntil([] { return Dialog() == nullptr; }));
}

TEST_F(MacroProgressOnScreen, StopDuringATimedWaitStopsTheMacroAndClosesTheDialog)
{
    COMPtr<IMessageContainer> macro = MakeList({kFirst, kWait, kLast});
    ASSERT_EQ(player->Play(macro.get(), 0), S_OK);
    ASSERT_TRUE(RunUntil([] { return Dialog() != nullptr; }, 20000));
    now += 500;
    auto *stop = Dialog()->findChild<QPushButton *>();
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->text().toStdString(), "&Stop");
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(player->Progress(), nullptr);
    EXPECT_TRUE(RunUntil([] { return Dialog() == nullptr; }));
    // Nothing more is sent, however long the ticks go on.
    now += 5000;
    tick();
    tick();
    EXPECT_EQ(target.ids, (std::vector<ZAFId>{kFirst, kWait}));

    // The next macro that needs a display gets a new one.
    COMPtr<IMessageContainer> again = MakeList({kWait, kLast});
    target.ids.clear();
    ASSERT_EQ(player->Play(again.get(), 0), S_OK);
    EXPECT_TRUE(RunUntil([] { return Dialog() != nullptr; }, 20000));
    ASSERT_NE(player->Progress(), nullptr);
    player->Stop();
    EXPECT_TRUE(RunUntil([] { return Dialog() == nullptr; }));
}
} // namespace
