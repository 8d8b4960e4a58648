// The variables viewer as its user meets it: opened by the show's Variables command through the program's
// own openers over the show's variables, it lists each variable's full name and value in the show's order,
// keeps its "Value" column ten average characters of its title font wide whatever its width, follows a
// value set and a variable made while it is open (the screen's row changes), and closes on a click of OK
// through the X server. Its picture is left in build/artifacts/variables-viewer.png.

#include "kscore/dialogs/VariablesViewer.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/objects/VariableDirectory.h"
#include "latticor/CellData.h"
#include "latticor/GridPane.h"
#include "platform/owl/TextMetrics.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"
#include "zaf/client/PropertyValue.h"
#include "zaf/interfaces/IZAFCommandHandler.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The texts of the grid's rows, name and value, as the grid asks its source for them.
std::vector<std::string> Rows(VariablesViewerGrid &grid)
{
    std::vector<std::string> rows;
    for (int row = 0; row < grid.GetNumberOfRows(); ++row)
    {
        std::string line;
        for (int column : {VariablesDataSource::kName, VariablesDataSource::kValue})
        {
            NKGrid::CellData *cell = grid.GetDataSource()->GetCellData(column, row);
            line += (column == VariablesDataSource::kName ? "" : " = ") +
                    (cell ? cell->GetString().narrow() : "?");
            if (cell)
            {
                cell->AddRef();
                cell->Release();
            }
        }
        rows.push_back(line);
    }
    return rows;
}

// The screen under the grid's row.
QImage RowOnScreen(VariablesViewerGrid &grid, int row)
{
    NKGrid::GridPane &pane = *grid.GetPane();
    QWidget *widget = pane.GetWidget();
    const QPoint corner = widget->mapToGlobal(QPoint(0, pane.RowToClientY(row)));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, corner.x(), corner.y(), widget->width(), pane.GetRowHeight())
        .toImage();
}

class VariablesViewerTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        show = std::make_unique<DialogShow>();
        InstallShowCommandWindows(show->world.showClass->windowOpeners);
    }
    void TearDown() override { show.reset(); }

    HRESULT RunVariablesCommand()
    {
        return QueryAs<IZAFCommandHandler>(static_cast<IKestraneDocument *>(show->document))
            ->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::Variables));
    }
    IVariableDir *Variables() { return show->document->Variables(); }

    std::unique_ptr<DialogShow> show;
};

TEST_F(VariablesViewerTest, TheShowsCommandListsTheVariablesAndTheListFollowsTheirChanges)
{
    ASSERT_EQ(Variables()->SetValue(ORX::String("Fog.Level"), PropertyValue::OfDouble(2.5)), S_OK);
    ASSERT_EQ(Variables()->SetValue(ORX::String("Act"), PropertyValue::OfString(ORX::String("Act 2"))), S_OK);
    script.WorkDialog([&](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        EXPECT_EQ(std::string(dialog.GetResource().caption), "Dialog");
        auto &viewer = static_cast<VariablesViewer &>(dialog);
        VariablesViewerGrid &grid = viewer.Grid();
        EXPECT_EQ(*grid.GetColumnTitle(VariablesDataSource::kName), ORX::String("Variable Name"));
        EXPECT_EQ(*grid.GetColumnTitle(VariablesDataSource::kValue), ORX::String("Value"));
        EXPECT_EQ(Rows(grid),
                  (std::vector<std::string>{".Protection.ModifyCues = 0", ".Protection.ModifyPatch = 0",
                                            ".Fog.Level = 2.5", ".Act = Act 2"}));

        // A value set while the viewer is open: its row shows it at once.
        ASSERT_TRUE(RunUntil([&] { return !RowOnScreen(grid, 1).isNull(); }));
        const QImage before = RowOnScreen(grid, 1);
        ASSERT_EQ(SetVariableFlag(Variables(), ORX::String("Protection.ModifyPatch"), true), S_OK);
        EXPECT_EQ(Rows(grid)[1], ".Protection.ModifyPatch = 1");
        EXPECT_TRUE(RunUntil([&] { return RowOnScreen(grid, 1) != before; }))
            << "the row was not painted again";
        // A variable made while it is open: a row more.
        ASSERT_EQ(SetVariableValue(Variables(), ORX::String("Cue.Count"), 12), S_OK);
        EXPECT_TRUE(RunUntil([&] { return grid.GetNumberOfRows() == 5; }));
        EXPECT_EQ(Rows(grid).back(), ".Cue.Count = 12");
        EXPECT_TRUE(SavePicture(dialog, "variables-viewer.png"));

        ASSERT_TRUE(ClickOnScreen(dialog.GetDlgItemWidget(IDOK)));
        EXPECT_TRUE(RunUntil([&] { return !dialog.GetWidget()->isVisible(); })) << "OK left it open";
    });
    EXPECT_EQ(RunVariablesCommand(), S_OK);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(script.Dialogs(), std::vector<ORX::String>{ORX::String("Dialog")});
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(VariablesViewerTest, TheValueColumnKeepsTenAverageCharactersAndTheNameTakesTheRest)
{
    script.WorkDialog([&](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        VariablesViewerGrid &grid = static_cast<VariablesViewer &>(dialog).Grid();
        const int average = GetFontTextMetrics(&grid.GetTitleFont()).tmAveCharWidth;
        ASSERT_GT(average, 0);
        struct Case
        {
            int width;
            bool laidOut;
        };
        // Widths of the grid; below 14 pixels (10 and the border) the columns stay as they were.
        const Case cases[] = {{400, true}, {250, true}, {600, true}, {13, false}, {300, true}};
        for (const Case &c : cases)
        {
            const int valueBefore = grid.GetColumnWidth(1);
            const int nameBefore = grid.GetColumnWidth(0);
            grid.MoveWindow(0, 0, c.width, 200, true);
            ASSERT_TRUE(RunUntil([&] { return grid.GetClientRect().Width() == c.width; })) << c.width;
            const int inside = grid.GetClientRect().Width() - 4;
            if (c.laidOut)
            {
                EXPECT_EQ(grid.GetColumnWidth(1), 10 * average) << c.width;
                EXPECT_EQ(grid.GetColumnWidth(0), inside - 10 * average) << c.width;
            }
            else
            {
                EXPECT_EQ(grid.GetColumnWidth(1), valueBefore) << c.width;
                EXPECT_EQ(grid.GetColumnWidth(0), nameBefore) << c.width;
            }
        }
        ClickButton(dialog, IDOK);
    });
    EXPECT_EQ(RunVariablesCommand(), S_OK);
    EXPECT_TRUE(script.Surprises().empty());
}

} // namespace
