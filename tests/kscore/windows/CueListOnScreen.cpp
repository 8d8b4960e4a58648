// The cue list and the playback panel on the X server, over a show made as the program makes it, driven
// with real keys and clicks: the columns with the hidden times, the loaded cue's light-cyan row, the
// warning icons, the locked cells and greyed menu of a protected show, the Insert and Delete keys and the
// row menu's commands (each through the show's undoable, protection-guarded operations), the playback
// buttons (Go, Hold, Back on the cue manager, Load Next as the show's message, Record through the show's
// Record dialog) and the running-cue strip's progress; Insert and Delete from the X server's keyboard after a
// click on a row or a cell. Pictures land in build/artifacts/.

#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/windows/CueControl.h"
#include "kscore/windows/CueToolsDialog.h"
#include "kscore/windows/InsertCopyCueDialog.h"

#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/RecordSettings.h"
#include "kscore/document/cues/CuePropertySheet.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/document/cues/grid/CueDataSource.h"
#include "kscore/document/cues/pages/CuePropertiesPage.h"
#include "kscore/document/cues/pages/CueSheet.h"
#include "kscore/engine/CompositeLightSource.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/naming/ShowNotify.h"
#include "kscore/lib/windows/AdjusterPropertyPage.h"
#include "kscore/lib/windows/ButtonWindow.h"
#include "kscore/model/FixtureClass.h"
#include "latticor/GridPane.h"
#include "latticor/RowNumbersPane.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TCommandEnabler.h"
#include "platform/owl/TStatic.h"
#include "platform/owl/TWindowGuard.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/FakeCompartment.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "tests/platform/owl/Typing.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFFileStorageDocument.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace NKGrid;

// A processor of the framework's messages that notes the id of every message on its way to its target and
// lets it go on.
class MessageSpy final : public ComObject<IMessageHandler>
{
public:
    // The ids are kept in the order of arrival. The id starts at 0, so a message that gives none
    // is still noted, as 0, and a test comparing the whole list sees it.
    LONG HandleMessage(IMessage *message) override
    {
        ZAFId id = 0;
        message->GetId(&id);
        ids.push_back(id);
        return 0;
    }
    HRESULT AddHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler *) override { return S_OK; }
    // The out pointer is cleared before the call fails, so a caller that ignores the result does
    // not read an unset pointer.
    HRESULT GetParent(IMessageHandler **root) override
    {
        *root = nullptr;
        return E_NOTIMPL;
    }
    // Tests clear this before each press and compare the whole list, so a second or a missing
    // message fails as well as a wrong one.
    std::vector<ZAFId> ids;
};

// Each test starts from three automatic scene cues, Preset, Sunrise and Storm, over two dimmers,
// and calls Open when it wants the window. The helpers and members are public because the row menu
// test's checks reach them through a reference to this class, which protected access from a
// derived test would not allow.
class CueListOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        sceneClass = RegisterSceneCueClass();
        show = NewShow();
        ASSERT_TRUE(show);
        LightingEngine &engine = *show->GetLightingEngine();
        for (DWORD c = 0; c < 2; ++c)
        {
            const DWORD type =
                RegisterPatchType("Cue list dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
            lights.emplace_back(new PatchedCompartment(type, 30 + c));
            ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
        }
        engine.Edits().RebuildChannelLayout();
        // This is the show's own cue container, so Count and Names, which read through it, see
        // every edit made through the window.
        ASSERT_EQ(show->GetCueManager()->GetCues(list.put()), S_OK);
        const char *const names[] = {"Preset", "Sunrise", "Storm"};
        for (DWORD i = 0; i < 3; ++i)
        {
            COMPtr<ICue> made;
            ASSERT_EQ(sceneClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put()), S_OK);
            COMPtr<SceneCue> cue(static_cast<SceneCue *>(made.get()));
            // Numbers are in hundredths: 100, 200 and 300 are cues 1, 2 and 3. The insert copy
            // tests find the cues by these numbers.
            cue->Information()->SetNumber(static_cast<LONG>(100 * (i + 1)));
            cue->Information()->SetName(ORX::String(names[i]));
            COMPtr<IScene> scene;
            cue->GetScene(scene.put());
            // Cue 3 records nothing; cue 1 fades up in 0.2 s.
            if (i < 2)
                scene->SetLevelByIndex(i, 255);
            cue->SetManualFade(false);
            // SetTimes comes before SetUpTime because it sets both times: the other way round it
            // would overwrite cue 1's 200 ms up fade with 5000. Cue 1 keeps its 5 s down fade.
            cue->SetTimes(5000, 5000);
            if (i == 0)
                cue->SetUpTime(200);
            ASSERT_EQ(list->Append(made.get()), S_OK);
        }
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
        // The history is emptied after the cues are appended, so that a test's count of undo steps
        // starts at none.
        history->Clear();
        // The panel offers the cue classes of this list. With one entry, the menu has a single
        // Insert Scene Cue and the panel's second append command has no class behind it.
        classes.emplace_back(static_cast<ICueClass *>(sceneClass));
    }
    void TearDown() override
    {
        // The window is destroyed before the show it displays. Tests that already reset host
        // themselves lose nothing, since resetting an empty pointer does nothing.
        host.reset();
        Shutdown();
    }

public:
    // closing: the window goes with its object when it is closed, as a view's frame does.
    void Open(int flags = CueControl::kRunningCues, bool closing = false)
    {
        // The closing window is given host itself, so that it can empty the pointer when it is
        // closed; a test can then wait for host to become null.
        if (closing)
            host.reset(new ClosingWindow(host, "Playback"));
        else
            host = std::make_unique<TWindow>(nullptr, "Playback");
        host->Attr.W = 900;
        host->Attr.H = 360;
        // The panel is a child of host and goes with it, so the raw pointer is stale after host is
        // reset. The flags decide whether the strip of running cues is made.
        panel = new CueControl(host.get(), static_cast<IKestraneDocument *>(show), nullptr, classes, flags);
        ASSERT_TRUE(host->Create());
        host->Show(SW_SHOW);
        panel->MoveWindow(0, 0, 900, 360, true);
        QWidget *window = host->GetWidget();
        window->activateWindow();
        // Activation comes from the window system some time after Show. Keys and clicks sent
        // earlier could miss the window, so the helper returns only when it is active and rows are
        // laid out.
        ASSERT_TRUE(RunUntil([&] { return window->isActiveWindow() && Pane().GetVisibleRows() > 0; }, 20000));
        UpdateWindow(*List());
    }

    // Engine passes 10 ms apart on the show's clock, with what they post delivered.
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The clock is moved in microseconds, so one pass is 10 ms and Passes(250) is 2.5 s,
            // half of a 5 s fade. The posted events are sent after each pass, not once at the end.
            clock.Advance(10'000);
            show->GetLightingEngine()->Pass().RunPass();
            QCoreApplication::sendPostedEvents();
        }
    }
    CueWindow *List() { return panel->GetCueWindow(); }
    GridPane &Pane() { return *List()->GetPane(); }
    // The count starts at 0 and stays so if the container gives none, which makes Names return an
    // empty list.
    int Count()
    {
        DWORD count = 0;
        list->GetCount(&count);
        return static_cast<int>(count);
    }
    // Reads the names from the show in cue order, not from the grid. A newly inserted cue has no
    // name and appears as an empty string in the expected lists.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int row = 0; row < Count(); ++row)
        {
            COMPtr<ICue> cue;
            list->GetItemAs(static_cast<DWORD>(row), ICue::iid, cue.putVoid());
            COMPtr<ICueInformation> information;
            cue->GetCueInformation(information.put());
            ORX::String name;
            information->GetName(&name);
            names.push_back(name.narrow());
        }
        return names;
    }
    // The steps are undone as they are counted, so tests use this both to check the number and to
    // bring the show back. Look at the undo name before calling it. It stops at 10.
    int UndoSteps()
    {
        int steps = 0;
        for (; history->CanUndo() == S_OK && steps < 10; ++steps)
            history->Undo();
        return steps;
    }
    // Takes a column id, not an index, and gives the cell's centre in the pane's coordinates.
    QPoint CellPoint(int column, int row)
    {
        const TRect cell = Pane().CellRect(Pane().GetColumnIndexFromId(column), row);
        return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }
    // The click lands in the row-number pane, whose rows stand level with the grid's, so the
    // height is taken from the grid pane. With Control held the row is added to the selection;
    // without it the selection starts anew.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        RowNumbersPane &rows = *List()->GetRowPane();
        const int y = Pane().RowToClientY(row) + Pane().GetRowHeight() / 2;
        QTest::mouseClick(rows.GetWidget(), Qt::LeftButton, modifiers, QPoint(5, y));
    }
    // A right click on the cue name of the row (below the last row for a row past it), as the window system
    // gives it, so that it brings the row menu as a real click does.
    void RightClick(int row)
    {
        QWidget *widget = Pane().GetWidget();
        // The height comes from the row arithmetic, which also works for a row past the last,
        // while the horizontal place is taken from row 0, which exists. Asking for the cell of the
        // missing row itself is thus avoided.
        const int y = Pane().RowToClientY(row) + Pane().GetRowHeight() / 2;
        const QPoint at =
            widget->mapTo(widget->window(), QPoint(CellPoint(CueDataSource::kNameColumn, 0).x(), y));
        QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {}, at);
    }
    // The test's show traded for a new one of three scene cues and no lights, as a show whose file reads
    // back (the lights of the test's own fixture types would not).
    void UseShowOfCuesAlone()
    {
        // The references into the old show are released before it is closed and fetched anew from
        // the new one. Call this before Open, since the panel is built over the show of that
        // moment. The new cues have no names and keep the fade type that cues are made with.
        list.reset();
        history.reset();
        CloseShow(show);
        show = NewShow();
        ASSERT_TRUE(show);
        ASSERT_EQ(show->GetCueManager()->GetCues(list.put()), S_OK);
        for (LONG number : {100, 200, 300})
        {
            COMPtr<ICue> made;
            ASSERT_EQ(sceneClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put()), S_OK);
            static_cast<SceneCue *>(made.get())->Information()->SetNumber(number);
            ASSERT_EQ(list->Append(made.get()), S_OK);
        }
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
        history->Clear();
    }
    // Information of the cue of the row, of the cue list given or the test's show's.
    static COMPtr<ICueInformation> InformationOf(IContainer *cues, int row)
    {
        // A row without a cue gives an empty pointer, which NotesOf turns into an empty text
        // instead of a crash.
        COMPtr<ICue> cue;
        cues->GetItemAs(static_cast<DWORD>(row), ICue::iid, cue.putVoid());
        COMPtr<ICueInformation> information;
        if (cue)
            cue->GetCueInformation(information.put());
        return information;
    }
    static std::string NotesOf(IContainer *cues, int row)
    {
        ORX::String notes;
        if (COMPtr<ICueInformation> information = InformationOf(cues, row))
            information->GetNotes(&notes);
        return notes.narrow();
    }
    // The cue's sheet opened as a user opens it: the row clicked, then right-clicked, Properties chosen
    // from its menu; the work runs on the Cue page while the sheet is shown.
    void WorkCueSheet(int row, const std::function<void(TDialog &sheet, TDialog &cuePage)> &work)
    {
        // The script outlives the scope that installs it, so its surprises can still be read after
        // the responder has been taken away.
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            // The menu choice and the dialog work are queued before any click, because the menu
            // and the sheet run their own loops and are answered from inside them.
            script.ChooseMenuItem(CueWindow::kProperties);
            script.WorkDialog([&work](TDialog &dialog) {
                // The cast to a reference throws if the dialog is not a property sheet. A fatal
                // assertion in this lambda leaves only the lambda, so the outer function goes on
                // and reports what the script says.
                auto &sheet = dynamic_cast<TPropertySheet &>(dialog);
                ASSERT_TRUE(ShowAndActivate(sheet));
                ASSERT_FALSE(sheet.GetPages().empty());
                work(sheet, *sheet.GetPages()[0]);
            });
            RowNumbersPane &rows = *List()->GetRowPane();
            const int y = Pane().RowToClientY(row) + Pane().GetRowHeight() / 2;
            // The left click selects the row and the right click, button 3, opens its menu. Both
            // go through the server and arrive later, hence the wait for the script to finish.
            ASSERT_TRUE(ClickThroughServer(rows.GetWidget(), QPoint(5, y)));
            ASSERT_TRUE(ClickThroughServer(Pane().GetWidget(),
                                           QPoint(CellPoint(CueDataSource::kNameColumn, 0).x(), y), 3));
            ASSERT_TRUE(RunUntil([&script] { return script.Finished(); }, 20000)) << Said(script);
        }
        EXPECT_TRUE(script.Surprises().empty()) << Said(script);
    }
    QImage Picture()
    {
        // What the program has drawn may still be on its way to the server, so the two are brought
        // level before the screen is read.
        SyncWithWindowSystem();
        return QGuiApplication::primaryScreen()->grabWindow(host->GetWidget()->winId()).toImage();
    }
    QRgb PaneColour(const QImage &picture, QPoint inPane)
    {
        // The picture covers the host window, so a point of the pane is moved into the host's
        // coordinates before its pixel is read.
        const QPoint at = Pane().GetWidget()->mapTo(host->GetWidget(), inPane);
        return picture.pixel(at);
    }
    // How many pixels of the middle pixel row of an icon slot of the indicator cell (0 the rightmost, the
    // icons standing from the right edge) match the icon (with none, the cell's background): all kIconSize of
    // them when the icon shows there.
    int MatchingIconPixels(const QImage &picture, int row, std::optional<std::size_t> icon, int slot = 0)
    {
        // Slots count leftwards from the right edge: with 16-pixel icons, slot 0 starts at right -
        // 16 and slot 1 at right - 32. Only the middle pixel row is compared, so a full match is
        // 16. With no icon asked for, each pixel is compared with one near the cell's left edge,
        // which shows plain background.
        const TRect cell = Pane().CellRect(Pane().GetColumnIndexFromId(CueDataSource::kIndicatorColumn), row);
        const int top = Pane().RowToClientY(row);
        const int slotLeft = cell.right - (slot + 1) * CueWindow::kIconSize;
        int matching = 0;
        for (int x = 0; x < CueWindow::kIconSize; ++x)
        {
            const QRgb shown = PaneColour(picture, QPoint(slotLeft + x, top + CueWindow::kIconSize / 2));
            if (!icon)
                matching += QColor(shown) == QColor(PaneColour(picture, QPoint(cell.left + 1, top + 2)));
            else
                matching += QColor(shown) ==
                            QColor(List()->Icons()[*icon].GetImage().pixel(x, CueWindow::kIconSize / 2));
        }
        return matching;
    }
    void Save(const QImage &picture, const char *name)
    {
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/" + name));
    }
    // Puts the question to the panel's own enabling handler, as command routing does, so the
    // answer reflects the selection and protection at the moment of the call.
    bool Enabled(UINT command)
    {
        TCommandStatus status(command);
        panel->EvCommandEnable(status);
        return status.IsEnabled();
    }
    // Searches all levels below the window and wants the exact text. Null means no such button, so
    // callers test it or rely on the button being there.
    QAbstractButton *Button(ButtonWindow *window, const char *text)
    {
        for (QAbstractButton *button : window->GetWidget()->findChildren<QAbstractButton *>())
            if (button->text() == text)
                return button;
        return nullptr;
    }
    // This name hides the key stroke function Press inside the tests, which is why they write
    // ::Press when they mean a key.
    void Press(const char *text)
    {
        QAbstractButton *button = Button(panel->GetButtons(), text);
        ASSERT_NE(button, nullptr) << text;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    SceneCueClass *sceneClass = nullptr;
    KestraneDocument *show = nullptr;
    std::vector<COMPtr<PatchedCompartment>> lights;
    std::vector<COMPtr<ICueClass>> classes;
    COMPtr<IContainer> list;
    COMPtr<IUndoHistory> history;
    std::unique_ptr<TWindow> host;
    CueControl *panel = nullptr;
};

} // namespace

