// The design view on the X server over a show made as the program makes it: the playback panel above the
// mimic's pane, the split dragged with the mouse kept in the show's settings before a save and found again
// by the next view of the show, Edit Copy and Paste of cue scenes from the cue list, the loaded cue
// followed, the wheel's level steps, the view's Properties sheet with the mimic window's page, which parts of
// the mimic show and the size of its tiles kept in the settings beside the split, and no subject left holding
// the view once it is gone. With the pointer of the X server: a wheel notch in the DMX value mode is one DMX
// step, and the cue list shows every row as it is after it scrolls back to the first cue and after Renumber
// Cues, its Undo and its Redo; cues recorded through the Record dialog below the loaded cue show in the
// list. The pictures land in build/artifacts/ (design-view.png, design-view-properties.png,
// cue-list-after-wrap.png, design-view-cues-below-the-loaded-cue.png).

#include "kscore/views/DesignView.h"

#include "kscore/dialogs/RecordDialog.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/dialogs/ShowDialogs.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/document/cues/grid/CueDataSource.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/naming/ShowNotify.h"
#include "kscore/lib/windows/ButtonWindow.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/windows/ButtonBarWindow.h"
#include "kscore/windows/MimicPane.h"
#include "kscore/windows/MimicWindow.h"
#include "kscore/windows/MimicWindowPage.h"
#include "kscore/windows/SubMasterReadout.h"
#include "kscore/windows/SubMasterWindow.h"
#include "kscore/windows/TabbedPanes.h"
#include "latticor/CellData.h"
#include "latticor/GridPane.h"
#include "latticor/RowNumbersPane.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/FakeCompartment.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFMessageSender.h"
#include "zaf/client/ZAFProxyEventHandler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a menu item or tool button learns of a command's state.
class CommandState final : public ComObject<IZAFCommandEnabler>
{
public:
    HRESULT SetText(const char16_t *value) override
    {
        text = ORX::String(value).narrow();
        return S_OK;
    }
    HRESULT Enable(SHORT on) override
    {
        enabled = on != 0;
        return S_OK;
    }
    HRESULT SetCheck(DWORD) override { return S_OK; }
    std::string text;
    bool enabled = false;
};

constexpr DWORD kEditCopy = 0x800E0003;
constexpr DWORD kEditPaste = 0x800E0004;

class DesignViewOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        sceneClass = RegisterSceneCueClass();
        show = NewShow();
        ASSERT_TRUE(show);
        LightingEngine &engine = *show->GetLightingEngine();
        for (DWORD c = 0; c < 3; ++c)
        {
            const DWORD type =
                RegisterPatchType("Design dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
            lights.emplace_back(new PatchedCompartment(type, 40 + c));
            ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
        }
        engine.Edits().RebuildChannelLayout();
        ASSERT_EQ(show->GetCueManager()->GetCues(list.put()), S_OK);
        for (DWORD i = 0; i < 3; ++i)
        {
            COMPtr<ICue> made;
            ASSERT_EQ(sceneClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put()), S_OK);
            COMPtr<SceneCue> cue(static_cast<SceneCue *>(made.get()));
            cue->Information()->SetNumber(static_cast<LONG>(100 * (i + 1)));
            cue->SetManualFade(false);
            COMPtr<IScene> scene;
            cue->GetScene(scene.put());
            scene->SetLevelByIndex(i, static_cast<BYTE>(100 + 50 * i));
            ASSERT_EQ(list->Append(made.get()), S_OK);
        }
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
        history->Clear();
    }
    void TearDown() override
    {
        host.reset();
        Shutdown();
    }

