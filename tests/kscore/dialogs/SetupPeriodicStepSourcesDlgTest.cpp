// The Event Sources window as the operator meets it, over a new show's five periodic step sources: one row
// each, its start button clicked, its period typed into the edit and moved with the slider's keys, and one
// window per show, raised when asked again and made anew after it was closed. Return in a period field
// through the X server takes the period and presses no row's button: every source runs or stays stopped as
// before, and the engine's scheduler steps a running one at its new period.

#include "kscore/dialogs/SetupPeriodicStepSourcesDlg.h"

#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/engine/IStepSource.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/ISchedular.h"
#include "platform/com/ComObject.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CountingSink final : public ComObject<IStepSink>
{
public:
    HRESULT Step() override
    {
        ++steps;
        return S_OK;
    }
    int steps = 0;
};

class EventSourcesTest : public DialogTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        show = NewShow();
        ASSERT_NE(show, nullptr);
        InstallShowCommandWindows(showClass->windowOpeners);
    }
    void TearDown() override
    {
        if (SetupPeriodicStepSourcesDlg *window = SetupPeriodicStepSourcesDlg::Of(show))
            window->CmCancel();
        Shutdown();
    }

    SetupPeriodicStepSourcesDlg *RunCommand()
    {
        QueryAs<IZAFCommandHandler>(static_cast<IKestraneDocument *>(show))
            ->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::EventSources));
        SetupPeriodicStepSourcesDlg *window = SetupPeriodicStepSourcesDlg::Of(show);
        if (window && !RunUntil([window] { return window->GetWidget()->isActiveWindow(); }, 20000))
            return nullptr;
        return window;
    }
    static std::string ButtonText(TDialog &window, int id)
    {
        auto *button = qobject_cast<QAbstractButton *>(window.GetDlgItemWidget(id));
        return button ? button->text().toStdString() : "<none>";
    }
    static std::string Period(TDialog &window, int row)
    {
        return window.GetDlgItemText(StepSourcesId::Edit(row)).narrow();
    }
    // The period the source of the row steps at, in seconds, as its adjuster holds it.
    static double PeriodSeconds(SetupPeriodicStepSourcesDlg &window, std::size_t row)
    {
        return QueryAs<IPeriodicStepSource>(window.Source(row))->GetPeriodAdjuster()->GetDouble();
    }
    // Whether each row's source runs, as the sources say and as their buttons say: "RRSRR".
    static std::string Running(SetupPeriodicStepSourcesDlg &window)
    {
        std::string states;
        for (std::size_t row = 0; row < window.RowCount(); ++row)
        {
            const bool running = window.Source(row)->IsRunning();
            const std::string shown = ButtonText(window, StepSourcesId::FirstStart + static_cast<int>(row));
            states += shown == (running ? "Running" : "Stopped") ? (running ? 'R' : 'S') : '?';
        }
        return states;
    }

    KestraneDocument *show = nullptr;
};

TEST_F(EventSourcesTest, OneRowPerPeriodicSourceWhoseButtonsAndFieldsWorkItLive)
{
    SetupPeriodicStepSourcesDlg *window = RunCommand();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->RowCount(), 5u);
    for (std::size_t row = 0; row < 5; ++row)
    {
        ORX::String name;
        window->Source(row)->GetName(&name);
        EXPECT_EQ(name.narrow(), "Periodic " + std::to_string(row + 1));
        EXPECT_EQ(Period(*window, static_cast<int>(row)), "00:01.000") << row;
        EXPECT_EQ(ButtonText(*window, StepSourcesId::FirstStart + static_cast<int>(row)),
                  window->Source(row)->IsRunning() ? "Running" : "Stopped")
            << row;
    }

    // The start button of row 3 starts and stops "Periodic 3".
    const bool before = window->Source(2)->IsRunning();
    for (const bool running : {!before, before})
    {
        ClickButton(*window, StepSourcesId::FirstStart + 2);
        EXPECT_EQ(window->Source(2)->IsRunning(), running);
        EXPECT_EQ(ButtonText(*window, StepSourcesId::FirstStart + 2), running ? "Running" : "Stopped");
    }

    struct Case
    {
        const char *name;
        int row;
        const char *typed;
        Qt::Key key;
        const char *shown;
    };
    const Case cases[] = {
        {"a period typed", 0, "00:02.500", Qt::Key_unknown, "00:02.500"},
        {"above the longest", 1, "00:06.000", Qt::Key_unknown, "00:05.000"},
        {"below the shortest", 2, "00:00.020", Qt::Key_unknown, "00:00.100"},
        {"the slider's End key", 3, nullptr, Qt::Key_End, "00:05.000"},
        {"the slider's Home key", 4, nullptr, Qt::Key_Home, "00:00.100"},
    };
    for (const Case &c : cases)
    {
        if (c.typed)
        {
            ASSERT_TRUE(TypeInto(*window, StepSourcesId::Edit(c.row), c.typed)) << c.name;
            ASSERT_TRUE(LeaveField()) << c.name;
        }
        else
        {
            ASSERT_TRUE(FocusItem(*window, StepSourcesId::Slider(c.row))) << c.name;
            QTest::keyClick(window->GetDlgItemWidget(StepSourcesId::Slider(c.row)), c.key);
        }
        EXPECT_EQ(Period(*window, c.row), c.shown) << c.name;
    }
    EXPECT_TRUE(SavePicture(*window, "EventSources.png"));

    // Asked again while open: the same window, brought to the top.
    owner.GetWidget()->activateWindow();
    EXPECT_EQ(RunCommand(), window);

    // Closed, then asked again: a new window showing the sources as they are.
    window->Source(0)->Start();
    QTest::keyClick(window->GetWidget(), Qt::Key_Escape);
    EXPECT_EQ(SetupPeriodicStepSourcesDlg::Of(show), nullptr);
    SetupPeriodicStepSourcesDlg *again = RunCommand();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ButtonText(*again, StepSourcesId::FirstStart), "Running");
    EXPECT_EQ(Period(*again, 1), "00:05.000");
    again->Source(0)->Stop();
}