// The table is the whole expected layout: its length is the number of columns and its order the
// order by index. Hidden columns still count and keep their place, so a time column that is
// switched on appears where its row stands here.
TEST_F(CueListOnScreenTest, TheColumnsComeInOrderWithOnlyTheUpAndDownFadesOfTheTimesShown)
{
    Open();
    struct Case
    {
        int id;
        const char *title;
        bool shown;
    };
    const Case cases[] = {
        {CueDataSource::kNumberColumn, "Cue", true},
        {CueDataSource::kTypeColumn, "Type", true},
        {CueDataSource::kIndicatorColumn, "Ind.", true},
        {CueDataSource::kFadeTypeColumn, "Fade Type", true},
        {CueWindow::kTimeColumns[0], "Up (F)", true},
        {CueWindow::kTimeColumns[1], "Up (W)", false},
        {CueWindow::kTimeColumns[2], "Dn (F)", true},
        {CueWindow::kTimeColumns[3], "Dn (W)", false},
        {CueWindow::kTimeColumns[4], "Colour (F)", false},
        {CueWindow::kTimeColumns[5], "Colour (W)", false},
        {CueWindow::kTimeColumns[6], "Beam (F)", false},
        {CueWindow::kTimeColumns[7], "Beam (W)", false},
        {CueWindow::kTimeColumns[8], "Focus (F)", false},
        {CueWindow::kTimeColumns[9], "Focus (W)", false},
        {CueDataSource::kNameColumn, "Cue Name", true},
        {CueDataSource::kPromptColumn, "Prompt", true},
        {CueDataSource::kNotesColumn, "Notes", true},
        {CueDataSource::kPowerColumn, "Power(kW)", true},
    };
    ASSERT_EQ(List()->GetNumberOfColumns(), static_cast<int>(std::size(cases)));
    for (int index = 0; index < static_cast<int>(std::size(cases)); ++index)
    {
        const Case &c = cases[index];
        EXPECT_EQ(List()->GetColumnIdFromIndex(index), c.id) << c.title;
        const ORX::String *title = List()->GetColumnTitle(c.id);
        ASSERT_NE(title, nullptr) << c.title;
        EXPECT_EQ(title->narrow(), c.title);
        // The table says what is shown and the grid answers what is hidden, hence the negation. Of
        // the ten times only entries 0 and 2, the two fades, are shown.
        EXPECT_EQ(List()->IsHidden(c.id), !c.shown) << c.title;
    }
    EXPECT_EQ(List()->GetNumberOfRows(), 3);
    // The row-number pane shows no numbers.
    std::ostringstream label;
    List()->GetRowLabel(1, label);
    EXPECT_EQ(label.str(), "");
}

// One point of each row is sampled and the three results are compared as a set, so a row left cyan
// after the mark moved on fails just as a row that was not coloured.
TEST_F(CueListOnScreenTest, OnlyTheLoadedCuesRowIsLightCyanAndTheMarkFollowsTheLoadedCue)
{
    Open();
    // The left edge of the indicator cells: no icon reaches it.
    const int column = CueDataSource::kIndicatorColumn;
    auto corner = [&](int row) {
        const TRect cell = Pane().CellRect(Pane().GetColumnIndexFromId(column), row);
        return QPoint(cell.left + 2, cell.top + 2);
    };
    struct Case
    {
        const char *name;
        LONG load;
        int cyanRow;
    };
    // The order 2, 3, 1 moves the mark down and then up over two rows, so old marks must be
    // cleared in both directions.
    const Case cases[] = {{"cue 2 loaded", 1, 1}, {"cue 3 loaded", 2, 2}, {"cue 1 loaded", 0, 0}};
    for (const Case &c : cases)
    {
        ASSERT_TRUE(SUCCEEDED(show->GetCueManager()->LoadCue(c.load))) << c.name;
        // The list is told directly that the loaded cue changed, so the marked row can be checked
        // on the next line without waiting for a notification. The colour needs a repaint and is
        // waited for.
        List()->OnCurrentCueChanged();
        EXPECT_EQ(List()->GetMarkedRow(), c.cyanRow) << c.name;
        QImage picture;
        std::vector<bool> cyan;
        ASSERT_TRUE(RunUntil(
            [&] {
                picture = Picture();
                cyan.clear();
                for (int row = 0; row < 3; ++row)
                    cyan.push_back(QColor(PaneColour(picture, corner(row))) == QColor(0, 255, 255));
                return cyan == std::vector<bool>{c.cyanRow == 0, c.cyanRow == 1, c.cyanRow == 2};
            },
            20000))
            << c.name << ": " << cyan[0] << cyan[1] << cyan[2];
        if (c.cyanRow == 1)
            Save(picture, "cue-list.png");
    }
}

// One picture serves all cases, since nothing changes between them. Row 2 has no icon, and there
// the slot at the right edge must be plain background over its full width.
TEST_F(CueListOnScreenTest, TheIndicatorCellShowsTheIconsOfTheCuesWarningsFromTheRightEdge)
{
    Open();
    struct Case
    {
        const char *name;
        int row;
        // The icon expected in each 16-pixel slot from the right edge; -1 for none.
        std::vector<int> icons;
    };
    // Cue 1: a 0.2 s up fade; cue 2: nothing to warn of; cue 3: records no values.
    const Case cases[] = {{"short fade", 0, {0}}, {"no warning", 1, {}}, {"empty scene", 2, {1}}};
    const QImage picture = Picture();
    for (const Case &c : cases)
    {
        const TRect cell =
            Pane().CellRect(Pane().GetColumnIndexFromId(CueDataSource::kIndicatorColumn), c.row);
        ASSERT_GE(cell.Width(), CueWindow::kIconSize) << c.name;
        // An empty list becomes "no icon", which makes the match run against the background;
        // otherwise the first entry is the icon's position in the list's Icons: 0 for the short
        // fade, 1 for the empty scene.
        const std::optional<std::size_t> icon =
            c.icons.empty() ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(c.icons[0]));
        EXPECT_EQ(MatchingIconPixels(picture, c.row, icon), CueWindow::kIconSize) << c.name;
    }
}

