// A stored scene seen blind, on a show made as the program makes it with dimmers on channels 1 to 3: the
// preview mimic's selection and level operations on the scene (headless), the preview window's mimic
// window, its tiles clicked and typed into on the X server (the scene changes and the tiles show it, the
// stage output does not, each edit is one undoable step that marks the show changed), and the scene view
// given a scene, a scene cue, a sequence step and other objects. The picture is left in
// build/artifacts/preview-window.png.

#include "kscore/views/SceneViewWindow.h"
#include "kscore/windows/PreviewMimic.h"
#include "kscore/windows/PreviewWindow.h"

#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/engine/ISequence.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/SceneData.h"
#include "kscore/windows/MimicPane.h"
#include "kscore/windows/MimicWindow.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
// A step of a sequence playing the light source (none: null).
class TestStep final : public ComObject<ISequenceStep, IScene>
{
public:
    // The COMPtr member keeps the light source for the life of the step, since the caller passes a
    // pointer out of a temporary QueryAs holder that is gone at the end of that statement.
    explicit TestStep(ILightSource *source) : mSource(source) {}
    // Hands out the raw pointer without adding a reference: the step stays the owner, and a step
    // made with null answers null.
    ILightSource *GetLightSource() override { return mSource.get(); }
    HRESULT GetTiming(DWORD *, DWORD *, DWORD *) override { return S_OK; }
    HRESULT GetName(ORX::String *) override { return S_OK; }
    // The IScene face only says that the step is a scene too; nothing of it is used.
    ORX::String GetName() override { return {}; }
    void SetName(const ORX::String &) override {}
    void MergeFrom(const SceneData &) override {}
    IChannelMap *GetChannelMap() override { return nullptr; }
    HRESULT Clone(IScene **) override { return E_NOTIMPL; }
    HRESULT SetDataByte(DWORD, BYTE, DWORD) override { return E_NOTIMPL; }
    HRESULT GetDataByte(DWORD, BYTE *) override { return E_NOTIMPL; }
    HRESULT SetValues(const SceneData &) override { return E_NOTIMPL; }
    HRESULT SetLevelByIndex(DWORD, BYTE) override { return E_NOTIMPL; }
    HRESULT GetLevelByIndex(DWORD, BYTE *) override { return E_NOTIMPL; }
    HRESULT GetSceneLight(IFixtureComp *, ILightSceneFixture **) override { return E_NOTIMPL; }
    HRESULT GetSceneLightByIndex(DWORD, ILightSceneFixture **) override { return E_NOTIMPL; }
    HRESULT GetLevel(IFixtureComp *, BYTE *) override { return E_NOTIMPL; }
    HRESULT SetLevel(IFixtureComp *, BYTE) override { return E_NOTIMPL; }
    DWORD GetPower() override { return 0; }
    HRESULT Invalidate() override { return S_OK; }
    bool HasChildren() override { return false; }
    bool IsBlank() override { return true; }
    HRESULT SetAttachment(DWORD, IUnknown *) override { return E_NOTIMPL; }
    HRESULT GetAttachment(DWORD, IUnknown **) override { return E_NOTIMPL; }
    HRESULT GetValues(SceneData &) override { return E_NOTIMPL; }
    HRESULT CreateSelection(DWORD, const DWORD *, bool, bool, ISceneSelection **) override
    {
        return E_NOTIMPL;
    }
    HRESULT ApplySelection(ISceneSelection *) override { return E_NOTIMPL; }

private:
    COMPtr<ILightSource> mSource;
};