public:
    IDocument *Document() { return documents.back().get(); }
    void Open()
    {
        host = std::make_unique<TWindow>(nullptr, "Design View");
        host->Attr.W = 900;
        host->Attr.H = 640;
        view = new DesignView(host.get(), Document(), nullptr);
        ASSERT_TRUE(host->Create());
        host->Show(SW_SHOW);
        view->MoveWindow(0, 0, 900, 640, true);
        QWidget *window = host->GetWidget();
        window->activateWindow();
        ASSERT_TRUE(RunUntil(
            [&] { return window->isActiveWindow() && List().GetPane()->GetVisibleRows() > 0; }, 20000));
    }
    void Close()
    {
        host.reset();
        view = nullptr;
    }
    CueWindow &List() { return *view->GetPanel()->GetCueWindow(); }
    static bool XKey(const char *action, const char *key)
    {
        return std::system((std::string("xdotool ") + action + " " + key + " >/dev/null 2>&1").c_str()) == 0;
    }
    // Engine passes 10 ms apart on the show's clock, with what they post delivered.
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            clock.Advance(10'000);
            show->GetLightingEngine()->Pass().RunPass();
            QCoreApplication::sendPostedEvents();
        }
    }
    IZAFCommandHandler *Commands() { return view->Proxy(); }
    struct Offered
    {
        std::string text;
        bool enabled;
    };
    Offered State(DWORD command)
    {
        COMPtr<CommandState> state(new CommandState);
        Commands()->UpdateCommand(command, state.get());
        return {state->text, state->enabled};
    }
    void ClickRow(int row)
    {
        NKGrid::GridPane &pane = *List().GetPane();
        const int y = pane.RowToClientY(row) + pane.GetRowHeight() / 2;
        QTest::mouseClick(List().GetRowPane()->GetWidget(), Qt::LeftButton, {}, QPoint(5, y));
    }
    // Drags the bar between the panes down by dy pixels with the left button.
    void DragBar(int dy)
    {
        const TRect bar = view->GetBarRect();
        QWidget *widget = view->GetWidget();
        const QPoint from((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        QTest::mouseMove(widget, from + QPoint(0, dy / 2));
        QTest::mouseMove(widget, from + QPoint(0, dy));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, from + QPoint(0, dy));
    }
    // The message the views hear before the root document is saved.
    void SaveMessage()
    {
        COMPtr<IMessage> message;
        GetStandardMsgFactory()->CreateEmptyMessage(0x80050003, 0, 0, 0, nullptr, message.put());
        static_cast<IMessageHandler *>(view->Proxy())->HandleMessage(message.get());
    }
    BYTE SceneLevel(int row, DWORD channel)
    {
        COMPtr<ISceneCue> cue;
        list->GetItemAs(static_cast<DWORD>(row), ISceneCue::iid, cue.putVoid());
        COMPtr<IScene> scene;
        cue->GetScene(scene.put());
        BYTE level = 0;
        scene->GetLevelByIndex(channel, &level);
        return level;
    }

    // More scene cues after the three, numbered on from them.
    void AppendCues(DWORD count)
    {
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<ICue> made;
            ASSERT_EQ(sceneClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put()), S_OK);
            COMPtr<SceneCue> cue(static_cast<SceneCue *>(made.get()));
            DWORD count = 0;
            list->GetCount(&count);
            cue->Information()->SetNumber(static_cast<LONG>(100 * (count + 1)));
            cue->SetManualFade(false);
            cue->SetTimes(0, 0);
            ASSERT_EQ(list->Append(made.get()), S_OK);
        }
        history->Clear();
    }
    // The cue list's cells as the screen shows them now.
    QImage ListPicture()
    {
        SyncWithWindowSystem();
        QWidget *pane = List().GetPane()->GetWidget();
        const QPoint at = pane->mapTo(host->GetWidget(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(host->GetWidget()->winId(), at.x(), at.y(), pane->width(), pane->height())
            .toImage();
    }
    // Whether the list on the screen is what a repaint of every row shows: no row kept stale pixels.
    ::testing::AssertionResult ListIsCurrent(const char *what)
    {
        QImage shown;
        if (!RunUntil([&] {
                shown = ListPicture();
                return !shown.isNull();
            }))
            return ::testing::AssertionFailure() << what << ": no picture";
        List().GetPane()->Refresh();
        UpdateWindow(List());
        const QImage repainted = ListPicture();
        if (shown == repainted)
            return ::testing::AssertionSuccess();
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        shown.save(QString(KESTRANE_ARTIFACT_DIR) + "/cue-list-stale-shown.png");
        repainted.save(QString(KESTRANE_ARTIFACT_DIR) + "/cue-list-stale-repainted.png");
        return ::testing::AssertionFailure() << what << ": rows differ from a full repaint";
    }
    // The rows in view painted light cyan, as the middle of their (empty) name cells shows.
    std::vector<int> CyanRows()
    {
        NKGrid::GridPane &pane = *List().GetPane();
        const QImage picture = ListPicture();
        std::vector<int> rows;
        const TRect name = pane.CellRect(pane.GetColumnIndexFromId(CueDataSource::kNameColumn), 0);
        for (int row = pane.GetFirstRow(); row < pane.GetFirstRow() + pane.GetVisibleRows(); ++row)
        {
            const int y = pane.RowToClientY(row) + pane.GetRowHeight() / 2;
            const int x = (name.left + name.right) / 2;
            if (y >= 0 && y < picture.height() && QColor(picture.pixel(x, y)) == QColor(0, 255, 255))
                rows.push_back(row);
        }
        return rows;
    }

    SceneCueClass *sceneClass = nullptr;
    KestraneDocument *show = nullptr;
    std::vector<COMPtr<PatchedCompartment>> lights;
    COMPtr<IContainer> list;
    COMPtr<IUndoHistory> history;
    std::unique_ptr<TWindow> host;
    DesignView *view = nullptr;
};

} // namespace

