// The reports printed through the printing service on a printer that writes PDF files, read back with
// pdftotext and pdfinfo; the "Reports" dialog on the X server, worked with the keyboard and the mouse: it
// prints the report it shows selected, previews another and comes back until it is closed, and Enter closes
// it as "&Close" does, printing nothing.

#include "host/printing/PrintPreview.h"
#include "host/printing/ZAFPrinter.h"
#include "kscore/reports/ReportDialog.h"
#include "kscore/reports/ZAFReportPrintout.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TListWindow.h"
#include "platform/owl/TPrinter.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/reports/ReportShow.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::string Output(const std::string &command)
{
    std::string out;
    EXPECT_EQ(RunCommand(command, out), 0) << command << "\n" << out;
    return out;
}

int PdfPages(const std::string &path)
{
    const std::string info = Output("pdfinfo '" + path + "' 2>&1");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

std::string PdfText(const std::string &path)
{
    return Output("pdftotext -layout '" + path + "' - 2>&1");
}

class ReportsPrintOnScreen : public testing::Test, public ReportShow
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Build());
        ASSERT_TRUE(main.Create());
        application.SetMainWindow(&main);
        TPrintDialog::TData &data = printer.GetSetup();
        data.PageSetupFlags = PSD_MARGINS;
        data.PaperSize = TPoint(21000, 29700);
        data.MinMargin = TRect(0, 0, 0, 0);
        data.Margin = TRect(1500, 1500, 1500, 1500);
        service = COMPtr<ZAFPrinter>(new ZAFPrinter(&application, printer));
    }
    void TearDown() override
    {
        application.ForgetMainWindow(&main);
        Shutdown();
    }
    // Prints the layout to a file of its own; the pages the printout counted.
    int Print(const ReportLayout &layout, const std::string &pdf)
    {
        printer.SetOutputFile(ORX::String(pdf));
        COMPtr<ZAFReportPrintout> printout(new ZAFReportPrintout(layout));
        EXPECT_EQ(service->Print(printout.get(), 0), S_OK);
        return printout->Pagination().PageCount();
    }

    TApplication application{"reportprinting"};
    TFrameWindow main{nullptr, "Main"};
    TempDir folder{"reportprinting"};
    TPrinter printer{&application};
    ScriptedModalResponder script;
    ScopedModalResponder scope{script};
    COMPtr<ZAFPrinter> service;
};

TEST_F(ReportsPrintOnScreen, TheSixReportsPrintAndReadBack)
{
    struct Case
    {
        const char *title;
        std::vector<std::string> found;
        int pages;
    };
    const Case cases[] = {
        {"Gel Usage", {"Gel Usage:", "L201", "R26", "250_200"}, 1},
        // The PDF's text has the "fi" of "Profile" as one ligature: the names are found by their other parts.
        {"Bill of Materials", {"List of Materials", "le 750", "Par 64"}, 1},
        // Each position after the first on a page of its own.
        {"Positions",
         {"Un-assigned", "Total weight for FOH:12.5kg", "Waylines: 2", "Total weight for Truss 2:7.5kg",
          "575W", "1000W", "7.5kg", "Gel check performed by:_________"},
         3},
        {"Channels", {"Channels", "Par 1", "L201"}, 1},
        {"Cue List", {"Cue number: 1", "Cue name: Opening", "Prompt: House to half", "Cue number: 2.5"}, 1},
        {"Cue Power", {"Cue: 1 : 2 kW", "Cue: 2.5 : 0 kW"}, 1},
    };
    const std::vector<std::unique_ptr<Report>> reports = MakeShowReports(show.get());
    ASSERT_EQ(reports.size(), std::size(cases));
    for (std::size_t i = 0; i < reports.size(); ++i)
    {
        const Case &c = cases[i];
        ASSERT_EQ(reports[i]->Title().narrow(), c.title);
        ReportLayout layout;
        reports[i]->Build(layout);
        const std::string pdf = folder.file(std::string(c.title) + ".pdf");
        EXPECT_EQ(Print(layout, pdf), c.pages) << c.title;
        EXPECT_EQ(PdfPages(pdf), c.pages) << c.title;
        const std::string text = PdfText(pdf);
        for (const std::string &found : c.found)
            EXPECT_NE(text.find(found), std::string::npos) << c.title << ": " << found << " in\n" << text;
        if (std::string(c.title) == "Positions")
        {
            // The page of "FOH", as the printer would put it on paper.
            QDir().mkpath(KESTRANE_ARTIFACT_DIR);
            Output("pdftoppm -r 60 -f 2 -l 2 -singlefile -png '" + pdf + "' '" + KESTRANE_ARTIFACT_DIR +
                   "/report-positions-page-2' 2>&1");
        }
    }
}

