// A scene cue's "Scene" and "Effects" pages as the user meets them on the X server: the fade buttons set
// the five fades at once and keep the waits, the fade type and the disable-move-while-dark flag take effect
// on OK, the effects list attaches and detaches effects of the show to the cue's scene, and the whole visit
// is one undo step on OK and nothing on Cancel.

#include "kscore/document/cues/CuePropertySheet.h"
#include "kscore/document/cues/grid/SubSceneDataSource.h"
#include "kscore/document/cues/pages/CueSheet.h"
#include "kscore/document/cues/pages/EffectsPropertiesPage.h"
#include "kscore/document/cues/pages/EffectsWindow.h"
#include "kscore/document/cues/pages/SceneCuePropertiesPage.h"
#include "kscore/engine/ILightSource.h"
#include "kscore/engine/Scene.h"
#include "latticor/GridPane.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"
#include "zaf/interfaces/INameableObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace SceneId = ScenePageId;

// Zero-based, and used both as the tab's index and as the index into the sheet's pages, so the two
// orders must agree. The sheet has four pages, which makes the effects page the last.
constexpr int kScenePage = 2;
constexpr int kEffectsPage = 3;

// Holds a show with one scene cue whose times are known, and drives that cue's property sheet. A
// test sets the cue's state directly, passes Open the work to do on a page, and afterwards
// compares the cue and the undo history. The work has to close the sheet itself with OK or Cancel,
// because Open waits until the sheet is gone.
class SceneCuePagesTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        InstallCuePropertySheet();
        // Up 3 s, down 4 s, the up wait 0.5 s, faded by hand; then each other wait a time of its own.
        cue = show.AddScene(1, 3000, 4000, 500, 1);
        ASSERT_TRUE(cue);
        cue->SetTime(SceneCue::kDownWait, 600);
        cue->SetTime(SceneCue::kColourWait, 700);
        cue->SetTime(SceneCue::kBeamWait, 800);
        cue->SetTime(SceneCue::kFocusWait, 900);
        // Kept so that the fade test can put the same times back before each case, whatever the
        // case before it left behind.
        opening = cue->GetAllTimes();
        ASSERT_EQ(show.document->GetUndoHistory(history.put()), S_OK);
        // Emptied after the cue is set up, so that a step found later comes from the test and not
        // from building the show.
        history->Clear();
    }
    // The opener is set through free functions and not held by the fixture, so it is replaced with
    // an empty one here; otherwise it would still be in place for later tests.
    void TearDown() override { SetCuePropertySheetOpener({}); }

    // Opens the cue's sheet as the cue list does, on the page; the work runs while it is shown.
    void Open(int page, std::function<void(KSPropertySheet &sheet, TDialog &page)> work)
    {
        // The work is only registered here and runs inside the ShowProperties call below. That
        // call returns after the sheet has closed, so the reference to work stays valid for as
        // long as it is needed.
        script.WorkDialog([&work, page](TDialog &dialog) {
            auto &sheet = dynamic_cast<KSPropertySheet &>(dialog);
            ASSERT_TRUE(ShowAndActivate(sheet));
            // Guards the indexing below: with four pages, both page constants are within range.
            ASSERT_EQ(sheet.GetPages().size(), 4u);
            ClickTab(sheet, page);
            work(sheet, *sheet.GetPages()[static_cast<std::size_t>(page)]);
        });
        EXPECT_EQ(static_cast<ICue *>(cue.get())->ShowProperties(owner.GetHandle(), show.show.get()), S_OK);
        EXPECT_TRUE(script.Surprises().empty()) << Said(script);
    }
    static void ClickTab(KSPropertySheet &sheet, int index)
    {
        auto *bar = sheet.GetWidget()->findChild<QTabBar *>();
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        // Confirms that the tab's position in the bar is also the page's index in the sheet, which
        // Open relies on when it picks the page to pass on.
        ASSERT_EQ(sheet.GetCurrentPage(), index);
    }
    // The id must belong to a combo box or a line edit. The combo box is tried first and answers
    // its current text; anything else is read as a line edit.
    static std::string Text(TDialog &page, int id)
    {
        QWidget *item = page.GetDlgItemWidget(id);
        if (auto *combo = qobject_cast<QComboBox *>(item))
            return combo->currentText().toStdString();
        return qobject_cast<QLineEdit *>(item)->text().toStdString();
    }
    // What the page's ten time fields show, fades first.
    static std::vector<std::string> Fields(TDialog &page)
    {
        // Up, down, beam, focus, colour, first the fades and then the waits in the same order.
        // Times() and the tables in the fade test use this order too, so a change here has to be
        // made in all of them.
        std::vector<std::string> texts;
        for (int id :
             {SceneId::UpFade, SceneId::DownFade, SceneId::BeamFade, SceneId::FocusFade, SceneId::ColourFade,
              SceneId::UpWait, SceneId::DownWait, SceneId::BeamWait, SceneId::FocusWait, SceneId::ColourWait})
            texts.push_back(Text(page, id));
        return texts;
    }
    // The cue's times in the order of the page's fields.
    std::vector<LONG> Times()
    {
        // The cue's own array is indexed by SceneCue::Time, whose order need not be that of the
        // page, so each value is fetched by its name.
        const SceneCue::Times all = cue->GetAllTimes();
        std::vector<LONG> times;
        for (SceneCue::Time time :
             {SceneCue::kUpTime, SceneCue::kDownTime, SceneCue::kBeamTime, SceneCue::kFocusTime,
              SceneCue::kColourTime, SceneCue::kUpWait, SceneCue::kDownWait, SceneCue::kBeamWait,
              SceneCue::kFocusWait, SceneCue::kColourWait})
            times.push_back(all[time]);
        return times;
    }
    // Empty when there is nothing to undo or the name cannot be had, so a comparison with an
    // expected name fails in both cases.
    std::string UndoName()
    {
        ORX::String name;
        return history->CanUndo() == S_OK && history->GetUndoName(&name) == S_OK ? name.narrow()
                                                                                 : std::string();
    }
    // Counts by undoing down to the bottom and then redoing as many times, which leaves the
    // history and the cue where they were. With one step on it, that is one Undo, a count of 1 and
    // one Redo. Callers can therefore go on to test Undo itself from the finished state.
    int UndoSteps()
    {
        int count = 0;
        while (history->CanUndo() == S_OK)
        {
            history->Undo();
            ++count;
        }
        for (int i = 0; i < count; ++i)
            history->Redo();
        return count;
    }

    // Declared first and so destroyed last: the references to the cue, the history and, in the
    // derived fixture, the scene are released while the show still exists.
    DialogShow show;
    COMPtr<SceneCue> cue;
    SceneCue::Times opening{};
    COMPtr<IUndoHistory> history;
};