// Counts the resets a mimic announces and ignores range changes. As it offers just the observer
// interface, it also serves as an object that is neither scene, cue nor step.
class Resets final : public ComObject<IMimicObserver>
{
public:
    HRESULT OnMimicRangeChanged(DWORD, DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT OnMimicReset() override
    {
        ++resets;
        return S_OK;
    }
    int resets = 0;
};

// Each test starts from a show with three dimmers and two scene cues, an empty undo history and a
// cleared modified mark. Channels are indexed from zero here, so index 1 is the operator's channel
// 2.
class PreviewTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // therefore has to cope with members that were not filled.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        show = NewShow();
        ASSERT_TRUE(show);
        LightingEngine &engine = *show->GetLightingEngine();
        const DWORD type = RegisterPatchType("Preview dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
        for (DWORD c = 0; c < 3; ++c)
        {
            lights.emplace_back(new PatchedCompartment(type, c));
            ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
        }
        engine.Edits().RebuildChannelLayout();
        COMPtr<SceneCueClass> cueClass(new SceneCueClass);
        // The first scene is the one the tests edit, with index 1 at 128 and the others dark. The
        // second is all zero, so a write that reaches the wrong scene shows up.
        for (BYTE level : {BYTE(128), BYTE(0)})
        {
            COMPtr<ICue> made;
            ASSERT_EQ(cueClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put()), S_OK);
            // CreateCue returns the general ICue; the downcast holds because the class asked for
            // it is SceneCueClass.
            cues.emplace_back(static_cast<SceneCue *>(made.get()));
            COMPtr<IScene> scene;
            cues.back()->GetScene(scene.put());
            scene->SetLevelByIndex(1, level);
            scenes.push_back(scene);
        }
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
        // Clearing comes after all the setup, so that the undo steps and the modified mark the
        // tests find can come from their own edits alone.
        history->Clear();
        show->SetModified(false);
    }
    void TearDown() override
    {
        // The frame goes before the scenes and the show because the view windows created under it
        // work on both, and the tests do not delete those windows themselves.
        frame.reset();
        scenes.clear();
        cues.clear();
        lights.clear();
        Shutdown();
    }
    BYTE Level(IScene *scene, DWORD channel)
    {
        BYTE level = 0;
        scene->GetLevelByIndex(channel, &level);
        return level;
    }
    // Runs three engine passes, moving the test clock before each, and then reads the stage
    // output. An edit that had leaked into the engine would have these passes to reach the levels.
    std::vector<BYTE> Output()
    {
        LightingEngine &engine = *show->GetLightingEngine();
        for (int i = 0; i < 3; ++i)
        {
            clock.Advance(10'000);
            engine.Pass().RunPass();
        }
        // The size must match the count given to GetOutputLevels below, which is told it may fill
        // that many bytes.
        std::vector<BYTE> output(4096);
        engine.Face().GetOutputLevels(output.data(), 4096);
        return output;
    }
    std::string UndoName()
    {
        ORX::String name;
        history->GetUndoName(&name);
        return name.narrow();
    }
    // Call this after the child window has been constructed under the frame. Activation on X11 is
    // granted through later events, hence the polling. A failed ASSERT leaves just this helper,
    // and the calling test goes on.
    void ShowFrame()
    {
        ASSERT_TRUE(frame->Create());
        frame->MoveWindow(40, 40, 360, 240, true);
        frame->Show(SW_SHOW);
        frame->GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([this] { return frame->GetWidget()->isActiveWindow(); }, 20000));
    }
    // The levels the preview's panes show are the scene's values.
    bool ShowsScene(PreviewWindow &window)
    {
        // With no levels or no scene the answer is false, so an emptied preview cannot be
        // confirmed with this helper.
        const SceneData *shown = window.Window().GetLevels();
        if (!shown || !window.GetScene())
            return false;
        // Sized from the show's channel map so that GetValues has a matching block to fill.
        // SceneData comes from Create and has to go back through Destroy, hence the custom
        // deleter.
        std::unique_ptr<SceneData, void (*)(SceneData *)> values(SceneData::Create(show->GetChannelMap()),
                                                                 &SceneData::Destroy);
        // The byte counts are compared before the contents, so the comparison below cannot run
        // past the end of the shorter block.
        if (FAILED(window.GetScene()->GetValues(*values)) || values->ValueBytes() != shown->ValueBytes())
            return false;
        return std::equal(shown->Values(), shown->Values() + shown->ValueBytes(), values->Values());
    }
    // Turns screen coordinates into coordinates within the parent: a child from (40, 40) to (400,
    // 280) in a parent whose corner is at (40, 40) gives (0, 0, 360, 240).
    static TRect RectOf(TWindow &window)
    {
        const TRect screen = window.GetWindowRect();
        const TRect parent = window.GetParent()->GetWindowRect();
        return TRect(screen.left - parent.left, screen.top - parent.top, screen.right - parent.left,
                     screen.bottom - parent.top);
    }
    // Tiles run row by row from the top left. With 4 columns of 50 by 40 cells, index 5 is column
    // 1 of row 1, so its centre is (75, 60). The pane must already be laid out, since zero columns
    // would divide by zero.
    QPoint CentreOf(MimicPane &pane, int index)
    {
        const int columns = pane.GetColumns();
        return {(index % columns) * pane.GetCellWidth() + pane.GetCellWidth() / 2,
                (index / columns) * pane.GetCellHeight() + pane.GetCellHeight() / 2};
    }

    KestraneDocument *show = nullptr;
    std::vector<COMPtr<PatchedCompartment>> lights;
    std::vector<COMPtr<SceneCue>> cues;
    // Runs parallel to cues: scenes[i] is the scene of cues[i].
    std::vector<COMPtr<IScene>> scenes;
    COMPtr<IUndoHistory> history;
    // Just an object until ShowFrame calls Create, so the mimic test, which does not call it, puts
    // no window on the screen.
    std::unique_ptr<TWindow> frame = std::make_unique<TWindow>(nullptr, "Preview");
};
} // namespace