TEST_F(DesignViewOnScreenTest, ThePanelSitsAboveTheMimicAndTheDraggedSplitComesBackInTheNextView)
{
    Open();
    EXPECT_FLOAT_EQ(view->GetSplitPercent(), 0.4f) << "a new show splits at 0.4";
    EXPECT_EQ(view->GetSplitterWidth(), 6);
    EXPECT_EQ(view->GetPane(0), view->GetPanel());
    EXPECT_EQ(view->GetPane(1), view->GetMimicPane());
    EXPECT_EQ(view->GetPanel()->GetButtons()->GetWindowRect().Width(), DesignView::kButtonColumn);
    const TRect panel = view->GetPanel()->GetWindowRect();
    const TRect mimic = view->GetMimicPane()->GetWindowRect();
    EXPECT_EQ(mimic.top - panel.bottom, 6) << "the bar lies between them";
    EXPECT_EQ(panel.Height(), static_cast<int>(std::lround((640 - 6) * 0.4)));

    struct Case
    {
        const char *name;
        int drag;
        bool saved;
    };
    const Case cases[] = {{"dragged down and saved", 120, true}, {"dragged up, not saved", -200, false}};
    float kept = 0.4f;
    for (const Case &c : cases)
    {
        const float before = view->GetSplitPercent();
        DragBar(c.drag);
        const float dragged = view->GetSplitPercent();
        EXPECT_NEAR(dragged - before, static_cast<float>(c.drag) / (640 - 6), 0.01f) << c.name;
        EXPECT_EQ(view->GetPanel()->GetWindowRect().Height(),
                  static_cast<int>(std::lround((640 - 6) * dragged)))
            << c.name;
        if (c.saved)
        {
            SaveMessage();
            kept = dragged;
        }
        Close();
        Open();
        EXPECT_FLOAT_EQ(view->GetSplitPercent(), kept) << c.name;
    }
    SyncWithWindowSystem();
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(host->GetWidget()->winId())
                    .save(QString(KESTRANE_ARTIFACT_DIR) + "/design-view.png"));
}

TEST_F(DesignViewOnScreenTest, EditCopyAndPasteCarryACuesSceneOntoTheSelectedCues)
{
    Open();
    struct Case
    {
        const char *name;
        int row;
        DWORD command;
        const char *text;
        bool enabled;
    };
    // Copy reads "Copy Scene" while the cue list has the highlight; Paste needs something copied.
    const Case cases[] = {
        {"nothing copied yet", 0, kEditPaste, "", false},
        {"copy cue 2", 1, kEditCopy, "Copy Scene", true},
        {"paste onto cue 3", 2, kEditPaste, "", true},
    };
    for (const Case &c : cases)
    {
        ClickRow(c.row);
        const Offered state = State(c.command);
        EXPECT_EQ(state.enabled, c.enabled) << c.name;
        EXPECT_EQ(state.text, c.text) << c.name;
        if (c.enabled)
        {
            EXPECT_EQ(Commands()->ExecuteCommand(c.command), S_OK) << c.name;
        }
    }
    EXPECT_EQ(SceneLevel(2, 1), 150) << "cue 2's level pasted into cue 3";
    EXPECT_EQ(SceneLevel(2, 2), 0) << "the whole scene: cue 2 holds channel 3 dark";
    ORX::String undoName;
    history->GetUndoName(&undoName);
    EXPECT_EQ(undoName.narrow(), "Paste");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(SceneLevel(2, 1), 0);
    EXPECT_EQ(SceneLevel(2, 2), 200);
    // With the focus away from the list, Copy is "Copy" and greyed.
    QTest::mouseClick(view->GetMimicPane()->GetWidget(), Qt::LeftButton);
    view->GetMimicPane()->SetFocus();
    ASSERT_TRUE(RunUntil([&] { return !List().IsHighlighted(); }));
    const Offered away = State(kEditCopy);
    EXPECT_EQ(away.text, "Copy");
    EXPECT_FALSE(away.enabled);
}

