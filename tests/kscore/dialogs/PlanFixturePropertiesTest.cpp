// The lighting plan's Fixture Properties sheet over a show made as the program makes it, typed into and
// clicked as a user does: a page "Drawing" and one "C." page per compartment; the symbol's place shown from
// the plan's reference point and moved by typing; the compartment's texts written; OK one undoable "Modify
// fixture properties" step that Undo takes back whole, also when nothing was touched. The picture lands in
// build/artifacts/ (plan-fixture-properties.png).

#include "kscore/dialogs/PlanFixtureProperties.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/plan/LightItems.h"
#include "kscore/plan/model/DrawingItem.h"
#include "platform/owl/TPropertySheet.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"

#include <QTabBar>
#include <QTest>

#include <memory>

namespace {

// Drives the Fixture Properties sheet over one fixture on a plan and checks the plan, the
// compartment names and the undo history afterwards. SetUp builds a show, adds the fixture at (5,
// 7) and empties the history, so what the sheet does is the first step in it. Each row queues the
// user's steps, runs the sheet, compares the results and then undoes the step. That undo also
// resets the fixture for the next row, so the rows share one show and depend on it succeeding.
class PlanFixturePropertiesTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        InstallLightItems();
        show = std::make_unique<DialogShow>();
        ASSERT_EQ(Show().GetUndoHistory(history.put()), S_OK);
        ASSERT_EQ(Show().AddFixtures(0, false, 1, type.get(), {{5.0, 7.0}}, ORX::String("Front"), 0), S_OK);
        COMPtr<IFixture> added;
        Show().GetFixtures()->GetItemAs(0, IFixture::iid, added.putVoid());
        fixture = added;
        ASSERT_TRUE(fixture);
        // Adding the fixture is an edit of the show too; clearing here keeps it from being taken
        // for a step of the sheet.
        history->Clear();
    }
    void TearDown() override
    {
        // The history and the fixture came from the show's document, so these references are let
        // go before the show itself is destroyed.
        history.reset();
        fixture.reset();
        show.reset();
    }
    KestraneDocument &Show() { return *show->document; }
    // The position is in plan coordinates, not measured from the reference point that the sheet's
    // fields use.
    Point Where() { return AsDrawingItem(fixture->GetDrawingItem())->Position(); }
    std::string LightName(DWORD index)
    {
        COMPtr<IFixtureComp> light;
        fixture->GetCompartment(index, light.put());
        ORX::String name;
        light->GetName(&name);
        return name.narrow();
    }
    std::string UndoName()
    {
        ORX::String name;
        history->GetUndoName(&name);
        return name.narrow();
    }

    std::unique_ptr<DialogShow> show;
    COMPtr<IUndoHistory> history;
    // The 3 gives the fixture three compartments, which is why the sheet is expected to have three
    // "C." pages after "Drawing".
    COMPtr<FixtureClass> type{new FixtureClass(0, 3)};
    COMPtr<IFixture> fixture;
};

TEST_F(PlanFixturePropertiesTest, TypedPlaceAndTextsAreOneUndoableStep)
{
    struct Case
    {
        const char *name;
        // Null leaves the X field alone, and a null lightName does the same for the compartment
        // page; an empty text would be typed instead.
        const char *x;
        const char *lightName;
        Point after;
        std::string nameAfter;
    };
    const Case cases[] = {
        {"X 0 from the reference point (2, 3)", "0", nullptr, {2.0, 7.0}, "Front"},
        {"the first compartment renamed", nullptr, "Stage left", {5.0, 7.0}, "Stage left"},
        {"OK without touching anything", nullptr, nullptr, {5.0, 7.0}, "Front"},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        std::vector<std::string> titles;
        std::string shownX;
        std::string shownY;
        // Capturing by reference works because the steps run inside RunPlanFixtureProperties,
        // while this row's variables are still alive.
        script.WorkDialog([&](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            auto &sheet = static_cast<TPropertySheet &>(dialog);
            for (TPropertyPage *page : sheet.GetPages())
                titles.push_back(page->GetTitle().narrow());
            TPropertyPage &drawing = *sheet.GetPages().at(0);
            // Read before anything is typed, so every row sees the starting place: 5 - 2 = 3 for X
            // and 7 - 3 = 4 for Y.
            shownX = drawing.GetDlgItemText(PlanFixturePageId::X).narrow();
            shownY = drawing.GetDlgItemText(PlanFixturePageId::Y).narrow();
            if (c.x)
            {
                EXPECT_TRUE(TypeInto(drawing, PlanFixturePageId::X, c.x)) << c.name;
                EXPECT_TRUE(LeaveField()) << c.name;
            }
            if (c.lightName)
            {
                auto *bar = sheet.GetWidget()->findChild<QTabBar *>();
                ASSERT_TRUE(bar);
                // Tab 0 is "Drawing", so tab 1 is the first compartment, the one LightName(0)
                // reads back. The steps wait for its page to be visible before typing into it.
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
                TPropertyPage &first = *sheet.GetPages().at(1);
                ASSERT_TRUE(RunUntil([&] { return first.GetWidget()->isVisible(); }));
                EXPECT_TRUE(TypeInto(first, PlanFixturePageId::Name, c.lightName)) << c.name;
                EXPECT_TRUE(LeaveField()) << c.name;
                EXPECT_TRUE(SavePicture(sheet, "plan-fixture-properties.png"));
            }
            ClickButton(sheet, IDOK);
        });
        RunPlanFixtureProperties(fixture.get(), &owner, {2.0, 3.0}, &Show());
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
        EXPECT_EQ(titles, (std::vector<std::string>{"Drawing", "C.", "C.", "C."})) << c.name;
        // Only the first character is compared, which leaves open how many decimals or what unit
        // the field shows after it.
        EXPECT_EQ(shownX.substr(0, 1), "3") << c.name << ": " << shownX;
        EXPECT_EQ(shownY.substr(0, 1), "4") << c.name << ": " << shownY;
        // A typed X of 0 from the reference point (2, 3) lands at 2 + 0 = 2 on the plan, while Y,
        // which was not typed, stays 7.
        EXPECT_NEAR(Where().x, c.after.x, 1e-9) << c.name;
        EXPECT_NEAR(Where().y, c.after.y, 1e-9) << c.name;
        EXPECT_EQ(LightName(0), c.nameAfter) << c.name;
        EXPECT_EQ(UndoName(), "Modify fixture properties") << c.name;
        // One Undo has to bring back both the place and the name, whichever of them the row
        // changed. It asserts, since the next row starts from X 5 and the name "Front".
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_NEAR(Where().x, 5.0, 1e-9) << c.name;
        EXPECT_EQ(LightName(0), "Front") << c.name;
    }
}

} // namespace