// A fade button changes the cue itself straight away, while the sheet is still open. OK therefore
// has to turn a change already made into one undo step, and Cancel has to take it back without
// leaving a step.
TEST_F(SceneCuePagesTest, TheFadeButtonsSetTheFiveFadesAtOnceAndKeepTheWaits)
{
    // The waits from SetUp in the page's order, with colour last. That is why 700 follows 900.
    const std::vector<LONG> waits = {500, 600, 800, 900, 700};
    struct Case
    {
        const char *name;
        int button;
        // In milliseconds, and expected in all five fades alike.
        LONG fade;
        int closeWith;
    };
    const Case cases[] = {
        {"Snap", SceneId::Snap, 0, IDOK},
        {"1s", SceneId::OneSecond, 1000, IDOK},
        {"2s", SceneId::TwoSeconds, 2000, IDOK},
        {"5s", SceneId::FiveSeconds, 5000, IDOK},
        {"5s cancelled", SceneId::FiveSeconds, 5000, IDCANCEL},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        // Comes after the history is cleared, so the test also depends on SetAllTimes adding no
        // undo step of its own; the cancelled case would otherwise find one.
        cue->SetAllTimes(opening);
        const std::vector<LONG> before = Times();
        // Five equal fades followed by the five untouched waits. For "2s" that is 2000 five times,
        // then 500, 600, 800, 900, 700.
        std::vector<LONG> expected(5, c.fade);
        expected.insert(expected.end(), waits.begin(), waits.end());
        Open(kScenePage, [&](KSPropertySheet &sheet, TDialog &page) {
            ClickButton(page, c.button);
            // Read before OK or Cancel is clicked, which shows that the button acts on the cue and
            // not just on the fields.
            EXPECT_EQ(Times(), expected) << c.name;
            // The fields show the cue's times at once, before OK.
            const std::vector<std::string> fields = Fields(page);
            for (std::size_t n = 0; n < 10; ++n)
            {
                const SceneCue::Time times[] = {
                    SceneCue::kUpTime,     SceneCue::kDownTime,  SceneCue::kBeamTime, SceneCue::kFocusTime,
                    SceneCue::kColourTime, SceneCue::kUpWait,    SceneCue::kDownWait, SceneCue::kBeamWait,
                    SceneCue::kFocusWait,  SceneCue::kColourWait};
                // The expected text comes from the cue's own time adjuster, so this checks that
                // the field agrees with the cue without fixing how a time is written.
                EXPECT_EQ(fields[n], cue->TimeAdjusterOf(times[n]).Text().narrow())
                    << c.name << ", field " << n;
            }
            if (c.fade == 2000)
            {
                EXPECT_TRUE(SavePicture(sheet, "scene-cue-page.png"));
            }
            ClickButton(sheet, c.closeWith);
        });
        // Here the times were already changed when Cancel was clicked, so equality with before
        // means they were restored. The undo checks further down do not apply.
        if (c.closeWith == IDCANCEL)
        {
            EXPECT_EQ(Times(), before) << c.name;
            EXPECT_NE(history->CanUndo(), S_OK) << c.name;
            continue;
        }
        EXPECT_EQ(Times(), expected) << c.name;
        EXPECT_EQ(UndoName(), "Modify cue properties") << c.name;
        EXPECT_EQ(UndoSteps(), 1) << c.name;
        // UndoSteps has put everything back as it was after OK, so this Undo starts from the
        // changed times. One Undo must bring back all five fades together.
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(Times(), before) << c.name << ", undone";
        ASSERT_EQ(history->Redo(), S_OK) << c.name;
        EXPECT_EQ(Times(), expected) << c.name << ", redone";
    }
}