TEST_F(DesignViewOnScreenTest, TheLoadedCueIsFollowedAndTheWheelStepsTheSelectedChannels)
{
    Open();
    ICueManager *manager = show->GetCueManager();
    ASSERT_EQ(manager->LoadCue(2), S_OK);
    EXPECT_EQ(List().GetMarkedRow(), 2) << "the view passed the loaded cue on to the list";

    IChannelMimic *mimic = show->GetChannelMimic();
    ASSERT_NE(mimic, nullptr);
    mimic->SelectAll();
    mimic->SetToValue(50, false);
    // The mimic's levels fade to what they are set to.
    Passes(120);
    struct Case
    {
        const char *name;
        int delta;
        bool leftShift;
        DWORD expected;
    };
    const Case cases[] = {
        {"a notch up with the left Shift", 120, true, 60},
        {"a notch down", -120, false, 59},
        {"half a notch", 60, false, 59},
        {"two notches up", 240, false, 61},
    };
    // Over the bar between the panes, the view's own surface.
    QWidget *pane = view->GetWidget();
    const TRect bar = view->GetBarRect();
    for (const Case &c : cases)
    {
        // The left Shift key (key code 50) held on the X server.
        if (c.leftShift)
        {
            ASSERT_TRUE(XKey("keydown", "50")) << c.name;
            ASSERT_TRUE(RunUntil([] { return GetKeyState(VK_LSHIFT) < 0; })) << c.name;
        }
        const QPointF at((bar.left + bar.right) / 2.0, (bar.top + bar.bottom) / 2.0);
        QWheelEvent wheel(at, pane->mapToGlobal(at), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                          c.leftShift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane, &wheel);
        if (c.leftShift)
        {
            ASSERT_TRUE(XKey("keyup", "50")) << c.name;
            ASSERT_TRUE(RunUntil([] { return GetKeyState(VK_LSHIFT) >= 0; })) << c.name;
        }
        Passes(120);
        std::vector<BYTE> levels;
        ASSERT_EQ(show->GetMimicLevels(&levels), S_OK) << c.name;
        ASSERT_GE(levels.size(), 3u) << c.name;
        for (DWORD channel = 0; channel < 3; ++channel)
            EXPECT_EQ((100u * levels[channel] + 128) / 255, c.expected)
                << c.name << ", channel " << channel + 1;
    }
}

// Cues recorded through the Record dialog below the loaded one: the list followed the loaded cue to its
// top row and, all its rows fitting, showed no scroll bar to bring back the cues above it, so Q0 and Q0.5
// were missing from the list while the show held them.
TEST_F(DesignViewOnScreenTest, CuesRecordedBelowTheLoadedCueShowInTheList)
{
    showClass->dialogOpeners = MakeShowDialogOpeners();
    Open();
    ASSERT_EQ(show->GetCueManager()->LoadCue(1), S_OK);
    EXPECT_EQ(List().GetMarkedRow(), 1);
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    for (const char *number : {"0", "0.5"})
    {
        script.WorkDialog([number](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            ASSERT_TRUE(TypeIntoThroughServer(dialog, RecordDialogId::CueNumberEdit, number));
            ASSERT_TRUE(PressThroughServer("Return"));
            ASSERT_TRUE(RunUntil([&dialog] { return dialog.IsModalEnded(); }));
        });
        ASSERT_EQ(show->Record(), S_OK) << number;
    }
    EXPECT_TRUE(script.Surprises().empty());
    const auto numbers = [this] {
        std::vector<std::string> shown;
        auto *source = dynamic_cast<CueDataSource *>(List().GetDataSource());
        NKGrid::GridPane &pane = *List().GetPane();
        for (int row = pane.GetFirstRow(); source && row < pane.GetNumRows(); ++row)
        {
            NKGrid::CellData *cell = source->GetCellData(CueDataSource::kNumberColumn, row);
            cell->AddRef();
            shown.push_back(cell->GetString().narrow());
            cell->Release();
        }
        return shown;
    };
    ASSERT_TRUE(RunUntil([&] { return List().GetMarkedRow() == 3; }));
    EXPECT_EQ(List().GetPane()->GetFirstRow(), 0);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"Q0", "Q0.5", "Q1", "Q2", "Q3"}));
    EXPECT_GE(List().GetPane()->GetVisibleRows(), 5);
    UpdateWindow(*host);
    SyncWithWindowSystem();
    const QImage picture = QGuiApplication::primaryScreen()->grabWindow(host->GetWidget()->winId()).toImage();
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/design-view-cues-below-the-loaded-cue.png"));
}