TEST_F(PreviewTest, TheMimicSelectsAndEditsTheSceneNotTheStage)
{
    COMPtr<PreviewMimic> mimic(new PreviewMimic(show));
    // Without a scene nothing changes and nothing is recorded.
    mimic->SelectAll();
    // S_FALSE reports that nothing was done, and the empty history below confirms that no blank
    // undo step was left behind.
    EXPECT_EQ(mimic->SetToValue(100, false), S_FALSE);
    EXPECT_EQ(history->CanUndo(), S_FALSE);

    mimic->SetScene(scenes[0].get());
    struct Case
    {
        const char *name;
        std::function<HRESULT()> act;
        std::vector<DWORD> selected;
        std::vector<BYTE> levels;
    };
    // The cases run in order on one mimic, so each row starts from the state the last one left.
    // Levels are bytes and the arguments percentages: 10 percent of 255 is 25.5, taking 128 to
    // 153, and half of 255 is 127.5, stored as 128. Selecting index 2 again with the last argument
    // true keeps the other channels selected and does not toggle it off.
    const Case cases[] = {
        {"Select Non Zero takes the scene's lit channels",
         [&] { return mimic->SelectNonZero(); },
         {1},
         {0, 128, 0}},
        {"a fixed step up", [&] { return mimic->AdjustFixed(10, false); }, {1}, {0, 153, 0}},
        {"Select All takes every intensity", [&] { return mimic->SelectAll(); }, {0, 1, 2}, {0, 153, 0}},
        {"full", [&] { return mimic->SetToValue(100, false); }, {0, 1, 2}, {255, 255, 255}},
        {"half of it", [&] { return mimic->AdjustRelative(50); }, {0, 1, 2}, {128, 128, 128}},
        {"one channel again",
         [&] { return mimic->SelectRange(2, 3, kAttributeIntensity, kAttributeIntensity + 1, true); },
         {0, 1, 2},
         {128, 128, 128}},
        {"none", [&] { return mimic->UnselectAll(); }, {}, {128, 128, 128}},
        {"a step with nothing selected", [&] { return mimic->AdjustFixed(10, false); }, {}, {128, 128, 128}},
        {"stage only: Select Next", [&] { return mimic->SelectNext(); }, {}, {128, 128, 128}},
        {"stage only: Release All", [&] { return mimic->ReleaseAll(); }, {}, {128, 128, 128}},
        {"stage only: take", [&] { return mimic->Take(0, kAttributeIntensity); }, {}, {128, 128, 128}},
    };
    for (const Case &c : cases)
    {
        // The result is not looked at; each operation is judged by the selection and the levels it
        // leaves.
        c.act();
        std::vector<DWORD> selected;
        mimic->GetSelectedChannels(&selected);
        EXPECT_EQ(selected, c.selected) << c.name;
        for (DWORD channel = 0; channel < 3; ++channel)
            EXPECT_EQ(Level(scenes[0].get(), channel), c.levels[channel])
                << c.name << ", channel " << channel;
        // Checked after every case, Take included: the blind mimic must not gain control of a
        // stage channel.
        EXPECT_FALSE(mimic->IsControlled(0, kAttributeIntensity)) << c.name;
    }
    const std::vector<BYTE> output = Output();
    EXPECT_EQ(std::vector<BYTE>(output.begin(), output.begin() + 3), (std::vector<BYTE>{0, 0, 0}))
        << "the stage stays dark";
    EXPECT_EQ(Level(scenes[1].get(), 0), 0) << "another cue's scene is not touched";
    EXPECT_EQ(UndoName(), PreviewMimic::kEditName);
    EXPECT_TRUE(show->IsModified());
    // Each edit is one step: undoing the three gives the scene its values back.
    for (int step = 0; step < 3; ++step)
        ASSERT_EQ(history->Undo(), S_OK) << step;
    // Channel index 1 goes back from 128 to 255, then to 153, then to its first 128.
    EXPECT_EQ(Level(scenes[0].get(), 1), 128);
    EXPECT_EQ(Level(scenes[0].get(), 0), 0);
    // Eleven operations ran but three changed levels. An empty history after three undos proves
    // that selecting, the stage operations and the step with nothing selected recorded nothing.
    EXPECT_EQ(history->CanUndo(), S_FALSE);
}

