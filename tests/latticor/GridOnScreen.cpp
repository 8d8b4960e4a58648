// The grid's in-place editors used as a user uses them, on the X server: a click on a cell, then key
// clicks into the focused widget (the editor, or the open list of a drop-down cell); and a picture of a
// grid of every cell kind with typed values, kept with the build
// (build/artifacts/grid-every-cell-kind.png).

#include "latticor/CellData.h"
#include "latticor/GridCellClasses.h"
#include "latticor/GridDataSource.h"
#include "latticor/GridEditors.h"
#include "latticor/GridPane.h"
#include "latticor/Latticor.h"
#include "latticor/RowNumbersPane.h"
#include "latticor/StandardCells.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TScrollBar.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "tests/platform/owl/Typing.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace NKGrid;

enum ShowColumn
{
    kCueName,
    kCueCount,
    kCueLevel,
    kCueOn,
    kCueGo,
    kCueColour,
    kCueNote,
    kCueId,
};

const char *const kColours[] = {"Red", "Green", "Blue", "Amber"};

// Rows of cues with a field for every kind of cell; each cell reads and writes its row's field.
class CueRows : public GridDataSource
{
public:
    struct Cue
    {
        std::string name;
        std::uint32_t count;
        double level;
        bool on;
        std::uint32_t colour;
    };
    std::vector<Cue> cues;
    // Texts the name cells refused.
    int refusals = 0;
    // While set, a refused name is told in a message box over this window, as the program's cells tell it.
    HWND tellOver = nullptr;

    void AddRef() override {}
    void Release() override {}
    int GetNumRows() override { return static_cast<int>(cues.size()); }
    using GridDataSource::NotifyDeleteItem;
    using GridDataSource::NotifyInsertItem;
    using GridDataSource::NotifyRevert;
    void ReorderRows(std::uint32_t, const std::uint32_t *, std::uint32_t) override {}
    void DeleteRows(std::uint32_t, const std::uint32_t *) override {}

    // The field of a cell as its cell shows it.
    std::string Shown(int column, int row)
    {
        CellData *cell = GetCellData(column, row);
        cell->AddRef();
        std::string text = cell->GetString().narrow();
        cell->Release();
        return text;
    }

    CellData *GetCellData(int column, int row) override
    {
        Cue &cue = cues[row];
        auto stored = [this, row, column] { NotifyItemInvalid(row, column); };
        switch (column)
        {
        case kCueName:
            return new Text(cue.name, stored, refusals, tellOver);
        case kCueCount:
            return new Number<CellUint32Data, std::uint32_t>(cue.count, stored);
        case kCueLevel:
            return new Number<CellDoubleData, double>(cue.level, stored);
        case kCueOn:
            return new Number<CellBoolData, bool>(cue.on, stored);
        case kCueColour:
            return new Number<CellUint32Data, std::uint32_t>(cue.colour, stored);
        case kCueGo:
            return new ReadOnlyString("Go");
        case kCueNote:
            return new ReadOnlyString("fade\tfollow");
        default:
            return new ReadOnlyString(("Q" + std::to_string(row + 1)).c_str());
        }
    }

private:
    class Text : public RefCounted<CellStringData>
    {
    public:
        Text(std::string &field, std::function<void()> stored, int &refusals, HWND tellOver)
            : mField(field), mStored(std::move(stored)), mRefusals(refusals), mTellOver(tellOver)
        {
        }
        ORX::String GetString() override { return mField; }
        // A name starting with '!' is refused, as a source refuses a text that names nothing.
        void SetString(const ORX::String &text) override
        {
            if (text.narrow().rfind('!', 0) == 0)
            {
                ++mRefusals;
                if (mTellOver)
                    ::MessageBox(mTellOver, ORX::String("A name may not start with '!'."),
                                 ORX::String("Cues"), MB_OK | MB_ICONEXCLAMATION);
                RefuseText();
                return;
            }
            mField = text.narrow();
            mStored();
        }

    private:
        std::string &mField;
        std::function<void()> mStored;
        int &mRefusals;
        HWND mTellOver;
    };
    template <class Base, class T> class Number : public RefCounted<Base>
    {
    public:
        Number(T &field, std::function<void()> stored) : mField(field), mStored(std::move(stored)) {}
        T GetValue() override { return mField; }
        void SetValue(T value) override
        {
            mField = value;
            mStored();
        }

    private:
        T &mField;
        std::function<void()> mStored;
    };
};

class NotingGrid : public Latticor
{
public:
    using Latticor::Latticor;
    std::vector<std::pair<int, int>> buttonClicks;
    // The rows selected each time the grid told of a change of its selection.
    std::vector<std::vector<int>> selections;
    // The keys the grid handed its owner.
    std::vector<unsigned> keys;
    void OnRowSelectionChanged() override { selections.push_back(GetSelectedRows()); }
    void OnKeyDown(unsigned key, unsigned, unsigned) override { keys.push_back(key); }
    void OnControlNotify(int code, int column, int row) override
    {
        if (code == BN_CLICKED)
            buttonClicks.emplace_back(column, row);
    }
};

// The C library's numbers as a German user has them: a decimal comma.
class GermanNumbers
{
public:
    GermanNumbers() : mOld(std::setlocale(LC_ALL, nullptr)) { mSet = std::setlocale(LC_ALL, "de_DE.UTF-8"); }
    ~GermanNumbers() { std::setlocale(LC_ALL, mOld.c_str()); }
    GermanNumbers(const GermanNumbers &) = delete;
    GermanNumbers &operator=(const GermanNumbers &) = delete;
    bool Set() const { return mSet; }

private:
    std::string mOld;
    bool mSet;
};

class GridOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        for (int i = 0; i < 8; ++i)
            rows.cues.push_back({"Cue " + std::to_string(i), static_cast<std::uint32_t>(10 * i), 0.25 * i,
                                 i % 2 == 0, static_cast<std::uint32_t>(i % 4)});
        host = std::make_unique<TWindow>(nullptr, "Cues");
        host->Attr.W = 640;
        host->Attr.H = 240;
        grid = new NotingGrid(host.get());
        grid->Attr.W = 640;
        grid->Attr.H = 240;
        grid->AddColumn(kCueName, "Name", 100, 0, new GridText);
        grid->AddColumn(kCueCount, "Count", 60, 0, new GridIntegerControl);
        grid->AddColumn(kCueLevel, "Level", 60, 0, new GridDoubleControl);
        grid->AddColumn(kCueOn, "On", 30, 0, new GridCheckBox);
        grid->AddColumn(kCueGo, "Go", 50, 0, new GridButton);
        auto *colours = new GridStringList;
        for (const char *colour : kColours)
            colours->AddString(colour);
        grid->AddColumn(kCueColour, "Colour", 80, 0, colours);
        grid->AddColumn(kCueNote, "Note", 110, 0, new GridTabbedText);
        grid->AddColumn(kCueId, "Id", 40, 0, new GridStaticText);
        grid->SetDataSource(&rows);
        ASSERT_TRUE(host->Create());
        host->Show(SW_SHOW);
        QWidget *window = host->GetWidget();
        window->activateWindow();
        ASSERT_TRUE(RunUntil([&] { return window->isActiveWindow() && Pane().GetVisibleRows() > 0; }, 20000));
        UpdateWindow(*grid);
    }
    void TearDown() override { host.reset(); }

    GridPane &Pane() { return *grid->GetPane(); }
    int Index(int column) { return Pane().GetColumnIndexFromId(column); }
    // A click of the mouse on the cell, at a point along it (0 its left edge, 1 its right edge).
    void ClickCell(int column, int row, double along = 0.5)
    {
        const TRect cell = Pane().CellRect(Index(column), row);
        const int x = cell.left + static_cast<int>((cell.Width() - 1) * along);
        QTest::mouseClick(Pane().GetWidget(), Qt::LeftButton, {}, QPoint(x, (cell.top + cell.bottom) / 2));
    }
    // The open list of the drop-down cell being edited, or null.
    QAbstractItemView *OpenList()
    {
        auto *combo =
            Pane().GetEditor() ? qobject_cast<QComboBox *>(Pane().GetEditor()->GetWidget()) : nullptr;
        return combo && combo->view()->isVisible() ? combo->view() : nullptr;
    }

    // The visible rows whose labels the screen shows as selected: filled dark (black with the focus, grey
    // without), where a label not selected is the light button face.
    std::vector<int> RowsLabelledSelected()
    {
        SyncWithWindowSystem();
        QWidget *numbers = grid->GetRowPane()->GetWidget();
        const QImage screen =
            numbers->screen()
                ->grabWindow(0, numbers->mapToGlobal(QPoint()).x(), numbers->mapToGlobal(QPoint()).y(),
                             numbers->width(), numbers->height())
                .toImage();
        std::vector<int> dark;
        for (int row = Pane().GetFirstRow(); row < Pane().GetFirstRow() + Pane().GetVisibleRows(); ++row)
        {
            const int y = Pane().RowToClientY(row) + Pane().GetRowHeight() / 2;
            if (y < screen.height() && qGray(screen.pixel(3, y)) < 160)
                dark.push_back(row);
        }
        return dark;
    }
    // The visible rows the grid has selected.
    std::vector<int> VisibleSelectedRows()
    {
        std::vector<int> visible;
        for (int row = Pane().GetFirstRow(); row < Pane().GetFirstRow() + Pane().GetVisibleRows(); ++row)
            if (grid->IsRowSelected(row))
                visible.push_back(row);
        return visible;
    }

    CueRows rows;
    std::unique_ptr<TWindow> host;
    NotingGrid *grid = nullptr;
};

} // namespace

TEST_F(GridOnScreenTest, TypingIntoCellsStoresWhatWasTypedAndMovesAsTheKeysSay)
{
    GermanNumbers german;
    ASSERT_TRUE(german.Set()) << "the de_DE.UTF-8 locale is not installed";
    struct Case
    {
        const char *name;
        ShowColumn column;
        int row;
        std::vector<Stroke> strokes;
        // The cell as it shows its field afterwards, and the cell edited then (column -1: none).
        const char *shown;
        int editedColumn;
        int editedRow;
    };
    const Case cases[] = {
        {"text typed at the end, Enter commits and goes down",
         kCueName,
         4,
         {Press(Qt::Key_End), Type("ab"), Press(Qt::Key_Return)},
         "Cue 4ab",
         kCueName,
         5},
        {"text: Ctrl+A then typing replaces it",
         kCueName,
         4,
         {Press(Qt::Key_A, Qt::ControlModifier), Type("ab"), Press(Qt::Key_Return)},
         "ab",
         kCueName,
         5},
        {"text: Backspace",
         kCueName,
         3,
         {Press(Qt::Key_End), Press(Qt::Key_Backspace), Type("5"), Press(Qt::Key_Return)},
         "Cue 5",
         kCueName,
         4},
        {"text: Home then typing",
         kCueName,
         2,
         {Press(Qt::Key_Home), Type("ab"), Press(Qt::Key_Return)},
         "abCue 2",
         kCueName,
         3},
        {"text: Escape cancels",
         kCueName,
         1,
         {Press(Qt::Key_A, Qt::ControlModifier), Type("ab"), Press(Qt::Key_Escape)},
         "Cue 1",
         -1,
         -1},
        {"text: Tab commits and moves on",
         kCueName,
         6,
         {Press(Qt::Key_A, Qt::ControlModifier), Type("ab"), Press(Qt::Key_Tab)},
         "ab",
         kCueCount,
         6},
        {"integer: 12",
         kCueCount,
         2,
         {Press(Qt::Key_A, Qt::ControlModifier), Type("12"), Press(Qt::Key_Return)},
         "12",
         kCueCount,
         3},
        {"integer: Up commits and goes up",
         kCueCount,
         5,
         {Press(Qt::Key_A, Qt::ControlModifier), Type("7"), Press(Qt::Key_Up)},
         "7",
         kCueCount,
         4},
        {"double: 1,5 under a German locale",
         kCueLevel,
         2,
         {Press(Qt::Key_A, Qt::ControlModifier), Type("1,5"), Press(Qt::Key_Return)},
         "1.5",
         kCueLevel,
         3},
        {"double: 2.25 with a point",
         kCueLevel,
         3,
         {Press(Qt::Key_A, Qt::ControlModifier), Type("2.25"), Press(Qt::Key_Tab)},
         "2.25",
         kCueOn,
         3},
        {"Shift+Tab goes back",
         kCueLevel,
         4,
         {Press(Qt::Key_A, Qt::ControlModifier), Type("3"), Press(Qt::Key_Tab, Qt::ShiftModifier)},
         "3",
         kCueCount,
         4},
    };
    for (const Case &c : cases)
    {
        const std::string said = std::string(c.name) + ": " + Describe(c.strokes);
        Pane().AbortCellEdit();
        ClickCell(c.column, c.row, 0.9);
        ASSERT_TRUE(Pane().IsEditing()) << said;
        ASSERT_EQ(QApplication::focusWidget(), Pane().GetEditor()->GetWidget()) << said;
        ASSERT_TRUE(Strike(c.strokes)) << said;
        EXPECT_EQ(rows.Shown(c.column, c.row), c.shown) << said;
        EXPECT_EQ(Pane().GetEditIndex(), c.editedColumn == -1 ? -1 : Index(c.editedColumn)) << said;
        EXPECT_EQ(Pane().GetEditRow(), c.editedRow) << said;
    }
}