// Pages 2 to 5 asked for in Print Setup, and only the even or only the odd ones: the Positions report's three
// pages print as its page 2 (the page of FOH) or its page 3 (that of Truss 2) alone, into the file as a queue
// would print them.
TEST_F(ReportsPrintOnScreen, TheOddOrEvenPagesOfTheRangeAskedForAreTheReportPagesPrinted)
{
    struct Case
    {
        TPageSet set;
        const char *found;
        const char *absent;
    };
    const Case cases[] = {{TPageSet::Even, "Total weight for FOH", "Total weight for Truss 2"},
                          {TPageSet::Odd, "Total weight for Truss 2", "Total weight for FOH"}};
    const std::vector<std::unique_ptr<Report>> reports = MakeShowReports(show.get());
    const auto positions = std::find_if(reports.begin(), reports.end(), [](const auto &report) {
        return report->Title().narrow() == "Positions";
    });
    ASSERT_NE(positions, reports.end());
    ReportLayout layout;
    (*positions)->Build(layout);
    TPrintDialog::TData &data = printer.GetSetup();
    data.Flags |= PD_PAGENUMS;
    data.FromPage = 2;
    data.ToPage = 5;
    for (const Case &c : cases)
    {
        data.PageSet = c.set;
        const std::string pdf = folder.file(std::string("positions-") + c.found + ".pdf");
        EXPECT_EQ(Print(layout, pdf), 3) << c.found;
        EXPECT_EQ(PdfPages(pdf), 1) << c.found;
        const std::string text = PdfText(pdf);
        EXPECT_NE(text.find(c.found), std::string::npos) << text;
        EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
    }
}

TEST_F(ReportsPrintOnScreen, ALongTablePrintsEveryRowOnceOnThePagesCounted)
{
    ReportLayout layout;
    const int style = layout.AddStyle(Style("Segoe UI", 12, false, false));
    layout.AddText(style, ORX::String("Rows"));
    auto table = std::make_shared<StringTableDataSource>();
    constexpr int kRows = 150;
    for (int row = 0; row < kRows; ++row)
        table->SetCell(0, row, ORX::String(("row" + std::to_string(1000 + row)).c_str()));
    auto grid = std::make_unique<GridObject>(style, table);
    grid->AddColumn(0, 20);
    layout.AddObject(std::move(grid));
    const std::string pdf = folder.file("rows.pdf");
    const int pages = Print(layout, pdf);
    EXPECT_GT(pages, 2);
    EXPECT_EQ(PdfPages(pdf), pages);
    const std::string text = PdfText(pdf);
    for (int row = 0; row < kRows; ++row)
    {
        const std::string cell = "row" + std::to_string(1000 + row);
        const std::size_t at = text.find(cell);
        ASSERT_NE(at, std::string::npos) << cell;
        EXPECT_EQ(text.find(cell, at + 1), std::string::npos) << cell << " printed twice";
    }
}

QTreeWidget *ListOf(TDialog &dialog)
{
    return qobject_cast<QTreeWidget *>(dialog.GetDlgItemWidget(ReportDialogId::List));
}

