// The adjuster dialog over a lamp of the show: five rows edited through their controls with keys and
// clicks, each edit one undo step of the lamp's, the dialog sized to its rows with OK and Cancel below them.

#include "kscore/lib/windows/AdjusterDialog.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TButton.h"
#include "tests/kscore/lib/windows/AdjusterWindowTestSupport.h"
#include "tests/platform/owl/Typing.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace {
class AdjusterDialogTest : public AdjusterWindowTest
{
protected:
    ScriptedModalResponder script;
    ScopedModalResponder scope{script};
};

std::string UndoName(IUndoHistory &history)
{
    ORX::String name;
    history.GetUndoName(&name);
    return name.narrow();
}
} // namespace

TEST_F(AdjusterDialogTest, EachEditThroughTheControlsIsOneUndoStepOfTheLamp)
{
    AdjusterDialog dialog(&frame, "Lamp");
    dialog.SetExecutor(history.get());
    AddLampRows(dialog, *lamp.get());
    script.WorkDialog([&](TDialog &) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        AdjusterDialogImpl &form = dialog.GetForm();
        ASSERT_EQ(form.RowCount(), 5u);
        ASSERT_TRUE(Focus(form.GetControl(0)->GetControlWindow()));
        // The name, then Tab to the level's slider, one step right, Tab to the fade time, its new value, Tab
        // to the switch, the space bar, Tab to the colour and the next one down.
        ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type("Wash 2"), Press(Qt::Key_Tab),
                            Press(Qt::Key_Right), Press(Qt::Key_Tab), Press(Qt::Key_A, Qt::ControlModifier),
                            Type("4.5"), Press(Qt::Key_Tab), Press(Qt::Key_Space), Press(Qt::Key_Tab),
                            Press(Qt::Key_Down)}));
        QTest::mouseClick(dialog.GetOkButton().GetWidget(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_TRUE(script.Surprises().empty());
    EXPECT_EQ(lamp->name.Text().narrow(), "Wash 2");
    EXPECT_EQ(lamp->level.Value(), 51);
    EXPECT_DOUBLE_EQ(lamp->fade.Value(), 4.5);
    EXPECT_EQ(lamp->enabled.Value(), 1);
    EXPECT_EQ(lamp->colour.SelectedIndex(), 1);
    // The lamp's adjusters stay on the lamp's site: the lamp hears every change, in the order made.
    EXPECT_EQ(lamp->reports, (std::vector<DWORD>{Lamp::kNameId, Lamp::kLevelId, Lamp::kLevelId, Lamp::kFadeId,
                                                 Lamp::kEnabledId, Lamp::kColourId}));
    EXPECT_EQ(UndoSteps(), 5);
    // Undone one by one, last edit first.
    const std::vector<std::string> names{"Modify param Colour", "Modify param Enabled",
                                         "Modify param Fade time", "Modify param Level", "Modify param Name"};
    for (const std::string &name : names)
    {
        EXPECT_EQ(UndoName(*history.get()), name);
        ASSERT_EQ(history->Undo(), S_OK) << name;
    }
    EXPECT_EQ(lamp->name.Text().narrow(), "Spot 1");
    EXPECT_EQ(lamp->level.Value(), 50);
    EXPECT_DOUBLE_EQ(lamp->fade.Value(), 2.5);
    EXPECT_EQ(lamp->enabled.Value(), 0);
    EXPECT_EQ(lamp->colour.SelectedIndex(), 0);
}

TEST_F(AdjusterDialogTest, TheDialogIsSizedToItsRowsWithItsButtonsBelowThem)
{
    struct Case
    {
        const char *name;
        bool rows;
    };
    const Case cases[] = {{"five rows", true}, {"no rows", false}};
    for (const Case &c : cases)
    {
        AdjusterDialog dialog(&frame, "Lamp");
        dialog.SetFormMetrics(kFormMetrics);
        if (c.rows)
            AddLampRows(dialog, *lamp.get());
        script.WorkDialog([&](TDialog &) {
            const int width = dialog.GetForm().GetWidth();
            const int height = dialog.GetForm().GetHeight();
            const TRect ok = PlaceInParent(dialog.GetOkButton());
            const TRect cancel = PlaceInParent(dialog.GetCancelButton());
            EXPECT_EQ(dialog.GetClientRect(), TRect(0, 0, width, height + ok.Height() + 10)) << c.name;
            EXPECT_EQ(cancel.left, width - 10 - ok.Width()) << c.name;
            EXPECT_EQ(ok.left, width - 20 - 2 * ok.Width()) << c.name;
            EXPECT_EQ(ok.top, height) << c.name;
            EXPECT_EQ(cancel.top, height) << c.name;
            if (!c.rows)
            {
                EXPECT_EQ(ok.top, 10) << c.name;
            }
            dialog.CmCancel();
        });
        EXPECT_EQ(dialog.Execute(), IDCANCEL) << c.name;
    }
}

TEST_F(AdjusterDialogTest, EditsOfAdjustersMadeForTheDialogCanBeUndoneAfterItHasGone)
{
    auto *count = new ADJ::Int(Adjuster::CountedLifetime, 60, 60);
    COMPtr<IAdjuster> held(count);
    count->SetName("Count");
    count->SetRange(0, 10, 3, "");
    {
        AdjusterDialog dialog(&frame, "Count");
        dialog.SetExecutor(history.get());
        dialog.AddAdjuster(kAdjusterEditKind, "Count", count);
        script.WorkDialog([&](TDialog &) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            ASSERT_TRUE(Focus(dialog.GetForm().GetControl(0)->GetControlWindow()));
            ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type("7"), Press(Qt::Key_Return)}));
        });
        dialog.Execute();
    }
    EXPECT_EQ(count->Value(), 7);
    ASSERT_EQ(history->Undo(), S_OK) << "the step holds the form it was made in";
    EXPECT_EQ(count->Value(), 3);
    history->Clear();
    EXPECT_EQ(count->Site(), nullptr);
}