// Cue 2 runs a sequence attached to it: its "Ind." cell shows the effects icon. The row menu's Record takes
// the mimic's look (nothing held: every level 0) into the cue as one undo step, and the cue keeps its
// sequence and the effects icon (beside the empty scene's now).
TEST_F(CueListOnScreenTest, TheRowMenusRecordKeepsTheEffectsAttachedToTheCue)
{
    LightingEngine &engine = *show->GetLightingEngine();
    COMPtr<ISequence> chase = engine.Containers().NewSequence("Chase");
    ASSERT_TRUE(chase);
    engine.Containers().Append(EngineContainers::kEffects, chase.get());
    const COMPtr<ILightSource> attached = QueryAs<ILightSource>(chase.get());
    COMPtr<ISceneCue> sunrise;
    ASSERT_EQ(list->GetItemAs(1, ISceneCue::iid, sunrise.putVoid()), S_OK);
    COMPtr<IScene> before;
    sunrise->GetScene(before.put());
    // The sequence is added to the scene before the window is opened, so the first painting of the
    // list already has to show the effects icon.
    ASSERT_EQ(QueryAs<ICompositeLightSource>(before.get())->AddChild(attached.get(), 255), S_OK);
    Open();
    constexpr std::size_t kEffectsIcon = 2;
    ASSERT_EQ(MatchingIconPixels(Picture(), 1, kEffectsIcon), CueWindow::kIconSize);

    ScriptedModalResponder script;
    {
        ScopedModalResponder scope(script);
        // The choice is queued before the right click, since the menu is answered while that click
        // is being handled.
        script.ChooseMenuItem(CueWindow::kReRecord);
        ClickRow(1);
        RightClick(1);
        ASSERT_EQ(script.PopupMenus().size(), 1u);
        EXPECT_TRUE(script.Surprises().empty());
    }
    COMPtr<IScene> after;
    sunrise->GetScene(after.put());
    // Recording puts a new scene in the cue. The old one is still held by before, so its address
    // cannot be used again and comparing the pointers is a sure test.
    ASSERT_NE(after.get(), before.get()) << "the cue was not re-recorded";
    // The level starts at 255 so that a read that fails is not taken for the recorded 0.
    BYTE level = 255;
    after->GetLevelByIndex(1, &level);
    EXPECT_EQ(level, 0);
    const std::vector<COMPtr<ILightSource>> children = ChildrenOf(after.get());
    // Exactly one child, and the same object as before: a copy of the sequence, or a second
    // attachment of it, would fail.
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.front().get(), attached.get());
    ORX::String undoName;
    history->GetUndoName(&undoName);
    EXPECT_EQ(undoName.narrow(), "Re-record");
    UpdateWindow(*List());
    const QImage picture = Picture();
    Save(picture, "cue-list-rerecorded-keeps-effects.png");
    // The recorded look is dark: the empty scene's icon at the edge, the effects' beside it.
    constexpr std::size_t kEmptyIcon = 1;
    EXPECT_EQ(MatchingIconPixels(picture, 1, kEmptyIcon, 0), CueWindow::kIconSize);
    EXPECT_EQ(MatchingIconPixels(picture, 1, kEffectsIcon, 1), CueWindow::kIconSize);
}

// The cases share one window and one show, so each must leave the three cues as it found them; the
// final comparison of the names checks this. Locked cases expect no change and no undo step.
TEST_F(CueListOnScreenTest, InsertAndDeleteKeysEditThroughTheShowAsOneUndoStepAndAProtectedShowRefusesThem)
{
    Open();
    struct Case
    {
        const char *name;
        DWORD protection;
        int row;
        Qt::Key key;
        std::vector<std::string> after;
        int undoSteps;
    };
    const Case cases[] = {
        {"Insert at row 2", 0, 1, Qt::Key_Insert, {"Preset", "", "Sunrise", "Storm"}, 1},
        {"Delete row 3", 0, 2, Qt::Key_Delete, {"Preset", "Sunrise"}, 1},
        {"Insert in a locked show", 2, 0, Qt::Key_Insert, {"Preset", "Sunrise", "Storm"}, 0},
        {"Delete in a locked show", 2, 1, Qt::Key_Delete, {"Preset", "Sunrise", "Storm"}, 0},
    };
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        // In a locked show the key brings up a message box. Its answer is queued beforehand, as
        // the box is handled while the key press is still being processed.
        if (c.protection)
            script.AnswerMessageBox(IDOK);
        show->SetProtectionLevel(c.protection);
        history->Clear();
        ClickRow(c.row);
        ASSERT_EQ(List()->GetSelectedRow(), c.row) << c.name;
        QTest::keyClick(Pane().GetWidget(), c.key);
        EXPECT_EQ(Names(), c.after) << c.name;
        if (c.key == Qt::Key_Insert && c.undoSteps)
        {
            // The new cue takes the row that was selected and is itself selected, so the selection
            // stays at the same row number while the old cue moves down one.
            EXPECT_EQ(List()->GetSelectedRows(), std::vector<int>{c.row}) << c.name;
        }
        if (c.undoSteps)
        {
            // The name is read before the steps are counted, because counting undoes the step that
            // carries it.
            ORX::String undoName;
            history->GetUndoName(&undoName);
            EXPECT_EQ(undoName.narrow(), c.key == Qt::Key_Insert ? "Insert Cue" : "Delete Cues") << c.name;
        }
        // The protection is lifted before the undo, so that counting steps runs on an open show
        // and the next case begins unlocked.
        show->SetProtectionLevel(0);
        EXPECT_EQ(UndoSteps(), c.undoSteps) << c.name;
        EXPECT_EQ(Names(), (std::vector<std::string>{"Preset", "Sunrise", "Storm"})) << c.name << ", undone";
    }
}

// The user clicks a row's number or one of its cells with the real pointer, which gives the keyboard focus
// to the list as the window system moves it, and presses Insert or Delete on the real keyboard: the keys
// reach the list, whichever pane of it the click left the focus in, also after a Tab.
TEST_F(CueListOnScreenTest, AClickOnARowOrACellLeavesInsertAndDeleteToTheList)
{
    Open();
    struct Case
    {
        const char *name;
        // The column clicked; -1 for the row's number at the left.
        int column;
        int row;
        const char *key;
        std::vector<std::string> after;
        const char *undoName;
    };
    const Case cases[] = {
        {"Insert after a click on the row's number",
         -1,
         1,
         "Insert",
         {"Preset", "", "Sunrise", "Storm"},
         "Insert Cue"},
        {"Delete after a click on the row's number", -1, 2, "Delete", {"Preset", "Sunrise"}, "Delete Cues"},
        {"Insert after a click on the cue's number cell",
         CueDataSource::kNumberColumn,
         0,
         "Insert",
         {"", "Preset", "Sunrise", "Storm"},
         "Insert Cue"},
        {"Delete after a click on the type cell",
         CueDataSource::kTypeColumn,
         1,
         "Delete",
         {"Preset", "Storm"},
         "Delete Cues"},
        // Tab leaves the keyboard with the list, as with any pane outside a dialog.
        {"Tab then Delete after a click on the row's number",
         -1,
         2,
         "Tab Delete",
         {"Preset", "Sunrise"},
         "Delete Cues"},
        {"Tab then Delete after a click on the type cell",
         CueDataSource::kTypeColumn,
         1,
         "Tab Delete",
         {"Preset", "Storm"},
         "Delete Cues"},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        // Any negative column means the row-number pane, so a column whose id is negative as an
        // int cannot be used in this table.
        QWidget *target = c.column < 0 ? List()->GetRowPane()->GetWidget() : Pane().GetWidget();
        const int y = Pane().RowToClientY(c.row) + Pane().GetRowHeight() / 2;
        const QPoint at = c.column < 0 ? QPoint(5, y) : QPoint(CellPoint(c.column, c.row).x(), y);
        ASSERT_TRUE(ClickThroughServer(target, at)) << c.name;
        // Input through the server arrives in its own time. The key is sent only when the row is
        // selected and the list shows that it has the focus, or it could go to another window.
        ASSERT_TRUE(RunUntil([&] { return List()->GetSelectedRows() == std::vector<int>{c.row}; })) << c.name;
        ASSERT_TRUE(RunUntil([&] { return List()->IsHighlighted(); })) << c.name << ": the list has no focus";
        ASSERT_TRUE(PressThroughServer(c.key)) << c.name;
        // The edit is waited for, as the key is still on its way when the press call returns. A
        // key that reached nothing shows up here as names that did not change.
        EXPECT_TRUE(RunUntil([&] { return Names() == c.after; })) << c.name;
        ORX::String undoName;
        history->GetUndoName(&undoName);
        EXPECT_EQ(undoName.narrow(), c.undoName) << c.name;
        // Only one case clicks the number cell, so the picture is written once, while the inserted
        // cue is still there.
        if (c.column == CueDataSource::kNumberColumn)
        {
            Save(Picture(), "cue-list-inserted.png");
        }
        EXPECT_EQ(UndoSteps(), 1) << c.name;
        EXPECT_EQ(Names(), (std::vector<std::string>{"Preset", "Sunrise", "Storm"})) << c.name << ", undone";
    }
}

