// Objects leaving the show in the running program, on the X server of the test run, driven with xdotool as a
// user drives it. The cue the Explorer tab's pane shows goes (Edit, Undo of its recording; Delete in the cue
// list's row menu): the pane shows what the tree selects in its place, so a level typed there reaches that
// cue and never the one gone, and Redo still brings the cue back whole; the Preview tab's preview follows its
// cue list the same way. A sequence whose adding Ctrl+Z undoes takes its Sequence Properties window along,
// and the window is out of sight while another show is in front. The undo of a sequence step's adding takes
// out that step, not the one at its old place, after Delete Step or the Up button changed the steps at once.
// What each step leaves is read from the show file that File, Save writes. Pictures:
// build/artifacts/removed-objects-*.png.

#include "tests/kscore/document/class/TwoShowsOnScreen.h"

#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/engine/IScene.h"
#include "kscore/engine/ISequence.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/ISceneCue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace removed_objects {
using namespace std::chrono_literals;
using namespace program_driver;

// A cue's number text and the levels of its channels in percent.
using CueLevels = std::map<std::string, std::vector<int>>;

class RemovedObjectsEndToEnd : public TwoShowsOnScreen
{
protected:
    static constexpr int kDimmers = 4;
    // Places in the show's window filling a 1280 x 900 frame, from the main window's top left corner: the
    // tabs of the Design View, the Preview and the Explorer, a point of the explorer's tree below its folders
    // and the sequence view's "Props" button; the first channel's tile in the scene view of the Explorer
    // tab's pane and in the Preview tab's preview; the cue list's first row (its label) in the Preview tab
    // and the rows' step.
    static constexpr QPoint kDesignTab{40, 54};
    static constexpr QPoint kPreviewTab{120, 54};
    static constexpr QPoint kExplorerTab{390, 54};
    static constexpr QPoint kExplorerTree{60, 400};
    static constexpr QPoint kPropsButton{542, 75};
    static constexpr QPoint kPaneTile{403, 111};
    static constexpr QPoint kPreviewTile{143, 359};
    static constexpr QPoint kFirstCueRow{130, 94};
    static constexpr int kCueRowStep = 19;
    // The sequence view's Up button and its steps grid: the first step's row label, and the rows' step.
    static constexpr QPoint kUpButton{274, 75};
    static constexpr QPoint kFirstStepRow{300, 117};
    static constexpr int kStepRowStep = 19;
    // From one channel's tile to the next one's.
    static constexpr int kTileStep = 40;
    // The explorer's folders from the top.
    static constexpr int kCuesFolder = 0;
    static constexpr int kEffectsFolder = 4;

