// The "Preview" view on a show made as the program makes it (dimmers on channels 1 and 2, three scene
// cues), on the X server: a row clicked in its cue list shows that cue's scene in the preview, which the
// keys edit without touching the stage, even with the show's preview mode on; several cues or none empty
// the preview. The picture is left in
// build/artifacts/preview-view.png.

#include "kscore/views/PreviewView.h"

#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/keys/SettingsKey.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/windows/MimicPane.h"
#include "kscore/windows/MimicWindow.h"
#include "latticor/GridPane.h"
#include "latticor/RowNumbersPane.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/common/EnableRecorder.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "zaf/client/ZAFProxyEventHandler.h"
#include "zaf/interfaces/IMessage.h"

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
class PreviewViewOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        SceneCueClass *sceneClass = RegisterSceneCueClass();
        show = NewShow();
        ASSERT_TRUE(show);
        LightingEngine &engine = *show->GetLightingEngine();
        const DWORD type =
            RegisterPatchType("Preview view dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
        for (DWORD c = 0; c < 2; ++c)
        {
            lights.emplace_back(new PatchedCompartment(type, c));
            ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
        }
        engine.Edits().RebuildChannelLayout();
        COMPtr<IContainer> list;
        ASSERT_EQ(show->GetCueManager()->GetCues(list.put()), S_OK);
        for (DWORD i = 0; i < 3; ++i)
        {
            COMPtr<ICue> made;
            ASSERT_EQ(sceneClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put()), S_OK);
            COMPtr<SceneCue> cue(static_cast<SceneCue *>(made.get()));
            cue->Information()->SetNumber(static_cast<LONG>(i + 1));
            COMPtr<IScene> scene;
            cue->GetScene(scene.put());
            scene->SetLevelByIndex(i % 2, static_cast<BYTE>(100 + 50 * i));
            scenes.push_back(scene);
            ASSERT_EQ(list->Append(made.get()), S_OK);
        }
        document = QueryAs<IDocument>(static_cast<IKestraneDocument *>(show));
        frame = std::make_unique<TWindow>(nullptr, "Preview");
        view = new PreviewView(frame.get(), document.get(), nullptr);
        ASSERT_TRUE(frame->Create());
        frame->MoveWindow(40, 40, 900, 600, true);
        view->MoveWindow(0, 0, 900, 600, true);
        frame->Show(SW_SHOW);
        frame->GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil(
            [this] { return frame->GetWidget()->isActiveWindow() && List().GetPane()->GetVisibleRows() > 2; },
            20000));
    }
    void TearDown() override
    {
        frame.reset();
        scenes.clear();
        lights.clear();
        Shutdown();
    }
    NKGrid::Latticor &List() { return *view->Panel().GetCueWindow(); }
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        NKGrid::RowNumbersPane &rows = *List().GetRowPane();
        const int y = List().GetPane()->RowToClientY(row) + List().GetPane()->GetRowHeight() / 2;
        QTest::mouseClick(rows.GetWidget(), Qt::LeftButton, modifiers, QPoint(5, y));
    }
    std::vector<BYTE> Output()
    {
        LightingEngine &engine = *show->GetLightingEngine();
        for (int i = 0; i < 3; ++i)
        {
            clock.Advance(10'000);
            engine.Pass().RunPass();
        }
        std::vector<BYTE> output(4096);
        engine.Face().GetOutputLevels(output.data(), 4096);
        return {output.begin(), output.begin() + 2};
    }

    KestraneDocument *show = nullptr;
    std::vector<COMPtr<PatchedCompartment>> lights;
    std::vector<COMPtr<IScene>> scenes;
    COMPtr<IDocument> document;
    std::unique_ptr<TWindow> frame;
    PreviewView *view = nullptr;
};
} // namespace