// Each case selects rows, picks one command from the real row menu and then runs its own check.
// Whatever the check leaves behind is undone and the cue unloaded, so the cases do not depend on
// each other's edits.
TEST_F(CueListOnScreenTest, TheRowMenuRunsItsCommandsThroughTheShowAndTheCueManager)
{
    Open();
    ICueManager *manager = show->GetCueManager();
    using Check = std::function<void(CueListOnScreenTest &, const char *)>;
    struct Case
    {
        const char *name;
        std::vector<int> selected;
        int row;
        UINT command;
        Check check;
    };
    const std::vector<std::string> all{"Preset", "Sunrise", "Storm"};
    const Case cases[] = {
        {"Insert Scene Cue before row 2",
         {1},
         1,
         CueWindow::kInsertClass,
         [&](CueListOnScreenTest &t, const char *name) {
             EXPECT_EQ(t.Names(), (std::vector<std::string>{"Preset", "", "Sunrise", "Storm"})) << name;
             EXPECT_EQ(t.UndoSteps(), 1) << name;
         }},
        {"Delete rows 1 and 3",
         {0, 2},
         2,
         CueWindow::kDelete,
         [&](CueListOnScreenTest &t, const char *name) {
             EXPECT_EQ(t.Names(), (std::vector<std::string>{"Sunrise"})) << name;
             EXPECT_TRUE(t.List()->GetSelectedRows().empty()) << name;
             EXPECT_EQ(t.UndoSteps(), 1) << name;
         }},
        {"Load cue 3",
         {2},
         2,
         CueWindow::kLoad,
         [&](CueListOnScreenTest &, const char *name) {
             // Load only makes the cue the loaded one, so its index is asked for; Goto and Cut
             // make a cue live, and their checks read the live index instead.
             EXPECT_EQ(manager->GetLoadedCueIndex(), 2) << name;
         }},
        {"Goto cue 2",
         {1},
         1,
         CueWindow::kGoto,
         [&](CueListOnScreenTest &, const char *name) { EXPECT_EQ(manager->GetLiveCueIndex(), 1) << name; }},
        {"Cut to cue 1",
         {0},
         0,
         CueWindow::kCutTo,
         [&](CueListOnScreenTest &, const char *name) { EXPECT_EQ(manager->GetLiveCueIndex(), 0) << name; }},
        {"Copy cue 2, then Paste onto cue 3",
         {1},
         1,
         CueWindow::kCopy,
         [&](CueListOnScreenTest &t, const char *name) {
             // The copy is tested by using it. Cue 3 records nothing, so a level of 255 on channel
             // index 1 can only have come from cue 2, which has that channel at full.
             EXPECT_TRUE(t.List()->CanPaste()) << name;
             ScriptedModalResponder paste;
             ScopedModalResponder scope(paste);
             paste.ChooseMenuItem(CueWindow::kPaste);
             t.ClickRow(2);
             t.RightClick(2);
             COMPtr<IScene> scene;
             COMPtr<ISceneCue> third;
             t.list->GetItemAs(2, ISceneCue::iid, third.putVoid());
             third->GetScene(scene.put());
             BYTE level = 0;
             scene->GetLevelByIndex(1, &level);
             EXPECT_EQ(level, 255) << name << ": cue 2's level pasted into cue 3";
             ORX::String undoName;
             t.history->GetUndoName(&undoName);
             EXPECT_EQ(undoName.narrow(), "Paste") << name;
         }},
        {"Copy attributes to the next cue",
         {0},
         0,
         CueWindow::kCopyAttributesToNext,
         [&](CueListOnScreenTest &t, const char *name) { EXPECT_EQ(t.Names(), all) << name; }},
        {"dismissed",
         {0},
         0,
         0,
         [&](CueListOnScreenTest &t, const char *name) {
             EXPECT_EQ(t.Names(), all) << name;
             EXPECT_EQ(t.UndoSteps(), 0) << name;
         }},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            // Command 0 stands for a menu closed without a choice, which the last case uses to
            // show that opening the menu alone changes nothing.
            script.ChooseMenuItem(c.command);
            // The first click has no modifier and so drops the old selection; the later ones hold
            // Control and add to it. The right click then falls on a row of the selection.
            for (std::size_t i = 0; i < c.selected.size(); ++i)
                ClickRow(c.selected[i], i ? Qt::ControlModifier : Qt::NoModifier);
            ASSERT_EQ(List()->GetSelectedRows(), c.selected) << c.name;
            RightClick(c.row);
            ASSERT_EQ(script.PopupMenus().size(), 1u) << c.name;
            EXPECT_TRUE(script.Surprises().empty()) << c.name;
        }
        // The check runs after the scope has closed, because the paste case installs a responder
        // of its own for a second menu.
        c.check(*this, c.name);
        while (history->CanUndo() == S_OK)
            history->Undo();
        // An index of -1 loads no cue. Loading is not an edit in the history, so undoing would not
        // take it back.
        manager->LoadCue(-1);
    }
}

// The sheet is driven inside the modal call that the right click starts: the work is queued first,
// and by the time the click returns the sheet has been filled in and closed.
TEST_F(CueListOnScreenTest, PropertiesOfSeveralScenesIsOneSheetOverTheirTimesAndOneUndoStep)
{
    Open();
    // The scene cues' up fade, by its property id.
    constexpr DWORD kUpFade = 0x80118019;
    // Reads the up times of all cues, not just the chosen ones, so that a time changed in a cue
    // outside the selection is caught.
    const auto upTimes = [this] {
        std::vector<LONG> times;
        for (int row = 0; row < Count(); ++row)
        {
            COMPtr<ISceneCue> cue;
            list->GetItemAs(static_cast<DWORD>(row), ISceneCue::iid, cue.putVoid());
            LONG up = 0, down = 0;
            cue->GetTimes(&up, &down);
            times.push_back(up);
        }
        return times;
    };
    struct Case
    {
        const char *name;
        std::vector<int> selected;
        const char *typed;
        int closeWith;
        std::vector<LONG> after;
    };
    // Seconds are typed and milliseconds stored: "2.5" gives 2500. With rows 2 and 3 selected, cue
    // 1 keeps its 200, and after Cancel the times are those from before.
    const Case cases[] = {
        {"three cues", {0, 1, 2}, "2.5", IDOK, {2500, 2500, 2500}},
        {"two cues", {1, 2}, "1", IDOK, {200, 1000, 1000}},
        {"cancelled", {0, 2}, "7", IDCANCEL, {200, 5000, 5000}},
    };
    for (const Case &c : cases)
    {
        // As the show was made: cue 1 fades up in 0.2 s, the others in 5 s.
        for (int row = 0; row < Count(); ++row)
        {
            COMPtr<ISceneCue> cue;
            list->GetItemAs(static_cast<DWORD>(row), ISceneCue::iid, cue.putVoid());
            // The times are set on the cues directly, and the history is cleared afterwards, so
            // the starting point is the same for each case and leaves no step of its own.
            cue->SetUpTime(row == 0 ? 200 : 5000);
        }
        history->Clear();
        const std::vector<LONG> before = upTimes();
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(CueWindow::kProperties);
            script.WorkDialog([&c](TDialog &dialog) {
                auto &sheet = dynamic_cast<TPropertySheet &>(dialog);
                sheet.GetWidget()->show();
                sheet.GetWidget()->activateWindow();
                ASSERT_TRUE(RunUntil([&] { return sheet.GetWidget()->isActiveWindow(); }, 20000)) << c.name;
                EXPECT_EQ(sheet.GetCaption(), "Scene Cue Properties") << c.name;
                ASSERT_EQ(sheet.GetPages().size(), 1u) << c.name;
                EXPECT_EQ(sheet.GetPages()[0]->GetTitle().narrow(), "Scene") << c.name;
                auto &page = dynamic_cast<AdjusterPropertyPage &>(*sheet.GetPages()[0]);
                // The times stand under one bold heading, "Scene Cue", above the first of them.
                const AdjusterDialogImpl &form = page.GetForm();
                ASSERT_GT(form.RowCount(), 0u) << c.name;
                TStatic *heading = form.GetHeading(0);
                ASSERT_TRUE(heading) << c.name;
                EXPECT_EQ(heading->GetText().narrow(), "Scene Cue") << c.name;
                EXPECT_TRUE(heading->GetWidget()->isVisible()) << c.name;
                EXPECT_TRUE(heading->GetWidget()->font().bold()) << c.name;
                EXPECT_LT(heading->GetWidget()->geometry().bottom(),
                          form.GetLabel(0)->GetWidget()->geometry().top())
                    << c.name;
                for (std::size_t i = 0; i < form.RowCount(); ++i)
                {
                    // All rows belong to one group, and only the first row carries its heading. A
                    // heading on a later row would mean that the group was split.
                    EXPECT_EQ(form.GetGroup(i).narrow(), "Scene Cue") << c.name << ", row " << i;
                    EXPECT_EQ(form.GetHeading(i) != nullptr, i == 0) << c.name << ", row " << i;
                }
                // The up fade's row is found by its property id and not by its place. Reaching the
                // end of the rows means it is missing, which the assertion reports.
                std::size_t row = 0;
                while (row < page.GetForm().RowCount() && page.GetForm().GetAdjuster(row)->GetId() != kUpFade)
                    ++row;
                ASSERT_LT(row, page.GetForm().RowCount()) << c.name << ": a row of the up fade";
                QWidget *field = page.GetForm().GetControl(row)->GetControlWindow().GetWidget();
                QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
                ASSERT_TRUE(RunUntil([field] { return field->hasFocus(); })) << c.name;
                // Control+A makes the typed text replace the old value, and Tab leaves the field
                // before the button is clicked.
                ASSERT_TRUE(
                    Strike({::Press(Qt::Key_A, Qt::ControlModifier), Type(c.typed), ::Press(Qt::Key_Tab)}))
                    << c.name;
                if (c.selected.size() == 3)
                {
                    EXPECT_TRUE(sheet.GetWidget()->grab().save(QString(KESTRANE_ARTIFACT_DIR) +
                                                               "/scene-cues-properties.png"));
                }
                QWidget *close = sheet.GetDlgItemWidget(c.closeWith);
                QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
            });
            for (std::size_t i = 0; i < c.selected.size(); ++i)
                ClickRow(c.selected[i], i ? Qt::ControlModifier : Qt::NoModifier);
            RightClick(c.selected.back());
        }
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
        EXPECT_EQ(upTimes(), c.after) << c.name;
        // A cancelled sheet must leave no step at all, so there is nothing to undo or redo and the
        // rest of the loop is passed over.
        if (c.closeWith == IDCANCEL)
        {
            EXPECT_NE(history->CanUndo(), S_OK) << c.name;
            continue;
        }
        ORX::String undoName;
        history->GetUndoName(&undoName);
        EXPECT_EQ(undoName.narrow(), "Modify scenes") << c.name;
        // One undo must bring back the times of all the chosen cues, and no further step may
        // remain. The redo then shows that the single step holds the new times as well.
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(upTimes(), before) << c.name << ", undone";
        EXPECT_NE(history->CanUndo(), S_OK) << c.name << ": one step";
        ASSERT_EQ(history->Redo(), S_OK) << c.name;
        EXPECT_EQ(upTimes(), c.after) << c.name << ", redone";
    }
}

