// The fixture property sheets over lights of a show: one light's "Fixture Properties" (written on OK,
// without an undo step; its dimmer typed as universe:number or a plain number) and several lights'
// "Multiple Fixture Properties" (fields the lights share, Modify boxes ticked by editing, one undoable
// "Modify fixtures" step).

#include "kscore/dialogs/FixturePropertySheet.h"
#include "kscore/dialogs/MultipleFixtureProperties.h"
#include "kscore/document/objects/Position.h"
#include "kscore/model/Light.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"
#include "tests/kscore/dialogs/FixtureDialogDriving.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace {
namespace LightId = FixturePropertiesId;
namespace ManyId = MultipleFixtureId;

// Builds a fresh show with two positions for each test, then drives the property dialogs over its
// lights. A test adds fixtures, takes their lights from the show, queues the dialog's handling
// with script.WorkDialog and only then calls the Run function, during which the queued lambda
// types and clicks. What was written is read back through the light and fixture interfaces, and
// the first two tests also read the undo history. They clear that history after their own setup,
// so that a step found later comes from the dialog.
class FixturePropertySheetTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        show = std::make_unique<DialogShow>();
        ASSERT_EQ(Show().GetUndoHistory(history.put()), S_OK);
        for (const char *name : {"Truss 1", "Truss 2"})
        {
            COMPtr<Position> position(new Position(ORX::String(name)));
            // Kept in the order they are appended, so that an index into this vector also serves
            // as the expected selection of the Position box: 0 is "Truss 1", 1 is "Truss 2".
            positions.push_back(position);
            ASSERT_EQ(Show().GetPositions()->Append(static_cast<IPosition *>(position.get())), S_OK);
        }
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the history reference is dropped before the
        // show it came from, and the base class goes last.
        history.reset();
        show.reset();
        DialogTest::TearDown();
    }

    // Valid only between SetUp and TearDown, as it dereferences the show without a check.
    KestraneDocument &Show() { return *show->document; }
    // Count fixtures of a type of that many compartments, one after the other.
    void AddFixtures(DWORD count, DWORD compartments = 1)
    {
        // The fixture class is kept in the member vector, so the test holds a reference to it for
        // as long as the fixtures may need it.
        types.push_back(NamedType("Par", "", "", 0, compartments));
        ASSERT_EQ(Show().AddFixtures(static_cast<DWORD>(-1), false, count, types.back().get(),
                                     std::vector<std::pair<double, double>>(count, {0.0, 0.0}),
                                     ORX::String("Par $(1..99)"), 0),
                  S_OK);
    }
    // Gives one entry per compartment, not per fixture, in the order of the show's container: two
    // fixtures of four compartments give eight lights.
    std::vector<COMPtr<IFixtureComp>> Lights()
    {
        std::vector<COMPtr<IFixtureComp>> lights;
        IContainer *all = Show().GetCompartments();
        DWORD count = 0;
        all->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IFixtureComp> light;
            all->GetItemAs(i, IFixtureComp::iid, light.putVoid());
            lights.push_back(light);
        }
        return lights;
    }
    // Returns the fixture a light belongs to. Lights that are compartments of one fixture give the
    // same pointer, which the plan test below uses to tell fixtures apart.
    static COMPtr<IFixture> FixtureOf(IFixtureComp *light)
    {
        COMPtr<IFixture> fixture;
        light->GetFixture(fixture.put());
        return fixture;
    }

    std::unique_ptr<DialogShow> show;
    COMPtr<IUndoHistory> history;
    std::vector<COMPtr<Position>> positions;
    std::vector<COMPtr<FixtureClass>> types;
};