// A text the cell's value refuses keeps the editor on that cell, whatever key was to move on, with the
// refused text all selected; the mend typed over it is stored and the key then moves on. The keys go through
// the X server.
TEST_F(GridOnScreenTest, ARefusedTextKeepsTheEditorOnItsCellWithTheTextSelected)
{
    struct Case
    {
        const char *key;
        // Where the key moves the editor once the text is taken (column -1: the edit ends).
        ShowColumn nextColumn;
        int nextRow;
    };
    const Case cases[] = {
        {"Return", kCueName, 4}, {"Tab", kCueCount, 3},       {"Down", kCueName, 4},
        {"Up", kCueName, 2},     {"shift+Tab", kCueName, -1},
    };
    for (const Case &c : cases)
    {
        rows.cues[3].name = "Cue 3";
        Pane().AbortCellEdit();
        // Each case clicks a little further along: a click where the last one was is a double click.
        ClickCell(kCueName, 3, 0.9 - 0.1 * static_cast<double>(&c - cases));
        ASSERT_TRUE(RunUntil([&] {
            return Pane().IsEditing() && QApplication::focusWidget() == Pane().GetEditor()->GetWidget();
        })) << c.key;
        ASSERT_TRUE(PressThroughServer("ctrl+a BackSpace")) << c.key;
        ASSERT_TRUE(TypeThroughServer("!no")) << c.key;
        const int refusals = rows.refusals;
        ASSERT_TRUE(PressThroughServer(c.key)) << c.key;
        ASSERT_TRUE(RunUntil([&] { return rows.refusals == refusals + 1; })) << c.key;
        EXPECT_EQ(rows.cues[3].name, "Cue 3") << c.key << ": refused";
        ASSERT_TRUE(Pane().IsEditing()) << c.key;
        EXPECT_EQ(Pane().GetEditIndex(), Index(kCueName)) << c.key;
        EXPECT_EQ(Pane().GetEditRow(), 3) << c.key;
        EXPECT_EQ(QApplication::focusWidget(), Pane().GetEditor()->GetWidget()) << c.key;
        auto *edit = qobject_cast<QLineEdit *>(Pane().GetEditor()->GetWidget());
        ASSERT_NE(edit, nullptr) << c.key;
        EXPECT_EQ(edit->text().toStdString(), "!no") << c.key;
        EXPECT_EQ(edit->selectedText().toStdString(), "!no") << c.key << ": the refused text is selected";
        // The mend replaces the selected text and goes where the key goes.
        ASSERT_TRUE(TypeThroughServer("Mended")) << c.key;
        ASSERT_TRUE(PressThroughServer(c.key)) << c.key;
        ASSERT_TRUE(RunUntil([&] { return rows.cues[3].name == "Mended"; }))
            << c.key << ": " << rows.cues[3].name;
        EXPECT_EQ(Pane().GetEditIndex(), c.nextRow == -1 ? -1 : Index(c.nextColumn)) << c.key;
        EXPECT_EQ(Pane().GetEditRow(), c.nextRow) << c.key;
    }
}

namespace {

// Answers each message box the program shows, from the box's own loop, as the user does: a click on its OK
// through the X server once it shows, again while it stays (a click that came before the box could take it).
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        mTimer.setInterval(50);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed())
            {
                // The next box may be made where this one was.
                if (!box)
                    mLast = nullptr;
                return;
            }
            if (box != mLast)
            {
                mLast = box;
                ++answered;
                mClicked = 0;
            }
            else if (++mClicked % 20 != 0)
                return;
            ClickThroughServer(box->button(QMessageBox::Ok));
        });
        mTimer.start();
    }
    // Boxes shown so far.
    int answered = 0;

private:
    QTimer mTimer;
    QMessageBox *mLast = nullptr;
    int mClicked = 0;
};

// A grid whose name cells tell a refused text in a message box, in a window that goes with its object when
// it is closed; a field beside the grid in the same window and another window with a field of its own.
class RefusedCellOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        for (int i = 0; i < 8; ++i)
            rows.cues.push_back({"Cue " + std::to_string(i), 0, 0.0, false, 0});
        other = std::make_unique<TWindow>(nullptr, "Other");
        other->Attr.X = 700;
        other->Attr.W = 300;
        other->Attr.H = 80;
        otherField = new TEdit(other.get(), 301, "", 10, 10, 200, 24);
        ASSERT_TRUE(other->Create());
        other->Show(SW_SHOW);
    }
    void TearDown() override
    {
        host.reset();
        other.reset();
    }
    // The grid's window, made anew, in front with the keyboard.
    void Open()
    {
        host.reset(new ClosingWindow(host, "Cues"));
        host->Attr.W = 640;
        host->Attr.H = 300;
        grid = new NotingGrid(host.get());
        grid->Attr.W = 640;
        grid->Attr.H = 240;
        grid->AddColumn(kCueName, "Name", 100, 0, new GridText);
        grid->AddColumn(kCueId, "Id", 40, 0, new GridStaticText);
        field = new TEdit(host.get(), 300, "", 10, 260, 200, 24);
        grid->SetDataSource(&rows);
        ASSERT_TRUE(host->Create());
        host->Show(SW_SHOW);
        rows.tellOver = host->GetHandle();
        ASSERT_TRUE(ActivateWindow(host->GetWidget()));
        ASSERT_TRUE(RunUntil([&] { return Pane().GetVisibleRows() > 0; }, 20000));
        UpdateWindow(*grid);
    }
    GridPane &Pane() { return *grid->GetPane(); }
    QPoint CellMiddle(int column, int row, double along = 0.5)
    {
        const TRect cell = Pane().CellRect(Pane().GetColumnIndexFromId(column), row);
        return {cell.left + static_cast<int>((cell.Width() - 1) * along), (cell.top + cell.bottom) / 2};
    }
    bool EditorHasKeyboard()
    {
        return Pane().IsEditing() && QApplication::focusWidget() == Pane().GetEditor()->GetWidget();
    }
    QLineEdit *EditorLine() { return qobject_cast<QLineEdit *>(Pane().GetEditor()->GetWidget()); }

    CueRows rows;
    std::unique_ptr<TWindow> host;
    NotingGrid *grid = nullptr;
    TEdit *field = nullptr;
    std::unique_ptr<TWindow> other;
    TEdit *otherField = nullptr;
};

} // namespace