// The menu is read as text from what the responder recorded, with separators as "-" and disabled
// entries marked, so order, wording and state are compared in one go.
TEST_F(CueListOnScreenTest, TheRowMenuGreysWhatTheSelectionAndTheProtectionForbid)
{
    Open();
    struct Case
    {
        const char *name;
        DWORD protection;
        std::vector<int> selected;
        // Row right-clicked; 3 is below the last row.
        int row;
        std::vector<std::string> menu;
    };
    // Paste is grey even for a single row, since nothing has been copied in this test.
    const std::vector<std::string> oneRow = {"Insert Scene Cue",
                                             "Insert Copy...",
                                             "-",
                                             "&Copy",
                                             "Copy to Cue Palette",
                                             "&Paste (grayed)",
                                             "&Delete",
                                             "-",
                                             "&Load Cue",
                                             "&Goto Cue",
                                             "C&ut to Cue",
                                             "-",
                                             "&Copy Attributes To Previous Cue",
                                             "&Copy Attributes To Next Cue",
                                             "Cue &Tools...",
                                             "-",
                                             "&Record",
                                             "&Update",
                                             "-",
                                             "&Properties"};
    // With two rows only the commands that work on several cues remain: Delete, Cue Tools and
    // Properties.
    const std::vector<std::string> twoRows = {"Insert Scene Cue (grayed)",
                                              "Insert Copy... (grayed)",
                                              "-",
                                              "&Copy (grayed)",
                                              "Copy to Cue Palette (grayed)",
                                              "&Paste (grayed)",
                                              "&Delete",
                                              "-",
                                              "&Load Cue (grayed)",
                                              "&Goto Cue (grayed)",
                                              "C&ut to Cue (grayed)",
                                              "-",
                                              "&Copy Attributes To Previous Cue (grayed)",
                                              "&Copy Attributes To Next Cue (grayed)",
                                              "Cue &Tools...",
                                              "-",
                                              "&Record (grayed)",
                                              "&Update (grayed)",
                                              "-",
                                              "&Properties"};
    // The lock greys what edits through the menu, inserting, deleting, recording, tools and
    // properties, and also copying. Load, Goto, Cut and the two copy attribute entries stay
    // enabled.
    const std::vector<std::string> locked = {"Insert Scene Cue (grayed)",
                                             "Insert Copy... (grayed)",
                                             "-",
                                             "&Copy (grayed)",
                                             "Copy to Cue Palette (grayed)",
                                             "&Paste (grayed)",
                                             "&Delete (grayed)",
                                             "-",
                                             "&Load Cue",
                                             "&Goto Cue",
                                             "C&ut to Cue",
                                             "-",
                                             "&Copy Attributes To Previous Cue",
                                             "&Copy Attributes To Next Cue",
                                             "Cue &Tools... (grayed)",
                                             "-",
                                             "&Record (grayed)",
                                             "&Update (grayed)",
                                             "-",
                                             "&Properties (grayed)"};
    // Below the last row the menu ends after the insert entries and their separator, although a
    // row is still selected.
    const Case cases[] = {
        {"one row", 0, {1}, 1, oneRow},
        {"two rows", 0, {0, 1}, 1, twoRows},
        {"a locked show", 2, {1}, 1, locked},
        {"below the last row", 0, {1}, 3, {"Insert Scene Cue", "Insert Copy...", "-"}},
    };
    for (const Case &c : cases)
    {
        show->SetProtectionLevel(c.protection);
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(0);
        for (std::size_t i = 0; i < c.selected.size(); ++i)
            ClickRow(c.selected[i], i ? Qt::ControlModifier : Qt::NoModifier);
        RightClick(c.row);
        ASSERT_EQ(script.PopupMenus().size(), 1u) << c.name;
        std::vector<std::string> entries;
        for (const TPopupMenu::Item &item : script.PopupMenus()[0].GetItems())
            entries.push_back(
                item.IsSeparator() ? "-" : item.text.narrow() + (item.IsEnabled() ? "" : " (grayed)"));
        EXPECT_EQ(entries, c.menu) << c.name;
    }
    // A locked show locks every cell: a click on a name opens no editor.
    show->SetProtectionLevel(2);
    // The cell is clicked twice, as one click may only select it. The same two clicks are repeated
    // after unlocking and must open the editor, which shows that it was the lock that stopped
    // them.
    const QPoint name = CellPoint(CueDataSource::kNameColumn, 0);
    QTest::mouseClick(Pane().GetWidget(), Qt::LeftButton, {}, name);
    QTest::mouseClick(Pane().GetWidget(), Qt::LeftButton, {}, name);
    EXPECT_FALSE(Pane().IsEditing());
    show->SetProtectionLevel(0);
    QTest::mouseClick(Pane().GetWidget(), Qt::LeftButton, {}, name);
    QTest::mouseClick(Pane().GetWidget(), Qt::LeftButton, {}, name);
    EXPECT_TRUE(Pane().IsEditing());
    Pane().AbortCellEdit();
}

// First the fade is followed by its progress text as the clock is moved by hand; then a spy
// watches which message each button sends. The spy lets messages through, so the buttons also take
// effect.
TEST_F(CueListOnScreenTest, GoHoldAndBackActOnTheCueManagerAndTheLoadButtonsSendTheShowsMessages)
{
    Open();
    ICueManager *manager = show->GetCueManager();
    // Cue 2 fades up in 5 s: Go starts it, Hold stops its fade where it stands, Go runs it on.
    COMPtr<IContainer> running;
    ASSERT_EQ(manager->GetRunningCues(running.put()), S_OK);
    // Gives the text of the first running cue, or an empty text when none runs, so a cue that was
    // not started fails the comparison instead of crashing.
    auto progress = [&] {
        COMPtr<ICueProgress> cue;
        ORX::String text;
        if (SUCCEEDED(running->GetItemAs(0, ICueProgress::iid, cue.putVoid())) && cue)
            cue->GetProgress(&text);
        return text.narrow();
    };
    ASSERT_EQ(manager->LoadCue(1), S_OK);
    Press("Go");
    // 250 passes of 10 ms are 2.5 s, half of the 5 s fades, hence 50% for both.
    Passes(250);
    EXPECT_EQ(manager->GetLiveCueIndex(), 1) << "Go";
    EXPECT_EQ(progress(), "Up: 50% , Dn: 50% ") << "Go";
    EXPECT_EQ(panel->GetRunningCues()->GetNumberOfRows(), 1);
    Press("Hold");
    // One second passes while the cue is held. A fade that ran on would stand at 70%, so the
    // unchanged 50% shows the hold.
    Passes(100);
    EXPECT_EQ(progress(), "Up: 50% , Dn: 50% ") << "held";
    Press("Go");
    // Half a second more is a tenth of 5 s: 60% shows that the fade goes on from where it was held
    // and that the held second is not made up.
    Passes(50);
    EXPECT_EQ(progress(), "Up: 60% , Dn: 60% ") << "resumed";
    // The live cue goes from index 1 to the one before it, index 0; the few passes let the engine
    // act on it.
    Press("Back");
    Passes(3);
    EXPECT_EQ(manager->GetLiveCueIndex(), 0) << "Back";

    struct Case
    {
        const char *button;
        ZAFId message;
    };
    const Case cases[] = {
        {"Load First", ShowMessage::LoadFirst},   {"Load Last", ShowMessage::LoadLast},
        {"Load Prev", ShowMessage::LoadPrevious}, {"Load Next", ShowMessage::LoadNext},
        {"Cut Prev", ShowMessage::CutPrevious},   {"Cut Next", ShowMessage::CutNext},
    };
    COMPtr<MessageSpy> spy(new MessageSpy);
    IMessageProcessor *processor = GetMessageProcessor();
    ASSERT_NE(processor, nullptr);
    ASSERT_EQ(processor->AddProcessor(spy.get()), S_OK);
    for (const Case &c : cases)
    {
        // The list is emptied before each press, so the comparison demands exactly one message for
        // that button.
        spy->ids.clear();
        Press(c.button);
        EXPECT_EQ(spy->ids, std::vector<ZAFId>{c.message}) << c.button;
    }
    spy->ids.clear();
    QTest::mouseClick(Button(panel->GetUnloadButton(), "Unload"), Qt::LeftButton);
    EXPECT_EQ(spy->ids, std::vector<ZAFId>{ShowMessage::UnloadCue});
    // The spy is taken out of the chain before its last reference goes. The presses above have
    // moved the loaded cue, so what follows loads cue 1 afresh.
    processor->RemoveProcessor(spy.get());
    // Load Next does what the macro step does: the cue after the loaded one is loaded.
    ASSERT_EQ(manager->LoadCue(0), S_OK);
    Press("Load Next");
    EXPECT_EQ(manager->GetLoadedCueIndex(), 1);
    // With cue 2 loaded, Load Last must jump to the end of the list, index 2.
    Press("Load Last");
    EXPECT_EQ(manager->GetLoadedCueIndex(), 2);
}

// The dialog is replaced by a function that only counts and answers, so the test covers what
// happens around it: the button asks once, true adds a cue as one named step, and false adds
// nothing.
TEST_F(CueListOnScreenTest, RecordRunsTheShowsRecordDialogAndAddsTheCueAsOneStep)
{
    Open();
    int dialogs = 0;
    // The function holds a reference to the local counter, so nothing may open the record dialog
    // through showClass after this body has ended.
    showClass->dialogOpeners.record = [&](HWND, IKestraneDocument *, LONG, RecordSettings &, bool) {
        ++dialogs;
        return true;
    };
    history->Clear();
    Press("Record");
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(Count(), 4);
    ORX::String undoName;
    history->GetUndoName(&undoName);
    EXPECT_EQ(undoName.narrow(), "Record Cue");
    EXPECT_EQ(List()->GetNumberOfRows(), 4) << "the list shows the recorded cue";
    // The dialog cancelled records nothing.
    showClass->dialogOpeners.record = [&](HWND, IKestraneDocument *, LONG, RecordSettings &, bool) {
        ++dialogs;
        return false;
    };
    // The count of dialogs rises while the count of cues stays, so the second press did reach the
    // dialog and was refused by its answer.
    Press("Record");
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(Count(), 4);
}

// Each case asks first whether the command is enabled and sends it only if it is. The selection is
// compared too, because it has to follow a cue that moves.
TEST_F(CueListOnScreenTest, ThePanelsCommandsMoveCuesSetFadeTypesAndAppendCuesUnlessForbidden)
{
    Open();
    struct Case
    {
        const char *name;
        DWORD protection;
        std::vector<int> selected;
        UINT command;
        bool enabled;
        std::vector<std::string> after;
        std::vector<int> selectedAfter;
        int undoSteps;
    };
    const std::vector<std::string> all{"Preset", "Sunrise", "Storm"};
    // A move past either end is disabled, not just without effect. Moving row 2 up leaves row 1
    // selected, and moving it down leaves row 3 selected.
    const Case cases[] = {
        {"up from row 2", 0, {1}, CueControl::kMoveUp, true, {"Sunrise", "Preset", "Storm"}, {0}, 1},
        {"up from row 1", 0, {0}, CueControl::kMoveUp, false, all, {0}, 0},
        {"down from row 2", 0, {1}, CueControl::kMoveDown, true, {"Preset", "Storm", "Sunrise"}, {2}, 1},
        {"down from the last row", 0, {2}, CueControl::kMoveDown, false, all, {2}, 0},
        {"up in a locked show", 2, {1}, CueControl::kMoveUp, false, all, {1}, 0},
        {"a cue of the first class appended",
         0,
         {0},
         CueControl::kAppendCue,
         true,
         {"Preset", "Sunrise", "Storm", ""},
         {0},
         1},
        {"no second cue class", 0, {0}, CueControl::kAppendCue + 1, false, all, {0}, 0},
        {"manual fades", 0, {0, 2}, CueControl::kManualFade, true, all, {0, 2}, 0},
        {"manual fades in a locked show", 2, {0, 2}, CueControl::kManualFade, false, all, {0, 2}, 0},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        for (std::size_t i = 0; i < c.selected.size(); ++i)
            ClickRow(c.selected[i], i ? Qt::ControlModifier : Qt::NoModifier);
        // The protection is set after the rows are clicked and lifted before the results are read
        // and undone, so it covers only the command itself.
        show->SetProtectionLevel(c.protection);
        EXPECT_EQ(Enabled(c.command), c.enabled) << c.name;
        // SendMessage goes straight to the panel and does not ask whether the command is enabled,
        // so a disabled one must not be sent here.
        if (c.enabled)
            SendMessage(panel->GetHandle(), WM_COMMAND, c.command, 0);
        show->SetProtectionLevel(0);
        EXPECT_EQ(Names(), c.after) << c.name;
        EXPECT_EQ(List()->GetSelectedRows(), c.selectedAfter) << c.name;
        if (c.command == CueControl::kManualFade)
            for (int row = 0; row < 3; ++row)
            {
                COMPtr<ISceneCue> cue;
                list->GetItemAs(static_cast<DWORD>(row), ISceneCue::iid, cue.putVoid());
                bool manual = false;
                cue->IsManualFade(&manual);
                // Rows 1 and 3 are selected, so exactly those turn manual, and none do in the
                // locked show.
                EXPECT_EQ(manual, c.enabled && row != 1) << c.name << ", row " << row;
                // The fade type is set without an undo step, so it has to be put back by hand for
                // the next case.
                cue->SetManualFade(false);
            }
        EXPECT_EQ(UndoSteps(), c.undoSteps) << c.name;
        EXPECT_EQ(Names(), all) << c.name << ", undone";
    }
    // The Go buttons' commands are always enabled.
    for (UINT command = CueControl::kGo; command <= CueControl::kRecord; ++command)
        EXPECT_TRUE(Enabled(command)) << command;
}