TEST_F(FixturePropertySheetTest, OneLightsSheetWritesOnOkWithoutAnUndoStepAndReadsTheDimmerText)
{
    AddFixtures(1);
    COMPtr<IFixtureComp> light = Lights().at(0);
    // One run of the sheet. A null dimmer leaves the field untouched, whereas "" empties it, which
    // stores -1. A refused case needs a dimmer text, because the expected message is built from
    // it.
    struct Case
    {
        const char *name;
        const char *dimmer; // typed; null leaves the field
        bool invertPan;
        int button;
        bool refused;
        // The zero-based dimmer index, 512 to a universe: "3:7" is 2 * 512 + 6 = 1030. With a
        // universe given, the number may run on, so "1:600" is 599; a plain "600" stops at 511.
        // Eight universes end at index 4095, so "9:1" (4096) and "1:5000" (4999) are refused.
        LONG stored;
        const char *storedName;
    };
    const Case cases[] = {
        {"2:1 shown and kept", nullptr, false, IDOK, false, 512, "Spot"},
        {"5 is dimmer index 4", "5", true, IDOK, false, 4, "Spot"},
        {"3:7", "3:7", false, IDOK, false, 1030, "Spot"},
        {"an empty field leaves it unpatched", "", false, IDOK, false, -1, "Spot"},
        {"a letter is refused", "1a", true, IDOK, true, 512, "Par 1"},
        {"a ninth universe is refused", "9:1", false, IDOK, true, 512, "Par 1"},
        {"1:600 counts on into the second universe", "1:600", false, IDOK, false, 599, "Spot"},
        {"600 is the first universe's last", "600", false, IDOK, false, 511, "Spot"},
        {"past the eight universes is refused", "1:5000", false, IDOK, true, 512, "Par 1"},
        {"cancelled", "7", true, IDCANCEL, false, 512, "Par 1"},
    };
    for (const Case &c : cases)
    {
        // Index 512 is the first dimmer of the second universe, which the sheet must show as
        // "2:1". Dimmer and name are put back for each case because the cases share one light.
        ASSERT_EQ(light->SetDimmer(512), S_OK) << c.name;
        ASSERT_EQ(light->SetName(ORX::String("Par 1")), S_OK) << c.name;
        // Drops any steps left by the setup, so that the CanUndo check at the end of the case
        // speaks for the sheet alone.
        ASSERT_EQ(history->Clear(), S_OK);
        // The script's list of message boxes grows over all the cases, so each case compares
        // against the count it started with.
        const std::size_t boxes = script.MessageBoxes().size();
        // Only queued here; it runs inside RunFixturePropertySheet below, while the case it
        // captures by reference is still alive.
        script.WorkDialog([&c, this](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            EXPECT_EQ(sheet.GetWidget()->windowTitle().toStdString(), "Fixture Properties");
            TPropertyPage &details = PageOf(sheet, 0);
            EXPECT_EQ(details.GetDlgItemText(LightId::Dimmer).narrow(), "2:1") << c.name;
            EXPECT_EQ(details.GetDlgItemText(LightId::LightName).narrow(), "Par 1") << c.name;
            // The name is typed in every case, so a refused or cancelled sheet that wrote any of
            // its fields would show up as "Spot" instead of "Par 1".
            ASSERT_TRUE(TypeInto(details, LightId::LightName, "Spot")) << c.name;
            if (c.dimmer)
            {
                ASSERT_TRUE(TypeInto(details, LightId::Dimmer, c.dimmer)) << c.name;
            }
            if (c.invertPan)
            {
                ASSERT_TRUE(ClickSheetTab(sheet, 1)) << c.name;
                TickBox(PageOf(sheet, 1), LightId::InvertPan);
            }
            // The answer has to be queued before OK is clicked, since the message box comes up
            // during that click.
            if (c.refused)
                script.AnswerMessageBox(IDOK);
            // True for just one case, "5 is dimmer index 4", so the picture is written once.
            if (c.invertPan && c.button == IDOK && !c.refused)
            {
                EXPECT_TRUE(SavePicture(sheet, "fixture-properties.png"));
            }
            ClickButton(sheet, c.button);
            if (c.refused)
            {
                // A refusal leaves the sheet open, so it has to be cancelled here for the modal
                // run to return.
                EXPECT_FALSE(sheet.IsModalEnded()) << c.name;
                ClickButton(sheet, IDCANCEL);
            }
        });
        RunFixturePropertySheet(&owner, light.get());
        EXPECT_TRUE(script.Finished()) << c.name;
        DWORD dimmer = 0;
        light->GetDimmer(&dimmer);
        // The cast turns the unpatched value, all bits set in a DWORD, into the -1 of the table.
        EXPECT_EQ(static_cast<LONG>(dimmer), c.stored) << c.name;
        ORX::String name;
        light->GetName(&name);
        EXPECT_EQ(name.narrow(), c.storedName) << c.name;
        BYTE flags[3] = {};
        light->GetOrientationFlags(flags);
        // The tick is made on the second page, so this also shows that a dimmer refused on the
        // first page keeps the other page from being written.
        EXPECT_EQ(flags[0] != 0, c.invertPan && c.button == IDOK && !c.refused) << c.name;
        ASSERT_EQ(script.MessageBoxes().size(), boxes + (c.refused ? 1 : 0))
            << c.name << ": " << Said(script);
        if (c.refused)
        {
            // Finding the text at position 0 makes this a test of the message's beginning;
            // whatever follows it is left open.
            EXPECT_EQ(script.MessageBoxes().back().text.narrow().rfind(
                          "\"" + std::string(c.dimmer) + "\" is no dimmer.", 0),
                      0u)
                << c.name << ": " << Said(script);
        }
        EXPECT_EQ(history->CanUndo(), S_FALSE) << c.name;
        // The orientation flags are not reset at the top of the loop as the name and dimmer are.
        // Without this, the pan inverted by the second case would fail the third.
        if (auto *own = dynamic_cast<Light *>(light.get()))
            own->SetOrientationFlags(false, false, false);
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

TEST_F(FixturePropertySheetTest, SeveralLightsShowWhatTheyShareAndOkIsOneModifyFixturesStep)
{
    AddFixtures(3);
    const std::vector<COMPtr<IFixtureComp>> lights = Lights();
    ASSERT_EQ(lights.size(), 3u);
    enum Action
    {
        kNothing,
        kTypeGel,
        kTypeGelAndUntick,
        kClickShow,
        kChoosePosition,
    };
    // The vectors groups, shown, gelsAfter and shownAfter hold one entry per light and are indexed
    // by light, hence the check for three lights above. The fields from groupShown to
    // positionShown are what the dialog opens with, ticked is what the action leaves ticked, and
    // the last three are the state after OK.
    struct Case
    {
        const char *name;
        std::vector<const char *> groups;
        std::vector<bool> shown;
        Action action;
        // Empty when the lights' groups differ, as with A, B, A; otherwise the group they share.
        const char *groupShown;
        // Indeterminate when some fixtures are shown and others hidden, as with true, false, true.
        UINT showState;
        int positionShown;
        std::vector<int> ticked;
        std::vector<const char *> gelsAfter;
        std::vector<bool> shownAfter;
        int positionAfter; // every light's
    };
    const Case cases[] = {
        {"groups A and B open empty; nothing ticked",
         {"A", "B", "A"},
         {true, true, true},
         kNothing,
         "",
         BST_CHECKED,
         0,
         {},
         {"R02", "R02", "R02"},
         {true, true, true},
         0},
        {"typing the gel ticks Modify Gel",
         {"A", "A", "A"},
         {true, true, true},
         kTypeGel,
         "A",
         BST_CHECKED,
         0,
         {ManyId::ModifyGel},
         {"L201", "L201", "L201"},
         {true, true, true},
         0},
        {"the tick taken off again leaves the gels",
         {"A", "A", "A"},
         {false, false, false},
         kTypeGelAndUntick,
         "A",
         BST_UNCHECKED,
         0,
         {},
         {"R02", "R02", "R02"},
         {false, false, false},
         0},
        {"one hidden opens mixed; a click ticks Modify Show",
         {"A", "A", "B"},
         {true, false, true},
         kClickShow,
         "",
         BST_INDETERMINATE,
         0,
         {ManyId::ModifyShow},
         {"R02", "R02", "R02"},
         {true, true, true},
         0},
        {"another position chosen",
         {"A", "A", "A"},
         {true, true, true},
         kChoosePosition,
         "A",
         BST_CHECKED,
         0,
         {ManyId::ModifyPosition},
         {"R02", "R02", "R02"},
         {true, true, true},
         1},
    };
    for (const Case &c : cases)
    {
        // Sets every property the checks read, so that no case depends on what the one before it
        // left.
        for (std::size_t i = 0; i < lights.size(); ++i)
        {
            lights[i]->SetGroupName(ORX::String(c.groups[i]));
            lights[i]->SetGelType(ORX::String("R02"));
            FixtureOf(lights[i].get())->SetShownOnPlan(c.shown[i]);
            FixtureOf(lights[i].get())->SetPosition(positions[0].get());
        }
        ASSERT_EQ(history->Clear(), S_OK);
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            EXPECT_EQ(dialog.GetWidget()->windowTitle().toStdString(), "Multiple Fixture Properties");
            EXPECT_EQ(dialog.GetDlgItemText(ManyId::Group).narrow(), c.groupShown) << c.name;
            EXPECT_EQ(dialog.GetDlgItemText(ManyId::Gel).narrow(), "R02") << c.name;
            EXPECT_EQ(dialog.IsDlgButtonChecked(ManyId::ShowOnPlan), c.showState) << c.name;
            EXPECT_EQ(dialog.SendDlgItemMessage(ManyId::Position, CB_GETCURSEL), c.positionShown) << c.name;
            switch (c.action)
            {
            case kTypeGel:
            case kTypeGelAndUntick:
                ASSERT_TRUE(TypeInto(dialog, ManyId::Gel, "L201")) << c.name;
                if (c.action == kTypeGelAndUntick)
                    TickBox(dialog, ManyId::ModifyGel);
                break;
            case kClickShow:
                // One click takes the mixed box to checked, so the hidden second light is shown
                // after OK along with the others.
                TickBox(dialog, ManyId::ShowOnPlan);
                EXPECT_TRUE(SavePicture(dialog, "multiple-fixture-properties.png"));
                break;
            case kChoosePosition:
                ASSERT_TRUE(FocusItem(dialog, ManyId::Position)) << c.name;
                // Moves the selection from the first position to the second, which is the
                // positionAfter of 1 in the table.
                ASSERT_TRUE(Strike({Press(Qt::Key_Down)})) << c.name;
                break;
            case kNothing:
                break;
            }
            // Compares in both directions: a box the action should have ticked must be ticked, and
            // each of the others must not be.
            for (int id : {ManyId::ModifyGroup, ManyId::ModifyGel, ManyId::ModifyTemplate,
                           ManyId::ModifyPosition, ManyId::ModifyShow})
                EXPECT_EQ(dialog.IsDlgButtonChecked(id) == BST_CHECKED,
                          std::find(c.ticked.begin(), c.ticked.end(), id) != c.ticked.end())
                    << c.name << ": box " << id;
            ClickButton(dialog, IDOK);
        });
        InterfaceArray<IFixtureComp> array;
        for (const COMPtr<IFixtureComp> &light : lights)
            array.Add(light.get());
        RunMultipleFixtureProperties(&owner, show->show.get(), array);
        EXPECT_TRUE(script.Finished()) << c.name;
        ORX::String undoName;
        history->GetUndoName(&undoName);
        // Expected in every case, including the one where nothing is ticked: OK records its step
        // even when no light changes.
        EXPECT_EQ(undoName.narrow(), MultipleFixtureProperties::kUndoName) << c.name;
        for (std::size_t i = 0; i < lights.size(); ++i)
        {
            ORX::String gel, group;
            lights[i]->GetGelType(&gel);
            lights[i]->GetGroupName(&group);
            EXPECT_EQ(gel.narrow(), c.gelsAfter[i]) << c.name << ": light " << i;
            // No case edits the group, so each light must keep its own, even where the dialog
            // showed an empty field for differing groups.
            EXPECT_EQ(group.narrow(), c.groups[i]) << c.name << ": light " << i;
            EXPECT_EQ(FixtureOf(lights[i].get())->IsShownOnPlan(), c.shownAfter[i])
                << c.name << ": light " << i;
            COMPtr<IPosition> position;
            FixtureOf(lights[i].get())->GetPosition(position.put());
            // Both sides are compared as IPosition pointers, so this asks for the very position
            // object and not merely one of the same name.
            EXPECT_EQ(position.get(), static_cast<IPosition *>(positions[c.positionAfter].get()))
                << c.name << ": light " << i;
        }
        // One undo puts every light back.
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        // With the history cleared before the dialog, nothing left after one undo means the
        // changes to all three lights were a single step.
        EXPECT_EQ(history->CanUndo(), S_FALSE) << c.name;
        for (std::size_t i = 0; i < lights.size(); ++i)
        {
            ORX::String gel;
            lights[i]->GetGelType(&gel);
            EXPECT_EQ(gel.narrow(), "R02") << c.name << ": undone, light " << i;
            EXPECT_EQ(FixtureOf(lights[i].get())->IsShownOnPlan(), c.shown[i])
                << c.name << ": undone, light " << i;
            COMPtr<IPosition> position;
            FixtureOf(lights[i].get())->GetPosition(position.put());
            EXPECT_EQ(position.get(), static_cast<IPosition *>(positions[0].get())) << c.name << ": undone";
        }
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

TEST_F(FixturePropertySheetTest, ThePlansEditOfTwoFixturesOfFourCompartmentsEditsEightLights)
{
    AddFixtures(2, 4);
    const std::vector<COMPtr<IFixtureComp>> lights = Lights();
    ASSERT_EQ(lights.size(), 8u);
    InterfaceArray<IFixture> fixtures;
    std::vector<COMPtr<IFixture>> held;
    for (const COMPtr<IFixtureComp> &light : lights)
    {
        COMPtr<IFixture> fixture = FixtureOf(light.get());
        // Compares only with the fixture added last, which is enough because the compartments of a
        // fixture follow one another. Lights 0 and 4 each add a fixture and the other six are
        // skipped; the size check below confirms the two.
        if (held.empty() || held.back().get() != fixture.get())
        {
            held.push_back(fixture);
            fixtures.Add(fixture.get());
        }
    }
    ASSERT_EQ(held.size(), 2u);
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        // Typing alone is meant to tick Modify Group, so the box is not clicked here; an unticked
        // box would leave the groups unwritten.
        ASSERT_TRUE(TypeInto(dialog, ManyId::Group, "Stage left"));
        ClickButton(dialog, IDOK);
    });
    // Takes the two fixtures rather than their lights, so the group can reach all eight lights
    // only if every compartment of each fixture is edited.
    RunPlanMultipleFixtureProperties(&owner, show->show.get(), fixtures);
    for (std::size_t i = 0; i < lights.size(); ++i)
    {
        ORX::String group;
        lights[i]->GetGroupName(&group);
        EXPECT_EQ(group.narrow(), "Stage left") << "light " << i;
    }
}

} // namespace
