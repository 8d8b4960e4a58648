// The Event Sources window as the operator meets it, over a new show's five periodic step sources: one row
// each, its start button clicked, its period typed into the edit and moved with the slider's keys, and one
// window per show, raised when asked again and made anew after it was closed.

#include "kscore/dialogs/SetupPeriodicStepSourcesDlg.h"

#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/engine/IStepSource.h"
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

} // namespace