    // A show of four patched dimmers and the cues, each with its number (in hundredths) and its dimmers'
    // levels.
    void writeCues(const std::string &path, const std::vector<std::pair<LONG, std::vector<BYTE>>> &cues)
    {
        COMPtr<SceneCueClass> cueClass(new SceneCueClass);
        writeShow(path, kDimmers, true, {}, [&](KestraneDocument &show) {
            for (const auto &[number, levels] : cues)
            {
                COMPtr<ICue> made;
                ASSERT_EQ(cueClass->CreateCue(static_cast<IKestraneDocument *>(&show), made.put()), S_OK);
                auto *cue = static_cast<SceneCue *>(made.get());
                cue->Information()->SetNumber(number);
                cue->SetManualFade(false);
                cue->SetTimes(0, 0);
                COMPtr<IScene> scene;
                cue->GetScene(scene.put());
                ASSERT_TRUE(scene);
                for (DWORD k = 0; k < levels.size(); ++k)
                    scene->SetLevelByIndex(k, levels[k]);
                ASSERT_EQ(show.ExecuteAction(
                              show.CueManagerReference().MakeInsertCueByNumberAction(made.get()).get()),
                          S_OK);
            }
        });
    }
    // The cues of the show file and their dimmers' levels in percent.
    CueLevels cueLevels(const std::string &path)
    {
        CueLevels found;
        readShow(path, [&](KestraneDocument &show) {
            COMPtr<IContainer> cues;
            show.GetCueManager()->GetCues(cues.put());
            DWORD count = 0;
            cues->GetCount(&count);
            for (DWORD i = 0; i < count; ++i)
            {
                COMPtr<ICueInformation> information;
                COMPtr<ISceneCue> cue;
                cues->GetItemAs(i, ICueInformation::iid, information.putVoid());
                cues->GetItemAs(i, ISceneCue::iid, cue.putVoid());
                COMPtr<IScene> scene;
                if (!information || !cue || FAILED(cue->GetScene(scene.put())) || !scene)
                    continue;
                ORX::String number;
                information->GetNumberText(&number);
                std::vector<int> levels;
                for (DWORD k = 0; k < kDimmers; ++k)
                {
                    BYTE level = 0;
                    scene->GetLevelByIndex(k, &level);
                    levels.push_back(static_cast<int>(std::lround(level * 100.0 / 255.0)));
                }
                found[number.narrow()] = levels;
            }
        });
        return found;
    }
    // File, Save (Ctrl+S) and the cues the file then holds; none when the file was not written.
    CueLevels saved(const std::string &path, const std::string &pictureName)
    {
        picture(pictureName);
        return saveFront(path) ? cueLevels(path) : CueLevels{};
    }
    // The names of the effects of the show file.
    std::vector<std::string> effectsIn(const std::string &path)
    {
        std::vector<std::string> names;
        readShow(path, [&](KestraneDocument &show) {
            IContainer *effects = show.GetEffects();
            DWORD count = 0;
            effects->GetCount(&count);
            for (DWORD i = 0; i < count; ++i)
            {
                COMPtr<INameableObject> effect;
                effects->GetItemAs(i, INameableObject::iid, effect.putVoid());
                const IAutoORXString *name = effect ? effect->GetName() : nullptr;
                names.push_back(name ? name->narrow() : "(none)");
            }
        });
        return names;
    }

    // A show whose only effect is the sequence "Chase" of the steps (each with a look of its own: the
    // dimmer of its place at the level).
    void writeSequence(const std::string &path, const std::vector<std::pair<std::string, BYTE>> &steps)
    {
        writeShow(path, kDimmers, true, {}, [&](KestraneDocument &show) {
            LightingEngine &engine = *show.GetLightingEngine();
            COMPtr<ISequence> chase = engine.Containers().NewSequence(ORX::String("Chase"));
            ASSERT_TRUE(chase);
            for (DWORD k = 0; k < steps.size(); ++k)
            {
                COMPtr<IScene> look = engine.Edits().NewScene();
                look->SetLevelByIndex(k, steps[k].second);
                ASSERT_EQ(chase->AddStep(-1, ORX::String(steps[k].first.c_str()), 100, 500, 500,
                                         QueryAs<ILightSource>(look.get()).get()),
                          S_OK);
            }
            engine.Containers().Append(EngineContainers::kEffects, chase.get());
        });
    }
    // The steps of the show file's first effect: each step's name and the highest level of its look.
    std::vector<std::pair<std::string, int>> stepsIn(const std::string &path)
    {
        std::vector<std::pair<std::string, int>> found;
        readShow(path, [&](KestraneDocument &show) {
            COMPtr<ISequence> sequence;
            show.GetEffects()->GetItemAs(0, ISequence::iid, sequence.putVoid());
            COMPtr<IContainer> steps;
            if (!sequence || FAILED(sequence->GetSteps(steps.put())) || !steps)
                return;
            DWORD count = 0;
            steps->GetCount(&count);
            for (DWORD i = 0; i < count; ++i)
            {
                COMPtr<ISequenceStep> step;
                steps->GetItemAs(i, ISequenceStep::iid, step.putVoid());
                ORX::String name;
                if (step)
                    step->GetName(&name);
                COMPtr<IScene> look = QueryAs<IScene>(step ? step->GetLightSource() : nullptr);
                int highest = 0;
                for (DWORD k = 0; look && k < kDimmers; ++k)
                {
                    BYTE level = 0;
                    look->GetLevelByIndex(k, &level);
                    highest = std::max<int>(highest, level);
                }
                found.emplace_back(name.narrow(), highest);
            }
        });
        return found;
    }
    // File, Save (Ctrl+S) and the steps the file then holds; none when the file was not written.
    std::vector<std::pair<std::string, int>> stepsFrom(const std::string &path)
    {
        return saveFront(path) ? stepsIn(path) : std::vector<std::pair<std::string, int>>{};
    }
    // The steps grid's row (from 0) chosen in its row menu by its key: "i" Insert Step, "d" Delete Step.
    bool stepMenu(int row, const std::string &entry)
    {
        const QPoint place = kFirstStepRow + QPoint(70, row * kStepRowStep);
        windowsBeforeMenu = visibleWindows();
        return rightClick(place.x(), place.y()) &&
               within(10s, [&] { return visibleWindows() > windowsBeforeMenu; }) &&
               chooseUntilMenusGone(entry);
    }