TEST_F(ReportsPrintOnScreen, TheDialogPrintsTheReportItShowsSelectedAndComesBackUntilClosed)
{
    const std::string pdf = folder.file("chosen.pdf");
    printer.SetOutputFile(ORX::String(pdf));
    std::vector<int> shownSelected;
    // The first dialog: the keyboard moves the selection to "Cue List", then Print.
    script.WorkDialog([&](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        QTreeWidget *list = ListOf(dialog);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->topLevelItemCount(), 6);
        shownSelected.push_back(static_cast<ReportDialog &>(dialog).List().GetSelIndex());
        ASSERT_TRUE(FocusItem(dialog, ReportDialogId::List));
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ClickButton(dialog, ReportDialogId::Print);
    });
    // The second: it shows "Cue List" again; a click chooses "Cue Power", pictured, then Preview.
    script.WorkDialog([&](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        QTreeWidget *list = ListOf(dialog);
        ASSERT_TRUE(list);
        shownSelected.push_back(static_cast<ReportDialog &>(dialog).List().GetSelIndex());
        QTreeWidgetItem *item = list->topLevelItem(5);
        ASSERT_TRUE(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        EXPECT_TRUE(SavePicture(dialog, "report-dialog.png"));
        ClickButton(dialog, ReportDialogId::Preview);
    });
    int previewPages = 0;
    script.WorkModalWindow([&](TWindow &window) {
        ZorbelPreviewWin *preview = nullptr;
        for (TWindow *child : window.GetChildren())
            if (auto *p = dynamic_cast<ZorbelPreviewWin *>(child))
                preview = p;
        ASSERT_NE(preview, nullptr);
        previewPages = preview->GetPagesShown();
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        EXPECT_TRUE(
            preview->GetWidget()->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/report-preview.png"));
        preview->SendMessage(WM_COMMAND, CM_DONE);
    });
    // The third: it shows "Cue Power"; Esc closes it.
    script.WorkDialog([&](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        shownSelected.push_back(static_cast<ReportDialog &>(dialog).List().GetSelIndex());
        QTest::keyClick(dialog.GetWidget(), Qt::Key_Escape);
    });
    ShowReportsDialog(&main, show.get(), service.get());
    EXPECT_EQ(shownSelected, (std::vector<int>{0, 4, 5}));
    EXPECT_EQ(previewPages, 1);
    EXPECT_TRUE(script.Surprises().empty());
    // The printed report is the one the list showed selected, not the first.
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Cue number: 2.5"), std::string::npos) << text;
    EXPECT_EQ(text.find("Gel Usage:"), std::string::npos) << text;
}

// Enter in the list closes the dialog like "&Close" and prints nothing: the dialog has no default button,
// and Enter is its OK command, not "Print", the first of its push buttons.
TEST_F(ReportsPrintOnScreen, EnterInTheListClosesTheDialogAndPrintsNothing)
{
    const std::string pdf = folder.file("unasked.pdf");
    printer.SetOutputFile(ORX::String(pdf));
    int result = -1;
    script.WorkDialog([&](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        QTreeWidget *list = ListOf(dialog);
        ASSERT_TRUE(list);
        QTreeWidgetItem *item = list->topLevelItem(3);
        ASSERT_TRUE(item);
        ASSERT_TRUE(ClickOnScreen(list->viewport(), list->visualItemRect(item).center()));
        ASSERT_TRUE(RunUntil([&] { return static_cast<ReportDialog &>(dialog).List().GetSelIndex() == 3; }));
        ASSERT_TRUE(KeyOnScreen("Return"));
        EXPECT_TRUE(RunUntil([&] { return dialog.IsModalEnded(); })) << "the dialog stays open";
        result = dialog.GetModalResult();
    });
    ShowReportsDialog(&main, show.get(), service.get());
    EXPECT_EQ(result, ReportDialogId::Closed);
    // A report printed would have shown the dialog again, past the script.
    EXPECT_TRUE(script.Surprises().empty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pdf))) << "a report was printed";
}

} // namespace