// Checks both settings after each close, not just the one the case touched, so a change to one
// that disturbs the other is noticed. Undo must likewise restore the pair.
TEST_F(SceneCuePagesTest, TheFadeTypeAndTheDarkMoveFlagTakeEffectOnOkAndUndoTogether)
{
    struct Case
    {
        const char *name;
        bool manualBefore, darkBefore;
        // The fade type list's entry chosen with the keys (-1: left), the check box clicked.
        int fadeType;
        bool clickDark;
        int closeWith;
        bool manualAfter, darkAfter;
    };
    // A case that picks a fade type starts from the opposite type, so a single arrow key is enough
    // to reach the new entry. The last case changes both settings and cancels, and both must keep
    // their old values.
    const Case cases[] = {
        {"auto chosen", true, false, SceneCuePropertiesPage::kAutoFade, false, IDOK, false, false},
        {"manual chosen", false, false, SceneCuePropertiesPage::kManualFade, false, IDOK, true, false},
        {"dark move ticked", true, false, -1, true, IDOK, true, true},
        {"dark move cleared", false, true, -1, true, IDOK, false, false},
        {"both, cancelled", true, false, SceneCuePropertiesPage::kAutoFade, true, IDCANCEL, true, false},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        // Set directly on the cue before the sheet opens, since the page is expected to show these
        // values on opening.
        cue->SetManualFade(c.manualBefore);
        cue->SetDisableMoveWhileDark(c.darkBefore);
        Open(kScenePage, [&c](KSPropertySheet &sheet, TDialog &page) {
            EXPECT_EQ(Text(page, SceneId::FadeType), c.manualBefore ? "Manual Fade" : "Auto Fade") << c.name;
            auto *dark = qobject_cast<QCheckBox *>(page.GetDlgItemWidget(SceneId::DisableMoveWhileDark));
            EXPECT_EQ(dark->isChecked(), c.darkBefore) << c.name;
            if (c.fadeType >= 0)
            {
                // The key press goes to the item with the keyboard focus, so the list must have it
                // first.
                ASSERT_TRUE(FocusItem(page, SceneId::FadeType));
                // Up leads to entry 0 and Down to the other one; the index check that follows
                // confirms where the key landed.
                ASSERT_TRUE(Strike({Press(c.fadeType == 0 ? Qt::Key_Up : Qt::Key_Down)}));
                EXPECT_EQ(qobject_cast<QComboBox *>(page.GetDlgItemWidget(SceneId::FadeType))->currentIndex(),
                          c.fadeType);
            }
            if (c.clickDark)
                QTest::mouseClick(dark, Qt::LeftButton, {}, dark->rect().center());
            ClickButton(sheet, c.closeWith);
        });
        EXPECT_EQ(cue->IsManualFade(), c.manualAfter) << c.name;
        EXPECT_EQ(cue->GetDisableMoveWhileDark(), c.darkAfter) << c.name;
        // The getter and the flag word must tell the same story. Comparing the masked value with 1
        // also fixes the flag as the lowest bit.
        EXPECT_EQ(cue->GetFlags() & SceneCue::kFlagDisableMoveWhileDark, c.darkAfter ? 1u : 0u) << c.name;
        if (c.closeWith == IDCANCEL)
        {
            EXPECT_NE(history->CanUndo(), S_OK) << c.name;
            continue;
        }
        EXPECT_EQ(UndoSteps(), 1) << c.name;
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(cue->IsManualFade(), c.manualBefore) << c.name << ", undone";
        EXPECT_EQ(cue->GetDisableMoveWhileDark(), c.darkBefore) << c.name << ", undone";
    }
}