    // The Explorer tab shown, its tree given the keyboard.
    bool openExplorer()
    {
        return click(kExplorerTab.x(), kExplorerTab.y()) && click(kExplorerTree.x(), kExplorerTree.y()) &&
               frameKey("Home");
    }
    // The item of the folder (counted from the top) at that place, selected from the top with keys.
    bool selectNode(int folder, int item)
    {
        std::string keys = "Home";
        for (int i = 0; i < folder; ++i)
            keys += " Down";
        keys += " Right";
        for (int i = 0; i <= item; ++i)
            keys += " Down";
        return frameKey(keys);
    }
    // The channel's tile of a scene shown from the first tile's place clicked, and a level typed: a digit (7
    // is 70 %).
    bool typeLevel(QPoint firstTile, const std::string &digit)
    {
        releaseModifiers();
        return click(firstTile.x(), firstTile.y()) && key(digit) && settle();
    }
};

// The cue the pane shows, its recording undone from the Edit menu: the pane shows the cue the tree selects in
// its place, Redo brings the cue back as it was recorded, and a level typed into the pane afterwards changes
// the cue shown, not the one brought back.
TEST_F(RemovedObjectsEndToEnd, TheExplorersPaneLeavesACueWhoseRecordingIsUndoneAndRedoBringsItBack)
{
    const std::string path = shows.file("recorded.ksshow");
    writeCues(path, {{100, {77, 77, 77, 77}}, {200, {128, 128, 128, 128}}});
    start({path});
    ASSERT_TRUE(enlargeShow());
    // Q3: every dimmer at 70 %.
    ASSERT_TRUE(selectChannels(1, kDimmers, kDimmers));
    ASSERT_TRUE(key("7"));
    // A level typed fades in over a second, and Record takes the stage: it is taken once the stage is there.
    const std::vector<BYTE> seventy(kDimmers, 179);
    ASSERT_EQ(awaitDmx(output, seventy, 20s), seventy) << ReadFile(bootLog());
    ASSERT_TRUE(record("", "removed-objects-record"));

    // Q3 shown in the Explorer tab's pane, its recording undone from the Edit menu and done again with
    // Ctrl+Shift+Z. (File, Save empties the history: the show is saved once the Redo is done.)
    ASSERT_TRUE(openExplorer());
    ASSERT_TRUE(selectNode(kCuesFolder, 2));
    picture("removed-objects-q3-shown");
    ASSERT_TRUE(clickMenu(kEditTitle));
    picture("removed-objects-edit-menu");
    ASSERT_TRUE(chooseUntilMenusGone("u"));
    picture("removed-objects-undone");
    ASSERT_TRUE(frameKey("ctrl+shift+z"));
    const CueLevels recorded{{"Q1", {30, 30, 30, 30}}, {"Q2", {50, 50, 50, 50}}, {"Q3", {70, 70, 70, 70}}};
    EXPECT_EQ(saved(path, "removed-objects-redone"), recorded) << "Redo did not bring Q3 back as recorded";

    // The pane shows Q2, which the tree selected in Q3's place: a level typed there is Q2's.
    ASSERT_TRUE(typeLevel(kPaneTile, "2"));
    CueLevels typed = recorded;
    typed["Q2"][0] = 20;
    EXPECT_EQ(saved(path, "removed-objects-typed"), typed) << "the level went elsewhere than the cue shown";
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
}