// The layout is checked with and without the strip by opening the panel twice. All offsets are
// taken from the panel's own corner, as window rectangles are given in screen coordinates.
TEST_F(CueListOnScreenTest, TheStripSitsAboveTheButtonsOnlyWhenAskedForAndTheListRightOfTheButtons)
{
    struct Case
    {
        const char *name;
        int flags;
        bool strip;
    };
    const Case cases[] = {{"with the strip", CueControl::kRunningCues, true}, {"without", 0, false}};
    for (const Case &c : cases)
    {
        // The old window is destroyed before the next is made, so panel does not point at a window
        // still on the screen beneath the new one.
        host.reset();
        Open(c.flags);
        // The strip's height pushes both the buttons and the list down. Without a strip there is
        // nothing to ask, and the offset is 0.
        const int h = c.strip ? panel->GetRunningCues()->GetDesiredHeight(CueControl::kStripRows) : 0;
        EXPECT_EQ(panel->GetRunningCues() != nullptr, c.strip) << c.name;
        EXPECT_EQ(panel->GetUnloadButton() != nullptr, c.strip) << c.name;
        const TRect buttons = panel->GetButtons()->GetWindowRect();
        const TRect list = List()->GetWindowRect();
        const TRect whole = panel->GetWindowRect();
        EXPECT_EQ(buttons.top - whole.top, h) << c.name;
        EXPECT_EQ(buttons.Width(), CueControl::kDefaultButtonColumn) << c.name;
        EXPECT_EQ(list.left - whole.left, CueControl::kDefaultButtonColumn) << c.name;
        EXPECT_EQ(list.top - whole.top, h) << c.name;
        EXPECT_EQ(list.bottom, whole.bottom) << c.name;
        if (c.strip)
        {
            const TRect strip = panel->GetRunningCues()->GetWindowRect();
            EXPECT_EQ(strip.left - whole.left, CueControl::kDefaultButtonColumn) << c.name;
            EXPECT_EQ(strip.Height(), h) << c.name;
        }
    }
}

// The clock moves on without the notification first, then the notification comes without the
// clock, so the repaint can be tied to the tick alone.
TEST_F(CueListOnScreenTest, TheProgressColumnRepaintsOnEveryLevelsUpdatedTick)
{
    Open();
    ASSERT_EQ(show->GetCueManager()->LoadCue(1), S_OK);
    Press("Go");
    // The fade stands at half its 5 s here, far enough from both ends for its text to change while
    // it still runs.
    Passes(250);
    NKGrid::Latticor &strip = *panel->GetRunningCues();
    ASSERT_EQ(strip.GetNumberOfRows(), 1);
    NKGrid::GridPane &pane = *strip.GetPane();
    // The cell is found in the strip's own pane and moved into the host's coordinates, because the
    // pictures are of the host window.
    const TRect cell = pane.CellRect(pane.GetColumnIndexFromId(CueControl::kProgressColumn), 0);
    const QRect area = QRect(cell.left, cell.top, cell.Width(), cell.Height())
                           .translated(pane.GetWidget()->mapTo(host->GetWidget(), QPoint()));
    QImage before;
    // The picture is taken inside the condition, so before holds the very image in which the text
    // was first seen.
    ASSERT_TRUE(RunUntil([&] { return DarkPixels(before = Picture(), area) > 0; }, 20000));
    // The fade runs on; without the tick the cell keeps its old text, with it the new one shows.
    Passes(100);
    // This paints whatever is marked for painting. Had the passes marked the cell, the new text
    // would show now and the comparison would fail.
    UpdateWindow(strip);
    EXPECT_EQ(Picture().copy(area), before.copy(area)) << "no tick, no repaint";
    ISubject *subject = showClass->GetSubject();
    ASSERT_NE(subject, nullptr);
    // The notification goes out through the subject of the show's class, as the list and strip
    // hear of it that way, and not by a call to the strip.
    subject->Notify(ShowNotifyId(12), nullptr);
    QImage after;
    EXPECT_TRUE(RunUntil([&] { return (after = Picture()).copy(area) != before.copy(area); }, 20000));
    Save(after, "playback-panel.png");
}

// The step count tells the two kinds of column apart: names and prompts give none, and each time
// gives one, which the counting itself takes back before the next case.
TEST_F(CueListOnScreenTest, TypedNamesAreStoredAtOnceAndTypedTimesAreOneUndoStepEach)
{
    Open();
    struct Case
    {
        const char *name;
        int column;
        int row;
        const char *typed;
        int undoSteps;
    };
    const Case cases[] = {
        {"a name", CueDataSource::kNameColumn, 1, "Dawn", 0},
        {"a prompt", CueDataSource::kPromptColumn, 2, "Standby", 0},
        {"an up fade", CueWindow::kTimeColumns[0], 1, "3", 1},
        {"a down fade", CueWindow::kTimeColumns[2], 0, "7", 1},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        Pane().AbortCellEdit();
        const QPoint at = CellPoint(c.column, c.row);
        QTest::mouseClick(Pane().GetWidget(), Qt::LeftButton, {}, at);
        // The first click may only move to the cell. The second is sent only if no editor has
        // opened, so it does not land in one that has.
        if (!Pane().IsEditing())
            QTest::mouseClick(Pane().GetWidget(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(Pane().IsEditing()) << c.name;
        ASSERT_TRUE(Strike({::Press(Qt::Key_A, Qt::ControlModifier), Type(c.typed), ::Press(Qt::Key_Return)}))
            << c.name;
        EXPECT_EQ(UndoSteps(), c.undoSteps) << c.name;
    }
    Pane().AbortCellEdit();
    // Dawn is still there after the steps were undone, because it was never in the history.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Preset", "Dawn", "Storm"}));
    // The undone times are back at 5 s.
    COMPtr<ISceneCue> second;
    list->GetItemAs(1, ISceneCue::iid, second.putVoid());
    LONG up = 0, down = 0;
    second->GetTimes(&up, &down);
    EXPECT_EQ(up, 5000);
}

// The dialog is worked from inside the call that opens it: refused texts keep it open for the next
// try, and the first accepted one closes it. The copy goes in before the clicked row.
TEST_F(CueListOnScreenTest, InsertCopyAsksForAnExistingCueAndInsertsItsCopyAtTheClickedRowAsOneStep)
{
    Open();
    struct Case
    {
        const char *name;
        int row;
        // Typed into the number field, one OK each; the last is answered, earlier ones are refused.
        std::vector<const char *> typed;
        bool cancel;
        std::vector<std::string> names;
    };
    const std::vector<std::string> all{"Preset", "Sunrise", "Storm"};
    // The field takes a number with or without the Q. "2.5" is a proper number, but no cue has it,
    // and it gets the same answer as "abc".
    const Case cases[] = {
        {"cue 3 copied before row 1", 0, {"3"}, false, {"Storm", "Preset", "Sunrise", "Storm"}},
        {"Q2 copied before row 3", 2, {"Q2"}, false, {"Preset", "Sunrise", "Sunrise", "Storm"}},
        {"a number no cue has, then cue 1", 1, {"7", "1"}, false, {"Preset", "Preset", "Sunrise", "Storm"}},
        {"a text that is no number, then Cancel", 1, {"abc"}, true, all},
        {"a number no cue has, then Cancel", 1, {"2.5"}, true, all},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        ScriptedModalResponder script;
        std::vector<std::string> kept;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(CueWindow::kInsertCopy);
            script.WorkDialog([&](TDialog &dialog) {
                ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
                EXPECT_EQ(dialog.GetCaption(), "Insert Copy of Existing Cue") << c.name;
                for (std::size_t i = 0; i < c.typed.size(); ++i)
                {
                    // All tries but the last are refused, and with Cancel the last is too. For "7"
                    // then "1" the first try has 1 < 2 and is refused, while the second has 2 < 2
                    // and is accepted.
                    const bool refused = c.cancel || i + 1 < c.typed.size();
                    // The answer to the message box is queued before Return, as the box opens
                    // while the key is still being handled.
                    if (refused)
                        script.AnswerMessageBox(IDOK);
                    ASSERT_TRUE(TypeInto(dialog, InsertCopyCueDialogId::Number, c.typed[i])) << c.name;
                    ASSERT_TRUE(Strike({::Press(Qt::Key_Return)})) << c.name;
                    EXPECT_EQ(dialog.IsModalEnded(), !refused) << c.name << ": " << c.typed[i];
                    // The field is read right after the refusal, before the next text is typed
                    // over it.
                    if (refused)
                        kept.push_back(
                            qobject_cast<QLineEdit *>(dialog.GetDlgItemWidget(InsertCopyCueDialogId::Number))
                                ->text()
                                .toStdString());
                }
                if (c.cancel)
                    ClickButton(dialog, IDCANCEL);
            });
            ClickRow(c.row);
            RightClick(c.row);
            EXPECT_TRUE(script.Finished()) << c.name;
            EXPECT_TRUE(script.Surprises().empty()) << c.name;
        }
        // The same rule as above in numbers: "abc" with Cancel gives one refusal, "7" then "1"
        // gives one, and a single good number gives none.
        const std::size_t refusals = c.cancel ? c.typed.size() : c.typed.size() - 1;
        ASSERT_EQ(script.MessageBoxes().size(), refusals) << c.name;
        for (std::size_t i = 0; i < refusals; ++i)
        {
            EXPECT_EQ(script.MessageBoxes()[i].text.narrow(), "No cue exists with this number") << c.name;
            EXPECT_EQ(script.MessageBoxes()[i].caption.narrow(), "Kestrane") << c.name;
            EXPECT_EQ(kept[i], c.typed[i]) << c.name << ": the text stays as typed";
        }
        EXPECT_EQ(Names(), c.names) << c.name;
        // A whole dialog is one step however many tries it took, and a cancelled one leaves none.
        // Undoing it restores the list for the next case.
        EXPECT_EQ(UndoSteps(), c.cancel ? 0 : 1) << c.name;
        EXPECT_EQ(Names(), all) << c.name << ": undone";
    }
    // The field takes 255 characters at most.
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    script.ChooseMenuItem(CueWindow::kInsertCopy);
    script.WorkDialog([&](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        // 300 characters are more than the field takes, so its length shows where it stops. The
        // text is then replaced by a plain number for the picture.
        const std::string longText(300, '1');
        ASSERT_TRUE(TypeInto(dialog, InsertCopyCueDialogId::Number, longText.c_str()));
        EXPECT_EQ(
            qobject_cast<QLineEdit *>(dialog.GetDlgItemWidget(InsertCopyCueDialogId::Number))->text().size(),
            255);
        ASSERT_TRUE(TypeInto(dialog, InsertCopyCueDialogId::Number, "Q3"));
        EXPECT_TRUE(SavePicture(dialog, "insert-copy-cue.png"));
        ClickButton(dialog, IDCANCEL);
    });
    ClickRow(0);
    RightClick(0);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(Names(), all);
}

// Typed through the X server: a text that holds a cue number among other characters ("1 2", "3.001") once
// copied that cue; every text that is no cue number is now "No cue exists with this number", kept as typed.
TEST_F(CueListOnScreenTest, InsertCopyRefusesTextThatIsNoCueNumberAndKeepsItAsTyped)
{
    Open();
    const std::vector<std::string> all{"Preset", "Sunrise", "Storm"};
    // The texts include ones that begin or end like a number, one with a comma, and the empty
    // text, since pressing OK on an empty field must be refused as well.
    for (const char *typed : {"1 2", "3.001", "2.", "Q1Q", "", "xx", "1,5"})
    {
        history->Clear();
        ScriptedModalResponder script;
        std::string kept;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(CueWindow::kInsertCopy);
            script.WorkDialog([&](TDialog &dialog) {
                ASSERT_TRUE(ShowAndActivate(dialog)) << typed;
                ASSERT_TRUE(TypeIntoThroughServer(dialog, InsertCopyCueDialogId::Number, typed)) << typed;
                // The answer is queued only after the text is typed and before Return is sent,
                // because Return is what brings up the box.
                script.AnswerMessageBox(IDOK);
                ASSERT_TRUE(PressThroughServer("Return")) << typed;
                // The wait ends on either outcome, so a text wrongly accepted is reported at once
                // by the next check and not after the time has run out.
                ASSERT_TRUE(RunUntil([&] { return dialog.IsModalEnded() || !script.MessageBoxes().empty(); }))
                    << typed;
                EXPECT_FALSE(dialog.IsModalEnded()) << typed;
                kept = dialog.GetDlgItemText(InsertCopyCueDialogId::Number).narrow();
                ClickButton(dialog, IDCANCEL);
            });
            ClickRow(1);
            RightClick(1);
            EXPECT_TRUE(script.Finished()) << typed;
            EXPECT_TRUE(script.Surprises().empty()) << typed;
        }
        // Exactly one box, so the Cancel that follows brought up no second one.
        ASSERT_EQ(script.MessageBoxes().size(), 1u) << typed;
        EXPECT_EQ(script.MessageBoxes()[0].text.narrow(), "No cue exists with this number") << typed;
        EXPECT_EQ(kept, typed) << "the text stays as typed";
        EXPECT_EQ(Names(), all) << typed;
        EXPECT_EQ(UndoSteps(), 0) << typed;
    }
}