TEST_F(DesignViewOnScreenTest, ThePropertiesSheetsMimicPageAndTheTileSizeAreKeptForTheNextView)
{
    Open();
    MimicWindow *mimic = view->GetMimicWindow();
    ASSERT_NE(mimic, nullptr);
    ASSERT_EQ(view->GetMimicPane(), mimic);
    const int ownWidth = mimic->GetTilePane()->GetCellWidth();
    const int ownHeight = mimic->GetTilePane()->GetCellHeight();
    using namespace MimicWindowPageId;
    struct Case
    {
        const char *name;
        // The boxes clicked on the sheet's "Mimic" page before OK.
        std::vector<int> clicked;
        // How far the border right of the first tile is dragged.
        int widen;
        bool saved;
        // What the next view of the show shows: submasters, button bar, side tabs, tile width over the own.
        bool submasters, buttonBar, sideTabs;
        int wider;
    };
    const Case cases[] = {
        {"nothing changed, nothing saved", {}, 0, false, true, true, true, 0},
        {"the button bar hidden and the tiles widened, saved",
         {ShowButtonBar},
         20,
         true,
         true,
         false,
         true,
         20},
        {"the side tabs hidden and the tiles widened, not saved",
         {ShowSideTabs},
         10,
         false,
         true,
         false,
         true,
         20},
        {"the submasters hidden and the button bar back, saved",
         {ShowSubmasters, ShowButtonBar},
         0,
         true,
         false,
         true,
         true,
         20},
    };
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    for (const Case &c : cases)
    {
        mimic = view->GetMimicWindow();
        std::vector<std::string> pages;
        script.WorkDialog([&](TDialog &dialog) {
            auto &sheet = dynamic_cast<TPropertySheet &>(dialog);
            ASSERT_TRUE(ShowAndActivate(sheet)) << c.name;
            for (TPropertyPage *page : sheet.GetPages())
                pages.push_back(page->GetTitle().narrow());
            ASSERT_EQ(pages.size(), 1u) << c.name;
            TPropertyPage &page = *sheet.GetPages()[0];
            for (int id : c.clicked)
            {
                QWidget *box = page.GetDlgItemWidget(id);
                ASSERT_NE(box, nullptr) << c.name << " " << id;
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
            }
            if (c.clicked.size() == 1 && c.clicked[0] == ShowButtonBar)
            {
                EXPECT_TRUE(SavePicture(sheet, "design-view-properties.png"));
            }
            ClickButton(sheet, IDOK);
        });
        view->ShowProperties();
        EXPECT_EQ(pages, std::vector<std::string>{"Mimic"}) << c.name;
        ASSERT_TRUE(script.Finished()) << c.name;
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
        if (c.widen)
        {
            // The border right of the first tile, dragged with the left button.
            MimicPane &tiles = *mimic->GetTilePane();
            const int width = tiles.GetCellWidth();
            const QPoint from(width, tiles.GetCellHeight() / 2);
            QTest::mousePress(tiles.GetWidget(), Qt::LeftButton, {}, from);
            QTest::mouseMove(tiles.GetWidget(), from + QPoint(c.widen, 0));
            QTest::mouseRelease(tiles.GetWidget(), Qt::LeftButton, {}, from + QPoint(c.widen, 0));
            ASSERT_EQ(tiles.GetCellWidth(), width + c.widen) << c.name;
        }
        if (c.saved)
            SaveMessage();
        Close();
        Open();
        mimic = view->GetMimicWindow();
        EXPECT_EQ(mimic->SubmastersShown(), c.submasters) << c.name;
        EXPECT_EQ(mimic->ButtonBarShown(), c.buttonBar) << c.name;
        EXPECT_EQ(mimic->SideTabsShown(), c.sideTabs) << c.name;
        EXPECT_EQ(mimic->GetSubmasterWindow()->IsWindowVisible(), c.submasters) << c.name;
        EXPECT_EQ(mimic->GetButtonBar()->IsWindowVisible(), c.buttonBar) << c.name;
        EXPECT_EQ(mimic->GetSideTabs()->IsWindowVisible(), c.sideTabs) << c.name;
        EXPECT_EQ(mimic->GetTilePane()->GetCellWidth(), ownWidth + c.wider) << c.name;
        EXPECT_EQ(mimic->GetTilePane()->GetCellHeight(), ownHeight) << c.name;
    }
}

TEST_F(DesignViewOnScreenTest, NoSubjectHoldsTheViewOnceItHasGone)
{
    Open();
    COMPtr<ZAFProxyEventHandler> proxy(view->Proxy());
    Close();
    // The test's reference is the last: neither the cue manager nor the engine keeps the view's observer.
    proxy->AddRef();
    EXPECT_EQ(proxy->Release(), 1u);
}