TEST_F(PreviewViewOnScreenTest, SelectingACuePreviewsItsSceneBlind)
{
    // The show's preview mode would put the current object live; the blind preview sets none.
    show->SetPreview(1);
    struct Case
    {
        const char *name;
        int row;
        Qt::KeyboardModifiers keys;
        IScene *shown;
    };
    const Case cases[] = {
        {"cue 1", 0, {}, scenes[0].get()},
        {"cue 3", 2, {}, scenes[2].get()},
        {"cues 3 and 2", 1, Qt::ControlModifier, nullptr},
        {"cue 2 alone", 1, {}, scenes[1].get()},
        {"no cue", 1, Qt::ControlModifier, nullptr},
    };
    for (const Case &c : cases)
    {
        ClickRow(c.row, c.keys);
        EXPECT_EQ(view->Preview().GetScene(), c.shown) << c.name;
        EXPECT_EQ(Output(), (std::vector<BYTE>{0, 0})) << c.name << ": the stage stays dark";
    }

    // Cue 2's scene edited in the preview: the scene changes, the stage does not.
    ClickRow(1);
    ASSERT_EQ(view->Preview().GetScene(), scenes[1].get());
    MimicPane &pane = *view->Preview().Window().GetTilePane();
    ASSERT_TRUE(RunUntil([&] { return pane.GetColumns() > 1 && pane.GetVisibleRows() > 0; }));
    QTest::mouseClick(pane.GetWidget(), Qt::LeftButton, {},
                      QPoint(pane.GetCellWidth() / 2, pane.GetCellHeight() / 2));
    QTest::keyClicks(pane.GetWidget(), "F");
    BYTE level = 0;
    scenes[1]->GetLevelByIndex(0, &level);
    EXPECT_EQ(level, 255) << "channel 1 of cue 2's scene at full";
    EXPECT_EQ(Output(), (std::vector<BYTE>{0, 0}));
    EXPECT_TRUE(show->IsModified());

    UpdateWindow(*frame);
    const std::string folder = BinDir() + "/../artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(frame->GetWidget()->grab().save(QString::fromStdString(folder + "/preview-view.png")));
}

TEST_F(PreviewViewOnScreenTest, EditPastePutsACopiedSceneOnTheSelectedCuesAndCopyDoesNothing)
{
    constexpr DWORD kEditCopy = 0x800E0003;
    constexpr DWORD kEditPaste = 0x800E0004;
    IZAFCommandHandler *commands = view->Proxy();
    const auto enabled = [&](DWORD command) {
        COMPtr<EnableRecorder> state(new EnableRecorder);
        commands->UpdateCommand(command, state.get());
        return !state->enables.empty() && state->enables.back() != 0;
    };
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
    CueWindow &list = *view->Panel().GetCueWindow();
    struct Case
    {
        const char *name;
        int row;
        // The command carried out once the row is selected (0: none).
        DWORD command;
        bool pasteEnabled;
        // Cue 3's scene afterwards, channels 1 and 2.
        std::vector<BYTE> third;
    };
    const Case cases[] = {
        {"nothing copied yet", 0, 0, false, {200, 0}},
        {"Copy in the preview copies nothing", 0, kEditCopy, false, {200, 0}},
        {"cue 2 copied from the list, cue 3 selected", 2, 0, true, {200, 0}},
        {"pasted onto cue 3", 2, kEditPaste, true, {0, 150}},
    };
    for (const Case &c : cases)
    {
        ClickRow(c.row);
        if (std::string(c.name).find("copied from the list") != std::string::npos)
        {
            ClickRow(1);
            list.CopySceneCueToClipboard(list.GetSelectedSceneCue());
            ClickRow(c.row);
        }
        if (c.command)
        {
            EXPECT_EQ(commands->ExecuteCommand(c.command), S_OK) << c.name;
        }
        EXPECT_EQ(enabled(kEditPaste), c.pasteEnabled) << c.name;
        std::vector<BYTE> third(2);
        scenes[2]->GetLevelByIndex(0, &third[0]);
        scenes[2]->GetLevelByIndex(1, &third[1]);
        EXPECT_EQ(third, c.third) << c.name;
    }
    ORX::String undoName;
    history->GetUndoName(&undoName);
    EXPECT_EQ(undoName.narrow(), "Paste");
    EXPECT_EQ(Output(), (std::vector<BYTE>{0, 0})) << "the stage stays dark";
}

TEST_F(PreviewViewOnScreenTest, TheCueListLayoutIsWrittenBeforeASaveAndReadByTheNextView)
{
    ISettingsRegistrar *settings = view->Settings();
    ASSERT_NE(settings, nullptr);
    const SettingsKey key(static_cast<DWORD>(PreviewView::SettingsCategory()) << 16,
                          &PreviewView::kSettingsCategory);
    ASSERT_TRUE(key);
    ORX::String stored;
    EXPECT_TRUE(FAILED(settings->GetString(key.Get(), &stored))) << "a new show keeps no layout";
    // The root document is about to be saved: every view hears it.
    COMPtr<IMessage> message;
    ASSERT_EQ(GetStandardMsgFactory()->CreateEmptyMessage(0x80050003, 0, 0, 0, nullptr, message.put()), S_OK);
    static_cast<IMessageHandler *>(view->Proxy())->HandleMessage(message.get());
    ASSERT_EQ(settings->GetString(key.Get(), &stored), S_OK);
    EXPECT_EQ(stored, view->Panel().GetCueWindow()->GetSettings());
}