// The cue selected in the Preview tab's cue list and shown in the Explorer tab's pane, deleted with the
// row menu: the preview and the pane show the cue after it, where typed levels go.
TEST_F(RemovedObjectsEndToEnd, ACueDeletedFromTheCueListsRowMenuLeavesThePreviewAndThePane)
{
    const std::string path = shows.file("deleted.ksshow");
    writeCues(path, {{100, {77, 77, 77, 77}}, {200, {128, 128, 128, 128}}, {300, {178, 178, 178, 178}}});
    start({path});
    ASSERT_TRUE(enlargeShow());
    ASSERT_TRUE(openExplorer());
    ASSERT_TRUE(selectNode(kCuesFolder, 1));
    ASSERT_TRUE(click(kPreviewTab.x(), kPreviewTab.y()));
    const QPoint q2Row = kFirstCueRow + QPoint(0, kCueRowStep);
    ASSERT_TRUE(click(q2Row.x(), q2Row.y()));
    picture("removed-objects-preview-q2");
    windowsBeforeMenu = visibleWindows();
    ASSERT_TRUE(rightClick(q2Row.x(), q2Row.y()));
    ASSERT_TRUE(within(10s, [&] { return visibleWindows() > windowsBeforeMenu; }));
    picture("removed-objects-row-menu");
    ASSERT_TRUE(chooseUntilMenusGone("d"));
    const CueLevels deleted{{"Q1", {30, 30, 30, 30}}, {"Q3", {70, 70, 70, 70}}};
    ASSERT_EQ(saved(path, "removed-objects-deleted"), deleted);

    // The preview shows Q3, the row now selected; so does the explorer's pane.
    ASSERT_TRUE(typeLevel(kPreviewTile, "2"));
    ASSERT_TRUE(click(kExplorerTab.x(), kExplorerTab.y()));
    ASSERT_TRUE(typeLevel(kPaneTile + QPoint(kTileStep, 0), "4"));
    CueLevels typed = deleted;
    typed["Q3"][0] = 20;
    typed["Q3"][1] = 40;
    EXPECT_EQ(saved(path, "removed-objects-deleted-typed"), typed) << "a level went to the deleted cue";
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
}

// A sequence added in the Explorer tab with its Sequence Properties window open: the window is out of sight
// while another show is in front and comes back with its show; Ctrl+Z of the adding takes the window and the
// sequence's view along, and Ctrl+Shift+Z brings the sequence back.
TEST_F(RemovedObjectsEndToEnd, ASequenceWhoseAddingIsUndoneTakesItsPropertiesWindowAlong)
{
    const std::string path = shows.file("sequence.ksshow");
    writeCues(path, {{100, {77, 77, 77, 77}}});
    // The show and b, which comes in front as it opens; the show brought in front from the Window menu.
    start({path, show("b")});
    ASSERT_TRUE(within(60s, [&] { return showsRead() >= 2; })) << ReadFile(bootLog());
    ASSERT_TRUE(chooseFromWindowMenu(1, 2));
    ASSERT_TRUE(enlargeShow());
    ASSERT_TRUE(openExplorer());
    // The Effects folder's menu (the Menu key), its second entry: Add Sequence.
    ASSERT_TRUE(selectNode(kEffectsFolder, -1));
    windowsBeforeMenu = visibleWindows();
    ASSERT_TRUE(frameKey("Menu"));
    ASSERT_TRUE(within(10s, [&] { return visibleWindows() > windowsBeforeMenu; }));
    ASSERT_TRUE(chooseUntilMenusGone("Down Down Return"));
    ASSERT_TRUE(selectNode(kEffectsFolder, 0));
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt)
    {
        ASSERT_TRUE(click(kPropsButton.x(), kPropsButton.y()));
        shown = windowShows("Sequence Properties", 100);
    }
    ASSERT_TRUE(shown) << ReadFile(bootLog());
    picture("removed-objects-sequence-properties");

    // b in front from the Window menu: the window is out of sight; the show back in front, it is back.
    ASSERT_TRUE(chooseFromWindowMenu(2, 2));
    EXPECT_TRUE(within(20s, [] { return !windowShows("Sequence Properties", 1); }))
        << "the Sequence Properties window stays over another show";
    picture("removed-objects-other-show");
    ASSERT_TRUE(chooseFromWindowMenu(1, 2));
    EXPECT_TRUE(windowShows("Sequence Properties", 100)) << "the window is gone for good";
    picture("removed-objects-show-back");

    // Ctrl+Z: the sequence leaves the show, its window closes, the pane shows the folder: nothing. (File,
    // Save empties the history: the show is saved once the Redo is done.)
    ASSERT_TRUE(frameKey("ctrl+z"));
    EXPECT_TRUE(within(20s, [] { return !windowShows("Sequence Properties", 1); }))
        << "the window of the sequence gone stays";
    picture("removed-objects-sequence-undone");
    // Ctrl+Shift+Z: the sequence is back, its window not.
    ASSERT_TRUE(frameKey("ctrl+shift+z"));
    ASSERT_TRUE(saveFront(path));
    EXPECT_EQ(effectsIn(path), std::vector<std::string>{"New Sequence"});
    EXPECT_FALSE(windowShows("Sequence Properties", 1));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}
