// The show's cue list in a grid on the X server, as the cue list window sets it up (the loaded cue's
// marker, number, type, fade type, up time, name, prompt, notes and power), typed into with real keys:
// a name and a time change, a fade type is chosen from its list, and typing into the number or the power
// changes nothing. The screen is left in build/artifacts/cue-grid.png.

#include "kscore/document/cues/grid/CueDataSource.h"

#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/FixtureClass.h"
#include "latticor/CellData.h"
#include "latticor/GridCellClasses.h"
#include "latticor/GridEditors.h"
#include "latticor/GridPane.h"
#include "latticor/Latticor.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/FakeCompartment.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/Typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace NKGrid;

// The id has its top bit set, so as an int it is negative: 0x80118019 is 2148630553 unsigned and
// -2146336743 after the cast. Column ids are passed as int here, so code that took a negative id
// to mean "no column" would lose this one.
constexpr int kUpTimeColumn = static_cast<int>(0x80118019u);

// Each test gets its own show, grid and window from SetUp. The tests read results through the data
// source or the cues themselves rather than from pixels; only the last test looks at the screen.
class CueGridOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body but still run TearDown, which
        // therefore has to cope with members that were not set yet.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        show = NewShow();
        ASSERT_TRUE(show);
        LightingEngine &engine = *show->GetLightingEngine();
        // Two dimmers rated 999 W and 994 W on channels 1 and 2.
        for (DWORD c = 0; c < 2; ++c)
        {
            const DWORD type = RegisterPatchType(c == 0 ? "Grid 999 W" : "Grid 994 W",
                                                 {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
            // The ratings lie on either side of a rounding step of the power column: 999 W is
            // 0.999 kW and shows as 1.00, while 994 W is 0.994 kW and shows as 0.99.
            TestType(type)->SetPower(c == 0 ? 999 : 994);
            lights.emplace_back(new PatchedCompartment(type, 20 + c));
            ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
        }
        // Both dimmers are patched before the layout is rebuilt, and the layout is rebuilt before
        // any scene is given levels, because the scenes below address the channels by index.
        engine.Edits().RebuildChannelLayout();
        COMPtr<SceneCueClass> cueClass(new SceneCueClass);
        COMPtr<IContainer> list;
        ASSERT_EQ(show->GetCueManager()->GetCues(list.put()), S_OK);
        const char *const names[] = {"Preset", "Sunrise", "Storm"};
        for (DWORD i = 0; i < 3; ++i)
        {
            COMPtr<ICue> made;
            ASSERT_EQ(cueClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put()), S_OK);
            // The downcast holds because the cue was made by SceneCueClass just above; a cue of
            // another class must not be passed through it.
            COMPtr<SceneCue> cue(static_cast<SceneCue *>(made.get()));
            // Cue numbers are kept in hundredths, so 100, 200 and 300 are the cues shown as Q1, Q2
            // and Q3.
            cue->Information()->SetNumber(static_cast<LONG>(100 * (i + 1)));
            cue->Information()->SetName(ORX::String(names[i]));
            COMPtr<IScene> scene;
            cue->GetScene(scene.put());
            if (i < 2)
                scene->SetLevelByIndex(i, 255);
            // The cues start as automatic fades, so that choosing Manual Fade in the fade type
            // test is a real change and its undo has something to go back to.
            cue->SetManualFade(false);
            ASSERT_EQ(list->Append(made.get()), S_OK);
            cues.push_back(cue);
        }
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
        // Whatever building the show put in the history is dropped, so the steps counted later
        // come from the edits alone.
        history->Clear();

        source = COMPtr<CueDataSource>(new CueDataSource(static_cast<IKestraneDocument *>(show)));
        host = std::make_unique<TWindow>(nullptr, "Cue List");
        host->Attr.W = 760;
        host->Attr.H = 200;
        // The grid is made as a child of the host window and goes with it; nothing here deletes
        // the raw pointer, and it must not be used once host is reset.
        grid = new Latticor(host.get());
        grid->Attr.W = 760;
        grid->Attr.H = 200;
        grid->AddColumn(CueDataSource::kLoadedColumn, "", 16, 0, new GridStaticText);
        grid->AddColumn(CueDataSource::kNumberColumn, "Cue", 50, 0, new GridText);
        grid->AddColumn(CueDataSource::kTypeColumn, "Type", 80, 0, new GridStaticText);
        // The order of the strings matters: the cell holds the position in this list, 0 for Auto
        // Fade and 1 for Manual Fade, which is why the fade type test expects the text "1".
        auto *fadeTypes = new GridStringList;
        fadeTypes->AddString("Auto Fade");
        fadeTypes->AddString("Manual Fade");
        grid->AddColumn(CueDataSource::kFadeTypeColumn, "Fade Type", 100, 0, fadeTypes);
        grid->AddColumn(kUpTimeColumn, "Up (F)", 70, 0, new GridText);
        grid->AddColumn(CueDataSource::kNameColumn, "Cue Name", 110, 0, new GridText);
        grid->AddColumn(CueDataSource::kPromptColumn, "Prompt", 90, 0, new GridText);
        grid->AddColumn(CueDataSource::kNotesColumn, "Notes", 90, 0, new GridText);
        grid->AddColumn(CueDataSource::kPowerColumn, "Power(kW)", 80, 0, new GridText);
        grid->SetDataSource(source.get());
        ASSERT_TRUE(host->Create());
        host->Show(SW_SHOW);
        QWidget *window = host->GetWidget();
        window->activateWindow();
        // Keys go to the active window, so typing must wait until the window system has activated
        // this one and the pane has been laid out with rows to click.
        ASSERT_TRUE(RunUntil([&] { return window->isActiveWindow() && Pane().GetVisibleRows() > 0; }, 20000));
        UpdateWindow(*grid);
    }
    // The window goes first because its grid still draws from the source; the source and the cue
    // references follow, and only then is the show shut down.
    void TearDown() override
    {
        host.reset();
        source.reset();
        cues.clear();
        Shutdown();
    }

    GridPane &Pane() { return *grid->GetPane(); }
    int Index(int column) { return Pane().GetColumnIndexFromId(column); }
    // The fraction runs over the width less one, so 1.0 still lands inside the cell. In a cell 110
    // pixels wide, 0.9 gives 98 pixels from the left edge, and the click is at half the row's
    // height.
    void ClickCell(int column, int row, double along = 0.5)
    {
        const TRect cell = Pane().CellRect(Index(column), row);
        const int x = cell.left + static_cast<int>((cell.Width() - 1) * along);
        QTest::mouseClick(Pane().GetWidget(), Qt::LeftButton, {}, QPoint(x, (cell.top + cell.bottom) / 2));
    }
    // Reads the text the data source gives now, whatever the grid has painted. A missing cell
    // gives "<no cell>", which keeps it apart from a cell with empty text. The reference is held
    // only while the text is copied out.
    std::string Shown(int column, int row)
    {
        CellData *cell = source->GetCellData(column, row);
        if (!cell)
            return "<no cell>";
        cell->AddRef();
        const std::string text = cell->GetString().narrow();
        cell->Release();
        return text;
    }
    // Gives null when there is no editor, when the editor is not a combo box and when its list is
    // closed, so the same call serves to wait for the list to open and to close.
    QAbstractItemView *OpenList()
    {
        auto *combo =
            Pane().GetEditor() ? qobject_cast<QComboBox *>(Pane().GetEditor()->GetWidget()) : nullptr;
        return combo && combo->view()->isVisible() ? combo->view() : nullptr;
    }
    // Counting takes the steps back, so the show is left as it was before them. The limit of 10
    // ends the loop if the history goes on offering steps.
    int UndoSteps()
    {
        int steps = 0;
        for (; history->CanUndo() == S_OK && steps < 10; ++steps)
            history->Undo();
        return steps;
    }

    KestraneDocument *show = nullptr;
    std::vector<COMPtr<PatchedCompartment>> lights;
    std::vector<COMPtr<SceneCue>> cues;
    COMPtr<IUndoHistory> history;
    COMPtr<CueDataSource> source;
    std::unique_ptr<TWindow> host;
    Latticor *grid = nullptr;
};

} // namespace