// The user types a name the cell refuses and presses Return: a box says why, and once it is answered the
// editor stays on the cell with the text selected (the window in front again, as a window manager gives it
// back). A click on another cell of the grid asks the cell again: the box comes again and the editor stays,
// so nothing moves. Leaving the cells otherwise drops the refused text without a word, and the keys typed
// next go where the user went: a click on a field beside the grid or on the grid's row numbers, another
// window brought in front, the grid's window closed. A text typed over the refused one is stored on leaving
// as any edit's is (and a refused one is told once more and dropped). Every click and key goes through the X
// server.
TEST_F(RefusedCellOnScreenTest, LeavingTheCellsDropsARefusedTextWhileAClickOnAnotherCellAsksAgain)
{
    enum Leave
    {
        kOtherCell,
        kField,
        kRowNumber,
        kOtherWindow,
        kClose,
    };
    struct Case
    {
        const char *name;
        // Typed over the refused text before leaving (empty: nothing).
        const char *typedOver;
        Leave leave;
        // Boxes shown on leaving, whether the editor is still on its cell then, and the name stored.
        int moreBoxes;
        bool kept;
        const char *stored;
    };
    const Case cases[] = {
        {"a click on another cell", "", kOtherCell, 1, true, "Cue 3"},
        {"a click on a field beside the grid", "", kField, 0, false, "Cue 3"},
        {"a click on another row's number", "", kRowNumber, 0, false, "Cue 3"},
        {"another window brought in front", "", kOtherWindow, 0, false, "Cue 3"},
        {"the grid's window closed", "", kClose, 0, false, "Cue 3"},
        {"a mend typed, then a click on the field", "Mended", kField, 0, false, "Mended"},
        {"another refused name typed, then a click on the field", "!again", kField, 1, false, "Cue 3"},
    };
    BoxAnswerer boxes;
    for (const Case &c : cases)
    {
        rows.cues[3].name = "Cue 3";
        field = nullptr;
        Open();
        otherField->SetText("");
        ASSERT_TRUE(ClickThroughServer(Pane().GetWidget(), CellMiddle(kCueName, 3, 0.9))) << c.name;
        ASSERT_TRUE(RunUntil([&] { return EditorHasKeyboard(); }, 20000)) << c.name;
        ASSERT_TRUE(PressThroughServer("ctrl+a BackSpace")) << c.name;
        ASSERT_TRUE(TypeThroughServer("!no")) << c.name;
        const int shown = boxes.answered;
        const int refusals = rows.refusals;
        ASSERT_TRUE(PressThroughServer("Return")) << c.name;
        ASSERT_TRUE(RunUntil(
            [&] { return rows.refusals == refusals + 1 && !QApplication::activeModalWidget(); }, 20000))
            << c.name;
        EXPECT_EQ(boxes.answered, shown + 1) << c.name;
        ASSERT_TRUE(ActivateWindow(host->GetWidget())) << c.name;
        ASSERT_TRUE(RunUntil([&] { return EditorHasKeyboard(); }, 20000)) << c.name << ": the editor went";
        EXPECT_EQ(EditorLine()->selectedText().toStdString(), "!no") << c.name;
        if (*c.typedOver)
            ASSERT_TRUE(TypeThroughServer(c.typedOver)) << c.name;
        const std::string left = *c.typedOver ? c.typedOver : "!no";
        ASSERT_TRUE(RunUntil([&] { return EditorLine()->text().toStdString() == left; }, 20000)) << c.name;

        const int before = boxes.answered;
        switch (c.leave)
        {
        case kOtherCell:
            ASSERT_TRUE(ClickThroughServer(Pane().GetWidget(), CellMiddle(kCueName, 5))) << c.name;
            break;
        case kField:
            ASSERT_TRUE(ClickThroughServer(field->GetWidget())) << c.name;
            break;
        case kRowNumber:
            ASSERT_TRUE(
                ClickThroughServer(grid->GetRowPane()->GetWidget(), QPoint(5, CellMiddle(kCueName, 5).y())))
                << c.name;
            break;
        case kOtherWindow:
            ASSERT_TRUE(ActivateWindow(other->GetWidget())) << c.name;
            break;
        case kClose:
            ASSERT_TRUE(CloseThroughServer(host->GetWidget())) << c.name;
            ASSERT_TRUE(RunUntil([&] { return !host; }, 20000)) << c.name << ": the window stays";
            break;
        }
        const bool settled = RunUntil(
            [&] {
                return !QApplication::activeModalWidget() && boxes.answered >= before + c.moreBoxes &&
                       (!host || Pane().IsEditing() == c.kept);
            },
            20000);
        EXPECT_TRUE(settled) << c.name;
        EXPECT_EQ(boxes.answered - before, c.moreBoxes) << c.name << ": boxes on leaving";
        EXPECT_EQ(rows.cues[3].name, c.stored) << c.name;
        if (c.leave == kClose)
            continue;
        ASSERT_TRUE(RunUntil([&] { return !QApplication::activeModalWidget(); }, 20000)) << c.name;
        EXPECT_EQ(Pane().IsEditing(), c.kept) << c.name;
        if (c.kept)
        {
            // Nothing moved: the editor is on the refused cell with its text, and the mend goes there.
            EXPECT_EQ(Pane().GetEditRow(), 3) << c.name;
            ASSERT_TRUE(ActivateWindow(host->GetWidget())) << c.name;
            ASSERT_TRUE(RunUntil([&] { return EditorHasKeyboard(); }, 20000)) << c.name;
            EXPECT_EQ(EditorLine()->selectedText().toStdString(), "!no") << c.name;
            ASSERT_TRUE(TypeThroughServer("Mended")) << c.name;
            ASSERT_TRUE(PressThroughServer("Return")) << c.name;
            EXPECT_TRUE(RunUntil([&] { return rows.cues[3].name == "Mended"; }, 20000))
                << c.name << ": " << rows.cues[3].name;
            EXPECT_EQ(rows.cues[5].name, "Cue 5") << c.name;
            continue;
        }
        // The keys typed next go where the user went: to the grid's rows from its row numbers.
        if (c.leave == kRowNumber)
        {
            EXPECT_EQ(grid->GetSelectedRows(), std::vector<int>{5}) << c.name;
            ASSERT_TRUE(RunUntil(
                [&] { return QApplication::focusWidget() == grid->GetRowPane()->GetWidget(); }, 20000))
                << c.name << ": the keyboard is not on the row numbers";
            grid->keys.clear();
            ASSERT_TRUE(PressThroughServer("Insert")) << c.name;
            EXPECT_TRUE(RunUntil([&] { return grid->keys == std::vector<unsigned>{VK_INSERT}; }, 20000))
                << c.name;
            EXPECT_EQ(rows.cues[3].name, c.stored) << c.name;
            continue;
        }
        TEdit *went = c.leave == kOtherWindow ? otherField : field;
        if (c.leave == kField)
            ASSERT_TRUE(ActivateWindow(host->GetWidget())) << c.name;
        ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == went->GetWidget(); }, 20000))
            << c.name << ": the keyboard is not where the user went";
        ASSERT_TRUE(TypeThroughServer("typed")) << c.name;
        EXPECT_TRUE(RunUntil([&] { return went->GetText().narrow() == "typed"; }, 20000))
            << c.name << ": " << went->GetText().narrow();
        EXPECT_EQ(rows.cues[3].name, c.stored) << c.name;
    }
}