TEST_F(PreviewTest, TheWindowsMimicEditsThePreviewedSceneWithClicksAndKeys)
{
    // Built before ShowFrame, so that it already belongs to the frame when the frame is created
    // and shown.
    auto *window = new PreviewWindow(frame.get(), show);
    ShowFrame();
    window->MoveWindow(0, 0, 360, 240, true);
    MimicWindow &mimic = window->Window();
    EXPECT_EQ(mimic.GetSubmasterWindow(), nullptr) << "the panes and the button column only";
    EXPECT_EQ(mimic.GetButtonBar(), nullptr);
    EXPECT_EQ(mimic.GetSideTabs(), nullptr);
    EXPECT_EQ(mimic.GetCommandLine(), nullptr);
    EXPECT_NE(mimic.GetButtonColumn(), nullptr);
    EXPECT_EQ(RectOf(mimic), TRect(0, 0, 360, 240)) << "the mimic window fills the preview";
    window->SetScene(scenes[0].get());
    MimicPane &tiles = *mimic.GetTilePane();
    // More than three columns puts the three channels' tiles in the first row, and a visible row
    // means there is something to click. CentreOf depends on this layout.
    ASSERT_TRUE(RunUntil([&] { return tiles.GetColumns() > 3 && tiles.GetVisibleRows() > 0; }));
    EXPECT_TRUE(ShowsScene(*window)) << "the scene's levels";
    QWidget *pane = tiles.GetWidget();
    struct Case
    {
        const char *name;
        int click; // -1: none
        Qt::KeyboardModifiers keys;
        const char *typed;
        std::vector<BYTE> levels;
    };
    // Starting from {0, 128, 0}, a plain click selects one tile alone and a Control click adds to
    // the selection, so "5" sets channels 1 and 3 to 128. The last case clicks nothing and relies
    // on channel 2 still being selected: 90 percent of 255 is 229.5, stored as 230.
    const Case cases[] = {
        {"channel 1 to full", 0, {}, "F", {255, 128, 0}},
        {"channel 3 added, half", 2, Qt::ControlModifier, "5", {128, 128, 128}},
        {"channel 2 alone to zero", 1, {}, "0", {128, 0, 128}},
        {"channel 2 to ninety percent", -1, {}, "9", {128, 230, 128}},
    };
    for (const Case &c : cases)
    {
        if (c.click >= 0)
            QTest::mouseClick(pane, Qt::LeftButton, c.keys, CentreOf(tiles, c.click));
        // QTest delivers the events to the widget before it returns, so the scene can be read
        // straight afterwards without waiting.
        QTest::keyClicks(pane, c.typed);
        for (DWORD channel = 0; channel < 3; ++channel)
            EXPECT_EQ(Level(scenes[0].get(), channel), c.levels[channel])
                << c.name << ", channel " << channel;
        EXPECT_TRUE(ShowsScene(*window)) << c.name << ": the panes show the scene";
        EXPECT_EQ(tiles.UpdateLevels(), 0) << c.name << ": the changed tiles were marked at once";
    }
    const std::vector<BYTE> output = Output();
    EXPECT_EQ(std::vector<BYTE>(output.begin(), output.begin() + 3), (std::vector<BYTE>{0, 0, 0}));
    EXPECT_EQ(UndoName(), PreviewMimic::kEditName);
    UpdateWindow(*frame);
    const std::string folder = BinDir() + "/../artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(frame->GetWidget()->grab().save(QString::fromStdString(folder + "/preview-window.png")));

    // Undo gives the scene its value back; the tiles follow on the next levels tick.
    ASSERT_EQ(history->Undo(), S_OK);
    // One undo takes back just the last key, "9", so channel 2 drops from 230 to the 0 that the
    // case before it had set.
    EXPECT_EQ(Level(scenes[0].get(), 1), 0);
    mimic.OnLevelsUpdated();
    EXPECT_TRUE(ShowsScene(*window)) << "after Undo";

    window->SetScene(nullptr);
    QTest::keyClicks(pane, "F");
    // The level is 0 from the undo above, so an "F" that still reached the old scene would show as
    // 255.
    EXPECT_EQ(Level(scenes[0].get(), 1), 0) << "a null scene empties the preview, and the keys edit nothing";
    EXPECT_EQ(tiles.UpdateLevels(), 0) << "no levels shown";
}