// Adds two named effects to the show and keeps hold of the cue's scene, so that a test can attach
// effects directly and see which are attached. The index of an effect in the show's list is also
// its row on the page.
class SceneCueEffectsPageTest : public SceneCuePagesTest
{
protected:
    void SetUp() override
    {
        SceneCuePagesTest::SetUp();
        for (const char *name : {"Chase", "Flicker"})
        {
            const COMPtr<IUnknown> effect(
                static_cast<IScene *>(CreateSceneEffect(show.document->GetChannelMap(), nullptr)));
            ASSERT_EQ(show.show->AddEffect(effect.get()), S_OK);
            ORX::String text(name);
            QueryAs<INameableObject>(effect.get())->SetName(&text);
        }
        ASSERT_EQ(cue->GetScene(scene.put()), S_OK);
        // The same scene seen through the interface that holds child light sources; attaching an
        // effect to the cue means making it a child here.
        composite = QueryAs<ICompositeLightSource>(scene.get());
        history->Clear();
    }
    // One entry for each effect of the show, in the show's order, so the length also tells how
    // many effects there are. An effect counts as attached when the scene answers S_OK and the
    // held value is not zero.
    std::vector<bool> Attached()
    {
        std::vector<bool> attached;
        DWORD count = 0;
        // Starts at 0, so a call that sets no count yields an empty list.
        show.Effects()->GetCount(&count);
        for (DWORD n = 0; n < count; ++n)
        {
            COMPtr<ILightSource> effect;
            show.Effects()->GetItemAs(n, ILightSource::iid, effect.putVoid());
            WORD held = 0;
            attached.push_back(composite->HasChild(effect.get(), &held) == S_OK && held);
        }
        return attached;
    }
    // Clicks the middle of the row's enabled cell. The click toggles: it attaches an effect that
    // is detached and detaches one that is attached.
    static void ClickShow(EffectsWindow &list, int row)
    {
        NKGrid::GridPane &pane = *list.GetPane();
        // The column is looked up by its id, so the click does not depend on where the column
        // stands in the grid.
        const TRect cell = pane.CellRect(pane.GetColumnIndexFromId(SubSceneDataSource::kEnabledColumn), row);
        QTest::mouseClick(pane.GetWidget(), Qt::LeftButton, {},
                          QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    }

    COMPtr<IScene> scene;
    COMPtr<ICompositeLightSource> composite;
};

// Covers clicks in the list and a sub-scene made from its menu. OK must gather everything done
// during the visit into one step, and Cancel must undo the attachments and remove the new
// sub-scene.
TEST_F(SceneCueEffectsPageTest, EffectsAttachedOrDetachedOnThePageAreOneUndoStepOnOkAndNothingOnCancel)
{
    struct Case
    {
        const char *name;
        std::vector<bool> before;
        std::vector<int> clicked;
        // A new sub-scene made through the list's menu as well.
        bool makeOne;
        int closeWith;
        // Has a third entry where a new sub-scene was made and kept.
        std::vector<bool> after;
    };
    // In "a new one attached" the click attaches the existing second effect; the new sub-scene
    // joins the show's list unattached, hence {false, true, false}. When cancelled, the result has
    // two entries again, so the new sub-scene must be gone from the show as well.
    const Case cases[] = {
        {"two attached", {false, false}, {0, 1}, false, IDOK, {true, true}},
        {"one detached, one attached", {true, false}, {0, 1}, false, IDOK, {false, true}},
        {"attached and cancelled", {false, false}, {0, 1}, false, IDCANCEL, {false, false}},
        {"a new one attached", {false, false}, {1}, true, IDOK, {false, true, false}},
        {"a new one cancelled", {true, false}, {0}, true, IDCANCEL, {true, false}},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        // The fourth case ends with a redo and so leaves three effects; the fifth must start with
        // two. Deleting from the end keeps the first two at their indexes.
        while (true)
        {
            DWORD count = 0;
            show.Effects()->GetCount(&count);
            if (count <= 2)
                break;
            show.Effects()->Delete(count - 1);
        }
        // Both effects are set explicitly, because the case before leaves its own result behind:
        // the first ends with both attached, while the second needs just the first one.
        for (std::size_t n = 0; n < c.before.size(); ++n)
        {
            COMPtr<ILightSource> effect;
            show.Effects()->GetItemAs(static_cast<DWORD>(n), ILightSource::iid, effect.putVoid());
            if (c.before[n])
                composite->AddChild(effect.get(), 255);
            else
                composite->RemoveChild(effect.get());
        }
        Open(kEffectsPage, [&](KSPropertySheet &sheet, TDialog &page) {
            auto &effectsPage = dynamic_cast<EffectsPropertiesPage &>(page);
            auto &list = dynamic_cast<EffectsWindow &>(*effectsPage.GetEffectsList()->GetWindow());
            EXPECT_TRUE(list.GetWidget()->isVisible()) << c.name;
            // Both rectangles are relative to the widget's parent, so they match when the list
            // fills exactly the area the page's layout reserves for it.
            EXPECT_EQ(list.GetWidget()->geometry(), page.GetDlgItemWidget(EffectsPageId::List)->geometry())
                << c.name << ": the list lies over its place";
            for (int row : c.clicked)
                ClickShow(list, row);
            if (c.makeOne)
            {
                // Given before the right click, because the menu opens while that click is being
                // handled and the choice must be waiting for it.
                script.ChooseMenuItem(EffectsWindow::kNewSubScene);
                QWidget *pane = list.GetPane()->GetWidget();
                // Sent to the top-level window, so that Qt passes it on to the pane along its
                // usual route and raises the context-menu event too; a click sent to a widget
                // delivers mouse events alone. The point is therefore mapped to window
                // coordinates. In a pane of 200 by 100 it is (100, 96), close to the bottom edge.
                QTest::mouseClick(pane->window()->windowHandle(), Qt::RightButton, {},
                                  pane->mapTo(pane->window(), QPoint(pane->width() / 2, pane->height() - 4)));
            }
            // Made a std::string because comparing two character pointers would compare addresses
            // and not the text.
            if (c.name == std::string("two attached"))
            {
                EXPECT_TRUE(SavePicture(sheet, "scene-cue-effects-page.png"));
            }
            ClickButton(sheet, c.closeWith);
        });
        EXPECT_EQ(Attached(), c.after) << c.name;
        if (c.closeWith == IDCANCEL)
        {
            EXPECT_NE(history->CanUndo(), S_OK) << c.name;
            continue;
        }
        EXPECT_EQ(UndoName(), "Modify cue properties") << c.name;
        EXPECT_EQ(UndoSteps(), 1) << c.name;
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        // For the case with a new sub-scene, before has two entries, so this also requires Undo to
        // take the sub-scene out of the show. The Redo below must bring it back as the third
        // entry.
        EXPECT_EQ(Attached(), c.before) << c.name << ", undone";
        ASSERT_EQ(history->Redo(), S_OK) << c.name;
        EXPECT_EQ(Attached(), c.after) << c.name << ", redone";
    }
}

} // namespace