TEST_F(GridOnScreenTest, ADropDownCellIsOneCellHighAndItsListOpensOnTheFirstClick)
{
    ClickCell(kCueColour, 1);
    ASSERT_TRUE(Pane().IsEditing());
    const TRect cell = Pane().CellRect(Index(kCueColour), 1);
    EXPECT_EQ(Pane().GetEditor()->GetWindowRect().Height(), cell.Height());
    EXPECT_TRUE(RunUntil([this] { return OpenList() != nullptr; }));
}

TEST_F(GridOnScreenTest, TheOpenListClosesOnEscapeAndCommitsOnEnterOrAPick)
{
    struct Case
    {
        const char *name;
        int row;
        // Keys into the focused widget (the open list first), or else a click on an item of the list.
        std::vector<Stroke> strokes;
        int clickedItem;
        std::uint32_t stored;
    };
    const Case cases[] = {
        {"Escape closes the list and changes nothing", 1, {Press(Qt::Key_Escape)}, -1, 1},
        {"Down and Enter choose the next colour", 1, {Press(Qt::Key_Down), Press(Qt::Key_Return)}, -1, 2},
        {"a click on an item chooses it", 2, {}, 3, 3},
    };
    for (const Case &c : cases)
    {
        Pane().AbortCellEdit();
        ClickCell(kCueColour, c.row);
        ASSERT_TRUE(RunUntil([this] { return OpenList() != nullptr; })) << c.name;
        QAbstractItemView *list = OpenList();
        if (c.clickedItem >= 0)
        {
            // The list takes no click for a double-click time after it opened (the release of the click
            // that opened it picks nothing), so the user clicks until it does.
            const QRect item = list->visualRect(list->model()->index(c.clickedItem, 0));
            EXPECT_TRUE(RunUntil([&] {
                if (OpenList())
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
                return OpenList() == nullptr;
            })) << c.name;
        }
        else
            ASSERT_TRUE(Strike(c.strokes)) << c.name;
        EXPECT_TRUE(RunUntil([this] { return OpenList() == nullptr; })) << c.name;
        EXPECT_EQ(rows.cues[c.row].colour, c.stored) << c.name;
        // The edit goes on in the cell; the next Escape ends it without storing more.
        EXPECT_TRUE(Pane().IsEditing()) << c.name;
        ASSERT_TRUE(Strike({Press(Qt::Key_Escape)})) << c.name;
        EXPECT_FALSE(Pane().IsEditing()) << c.name;
        EXPECT_EQ(rows.cues[c.row].colour, c.stored) << c.name;
    }
}