TEST_F(CueGridOnScreenTest, TypedCellsChangeTheCueExceptItsNumberAndPower)
{
    // Cue 1 has only the first dimmer at full and cue 2 only the second, so each power is one
    // lamp's rating. These texts are the baseline for the cases that type into the power column.
    ASSERT_EQ(Shown(CueDataSource::kPowerColumn, 0), "1.00");
    ASSERT_EQ(Shown(CueDataSource::kPowerColumn, 1), "0.99");
    struct Case
    {
        const char *name;
        int column;
        int row;
        std::vector<Stroke> strokes;
        const char *shown;
        int undoSteps;
    };
    // Each case expects 0 undo steps, for two different reasons: names and notes are stored
    // without one, and the number and the power are not changed at all.
    const Case cases[] = {
        {"a name",
         CueDataSource::kNameColumn,
         0,
         {Press(Qt::Key_A, Qt::ControlModifier), Type("Blackout"), Press(Qt::Key_Return)},
         "Blackout",
         0},
        {"notes",
         CueDataSource::kNotesColumn,
         2,
         {Press(Qt::Key_A, Qt::ControlModifier), Type("Thunder"), Press(Qt::Key_Tab)},
         "Thunder",
         0},
        {"the number",
         CueDataSource::kNumberColumn,
         1,
         {Press(Qt::Key_A, Qt::ControlModifier), Type("7"), Press(Qt::Key_Return)},
         "Q2",
         0},
        {"the number, a part of it",
         CueDataSource::kNumberColumn,
         2,
         {Press(Qt::Key_End), Type(".5"), Press(Qt::Key_Return)},
         "Q3",
         0},
        {"the power",
         CueDataSource::kPowerColumn,
         0,
         {Press(Qt::Key_A, Qt::ControlModifier), Type("5"), Press(Qt::Key_Return)},
         "1.00",
         0},
        {"the power, a digit more",
         CueDataSource::kPowerColumn,
         1,
         {Press(Qt::Key_End), Type("9"), Press(Qt::Key_Return)},
         "0.99",
         0},
    };
    for (const Case &c : cases)
    {
        const std::string said = std::string(c.name) + ": " + Describe(c.strokes);
        history->Clear();
        // An editor left open by the case before is dropped first, so that the click opens a fresh
        // one in the cell under test.
        Pane().AbortCellEdit();
        ClickCell(c.column, c.row, 0.9);
        ASSERT_TRUE(Pane().IsEditing()) << said;
        ASSERT_EQ(QApplication::focusWidget(), Pane().GetEditor()->GetWidget()) << said;
        ASSERT_TRUE(Strike(c.strokes)) << said;
        EXPECT_EQ(Shown(c.column, c.row), c.shown) << said;
        EXPECT_EQ(UndoSteps(), c.undoSteps) << said;
    }
    // The name is still there after the steps were counted, since no undo step covers it. The
    // numbers are read from the cues too, so a change hidden by the grid's text would show here.
    ORX::String name;
    cues[0]->Information()->GetName(&name);
    EXPECT_EQ(name.narrow(), "Blackout");
    for (LONG i = 0; i < 3; ++i)
        EXPECT_EQ(cues[static_cast<std::size_t>(i)]->Information()->GetNumber(), 100 * (i + 1)) << i;
}