// The button may be pressed repeatedly while the dialog is open. Each press is one step for all
// the selected rows together: two rows pressed twice give 2 steps, not 4.
TEST_F(CueListOnScreenTest, CueToolsRunsMinimiseMovesOverTheSelectedRowsEachTimeUntilOk)
{
    Open();
    struct Case
    {
        const char *name;
        std::vector<int> selected;
        int presses;
    };
    const Case cases[] = {
        {"one row, pressed once", {1}, 1},
        {"two rows, pressed twice", {0, 2}, 2},
        {"closed without pressing", {0}, 0},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(CueWindow::kCueTools);
            script.WorkDialog([&](TDialog &dialog) {
                ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
                EXPECT_EQ(dialog.GetCaption(), "Cue Tools") << c.name;
                for (int i = 0; i < c.presses; ++i)
                {
                    ClickButton(dialog, CueToolsDialogId::MinimiseMoves);
                    // Only OK ends the dialog; the tool's button leaves it open for another press.
                    EXPECT_FALSE(dialog.IsModalEnded()) << c.name << ": the dialog stays open";
                }
                if (c.presses == 2)
                {
                    EXPECT_TRUE(SavePicture(dialog, "cue-tools.png"));
                }
                ClickButton(dialog, IDOK);
            });
            for (std::size_t i = 0; i < c.selected.size(); ++i)
                ClickRow(c.selected[i], i ? Qt::ControlModifier : Qt::NoModifier);
            RightClick(c.selected.back());
            EXPECT_TRUE(script.Finished()) << c.name;
            EXPECT_TRUE(script.Surprises().empty()) << c.name;
        }
        int steps = 0;
        ORX::String undo;
        // Only steps with this name are taken back. If another step lies among them the loop stops
        // there, and the check after it finds the history not empty.
        while (history->CanUndo() == S_OK && history->GetUndoName(&undo) == S_OK &&
               undo.narrow() == "Minimise Moves" && history->Undo() == S_OK)
            ++steps;
        EXPECT_EQ(steps, c.presses) << c.name << ": one step a press";
        EXPECT_EQ(history->CanUndo(), S_FALSE) << c.name;
    }
}

// The window closed by another client (a script, a session manager) while the row menu is open: the menu
// goes with it, nothing is chosen, and the list touches nothing of the window that went.
TEST_F(CueListOnScreenTest, AWindowClosedFromElsewhereWhileTheRowMenuIsOpenLeavesTheShowAlone)
{
    // The window is opened so that closing it empties host, which is what the wait below looks
    // for.
    Open(CueControl::kRunningCues, true);
    // The guard tells whether the list still exists without keeping it alive, so it can be asked
    // after the window is gone, when List() can no longer be called.
    const TWindowGuard list(*List());
    ClickRow(1);
    const int y = Pane().RowToClientY(1) + Pane().GetRowHeight() / 2;
    // No scripted responder is used here: the real menu opens, and the closer reacts to it. It is
    // set up before the click because the menu holds up the program once it is open.
    CloseWhenPopupShows closer(host->GetWidget());
    // A menu that did not go with its window would hold the test for ever; the guard limits that
    // to 20 seconds.
    HangGuard guard(20000, HangGuard::kPopup);
    ASSERT_TRUE(
        ClickThroughServer(Pane().GetWidget(), QPoint(CellPoint(CueDataSource::kNameColumn, 0).x(), y), 3));
    // Both conditions matter: the close must have been sent because of the menu, and the window
    // object must be gone.
    ASSERT_TRUE(RunUntil([&] { return closer.Sent() && !host; }, 20000));
    EXPECT_TRUE(RunUntil([] { return QApplication::activePopupWidget() == nullptr; }, 20000));
    EXPECT_FALSE(list.Alive());
    // The names come from the show's container, not from the destroyed window, so they can still
    // be read here.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Preset", "Sunrise", "Storm"}));
    EXPECT_EQ(history->CanUndo(), S_FALSE);
}

namespace {

// The cue sheet's Notes as a user types them: lines typed with Return between them stay in the order typed,
// each Return a line break where the caret is. Return neither closes the sheet nor hands the notes over
// half typed; the click on OK does. The notes of every cue come back from the show file.
TEST_F(CueListOnScreenTest, NotesTypedOverSeveralLinesKeepTheirOrderAndComeBackFromTheShowFile)
{
    // The show is replaced before the window opens, so that the panel is built over the one that
    // will be saved and read back.
    UseShowOfCuesAlone();
    InstallCuePropertySheet();
    Open();
    struct Case
    {
        const char *name;
        int row;
        const char *stored;
        // Steps: text typed, or keys (xdotool's names) when the step starts with "+".
        std::vector<std::string> steps;
        const char *shown;
    };
    // In the second case three Lefts from the end of "abcdef" put the caret before the d, so
    // Return splits it into abc and def. The third goes to the end first, as the click can land
    // anywhere in the text already there.
    const Case cases[] = {
        {"abc, Return, def", 0, "", {"abc", "+Return", "def"}, "abc\ndef"},
        {"a line broken in its middle", 1, "", {"abcdef", "+Left Left Left Return"}, "abc\ndef"},
        {"lines after the notes there",
         2,
         "Haze on\nfans low",
         {"+ctrl+End Return", "check DMX", "+Return", "go"},
         "Haze on\nfans low\ncheck DMX\ngo"},
    };
    for (const Case &c : cases)
    {
        // The starting notes are put into the cue before its sheet opens, so the field must show
        // them at once.
        InformationOf(list.get(), c.row)->SetNotes(ORX::String(c.stored));
        WorkCueSheet(c.row, [&](TDialog &sheet, TDialog &page) {
            auto *notes = qobject_cast<QPlainTextEdit *>(page.GetDlgItemWidget(CuePageId::Notes));
            ASSERT_NE(notes, nullptr) << c.name;
            ASSERT_EQ(notes->toPlainText().toStdString(), c.stored) << c.name;
            ASSERT_TRUE(ClickItemThroughServer(page, CuePageId::Notes)) << c.name;
            std::string typed;
            for (const std::string &step : c.steps)
            {
                // The text before the step is kept, so the wait can tell that the step has
                // arrived: typing "abc" must add 3 characters, and Return must add a line break.
                const QString before = notes->toPlainText();
                ASSERT_TRUE(step[0] == '+' ? PressThroughServer(step.substr(1)) : TypeThroughServer(step))
                    << c.name << ", " << step;
                SyncWithWindowSystem();
                if (step[0] != '+')
                    ASSERT_TRUE(RunUntil([&] {
                        return notes->toPlainText().size() == before.size() + static_cast<int>(step.size());
                    })) << c.name
                        << ", " << step << ": " << notes->toPlainText().toStdString();
                else if (step.find("Return") != std::string::npos)
                    ASSERT_TRUE(RunUntil([&] {
                        return notes->toPlainText().count('\n') > before.count('\n');
                    })) << c.name
                        << ", " << step << ": " << notes->toPlainText().toStdString();
                // The sheet is still there, and the cue holds its notes as they were until the field is left.
                ASSERT_TRUE(sheet.GetWidget()->isVisible())
                    << c.name << ", " << step << ": Return pressed OK";
                // The cue must still hold the old notes here, while the field already shows more.
                EXPECT_EQ(NotesOf(list.get(), c.row), c.stored) << c.name << ", " << step;
            }
            EXPECT_EQ(notes->toPlainText().toStdString(), c.shown) << c.name;
            if (c.row == 2)
                EXPECT_TRUE(::SavePicture(sheet, "cue-notes-lines.png"));
            // The pointer turns null if the sheet's window is deleted, so the wait is met both by
            // a window that is destroyed and by one that is only hidden.
            QPointer<QWidget> window(sheet.GetWidget());
            ASSERT_TRUE(ClickThroughServer(sheet.GetDlgItemWidget(IDOK))) << c.name;
            ASSERT_TRUE(RunUntil([&] { return window.isNull() || !window->isVisible(); })) << c.name;
        });
        EXPECT_EQ(NotesOf(list.get(), c.row), c.shown) << c.name;
    }
    // The opener is shared beyond this test, so it is taken out again once the sheets are done.
    SetCuePropertySheetOpener({});

    // Saved, closed and opened again from the file: every cue's notes as typed.
    host.reset();
    // The window and the references into the show are let go before the show is closed, and the
    // notes are then read from a newly opened document, so nothing in memory can stand in for the
    // file.
    panel = nullptr;
    list.reset();
    history.reset();
    const TempDir folder("cue-notes");
    const std::string path = folder.file("notes.ksshow");
    ASSERT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType, 0, 0), S_OK);
    CloseShow(show);
    show = nullptr;
    HRESULT opened = S_OK;
    KestraneDocument *reopened = OpenShow(path, &opened);
    ASSERT_TRUE(reopened) << std::hex << opened;
    COMPtr<IContainer> cues;
    ASSERT_EQ(reopened->GetCueManager()->GetCues(cues.put()), S_OK);
    for (const Case &c : cases)
        EXPECT_EQ(NotesOf(cues.get(), c.row), c.shown) << c.name << ", opened again";
    CloseShow(reopened);
}