// The user opens a drop-down cell with a click, closes its list with Escape and steps the closed box with
// keys (or a wheel notch) through the X server: the editor shows the step, the cell's value stays until the
// edit is accepted (Return, Tab, Down, a click elsewhere), and Escape throws the step away.
TEST_F(GridOnScreenTest, AKeyOnTheClosedDropDownIsStoredOnlyWhenTheEditIsAccepted)
{
    struct Case
    {
        const char *name;
        // Consecutive cases edit rows apart, so that no two clicks make a double click.
        int row;
        std::uint32_t from;
        // Keys as xdotool names them, or else a wheel notch down (4 up) over the box.
        const char *keys;
        int wheel;
        std::uint32_t shown;
        // The key that ends the edit, or "click" for a click on a read-only cell of another row.
        const char *end;
        std::uint32_t stored;
    };
    const Case cases[] = {
        {"Page Down, Escape", 0, 1, "Next", 0, 2, "Escape", 1},
        {"End, Escape", 2, 1, "End", 0, 3, "Escape", 1},
        {"Home, Escape", 4, 2, "Home", 0, 0, "Escape", 2},
        {"Page Up, Escape", 6, 2, "Prior", 0, 1, "Escape", 2},
        {"a letter, Escape", 1, 0, "a", 0, 3, "Escape", 0},
        {"a wheel notch, Escape", 3, 1, nullptr, 5, 2, "Escape", 1},
        {"Page Down, Return", 5, 1, "Next", 0, 2, "Return", 2},
        {"End, Tab", 7, 1, "End", 0, 3, "Tab", 3},
        {"Home, Down", 0, 3, "Home", 0, 0, "Down", 0},
        {"Page Up, a click elsewhere", 2, 2, "Prior", 0, 1, "click", 1},
    };
    for (const Case &c : cases)
    {
        Pane().AbortCellEdit();
        rows.cues[static_cast<std::size_t>(c.row)].colour = c.from;
        const TRect cell = Pane().CellRect(Index(kCueColour), c.row);
        const QPoint middle((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        ASSERT_TRUE(ClickThroughServer(Pane().GetWidget(), middle)) << c.name;
        ASSERT_TRUE(RunUntil([this] { return OpenList() != nullptr; }, 20000)) << c.name;
        ASSERT_TRUE(PressThroughServer("Escape")) << c.name;
        ASSERT_TRUE(RunUntil([this] { return OpenList() == nullptr; }, 20000)) << c.name;
        ASSERT_TRUE(RunUntil([&] {
            return Pane().IsEditing() && QApplication::focusWidget() == Pane().GetEditor()->GetWidget();
        })) << c.name;
        auto *box = qobject_cast<QComboBox *>(Pane().GetEditor()->GetWidget());
        ASSERT_NE(box, nullptr) << c.name;
        if (c.keys)
            ASSERT_TRUE(PressThroughServer(c.keys)) << c.name;
        else
            ASSERT_TRUE(ClickThroughServer(box, box->rect().center(), c.wheel)) << c.name;
        EXPECT_TRUE(RunUntil([&] { return box->currentIndex() == static_cast<int>(c.shown); }, 20000))
            << c.name << ": the box shows " << box->currentIndex();
        EXPECT_EQ(rows.cues[static_cast<std::size_t>(c.row)].colour, c.from)
            << c.name << ": stored before the edit was accepted";
        EXPECT_TRUE(Pane().IsEditing()) << c.name;
        if (std::string(c.end) == "click")
        {
            // Rows apart from the edited one, so that the click makes no double click with the first.
            const TRect other = Pane().CellRect(Index(kCueId), (c.row + 4) % 8);
            ASSERT_TRUE(ClickThroughServer(Pane().GetWidget(),
                                           QPoint(other.left + 5, (other.top + other.bottom) / 2)))
                << c.name;
            ASSERT_TRUE(RunUntil([this] { return !Pane().IsEditing(); }, 20000)) << c.name;
        }
        else
        {
            const int editRow = Pane().GetEditRow();
            const int editIndex = Pane().GetEditIndex();
            ASSERT_TRUE(PressThroughServer(c.end)) << c.name;
            ASSERT_TRUE(RunUntil(
                [&] { return Pane().GetEditRow() != editRow || Pane().GetEditIndex() != editIndex; }, 20000))
                << c.name;
        }
        EXPECT_EQ(rows.cues[static_cast<std::size_t>(c.row)].colour, c.stored) << c.name;
    }
}

TEST_F(GridOnScreenTest, AClickOnACheckBoxOrButtonCellActsAtOnce)
{
    ASSERT_FALSE(rows.cues[1].on);
    ClickCell(kCueOn, 1);
    EXPECT_TRUE(rows.cues[1].on);
    ClickCell(kCueGo, 3);
    EXPECT_EQ(grid->buttonClicks, (std::vector<std::pair<int, int>>{{kCueGo, 3}}));
    // The button cell stays in edit with the focus; the space bar presses it again.
    ASSERT_TRUE(Strike({Press(Qt::Key_Space)}));
    EXPECT_EQ(grid->buttonClicks, (std::vector<std::pair<int, int>>{{kCueGo, 3}, {kCueGo, 3}}));
}

// The user clicks a cell with the X server's pointer and presses Insert and Delete on its keyboard: with an
// editor open, of whatever kind, the keys are the editor's and the grid's owner hears neither; with none
// open (a read-only cell) they are the grid's. Escape, pressed last, ends the edit once the keys before it
// were handled.
TEST_F(GridOnScreenTest, InsertAndDeleteReachTheGridsOwnerOnlyWhileNoEditorIsOpen)
{
    struct Case
    {
        const char *name;
        ShowColumn column;
        int row;
        std::vector<unsigned> ownerHears;
    };
    const Case cases[] = {
        {"text", kCueName, 1, {}},
        {"integer", kCueCount, 2, {}},
        {"floating-point number", kCueLevel, 3, {}},
        {"check box", kCueOn, 4, {}},
        {"button", kCueGo, 5, {}},
        {"drop-down list, closed", kCueColour, 6, {}},
        {"read-only cell: no editor", kCueId, 2, {VK_INSERT, VK_DELETE}},
    };
    for (const Case &c : cases)
    {
        Pane().AbortCellEdit();
        grid->keys.clear();
        const TRect cell = Pane().CellRect(Index(c.column), c.row);
        ASSERT_TRUE(ClickThroughServer(Pane().GetWidget(),
                                       QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2)))
            << c.name;
        if (c.column == kCueId)
        {
            ASSERT_TRUE(RunUntil([&] { return grid->GetSelectedRows() == std::vector<int>{c.row}; }))
                << c.name;
            ASSERT_TRUE(PressThroughServer("Insert Delete")) << c.name;
            EXPECT_TRUE(RunUntil([&] { return grid->keys == c.ownerHears; })) << c.name;
            continue;
        }
        ASSERT_TRUE(RunUntil([&] { return Pane().IsEditing(); })) << c.name;
        // The first click opens the list of a drop-down cell; Escape closes it and leaves the edit open.
        if (c.column == kCueColour)
        {
            ASSERT_TRUE(RunUntil([this] { return OpenList() != nullptr; })) << c.name;
            ASSERT_TRUE(PressThroughServer("Escape")) << c.name;
            ASSERT_TRUE(RunUntil([this] { return OpenList() == nullptr; })) << c.name;
        }
        ASSERT_TRUE(RunUntil([&] {
            return Pane().IsEditing() && QApplication::focusWidget() == Pane().GetEditor()->GetWidget();
        })) << c.name;
        ASSERT_TRUE(PressThroughServer("Insert Delete Escape")) << c.name;
        ASSERT_TRUE(RunUntil([this] { return !Pane().IsEditing(); })) << c.name;
        EXPECT_EQ(grid->keys, c.ownerHears) << c.name;
    }
}

TEST_F(GridOnScreenTest, AGridOfEveryCellKindIsPicturedWithTypedValues)
{
    ClickCell(kCueName, 0, 0.9);
    ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type("Blackout"), Press(Qt::Key_Return)}));
    ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type("House lights")}));
    ASSERT_TRUE(Pane().IsEditing());
    EXPECT_EQ(rows.cues[0].name, "Blackout");
    QWidget *window = host->GetWidget();
    const QRect typed =
        Pane().GetEditor()->GetWidget()->geometry().translated(Pane().GetWidget()->mapTo(window, QPoint()));
    const QRect committed = typed.translated(0, -Pane().GetRowHeight());
    // The screen shows the typed texts once it shows what the window draws now in their cells.
    const auto shows = [](const QImage &screen, const QImage &drawn, const QRect &area) {
        return screen.copy(area).convertToFormat(QImage::Format_RGB32) ==
               drawn.copy(area).convertToFormat(QImage::Format_RGB32);
    };
    QImage picture;
    EXPECT_TRUE(RunUntil(
        [&] {
            picture = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
            const QImage drawn = window->grab().toImage();
            return !picture.isNull() && shows(picture, drawn, typed) && shows(picture, drawn, committed);
        },
        20000));
    EXPECT_GT(DarkPixels(picture, typed), 60);
    EXPECT_GT(DarkPixels(picture, committed), 60);
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/grid-every-cell-kind.png"));
}

// The columns of the picture that hold text ink (pixels nearly black), from the first to the last; -1, -1
// for none.
std::pair<int, int> InkColumns(const QImage &picture)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (qGray(picture.pixel(x, y)) < 80)
            {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return {first, last};
}