// In the mimic's DMX value mode a wheel notch moves the selected channels by one DMX step, over a tile's
// level as over the view's bar; in percent mode by one percent.
TEST_F(DesignViewOnScreenTest, InTheDmxValueModeAWheelNotchIsOneDmxStep)
{
    Open();
    IChannelMimic *mimic = show->GetChannelMimic();
    ASSERT_NE(mimic, nullptr);
    mimic->SelectAll();
    mimic->SetToValue(50, false);
    Passes(120);
    MimicWindow *window = view->GetMimicWindow();
    TWindow *dmx = window->GetButtonColumn()->ChildWithId(MimicWindow::CmDmx);
    ASSERT_TRUE(dmx && dmx->IsCreated());
    ASSERT_TRUE(ClickThroughServer(dmx->GetWidget(), dmx->GetWidget()->rect().center()));
    ASSERT_TRUE(RunUntil([&] { return window->IsDmxMode(); }));
    MimicPane *tiles = window->GetTilePane();
    const TRect level = tiles->LevelLineRect(1);
    const TRect bar = view->GetBarRect();
    struct Case
    {
        const char *name;
        QWidget *widget;
        QPoint at;
        int button;
        int steps;
    };
    const Case cases[] = {
        {"a notch up over a tile's level", tiles->GetWidget(), QPoint(level.left + 4, level.top + 2), 4, 1},
        {"a notch down over a tile's level", tiles->GetWidget(), QPoint(level.left + 4, level.top + 2), 5,
         -1},
        {"a notch up over the bar", view->GetWidget(), QPoint(bar.left + 40, (bar.top + bar.bottom) / 2), 4,
         1},
        {"a notch down over the bar", view->GetWidget(), QPoint(bar.left + 40, (bar.top + bar.bottom) / 2), 5,
         -1},
    };
    auto dmxLevels = [&] {
        std::vector<BYTE> levels;
        show->GetMimicLevels(&levels);
        levels.resize(3);
        return levels;
    };
    for (const Case &c : cases)
    {
        const std::vector<BYTE> before = dmxLevels();
        ASSERT_TRUE(ClickThroughServer(c.widget, c.at, c.button)) << c.name;
        std::vector<BYTE> expected;
        for (BYTE value : before)
            expected.push_back(static_cast<BYTE>(value + c.steps));
        std::vector<BYTE> after;
        EXPECT_TRUE(RunUntil([&] {
            Passes(120);
            after = dmxLevels();
            return after != before;
        })) << c.name;
        // Whatever further change the notch could still bring has come by now.
        Passes(120);
        EXPECT_EQ(dmxLevels(), expected) << c.name;
    }
}

// The list follows the loaded cue down to the last row and back up to the first when Go on the last cue
// wraps to the first and when Load First goes there: every row it shows is what a repaint of the whole list
// shows (no row keeps the number or the colour of the row that stood there before), and only the loaded
// cue's row is light cyan.
TEST_F(DesignViewOnScreenTest, AfterTheListScrollsBackEveryRowShowsItsOwnCueAndOnlyTheLoadedRowIsCyan)
{
    // A list shorter than the rows in view shows all its rows and moves only its cyan row; a long list
    // scrolls and is painted anew.
    for (const DWORD cues : {5u, 40u})
    {
        SCOPED_TRACE(std::to_string(cues) + " cues");
        DWORD count = 0;
        list->GetCount(&count);
        AppendCues(cues - count);
        Open();
        ICueManager *manager = show->GetCueManager();
        ButtonWindow *buttons = view->GetPanel()->GetButtons();
        auto press = [&](const char *text) {
            for (QAbstractButton *button : buttons->GetWidget()->findChildren<QAbstractButton *>())
                if (button->text() == text)
                    return ClickThroughServer(button, button->rect().center());
            return false;
        };
        const LONG last = static_cast<LONG>(cues) - 1;
        struct Case
        {
            const char *name;
            std::function<bool()> act;
            LONG loaded;
        };
        const Case cases[] = {
            {"the last cue loaded", [&] { return manager->LoadCue(last) == S_OK; }, last},
            {"Go on the last cue", [&] { return press("Go"); }, 0},
            {"the last cue loaded again", [&] { return manager->LoadCue(last) == S_OK; }, last},
            {"Load First", [&] { return press("Load First"); }, 0},
        };
        for (const Case &c : cases)
        {
            ASSERT_TRUE(c.act()) << c.name;
            ASSERT_TRUE(RunUntil([&] {
                Passes(1);
                return manager->GetLoadedCueIndex() == c.loaded;
            })) << c.name
                << ": loaded " << manager->GetLoadedCueIndex();
            NKGrid::GridPane &pane = *List().GetPane();
            // A list whose rows all fit stays on its first row, the loaded one in view with the rest; a
            // longer one brings the loaded row to the top.
            const LONG first = pane.GetNumRows() <= pane.GetVisibleRows() ? 0 : c.loaded;
            ASSERT_TRUE(RunUntil([&] { return pane.GetFirstRow() == first; })) << c.name << ": not followed";
            EXPECT_EQ(CyanRows(), std::vector<int>{static_cast<int>(c.loaded)}) << c.name;
            EXPECT_TRUE(ListIsCurrent(c.name));
            if (cues == 5 && c.loaded == 0 && c.name == std::string("Go on the last cue"))
            {
                EXPECT_TRUE(QGuiApplication::primaryScreen()
                                ->grabWindow(host->GetWidget()->winId())
                                .save(QString(KESTRANE_ARTIFACT_DIR) + "/cue-list-after-wrap.png"));
            }
        }
        Close();
    }
}