// Return in a period field hands the typed period to the source and does nothing else: the window has no
// default and no OK button, so no row's button is pressed, whichever row the field is in (the first row's
// Running button was pressed, which stopped the first source and every sequence it steps).
TEST_F(EventSourcesTest, ReturnInAPeriodFieldTakesThePeriodAndLeavesEverySourceAsItWas)
{
    SetupPeriodicStepSourcesDlg *window = RunCommand();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->RowCount(), 5u);
    COMPtr<CountingSink> sink(new CountingSink);
    ASSERT_EQ(window->Source(0)->AddSink(sink.get()), S_OK);
    // The third source stopped with its button, so the rows differ.
    ASSERT_TRUE(ClickOnScreen(window->GetDlgItemWidget(StepSourcesId::FirstStart + 2)));
    ASSERT_TRUE(RunUntil([window] { return !window->Source(2)->IsRunning(); }));
    ASSERT_EQ(Running(*window), "RRSRR");

    struct Case
    {
        int row;
        const char *typed;
        const char *shown;
        double period;
    };
    const Case cases[] = {
        {1, "00:02.500", "00:02.500", 2.5},
        {0, "00:00.250", "00:00.250", 0.25},
        {2, "00:06.000", "00:05.000", 5},
        {4, "00:00.020", "00:00.100", 0.1},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(TypeIntoThroughServer(*window, StepSourcesId::Edit(c.row), c.typed)) << c.row;
        ASSERT_TRUE(KeyOnScreen("Return")) << c.row;
        // The period is taken as Return is handled; whatever else Return does, it has done by then.
        EXPECT_TRUE(RunUntil([&] {
            return PeriodSeconds(*window, static_cast<std::size_t>(c.row)) == c.period;
        })) << "row "
            << c.row << ": " << PeriodSeconds(*window, static_cast<std::size_t>(c.row));
        EXPECT_EQ(Period(*window, c.row), c.shown) << c.row;
        EXPECT_EQ(Running(*window), "RRSRR") << "Return in row " << c.row + 1 << "'s field";
        EXPECT_EQ(SetupPeriodicStepSourcesDlg::Of(show), window) << c.row;
    }
    EXPECT_TRUE(SavePicture(*window, "EventSourcesReturn.png"));

    // The first source still steps, at the period typed: its next step once its delay has passed, the one
    // after 250 ms later. The scheduler runs what fell due before the time it is told, one action a tick, as
    // the engine's passes tick it: the other sources due at the same time run in the ticks that follow.
    ISchedular *schedular = show->GetLightingEngine()->Channels().GetSchedular();
    ASSERT_NE(schedular, nullptr);
    const auto pass = [schedular](DWORD ms) {
        schedular->Tick(ms);
        for (int more = 0; more < 20; ++more)
            schedular->Tick(0);
    };
    DWORD left = 0;
    ASSERT_EQ(schedular->GetDelayLeft(QueryAs<IScheduledAction>(window->Source(0)).get(), &left), S_OK);
    pass(left + 1);
    EXPECT_EQ(sink->steps, 1);
    pass(249);
    EXPECT_EQ(sink->steps, 1);
    pass(1);
    EXPECT_EQ(sink->steps, 2);
    window->Source(0)->RemoveSink(sink.get());
    window->Source(2)->Start();
}

} // namespace