// The row-number pane keeps its 32 pixels while every label it may show fits in the font the grid's font
// resolved to, and grows to the widest label when one does not, so that the last row's number, scrolled to
// through the X server with the scroll bar's thumb, shows whole: as wide as that font draws it. A width
// the client set stays as set.
TEST_F(GridOnScreenTest, TheRowNumbersFitTheirPaneWhichKeepsItsDefaultOrTheClientsWidth)
{
    struct Case
    {
        const char *name;
        int rows;
        // The width the client sets, 0 for none.
        int clientWidth;
    };
    const Case cases[] = {
        {"fifty rows", 50, 0},
        {"forty thousand rows", 40000, 0},
        {"forty thousand rows, the client's width", 40000, 44},
    };
    const QFontMetrics metrics(owl_detail::toQFont(grid->GetGridFont(), nullptr));
    const int inset = RowNumbersPane::kLabelInset;
    for (const Case &c : cases)
    {
        if (c.clientWidth)
            grid->SetRowPaneWidth(c.clientWidth);
        rows.cues.assign(static_cast<std::size_t>(c.rows), {"Cue", 0, 0, false, 0});
        rows.NotifyRevert();
        UpdateWindow(*grid);
        // Every label the pane may show: the rows' and those below the last row, down the pane.
        int widest = 0;
        for (int row = 0; row <= c.rows + Pane().GetVisibleRows(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(QString::number(row + 1)));
        const int expected = c.clientWidth ? c.clientWidth : std::max(32, widest + 2 * inset);
        QWidget *numbers = grid->GetRowPane()->GetWidget();
        EXPECT_TRUE(RunUntil([&] { return numbers->width() == expected; }))
            << c.name << ": " << numbers->width() << " wide, " << expected << " looked for";
        if (c.rows < 100)
        {
            EXPECT_LE(widest + 2 * inset, 32) << c.name << ": the labels do not fit the default width here";
        }
        if (c.rows < 100 || c.clientWidth)
            continue;
        // The scroll bar's thumb dragged to its foot: the last rows come into view.
        auto *bar = qobject_cast<QScrollBar *>(grid->GetVScrollBar()->GetWidget());
        ASSERT_NE(bar, nullptr) << c.name;
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        const QRect thumb =
            bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        ASSERT_TRUE(MoveThroughServer(bar, thumb.center())) << c.name;
        ASSERT_TRUE(PressButtonThroughServer()) << c.name;
        ASSERT_TRUE(MoveThroughServer(bar, QPoint(thumb.center().x(), bar->height() / 2))) << c.name;
        ASSERT_TRUE(MoveThroughServer(bar, QPoint(thumb.center().x(), bar->height() + 40))) << c.name;
        ASSERT_TRUE(ReleaseButtonThroughServer()) << c.name;
        const int last = c.rows - 1;
        ASSERT_TRUE(RunUntil([&] { return Pane().GetFirstRow() + Pane().GetVisibleRows() > last; }, 20000))
            << c.name << ": the last row is not in view";
        UpdateWindow(*grid);
        // The last row's label as the screen shows it, inside its button's frame, and the same text drawn
        // whole in the resolved font.
        const int top = Pane().RowToClientY(last);
        const int height = Pane().GetRowHeight();
        const QPoint corner = numbers->mapToGlobal(QPoint(0, top));
        const QString label = QString::number(last + 1);
        QImage drawn(metrics.horizontalAdvance(label) + 20, height, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            painter.setFont(owl_detail::toQFont(grid->GetGridFont(), nullptr));
            painter.setPen(Qt::black);
            painter.drawText(QPoint(10, metrics.ascent()), label);
        }
        const std::pair<int, int> whole = InkColumns(drawn);
        ASSERT_GE(whole.first, 0) << c.name;
        const auto shown = [&] {
            const QImage screen =
                numbers->screen()
                    ->grabWindow(0, corner.x() + 2, corner.y() + 2, numbers->width() - 4, height - 4)
                    .toImage();
            const std::pair<int, int> ink = InkColumns(screen);
            return ink.first < 0 ? -1 : ink.second - ink.first;
        };
        // Drawn at another place the glyphs' edges may round a pixel apart; a cut label lacks a digit.
        EXPECT_TRUE(RunUntil([&] { return std::abs(shown() - (whole.second - whole.first)) <= 1; }, 20000))
            << c.name << ": the label " << label.toStdString() << " shows " << shown()
            << " pixels of ink across, drawn whole " << whole.second - whole.first;
    }
}

// A row chosen with a click through the X server, then rows of the source coming and going: the selection
// stays with the cue chosen; when the chosen cue goes, the cue after it takes its place (none after the
// last), and only then does the grid tell its client, which reads what is selected now.
TEST_F(GridOnScreenTest, TheSelectionFollowsTheChosenCueAsRowsComeAndGo)
{
    struct Case
    {
        const char *name;
        int chosen;
        std::function<void()> change;
        // The cue selected afterwards, empty for none, and what the grid told.
        std::string selectedName;
        std::vector<std::vector<int>> told;
    };
    const auto remove = [this](int row) {
        rows.cues.erase(rows.cues.begin() + row);
        rows.NotifyDeleteItem(row);
    };
    const auto insert = [this](int row) {
        rows.cues.insert(rows.cues.begin() + row, {"New", 0, 0, false, 0});
        rows.NotifyInsertItem(row);
    };
    const Case cases[] = {
        {"the chosen cue removed", 3, [&] { remove(3); }, "Cue 4", {{3}}},
        {"the chosen last cue removed", 7, [&] { remove(7); }, "", {std::vector<int>{}}},
        {"a cue removed before it", 3, [&] { remove(1); }, "Cue 3", {}},
        {"a cue inserted before it", 4, [&] { insert(0); }, "Cue 4", {}},
        {"a cue inserted after it", 3, [&] { insert(5); }, "Cue 3", {}},
        {"the rows read anew, fewer",
         5,
         [&] {
             rows.cues.resize(4);
             rows.NotifyRevert();
         },
         "",
         {std::vector<int>{}}},
    };
    // Cases one after the other choose other rows: two clicks on one row would make a double click.
    for (const Case &c : cases)
    {
        rows.cues.clear();
        for (int i = 0; i < 8; ++i)
            rows.cues.push_back({"Cue " + std::to_string(i), 0, 0, false, 0});
        rows.NotifyRevert();
        grid->ClearSelection(true);
        UpdateWindow(*grid);
        const TRect cell = Pane().CellRect(Index(kCueId), c.chosen);
        ASSERT_TRUE(
            ClickThroughServer(Pane().GetWidget(), QPoint(cell.left + 5, (cell.top + cell.bottom) / 2)))
            << c.name;
        ASSERT_TRUE(RunUntil([&] { return grid->GetSelectedRows() == std::vector<int>{c.chosen}; }))
            << c.name;
        grid->selections.clear();
        c.change();
        const std::vector<int> selected = grid->GetSelectedRows();
        EXPECT_EQ(selected.empty() ? std::string()
                                   : rows.cues[static_cast<std::size_t>(selected.front())].name,
                  c.selectedName)
            << c.name;
        EXPECT_LE(selected.size(), 1u) << c.name;
        EXPECT_EQ(grid->selections, c.told) << c.name;
    }
}

// A row chosen with a click on its label through the X server, then rows of the source inserted, removed
// or read anew: the label of each row in view shows on the screen whether the grid has the row selected,
// the selection having moved with its cue (or gone with it), a label below the last row as well.
TEST_F(GridOnScreenTest, TheRowLabelsShowTheSelectionAfterRowsComeAndGo)
{
    struct Case
    {
        const char *name;
        int chosen;
        std::function<void()> change;
        std::vector<int> selected;
    };
    const auto remove = [this](int row) {
        rows.cues.erase(rows.cues.begin() + row);
        rows.NotifyDeleteItem(row);
    };
    const auto insert = [this](int row) {
        rows.cues.insert(rows.cues.begin() + row, {"New", 0, 0, false, 0});
        rows.NotifyInsertItem(row);
    };
    const Case cases[] = {
        {"a row inserted above the chosen one", 2, [&] { insert(1); }, {3}},
        {"a row inserted at the chosen one", 4, [&] { insert(4); }, {5}},
        {"a row removed above the chosen one", 2, [&] { remove(0); }, {1}},
        {"two rows removed above the chosen one",
         5,
         [&] {
             remove(1);
             remove(1);
         },
         {3}},
        {"the chosen last row removed", 7, [&] { remove(7); }, {}},
        {"the rows read anew, fewer",
         6,
         [&] {
             rows.cues.resize(4);
             rows.NotifyRevert();
         },
         {}},
    };
    QWidget *numbers = grid->GetRowPane()->GetWidget();
    // Cases one after the other choose other rows: two clicks on one row would make a double click.
    for (const Case &c : cases)
    {
        rows.cues.clear();
        for (int i = 0; i < 8; ++i)
            rows.cues.push_back({"Cue " + std::to_string(i), 0, 0, false, 0});
        rows.NotifyRevert();
        grid->ClearSelection(true);
        UpdateWindow(*grid);
        const int y = Pane().RowToClientY(c.chosen) + Pane().GetRowHeight() / 2;
        ASSERT_TRUE(ClickThroughServer(numbers, QPoint(5, y))) << c.name;
        ASSERT_TRUE(RunUntil([&] { return RowsLabelledSelected() == std::vector<int>{c.chosen}; }, 20000))
            << c.name << ": the chosen row's label never showed it";
        c.change();
        ASSERT_EQ(VisibleSelectedRows(), c.selected) << c.name;
        EXPECT_TRUE(RunUntil([&] { return RowsLabelledSelected() == c.selected; }, 5000))
            << c.name << ": the labels show " << ::testing::PrintToString(RowsLabelledSelected())
            << " selected, the grid " << ::testing::PrintToString(c.selected);
    }
}

// Rows chosen through the X server (Ctrl held for the second and later), or a cue's name opened for
// typing with a click, then the rows sorted anew under them: the same cues stay selected, the anchor with
// its cue, a cue gone leaves the selection, the grid tells its client, and an open editor stands over its
// cue's new row.
TEST_F(GridOnScreenTest, AReSortKeepsTheChosenCuesSelectedAndTheOpenEditorOverItsCue)
{
    struct Case
    {
        const char *name;
        std::vector<int> chosen;
        // The last chosen row chosen by a click on its name, which opens it for typing.
        bool edit;
        // The cues' rows before the sort, in their order after it; a row left out is a cue gone.
        std::vector<int> order;
        std::vector<std::string> selected;
        std::string anchor;
    };
    const Case cases[] = {
        {"reversed", {1, 4, 6}, false, {7, 6, 5, 4, 3, 2, 1, 0}, {"Cue 6", "Cue 4", "Cue 1"}, "Cue 6"},
        {"rotated, a chosen cue gone", {2, 5}, false, {3, 4, 5, 6, 7, 0, 1}, {"Cue 5"}, "Cue 5"},
        {"the anchor's cue gone", {0, 3}, false, {4, 5, 6, 7, 0, 1, 2}, {"Cue 0"}, "Cue 0"},
        {"reversed under an open editor", {5}, true, {7, 6, 5, 4, 3, 2, 1, 0}, {"Cue 5"}, "Cue 5"},
    };
    const auto ctrl = [](const char *action) {
        return std::system((std::string("xdotool ") + action + " Control_L >/dev/null 2>&1").c_str()) == 0;
    };
    QWidget *numbers = grid->GetRowPane()->GetWidget();
    for (const Case &c : cases)
    {
        Pane().AbortCellEdit();
        rows.cues.clear();
        for (int i = 0; i < 8; ++i)
            rows.cues.push_back({"Cue " + std::to_string(i), 0, 0, false, 0});
        rows.NotifyRevert();
        grid->ClearSelection(true);
        UpdateWindow(*grid);
        for (std::size_t i = 0; i < c.chosen.size(); ++i)
        {
            const int row = c.chosen[i];
            if (i == 1)
            {
                ASSERT_TRUE(ctrl("keydown")) << c.name;
                ASSERT_TRUE(RunUntil([] { return GetKeyState(VK_CONTROL) < 0; })) << c.name;
            }
            const TRect cell = Pane().CellRect(Index(kCueName), row);
            const bool clicked = c.edit
                                     ? ClickThroughServer(Pane().GetWidget(),
                                                          QPoint(cell.left + 5, (cell.top + cell.bottom) / 2))
                                     : ClickThroughServer(numbers, QPoint(5, (cell.top + cell.bottom) / 2));
            ASSERT_TRUE(clicked) << c.name;
            ASSERT_TRUE(RunUntil([&] { return grid->IsRowSelected(row); })) << c.name;
        }
        if (c.chosen.size() > 1)
        {
            ASSERT_TRUE(ctrl("keyup")) << c.name;
            ASSERT_TRUE(RunUntil([] { return GetKeyState(VK_CONTROL) >= 0; })) << c.name;
        }
        if (c.edit)
        {
            ASSERT_TRUE(RunUntil([&] { return Pane().IsEditing(); }, 20000)) << c.name;
        }
        ASSERT_EQ(grid->GetSelectedRows().size(), c.chosen.size()) << c.name;
        grid->selections.clear();

        std::vector<CueRows::Cue> sorted;
        std::vector<int> rowOfOld(rows.cues.size(), -1);
        for (int old : c.order)
        {
            rowOfOld[static_cast<std::size_t>(old)] = static_cast<int>(sorted.size());
            sorted.push_back(rows.cues[static_cast<std::size_t>(old)]);
        }
        rows.cues = sorted;
        rows.NotifyRevert(rowOfOld);

        std::vector<std::string> selected;
        for (int row : grid->GetSelectedRows())
            selected.push_back(rows.cues[static_cast<std::size_t>(row)].name);
        EXPECT_EQ(selected, c.selected) << c.name;
        const int anchor = grid->GetSelectedRow();
        EXPECT_EQ(anchor < 0 ? std::string() : rows.cues[static_cast<std::size_t>(anchor)].name, c.anchor)
            << c.name;
        EXPECT_EQ(grid->selections, std::vector<std::vector<int>>{grid->GetSelectedRows()}) << c.name;
        if (!c.edit)
            continue;
        ASSERT_TRUE(Pane().IsEditing()) << c.name;
        const int edited = Pane().GetEditRow();
        EXPECT_EQ(rows.cues[static_cast<std::size_t>(edited)].name, c.selected.front()) << c.name;
        const TRect cell = Pane().CellRect(Index(kCueName), edited);
        EXPECT_TRUE(RunUntil([&] { return Pane().GetEditor()->GetWidget()->geometry().top() == cell.top; }))
            << c.name << ": the editor stands at " << Pane().GetEditor()->GetWidget()->geometry().top()
            << ", its cue's cell at " << cell.top;
    }
    Pane().AbortCellEdit();
}