// A sequence's steps Untitled, Mid, Untitled in the Explorer tab's pane. Insert Step on step 2 puts a new
// step before Mid, Delete Step on that new step takes it out at once, and Edit, Undo of "Add Sequence Step"
// then finds its step gone and leaves Mid, its look and the others alone. A new step inserted before the
// last and moved up once with the Up button is the one its undo takes out, and Redo puts it back there.
TEST_F(RemovedObjectsEndToEnd, UndoingAStepsAddingAfterDirectChangesTakesOutThatStepOnly)
{
    using Steps = std::vector<std::pair<std::string, int>>;
    const std::string path = shows.file("steps.ksshow");
    writeSequence(path, {{"Untitled", 51}, {"Mid", 153}, {"Untitled", 204}});
    const Steps original{{"Untitled", 51}, {"Mid", 153}, {"Untitled", 204}};
    ASSERT_EQ(stepsIn(path), original);
    start({path});
    ASSERT_TRUE(enlargeShow());
    ASSERT_TRUE(openExplorer());
    ASSERT_TRUE(selectNode(kEffectsFolder, 0));
    picture("removed-objects-steps");

    ASSERT_TRUE(stepMenu(1, "i"));
    ASSERT_TRUE(stepMenu(1, "d"));
    picture("removed-objects-step-deleted");
    ASSERT_TRUE(clickMenu(kEditTitle));
    ASSERT_TRUE(chooseUntilMenusGone("u"));
    picture("removed-objects-step-undone");
    EXPECT_EQ(stepsFrom(path), original) << "the undo took out a step it had not added";

    // A new step before the last (row 3), its row selected and moved up once: Untitled, Mid, new, Untitled
    // becomes Untitled, new, Mid, Untitled. Undo takes out the new step; Redo puts it back where it stood.
    ASSERT_TRUE(stepMenu(2, "i"));
    const QPoint newRow = kFirstStepRow + QPoint(0, 2 * kStepRowStep);
    ASSERT_TRUE(click(newRow.x(), newRow.y()));
    ASSERT_TRUE(click(kUpButton.x(), kUpButton.y()));
    picture("removed-objects-step-moved");
    ASSERT_TRUE(frameKey("ctrl+z"));
    ASSERT_TRUE(frameKey("ctrl+shift+z"));
    EXPECT_EQ(stepsFrom(path), (Steps{{"Untitled", 51}, {"Untitled", 0}, {"Mid", 153}, {"Untitled", 204}}))
        << "Undo and Redo did not act on the step added";
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
}
} // namespace removed_objects