TEST_F(PreviewTest, TheSceneViewShowsTheSceneOfWhatItIsGiven)
{
    // The show is cast to one of its interfaces first, which settles which of its bases the query
    // starts from.
    COMPtr<IDocument> document = QueryAs<IDocument>(static_cast<IKestraneDocument *>(show));
    auto *view = new SceneViewWindow(frame.get(), document.get(), nullptr);
    ShowFrame();
    COMPtr<Resets> resets(new Resets);
    // Added once the view is built and shown, so the count starts at zero and takes in just the
    // resets caused by SetObject.
    view->Mimic().AddObserver(resets.get());
    struct Case
    {
        const char *name;
        COMPtr<IUnknown> object;
        IScene *shown;
    };
    // TestStep is both a step and a scene, so these rows fix the precedence: the view must show
    // the scene the step plays, not the step itself, and a step without a light source must give
    // null. The COMPtr in each row keeps its object alive through the loop.
    const Case cases[] = {
        {"a scene", COMPtr<IUnknown>(scenes[0].get()), scenes[0].get()},
        {"the same scene again", COMPtr<IUnknown>(scenes[0].get()), scenes[0].get()},
        {"a scene cue", COMPtr<IUnknown>(static_cast<ISceneCue *>(cues[1].get())), scenes[1].get()},
        {"a step of a scene, itself a scene too",
         COMPtr<IUnknown>(
             static_cast<ISequenceStep *>(new TestStep(QueryAs<ILightSource>(scenes[0].get()).get()))),
         scenes[0].get()},
        {"a step of nothing", COMPtr<IUnknown>(static_cast<ISequenceStep *>(new TestStep(nullptr))), nullptr},
        {"an object of no kind", COMPtr<IUnknown>(static_cast<IMimicObserver *>(new Resets)), nullptr},
        {"nothing", COMPtr<IUnknown>(), nullptr},
    };
    int expectedResets = 0;
    for (const Case &c : cases)
    {
        EXPECT_EQ(view->SetObject(c.object.get()), S_OK) << c.name;
        EXPECT_EQ(view->GetScene(), c.shown) << c.name;
        // Exactly one reset is expected per call, even when the same scene is given again or null
        // follows null, so the count runs from 1 to 7.
        EXPECT_EQ(resets->resets, ++expectedResets) << c.name << ": the window takes it anew";
    }
    // The view lives on until TearDown destroys the frame, while the observer's local holder ends
    // with this test, so it is taken off first.
    view->Mimic().RemoveObserver(resets.get());
}