// The two edits go into one history in a known order, time first and fade type second, so the two
// undos at the end must take them back in reverse.
TEST_F(CueGridOnScreenTest, ATimeTypedIsOneUndoStepAndAFadeTypeIsChosenFromItsList)
{
    Pane().AbortCellEdit();
    history->Clear();
    ClickCell(kUpTimeColumn, 1, 0.9);
    ASSERT_TRUE(Pane().IsEditing());
    ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type("2"), Press(Qt::Key_Return)}));
    // The time is typed in seconds and stored in milliseconds, so "2" becomes 2000. The cue's time
    // before was 5000, which the last undo must restore.
    EXPECT_EQ(cues[1]->GetTime(SceneCue::kUpTime), 2000);
    EXPECT_EQ(history->CanUndo(), S_OK);

    Pane().AbortCellEdit();
    ClickCell(CueDataSource::kFadeTypeColumn, 2);
    ASSERT_TRUE(RunUntil([this] { return OpenList() != nullptr; }));
    // One Down moves from Auto Fade, the cue's present type, to Manual Fade, the next and last
    // entry; Return takes it.
    ASSERT_TRUE(Strike({Press(Qt::Key_Down), Press(Qt::Key_Return)}));
    EXPECT_TRUE(RunUntil([this] { return OpenList() == nullptr; }));
    EXPECT_TRUE(cues[2]->IsManualFade());
    EXPECT_EQ(Shown(CueDataSource::kFadeTypeColumn, 2), "1");
    ASSERT_TRUE(Strike({Press(Qt::Key_Escape)}));
    EXPECT_FALSE(cues[0]->IsManualFade());

    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_FALSE(cues[2]->IsManualFade()) << "the chosen fade type undone";
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(cues[1]->GetTime(SceneCue::kUpTime), 5000) << "the typed time undone";
}

TEST_F(CueGridOnScreenTest, TheCueListIsPicturedWithTheLoadedCueMarked)
{
    // Cues are loaded by their index from 0, so this is the cue of the second row. Only the loaded
    // cue's row has a cell in the marker column; the others give none.
    ASSERT_TRUE(SUCCEEDED(show->GetCueManager()->LoadCue(1)));
    EXPECT_EQ(Shown(CueDataSource::kLoadedColumn, 1), ">");
    EXPECT_EQ(Shown(CueDataSource::kLoadedColumn, 0), "<no cell>");
    ClickCell(CueDataSource::kPromptColumn, 0, 0.9);
    ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type("Standby"), Press(Qt::Key_Return),
                        Press(Qt::Key_Escape)}));
    EXPECT_EQ(Shown(CueDataSource::kPromptColumn, 0), "Standby");
    grid->Invalidate();
    QWidget *window = host->GetWidget();
    // The cell's rectangle is in the pane's coordinates while the picture is of the whole window,
    // so it is moved by the pane's place in the window before its pixels are looked at.
    const TRect marker = Pane().CellRect(Index(CueDataSource::kLoadedColumn), 1);
    const QRect area = QRect(marker.left, marker.top, marker.Width(), marker.Height())
                           .translated(Pane().GetWidget()->mapTo(window, QPoint()));
    QImage picture;
    // The server paints in its own time, so the grab is repeated until it equals the window's own
    // drawing. Both are brought to one format because images of different formats do not compare
    // equal, and the dark pixels rule out a match of two pictures without the marker.
    EXPECT_TRUE(RunUntil(
        [&] {
            picture = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
            // The screen shows what the window draws now, the typed prompt and the marker among it.
            const QImage drawn = window->grab().toImage();
            return !picture.isNull() &&
                   picture.convertToFormat(QImage::Format_RGB32) ==
                       drawn.convertToFormat(QImage::Format_RGB32) &&
                   DarkPixels(picture, area) > 0;
        },
        20000));
    // Saving an image does not create its folder, so the folder is made first.
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/cue-grid.png"));
}