// Renumber Cues, its Undo and its Redo show the cues' new numbers in every row at once.
TEST_F(DesignViewOnScreenTest, RenumberedCuesShowTheirNewNumbersAfterUndoAndRedoToo)
{
    // Cues 1 to 3, then 7.5 and 9: renumbered they are 1 to 5.
    AppendCues(2);
    for (DWORD row : {3u, 4u})
    {
        COMPtr<ICue> cue;
        list->GetItemAs(row, ICue::iid, cue.putVoid());
        COMPtr<ICueInformation> information;
        cue->GetCueInformation(information.put());
        information->SetNumber(row == 3 ? 750 : 900);
    }
    Open();
    InstallShowCommandWindows(showClass->windowOpeners);
    auto numbers = [&] {
        std::vector<LONG> all;
        DWORD count = 0;
        list->GetCount(&count);
        for (DWORD row = 0; row < count; ++row)
        {
            COMPtr<ICue> cue;
            list->GetItemAs(row, ICue::iid, cue.putVoid());
            COMPtr<ICueInformation> information;
            cue->GetCueInformation(information.put());
            all.push_back(information->GetNumber());
        }
        return all;
    };
    const std::vector<LONG> before{100, 200, 300, 750, 900};
    const std::vector<LONG> after{100, 200, 300, 400, 500};
    ASSERT_EQ(numbers(), before);
    EXPECT_TRUE(ListIsCurrent("as opened"));
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    script.AnswerMessageBox(IDYES);
    ASSERT_EQ(QueryAs<IZAFCommandHandler>(static_cast<IKestraneDocument *>(show))
                  ->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::RenumberCues)),
              S_OK);
    ASSERT_EQ(numbers(), after);
    EXPECT_TRUE(ListIsCurrent("renumbered"));
    ASSERT_EQ(history->Undo(), S_OK);
    ASSERT_EQ(numbers(), before);
    EXPECT_TRUE(ListIsCurrent("undone"));
    ASSERT_EQ(history->Redo(), S_OK);
    ASSERT_EQ(numbers(), after);
    EXPECT_TRUE(ListIsCurrent("redone"));
}