// Tab in the cue sheet's Notes moves the keyboard on, as in any field of a dialog, handing the notes over
// as it leaves; Shift+Tab comes back; Ctrl+Tab types a tab into the notes, which the show file keeps.
TEST_F(CueListOnScreenTest, TabLeavesTheNotesAndCtrlTabTypesATabThatComesBackFromTheShowFile)
{
    UseShowOfCuesAlone();
    InstallCuePropertySheet();
    Open();
    // The focus may rest on a child inside the control, such as the edit field of a combo box, so
    // a focused descendant counts as well.
    const auto has = [](QWidget *control) {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == control || control->isAncestorOf(focus));
    };
    WorkCueSheet(0, [&](TDialog &sheet, TDialog &page) {
        auto *notes = qobject_cast<QPlainTextEdit *>(page.GetDlgItemWidget(CuePageId::Notes));
        ASSERT_NE(notes, nullptr);
        ASSERT_TRUE(ClickItemThroughServer(page, CuePageId::Notes));
        ASSERT_TRUE(TypeThroughServer("Haze"));
        ASSERT_TRUE(PressThroughServer("ctrl+Tab"));
        ASSERT_TRUE(TypeThroughServer("on"));
        ASSERT_TRUE(RunUntil([&] { return notes->toPlainText() == "Haze\ton"; }))
            << notes->toPlainText().toStdString();
        // Ctrl+Tab usually turns the page of a tab widget. The first page must still be the
        // current one, which shows that the key went to the notes.
        EXPECT_EQ(sheet.GetWidget()->findChild<QTabWidget *>()->currentIndex(), 0)
            << "Ctrl+Tab turned the page";
        // Tab: the keyboard goes on to Load Sub Page, and the notes go to the cue as the field is left.
        ASSERT_TRUE(PressThroughServer("Tab"));
        EXPECT_TRUE(RunUntil([&] { return has(page.GetDlgItemWidget(CuePageId::SubPage)); }))
            << "Tab stayed in the notes";
        // The sheet is still open at this point, so the notes reached the cue by leaving the field
        // and not through OK.
        EXPECT_TRUE(RunUntil([&] { return NotesOf(list.get(), 0) == "Haze\ton"; })) << NotesOf(list.get(), 0);
        EXPECT_EQ(notes->toPlainText().toStdString(), "Haze\ton");
        // Shift+Tab comes back to the notes, which hold what they held.
        ASSERT_TRUE(PressThroughServer("shift+Tab"));
        // Coming back must neither select the text away nor add another tab, so the text is
        // compared again.
        EXPECT_TRUE(RunUntil([&] { return has(notes); })) << "Shift+Tab did not come back to the notes";
        EXPECT_EQ(notes->toPlainText().toStdString(), "Haze\ton");
        QPointer<QWidget> window(sheet.GetWidget());
        ASSERT_TRUE(ClickThroughServer(sheet.GetDlgItemWidget(IDOK)));
        ASSERT_TRUE(RunUntil([&] { return window.isNull() || !window->isVisible(); }));
    });
    SetCuePropertySheetOpener({});
    // Stored once by leaving the field and again unchanged after OK.
    EXPECT_EQ(NotesOf(list.get(), 0), "Haze\ton");

    // The same way through the file as for the line breaks: let go of the show, save, close, open
    // anew and compare.
    host.reset();
    panel = nullptr;
    list.reset();
    history.reset();
    const TempDir folder("cue-notes-tab");
    const std::string path = folder.file("tab.ksshow");
    ASSERT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType, 0, 0), S_OK);
    CloseShow(show);
    show = nullptr;
    HRESULT opened = S_OK;
    KestraneDocument *reopened = OpenShow(path, &opened);
    ASSERT_TRUE(reopened) << std::hex << opened;
    COMPtr<IContainer> cues;
    ASSERT_EQ(reopened->GetCueManager()->GetCues(cues.put()), S_OK);
    EXPECT_EQ(NotesOf(cues.get(), 0), "Haze\ton");
    CloseShow(reopened);
}

// The panel's Manual Fade and Auto Fade commands set the selected cues' fade type with no undo step. They
// reach the panel only through command routing: none of its controls, and no entry or key of the program's
// menus (whose commands are the framework's), issues them, so the test hands the command to the panel as
// routing does, on the row chosen through the X server. Closing the show then asks to save it and the show
// file keeps the fade type; set back, closing asks only whether to close.
TEST_F(CueListOnScreenTest, ThePanelsFadeTypeCommandsAreAskedAboutOnCloseAndKeptInTheShowFile)
{
    struct Case
    {
        const char *name;
        std::vector<UINT> commands;
        const char *question;
        const char *kept;
    };
    // The show's three cues are faded by hand, as new cues are; Q2's row is chosen.
    const Case cases[] = {
        {"Auto Fade", {CueControl::kAutoFade}, "Do you want to save the changes to ", "manual, auto, manual"},
        {"Manual Fade of a cue faded by hand",
         {CueControl::kManualFade},
         "Are you sure you would like to close ",
         "manual, manual, manual"},
        {"Auto Fade, then Manual Fade",
         {CueControl::kAutoFade, CueControl::kManualFade},
         "Are you sure you would like to close ",
         "manual, manual, manual"},
    };
    // Turns the fade types into one readable line in cue order, such as "manual, auto, manual", so
    // a failure shows which cue is wrong. The index of the cue decides whether a comma goes before
    // it.
    const auto fadeTypes = [](IContainer *cues) {
        std::string types;
        DWORD count = 0;
        cues->GetCount(&count);
        for (DWORD row = 0; row < count; ++row)
        {
            COMPtr<ISceneCue> cue;
            bool manual = false;
            if (SUCCEEDED(cues->GetItemAs(row, ISceneCue::iid, cue.putVoid())) && cue)
                cue->IsManualFade(&manual);
            types += (row ? ", " : "") + std::string(manual ? "manual" : "auto");
        }
        return types;
    };
    // The show's question on closing is asked in the program's own box.
    InstallShowCommandWindows(showClass->windowOpeners);
    // The folder is made outside the loop, so it lasts for all cases; each case writes a file
    // named after itself.
    const TempDir folder("panel-fades");
    for (const Case &c : cases)
    {
        // A show of three cues, saved as its file: unchanged from here on.
        UseShowOfCuesAlone();
        const std::string path = folder.file(std::string(c.name) + ".ksshow");
        // The show takes the path as its own, so answering Yes to the question on closing saves to
        // the same file that is opened again below.
        ASSERT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType,
                               ZAFFileStorageDocument::kSaveAsTakePath, 0),
                  S_OK)
            << c.name;
        // The cases build on cues that start as manual: Auto Fade is then a change, and Manual
        // Fade is none.
        ASSERT_EQ(fadeTypes(list.get()), "manual, manual, manual") << c.name;
        Open();
        // Q2's row label clicked; a click that only made the new window the X server's again is followed by
        // another.
        RowNumbersPane &rows = *List()->GetRowPane();
        const QPoint label(5, Pane().RowToClientY(1) + Pane().GetRowHeight() / 2);
        bool chosen = false;
        for (int attempt = 0; attempt < 3 && !chosen; ++attempt)
        {
            ASSERT_TRUE(ClickThroughServer(rows.GetWidget(), label)) << c.name;
            chosen = RunUntil([&] { return List()->GetSelectedRows() == std::vector<int>{1}; });
        }
        ASSERT_TRUE(chosen) << c.name;
        for (UINT command : c.commands)
        {
            // SendMessage does not ask whether the command is enabled, so this is checked first,
            // as routing would.
            ASSERT_TRUE(Enabled(command)) << c.name;
            SendMessage(panel->GetHandle(), WM_COMMAND, command, 0);
        }
        // The show closed as File, Close closes it, its question answered Yes; the file read again.
        host.reset();
        // The window and the references are let go first, so that only the show is left to be
        // closed.
        panel = nullptr;
        list.reset();
        history.reset();
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            // Yes is the answer to either question: it saves a changed show and confirms the
            // closing of an unchanged one. Exactly one box must have come up.
            script.AnswerMessageBox(IDYES);
            manager->CloseAllDocuments();
        }
        ASSERT_EQ(script.MessageBoxes().size(), 1u) << c.name;
        // Only the beginning is compared, as long as the expected text, because the question goes
        // on after it.
        EXPECT_EQ(script.MessageBoxes()[0].text.narrow().substr(0, std::string(c.question).size()),
                  c.question)
            << c.name;
        HRESULT opened = S_OK;
        // The types are read from the file by a new document. For the first case this shows the
        // change was saved, and for the others that the file still holds manual fades.
        KestraneDocument *reopened = OpenShow(path, &opened);
        ASSERT_TRUE(reopened) << c.name << std::hex << opened;
        COMPtr<IContainer> cues;
        ASSERT_EQ(reopened->GetCueManager()->GetCues(cues.put()), S_OK);
        EXPECT_EQ(fadeTypes(cues.get()), c.kept) << c.name;
        CloseShow(reopened);
    }
}

// The cue sheet's one-line fields keep their Return: it hands the typed text over and presses the sheet's
// OK, which stores it.
TEST_F(CueListOnScreenTest, ReturnInAOneLineFieldOfTheCueSheetStoresItsTextAndPressesOk)
{
    InstallCuePropertySheet();
    Open();
    struct Case
    {
        const char *name;
        int field;
        std::string typed;
        // Reads the stored value back from the cue after the sheet is gone, since each field is
        // kept in a different place.
        std::function<std::string()> stored;
    };
    const auto prompt = [this] {
        ORX::String text;
        InformationOf(list.get(), 0)->GetPrompt(&text);
        return text.narrow();
    };
    const Case cases[] = {
        {"name", CuePageId::Name, "Dawn", [this] { return Names()[0]; }},
        {"prompt", CuePageId::Prompt, "Wait for the door", prompt},
    };
    for (const Case &c : cases)
    {
        WorkCueSheet(0, [&](TDialog &sheet, TDialog &page) {
            ASSERT_TRUE(TypeIntoThroughServer(page, c.field, c.typed)) << c.name;
            // Return may delete the sheet's window or only hide it, and a plain pointer would be
            // stale in the first case.
            QPointer<QWidget> window(sheet.GetWidget());
            ASSERT_TRUE(PressThroughServer("Return")) << c.name;
            ASSERT_TRUE(RunUntil([&] { return window.isNull() || !window->isVisible(); }))
                << c.name << ": Return left the sheet open";
        });
        // The value is compared after the sheet has closed, so both halves are covered: the text
        // was handed over, and OK kept it.
        EXPECT_EQ(c.stored(), c.typed) << c.name;
    }
    SetCuePropertySheetOpener({});
}

} // namespace
