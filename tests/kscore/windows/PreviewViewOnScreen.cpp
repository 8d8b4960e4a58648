// The "Preview" view on a show made as the program makes it (dimmers on channels 1 and 2, three scene
// cues), on the X server: a row clicked in its cue list shows that cue's scene in the preview, which the
// keys edit without touching the stage, even with the show's preview mode on; several cues or none empty
// the preview. The bar between the cue list and the preview is dragged with the pointer of the X server,
// and the next view opens at its own split again; a cue clicked there makes its scene the show's current
// object, as an observer of the show hears. The pictures are left in build/artifacts/ (preview-view.png,
// preview-view-dragged.png).

#include "kscore/views/PreviewView.h"

#include "kscore/document/ShowEngineEdits.h"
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
#include "tests/kscore/views/PointerScript.h"
#include "tests/kscore/views/SplitterDrag.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "zaf/client/ZAFProxyEventHandler.h"
#include "zaf/interfaces/IMessage.h"

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
// Keeps the objects the show announces as its current one, in order.
class CurrentObjectLog final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    HRESULT Notify(IUnknown *, DWORD, DWORD, void *data) override
    {
        objects.push_back(static_cast<IUnknown *>(data));
        return S_OK;
    }
    std::vector<IUnknown *> objects;
};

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

TEST_F(PreviewViewOnScreenTest, TheBarIsDraggedWithThePointerAndAClickedCuesSceneBecomesCurrent)
{
    EXPECT_FLOAT_EQ(view->GetSplitPercent(), PreviewView::kPanelShare);
    EXPECT_EQ(view->GetPane(0), &view->Panel());
    EXPECT_EQ(view->GetPane(1), &view->Preview());
    EXPECT_EQ(view->GetSplitterWidth(), PreviewView::kBarWidth);
    const int span = view->GetClientRect().Height() - PreviewView::kBarWidth;

    // Pressed on the bar, moved down 120 pixels and let go, through the X server.
    const TRect bar = view->GetBarRect();
    const QPoint from = view->GetWidget()->mapToGlobal(QPoint(bar.Width() / 3, (bar.top + bar.bottom) / 2));
    const QPoint to = from + QPoint(0, 120);
    const float before = view->GetSplitPercent();
    ASSERT_TRUE(DragSplitterBar(*view, from, to));
    const float dragged = view->GetSplitPercent();
    EXPECT_NEAR(dragged - before, 120.0f / static_cast<float>(span), 0.01f);
    EXPECT_EQ(view->Panel().GetWindowRect().Height(), static_cast<int>(std::lround(span * dragged)));
    EXPECT_EQ(view->Preview().GetWindowRect().Height(), span - view->Panel().GetWindowRect().Height());
    UpdateWindow(*frame);
    const std::string folder = BinDir() + "/../artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(
        frame->GetWidget()->grab().save(QString::fromStdString(folder + "/preview-view-dragged.png")));

    // The next view of the show opens at its own split, whatever the last one was left at.
    {
        TWindow other(nullptr, "Preview again");
        auto *again = new PreviewView(&other, document.get(), nullptr);
        ASSERT_TRUE(other.Create());
        again->MoveWindow(0, 0, 900, 600, true);
        EXPECT_FLOAT_EQ(again->GetSplitPercent(), PreviewView::kPanelShare);
    }

    // Cues clicked through the X server: the scene of the one cue selected is announced as the show's
    // current object; several selected clear it.
    COMPtr<CurrentObjectLog> log(new CurrentObjectLog);
    ISubject *subject = show->GetSubject();
    ASSERT_NE(subject, nullptr);
    ASSERT_EQ(subject->Subscribe(log.get(), CurrentObjectChangedMsgId(), 0), S_OK);
    const auto identity = [](IScene *scene) { return COMPtr<IUnknown>(scene, IID_IUnknown).get(); };
    struct Case
    {
        const char *name;
        int row;
        bool control;
        IUnknown *current;
    };
    const Case cases[] = {
        {"cue 1", 0, false, identity(scenes[0].get())},
        {"cue 3", 2, false, identity(scenes[2].get())},
        {"cues 3 and 2", 1, true, nullptr},
        // Another row than the last, so that the two clicks are not one double click.
        {"cue 1 alone", 0, false, identity(scenes[0].get())},
    };
    for (const Case &c : cases)
    {
        NKGrid::RowNumbersPane &rows = *List().GetRowPane();
        const int y = List().GetPane()->RowToClientY(c.row) + List().GetPane()->GetRowHeight() / 2;
        const QPoint at = rows.GetWidget()->mapToGlobal(QPoint(5, y));
        QStringList click{"mousemove", QString::number(at.x()), QString::number(at.y())};
        click += c.control ? QStringList{"keydown", "ctrl", "click", "1", "keyup", "ctrl"}
                           : QStringList{"click", "1"};
        const std::size_t heard = log->objects.size();
        PointerScript pointer(
            {{click, [&] { return log->objects.size() > heard; }, "the show's announcement"}});
        ASSERT_TRUE(RunUntil([&] { return pointer.Finished(); }, 20000))
            << c.name << ": " << pointer.Waiting();
        EXPECT_EQ(log->objects.back(), c.current) << c.name;
        EXPECT_EQ(view->Preview().GetScene() ? identity(view->Preview().GetScene()) : nullptr, c.current)
            << c.name;
    }
    subject->Detach(log.get());
}