// Submaster 1 plays a cue of channel 1 at 200; channel 3 is selected in the mimic at 40 %. The submaster's
// fader is moved by the X server's wheel over its readout cell, by a digit typed there and by the show's
// message as a macro or the command port sends it: on the next tick of the show the cell under the
// submaster's number shows the fader's level, on the screen as a repaint of the readout shows it, and its
// light carries the submaster's share of the recorded level on the wire. The wheel over the readout is the
// readout's alone: the mimic's selected channel stays where it was, also when no cell is selected and the
// wheel moves nothing.
TEST_F(DesignViewOnScreenTest, TheSubmasterReadoutFollowsItsFaderOnEveryRoad)
{
    LightingEngine &engine = *show->GetLightingEngine();
    // No DMX input drives the faders here: its routing sets them on every pass.
    DMXInputRouting routing = engine.Pass().GetDMXInSettings();
    routing.dmxInEnabled = false;
    engine.Pass().SetDMXInSettings(routing);
    ASSERT_EQ(show->CreateSubmasterPage(ORX::String("Act")), S_OK);
    COMPtr<ICue> made;
    ASSERT_EQ(sceneClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put()), S_OK);
    COMPtr<IScene> scene;
    static_cast<SceneCue *>(made.get())->GetScene(scene.put());
    constexpr BYTE kRecorded = 200;
    scene->SetLevelByIndex(0, kRecorded);
    const LONG page = engine.Pages().FindSubmasterPage(ORX::String("Act"));
    COMPtr<IAction> record =
        engine.Pages().CreateRecordSubMasterAction(0, page, QueryAs<ISceneCue>(made.get()).get());
    ASSERT_TRUE(record);
    ASSERT_EQ(show->ExecuteAction(record.get()), S_OK);
    ASSERT_TRUE(engine.Face().LoadSubmasterPage(ORX::String("Act")));
    IChannelMimic *mimic = show->GetChannelMimic();
    mimic->SelectRange(2, 3, 0, 0xFFFFFFFF, true);
    std::vector<DWORD> selected;
    ASSERT_EQ(mimic->GetSelectedChannels(&selected), S_OK);
    ASSERT_EQ(selected, std::vector<DWORD>{2});
    mimic->SetToValue(40, false);
    Passes(120);
    const auto mimicLevels = [&] {
        std::vector<BYTE> levels;
        show->GetMimicLevels(&levels);
        return levels;
    };
    const std::vector<BYTE> mimicBefore = mimicLevels();
    ASSERT_GE(mimicBefore.size(), 3u);
    ASSERT_EQ((100u * mimicBefore[2] + 128) / 255, 40u);
    Open();
    SubMasterWindow *strip = view->GetMimicWindow()->GetSubmasterWindow();
    ASSERT_NE(strip, nullptr);
    SubMasterReadout *readout = strip->GetReadout();
    ASSERT_TRUE(RunUntil([&] { return readout->IsWindowVisible() && readout->GetCellWidth() > 0; }, 20000));
    QWidget *cells = readout->GetWidget();
    const QPoint firstCell(readout->GetCellWidth() / 2, readout->GetCellHeight() / 2);
    const auto fader = [&] {
        BYTE levels[SubMasterWindow::kLevelCount] = {};
        engine.Face().GetSubmasterFaderLevels(levels, SubMasterWindow::kLevelCount);
        return levels[0];
    };
    // The readout as the screen shows it is what a repaint of it shows: no cell kept a stale level.
    const auto showsWhatItHolds = [&] {
        const auto onScreen = [&] {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
            SyncWithWindowSystem();
            const QPoint at = cells->mapTo(cells->window(), QPoint(0, 0));
            return QGuiApplication::primaryScreen()
                ->grabWindow(cells->window()->winId(), at.x(), at.y(), cells->width(), cells->height())
                .toImage();
        };
        const QImage shown = onScreen();
        readout->Invalidate();
        UpdateWindow(*readout);
        return shown == onScreen();
    };
    const auto sendLevel = [&](DWORD level) {
        COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(static_cast<IKestraneDocument *>(show));
        BinStruct words(BinStruct::UInt32 | BinStruct::UInt32 << 4);
        words.SetUInt32(0, 0);
        words.SetUInt32(1, level);
        ZAFMessageSender sender(handler.get(), true);
        return handler && sender.SendData(handler.get(), 0x80110037, words, 0) == S_OK;
    };
    struct Case
    {
        const char *name;
        std::function<bool()> move;
        BYTE level;
    };
    const Case cases[] = {
        {"a wheel notch up over the cell", [&] { return ClickThroughServer(cells, firstCell, 4); }, 3},
        {"the digit 5 typed", [&] { return TypeThroughServer("5"); }, 128},
        {"two wheel notches down", [&] { return ClickThroughServer(cells, firstCell, 5, 2); }, 122},
        {"the show's message: DMX level 150", [&] { return sendLevel(150); }, 150},
    };
    // A wheel notch over the readout with no cell selected moves nothing, the mimic's channel neither.
    ASSERT_TRUE(ClickThroughServer(cells, firstCell, 4));
    ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == cells; }, 20000));
    Passes(120);
    EXPECT_EQ(fader(), 0);
    EXPECT_EQ(mimicLevels()[2], mimicBefore[2]) << "the mimic's channel moved";
    // The cell selected with a click, as the user picks the submaster the wheel and the digits move.
    ASSERT_TRUE(ClickThroughServer(cells, firstCell));
    ASSERT_TRUE(RunUntil([&] { return readout->IsCellSelected(0); }, 20000));
    for (const Case &c : cases)
    {
        ASSERT_TRUE(c.move()) << c.name;
        ASSERT_TRUE(RunUntil([&] { return fader() == c.level; }, 20000)) << c.name << ": " << int(fader());
        ASSERT_EQ(showClass->NotifyObservers(ShowNotifyId(12), nullptr), S_OK) << c.name;
        EXPECT_EQ(readout->GetPaintedLevels()[0], c.level) << c.name;
        EXPECT_TRUE(showsWhatItHolds()) << c.name << ": the readout shows a stale level";
        Passes(120);
        std::vector<BYTE> output(4096);
        engine.Face().GetOutputLevels(output.data(), 4096);
        EXPECT_NEAR(output[40], kRecorded * c.level / 255.0, 1.0) << c.name;
        EXPECT_EQ(mimicLevels()[2], mimicBefore[2]) << c.name << ": the mimic's channel moved";
    }
}
