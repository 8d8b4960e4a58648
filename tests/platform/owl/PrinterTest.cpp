#include "platform/Files.h"
#include "platform/OpenDocumentFiles.h"
#include "platform/owl/DialogControls.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TPrintDC.h"
#include "platform/owl/TPrintPreviewDC.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TPrintout.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {
// A step that changes the page setup or print data the dialog shows and presses OK.
template <class Dialog, class Change> ScriptedModalResponder::CommonDialogStep Edit(Change change)
{
    return [change](TCommonDialog &dialog) {
        change(dynamic_cast<Dialog &>(dialog).GetData());
        return IDOK;
    };
}

class PrinterTest : public OwlTest
{
protected:
    TempDir mFolder{"printer"};
    ScriptedModalResponder mResponder;
    ScopedModalResponder mScope{mResponder};
};

TEST_F(PrinterTest, NewPrinterHasTheDevicesModeAndAnEmptyPageSetup)
{
    TPrinter printer;
    const TPrintDialog::TData &data = printer.GetSetup();
    EXPECT_EQ(data.Error, 0u);
    EXPECT_EQ(data.PaperSize, TPoint(0, 0));
    EXPECT_EQ(data.Margin, TRect(0, 0, 0, 0));
    EXPECT_EQ(data.Copies, 1);
    ASSERT_NE(data.GetDevMode(), nullptr);
    EXPECT_GT(data.GetDevMode()->dmPaperWidth, 0);
    EXPECT_GT(data.GetDevMode()->dmPaperLength, data.GetDevMode()->dmPaperWidth);
    EXPECT_EQ(data.GetDevMode()->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_TRUE(data.GetDriverName() == ORX::String("PDF") || data.GetDriverName() == ORX::String("CUPS"));
    EXPECT_FALSE(data.GetDeviceName().empty());
}

TEST_F(PrinterTest, PageSetupTakesWhatTheDialogChangedAndRaisesMarginsToTheMinimum)
{
    TPrinter printer;
    printer.GetSetup().PageSetupFlags = PSD_MARGINS | PSD_MINMARGINS;
    printer.GetSetup().MinMargin = TRect(500, 500, 500, 500);
    mResponder.WorkCommonDialog(Edit<TPageSetupDialog>([](TPrintDialog::TData &data) {
        data.PaperSize = TPoint(21000, 29700);
        data.Margin = TRect(200, 1000, 2500, 1500);
    }));
    EXPECT_EQ(printer.Setup(nullptr), IDOK);
    EXPECT_EQ(printer.GetSetup().PaperSize, TPoint(21000, 29700));
    EXPECT_EQ(printer.GetSetup().Margin, TRect(500, 1000, 2500, 1500));
    EXPECT_EQ(mResponder.Dialogs(), (std::vector<ORX::String>{"Page Setup"}));
}

TEST_F(PrinterTest, CancelledPageSetupChangesNothing)
{
    TPrinter printer;
    mResponder.WorkCommonDialog([](TCommonDialog &dialog) {
        dynamic_cast<TPageSetupDialog &>(dialog).GetData().PaperSize = TPoint(1, 2);
        return IDCANCEL;
    });
    EXPECT_EQ(printer.Setup(nullptr), IDCANCEL);
    EXPECT_EQ(printer.GetSetup().PaperSize, TPoint(0, 0));
}

TEST_F(PrinterTest, PageSetupInThousandthsOfAnInchSetsUpLetterPaper)
{
    TPrintDialog::TData data;
    data.PageSetupFlags = PSD_INTHOUSANDTHSOFINCHES | PSD_MARGINS;
    data.PaperSize = TPoint(8500, 11000);
    data.Margin = TRect(1000, 1000, 1000, 1000);
    QPrinter printer;
    ASSERT_TRUE(data.ConfigurePrinter(printer));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    TPrintDialog::TData back;
    back.PageSetupFlags = PSD_INTHOUSANDTHSOFINCHES;
    back.ReadPrinter(printer, true);
    EXPECT_EQ(back.PaperSize, TPoint(8500, 11000));
    EXPECT_EQ(back.Margin, TRect(1000, 1000, 1000, 1000));
    EXPECT_EQ(back.GetDevMode()->dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(back.GetDevMode()->dmPaperWidth, 2159);
}

TEST_F(PrinterTest, DeviceModeSetsThePaperWhenThePageSetupHasNone)
{
    TPrintDialog::TData data;
    DEVMODE a4;
    a4.dmPaperWidth = 2100;
    a4.dmPaperLength = 2970;
    a4.dmOrientation = DMORIENT_LANDSCAPE;
    data.SetDevMode(a4);
    QPrinter printer;
    ASSERT_TRUE(data.ConfigurePrinter(printer));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(PrinterTest, DataWithAnErrorSetsUpNoPrinter)
{
    TPrinter printer;
    printer.GetSetup().Error = 0x1007;
    QPrinter qtPrinter;
    qtPrinter.setCopyCount(3);
    EXPECT_FALSE(printer.ConfigurePrinter(qtPrinter));
    EXPECT_EQ(qtPrinter.copyCount(), 3);
}

TEST_F(PrinterTest, PrintsALandscapePageIntoAPdfFile)
{
    TPrinter printer;
    std::string path = mFolder.file("out.pdf");
    printer.SetOutputFile(ORX::String(path));
    EXPECT_EQ(printer.GetSetup().GetDeviceName(), ORX::String("PDF"));
    EXPECT_EQ(printer.GetSetup().GetOutputName(), ORX::String(path));
    printer.GetSetup().PaperSize = TPoint(29700, 21000);
    QPrinter qtPrinter(QPrinter::HighResolution);
    ASSERT_TRUE(printer.ConfigurePrinter(qtPrinter));
    EXPECT_EQ(qtPrinter.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(qtPrinter.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(qtPrinter.pageLayout().orientation(), QPageLayout::Landscape);
    {
        QPainter painter(&qtPrinter);
        painter.drawText(100, 100, "Cue 1");
    }
    std::string pdf = ReadFile(path);
    EXPECT_EQ(pdf.substr(0, 4), "%PDF");
    // A4 lying on its side: 297 by 210 millimetres in points.
    std::size_t box = pdf.find("/MediaBox [");
    ASSERT_NE(box, std::string::npos);
    std::istringstream numbers(pdf.substr(box + 11, 40));
    double left = -1, top = -1, width = 0, height = 0;
    numbers >> left >> top >> width >> height;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_NEAR(width, 297 / 25.4 * 72, 1);
    EXPECT_NEAR(height, 210 / 25.4 * 72, 1);
}

TEST_F(PrinterTest, PrintDialogRefusesAPageRangeOutsideThePagesOffered)
{
    TPrinter printer;
    TPrintDialog::TData &data = printer.GetSetup();
    data.MinPage = 1;
    data.MaxPage = 5;
    mResponder.WorkCommonDialog(Edit<TPrintDialog>([](TPrintDialog::TData &shown) {
        shown.Flags |= PD_PAGENUMS;
        shown.FromPage = 2;
        shown.ToPage = 9;
    }));
    mResponder.AnswerMessageBox(IDOK);
    mResponder.WorkCommonDialog(Edit<TPrintDialog>([](TPrintDialog::TData &shown) {
        shown.ToPage = 4;
        shown.Copies = 2;
    }));
    EXPECT_EQ(TPrintDialog(nullptr, data).Execute(), IDOK);
    EXPECT_TRUE(data.Flags & PD_PAGENUMS);
    EXPECT_EQ(data.FromPage, 2);
    EXPECT_EQ(data.ToPage, 4);
    EXPECT_EQ(data.Copies, 2);
    ASSERT_EQ(mResponder.MessageBoxes().size(), 1u);
    EXPECT_EQ(mResponder.MessageBoxes()[0].text,
              ORX::String("The page range is not valid.\nEnter pages from 1 to 5."));
    EXPECT_EQ(mResponder.Dialogs().front(), ORX::String("Print"));
    EXPECT_TRUE(mResponder.Surprises().empty());
}

TEST_F(PrinterTest, PrintSetupFlagNamesTheDialog)
{
    TPrintDialog::TData data;
    data.Flags = PD_PRINTSETUP;
    EXPECT_EQ(TPrintDialog(nullptr, data).GetTitle(), ORX::String("Print Setup"));
}

TEST(RealPageSetupTest, QtPageSetupDialogGivesBackThePaperAndMargins)
{
    TApplication application("owltests");
    TempDir folder("realpagesetup");
    TPrinter printer;
    printer.SetOutputFile(ORX::String(folder.file("page.pdf")));
    printer.GetSetup().PaperSize = TPoint(21000, 29700);
    printer.GetSetup().PageSetupFlags = PSD_MARGINS;
    printer.GetSetup().Margin = TRect(1000, 1500, 2000, 2500);
    bool shown = false;
    QTimer::singleShot(0, QApplication::instance(), [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        {
            shown = true;
            dialog->accept();
        }
    });
    HangGuard guard(5000);
    EXPECT_EQ(printer.Setup(nullptr), IDOK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(printer.GetSetup().PaperSize, TPoint(21000, 29700));
    EXPECT_EQ(printer.GetSetup().Margin, TRect(1000, 1500, 2000, 2500));
}
} // namespace

namespace {
// Three pages; on the page given it runs the step (a user at the progress dialog).
class ThreePages final : public TPrintout
{
public:
    ThreePages() : TPrintout("Rig") {}
    void GetDialogInfo(int &minPage, int &maxPage, int &from, int &to) override
    {
        minPage = from = 1;
        maxPage = to = 3;
    }
    bool HasPage(int page) override { return page >= 1 && page <= 3; }
    void PrintPage(int page, TRect &, unsigned) override
    {
        printed.push_back(page);
        if (page == atPage && step)
            step();
    }
    std::vector<int> printed;
    int atPage = 0;
    std::function<void()> step;
};

// The progress dialog among the window's children.
TDialog *ProgressOf(TWindow &parent)
{
    for (TWindow *child : parent.GetChildren())
    {
        if (auto *dialog = dynamic_cast<TDialog *>(child); dialog && dialog->GetCaption() == "Printing")
            return dialog;
    }
    return nullptr;
}
} // namespace

TEST_F(PrinterTest, APrintJobThatCannotBeginIsReportedAndPrintsNothing)
{
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    TPrinter printer;
    printer.SetOutputFile(ORX::String(mFolder.file("no such folder/out.pdf")));
    ThreePages printout;
    mResponder.AnswerMessageBox(IDOK);
    EXPECT_FALSE(printer.Print(&owner, printout, false));
    ASSERT_EQ(mResponder.MessageBoxes().size(), 1u);
    EXPECT_EQ(mResponder.MessageBoxes()[0].text, "'Rig' not printed. The print job cannot begin.");
    EXPECT_EQ(mResponder.MessageBoxes()[0].caption, "Print Error");
    EXPECT_EQ(mResponder.MessageBoxes()[0].owner, owner.GetHandle());
    EXPECT_TRUE(printout.printed.empty());
    EXPECT_TRUE(mResponder.Surprises().empty());
}

// Into a PDF file as into a queue the job prints the pages of the set within the range itself, in every copy;
// a range without a page of the set, and a selection (no printout has one), are refused with a box and write
// nothing.
TEST_F(PrinterTest, AJobPrintsThePagesOfTheSetWithinTheRangeAndRefusesWhatItCannotPrint)
{
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    struct Case
    {
        const char *name;
        DWORD flags;
        int from;
        int to;
        TPageSet set;
        int copies;
        std::vector<int> printed; // empty: refused
        const char *refusal;
    };
    const Case cases[] = {
        {"odd pages", PD_ALLPAGES, 0, 0, TPageSet::Odd, 1, {1, 3}, ""},
        {"even pages", PD_ALLPAGES, 0, 0, TPageSet::Even, 1, {2}, ""},
        {"even pages of 2 to 3", PD_PAGENUMS, 2, 3, TPageSet::Even, 1, {2}, ""},
        {"odd pages of 2 to 3", PD_PAGENUMS, 2, 3, TPageSet::Odd, 1, {3}, ""},
        {"odd pages, 2 copies collated", PD_COLLATE, 0, 0, TPageSet::Odd, 2, {1, 3, 1, 3}, ""},
        {"odd pages, 2 copies", PD_ALLPAGES, 0, 0, TPageSet::Odd, 2, {1, 1, 3, 3}, ""},
        {"odd pages of 2 to 2", PD_PAGENUMS, 2, 2, TPageSet::Odd, 1, {}, "There is nothing to print"},
        {"a selection", PD_SELECTION, 0, 0, TPageSet::All, 1, {}, "It has no selection to print"},
    };
    int number = 0;
    for (const Case &c : cases)
    {
        TPrinter printer;
        EXPECT_TRUE(printer.GetSetup().Flags & PD_NOSELECTION) << "a print dialog would offer a selection";
        const std::string file = mFolder.file("set-" + std::to_string(++number) + ".pdf");
        printer.SetOutputFile(ORX::String(file));
        TPrintDialog::TData &setup = printer.GetSetup();
        setup.Flags = (setup.Flags & ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE)) | c.flags;
        setup.FromPage = c.from;
        setup.ToPage = c.to;
        setup.PageSet = c.set;
        setup.Copies = c.copies;
        ThreePages printout;
        const std::size_t boxes = mResponder.MessageBoxes().size();
        if (c.printed.empty())
            mResponder.AnswerMessageBox(IDOK);
        EXPECT_EQ(printer.Print(&owner, printout, false), !c.printed.empty()) << c.name;
        EXPECT_EQ(printout.printed, c.printed) << c.name;
        if (c.printed.empty())
        {
            ASSERT_EQ(mResponder.MessageBoxes().size(), boxes + 1) << c.name;
            EXPECT_EQ(mResponder.MessageBoxes().back().text.narrow(),
                      std::string("'Rig' not printed. ") + c.refusal + ".")
                << c.name;
            EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
        }
        else
        {
            EXPECT_EQ(mResponder.MessageBoxes().size(), boxes) << c.name;
            std::string info;
            ASSERT_EQ(RunCommand("pdfinfo '" + file + "' 2>&1", info), 0) << c.name << info;
            EXPECT_NE(info.find("Pages:           " + std::to_string(c.printed.size()) + "\n"),
                      std::string::npos)
                << c.name << info;
        }
    }
}

TEST_F(PrinterTest, TheProgressDialogShowsEachPageAndItsCancelStopsTheJob)
{
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    TPrinter printer;
    printer.SetOutputFile(ORX::String(mFolder.file("cancelled.pdf")));
    ThreePages printout;
    std::vector<std::string> shown;
    printout.atPage = 2;
    printout.step = [&] {
        TDialog *progress = ProgressOf(owner);
        ASSERT_NE(progress, nullptr);
        for (int id : {101, 102})
            shown.push_back(GetControlText(progress->GetDlgItemWidget(id)).narrow());
        progress->SendMessage(WM_COMMAND, IDCANCEL);
    };
    EXPECT_FALSE(printer.Print(&owner, printout, false));
    EXPECT_EQ(printout.printed, (std::vector<int>{1, 2}));
    EXPECT_EQ(shown, (std::vector<std::string>{"Rig", "Now printing Page 2 of 3"}));
    // A job the user cancelled is no error, and its dialog is gone.
    EXPECT_TRUE(mResponder.MessageBoxes().empty());
    EXPECT_EQ(ProgressOf(owner), nullptr);

    ThreePages whole;
    printer.SetOutputFile(ORX::String(mFolder.file("whole.pdf")));
    EXPECT_TRUE(printer.Print(&owner, whole, false));
    EXPECT_EQ(whole.printed, (std::vector<int>{1, 2, 3}));
}

// A PDF file takes its name only whole: while the pages are printed the file of the name is as it was and the
// job writes a hidden file beside it, which becomes the file at the job's end; a job cancelled (or killed)
// leaves the old file and nothing beside it.
TEST_F(PrinterTest, APdfFileTakesItsNameOnlyWhenTheJobIsWhole)
{
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    const std::string folder = mFolder.file("whole");
    std::filesystem::create_directory(folder);
    const std::string target = folder + "/rig.pdf";
    WriteFile(target, "the earlier printout");
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    for (const bool cancel : {true, false})
    {
        TPrinter printer;
        printer.SetOutputFile(ORX::String(target));
        ThreePages printout;
        std::vector<std::string> during;
        std::string heldThen;
        printout.atPage = 2;
        printout.step = [&] {
            during = names();
            heldThen = ReadFile(target);
            if (cancel)
                ProgressOf(owner)->SendMessage(WM_COMMAND, IDCANCEL);
        };
        EXPECT_EQ(printer.Print(&owner, printout, false), !cancel) << cancel;
        EXPECT_EQ(heldThen, "the earlier printout") << cancel;
        ASSERT_EQ(during.size(), 2u) << cancel;
        EXPECT_TRUE(during[0].starts_with(".rig.pdf.") && during[0].ends_with("~")) << during[0];
        EXPECT_EQ(names(), std::vector<std::string>{"rig.pdf"}) << cancel;
        EXPECT_EQ(ReadFile(target).substr(0, 5), cancel ? "the e" : "%PDF-") << cancel;
    }
    EXPECT_TRUE(mResponder.MessageBoxes().empty());
}

namespace {
// The name a printout takes beside a file the printer chose itself: the path while nothing has it, else the
// first numbered name that no file, folder or link (a broken one too) has.
TEST_F(PrinterTest, TheFirstFreeFileNameSkipsFilesFoldersAndLinks)
{
    namespace fs = std::filesystem;
    const fs::path folder(mFolder.file("free"));
    fs::create_directories(folder);
    const auto at = [&](const char *name) { return (folder / name).string(); };
    struct Case
    {
        const char *name;
        std::function<void()> make;
        const char *expected;
    };
    const Case cases[] = {
        {"nothing yet", [] {}, "print.pdf"},
        {"the user's print.pdf", [&] { std::ofstream(at("print.pdf")) << "mine"; }, "print-2.pdf"},
        {"a folder print-2.pdf", [&] { fs::create_directory(at("print-2.pdf")); }, "print-3.pdf"},
        {"a broken link print-3.pdf", [&] { fs::create_symlink(at("gone.pdf"), at("print-3.pdf")); },
         "print-4.pdf"},
    };
    for (const Case &c : cases)
    {
        c.make();
        EXPECT_EQ(FirstFreeFileName(ORX::String(at("print.pdf"))).narrow(), at(c.expected)) << c.name;
    }
    std::ifstream kept(at("print.pdf"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
}
} // namespace

namespace {
// Where the system has no print queue, the printer's own print.pdf in the home folder: each job goes to the
// first free name beside it and a "Printed" box names that file; a print.pdf of the user's keeps its bytes.
TEST_F(PrinterTest, WithoutAPrintQueueEachJobTakesTheFirstFreeNameAndTheUserIsToldWhich)
{
    TPrinter printer;
    ASSERT_EQ(printer.GetSetup().GetDriverName(), ORX::String("PDF"))
        << "the test program has no print queue";
    const std::string home = QDir::homePath().toStdString();
    const std::string users = home + "/print.pdf";
    {
        std::ofstream file(users, std::ios::binary);
        file << "the user's own";
    }
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    for (const char *name : {"print-2.pdf", "print-3.pdf"})
    {
        const std::string written = home + "/" + name;
        ASSERT_FALSE(std::filesystem::exists(written)) << name;
        ThreePages printout;
        mResponder.AnswerMessageBox(IDOK);
        EXPECT_TRUE(printer.Print(&owner, printout, false)) << name;
        EXPECT_EQ(printout.printed, (std::vector<int>{1, 2, 3})) << name;
        EXPECT_GT(std::filesystem::file_size(written), 0u) << name;
        ASSERT_FALSE(mResponder.MessageBoxes().empty()) << name;
        EXPECT_EQ(mResponder.MessageBoxes().back().caption, "Printed") << name;
        EXPECT_EQ(mResponder.MessageBoxes().back().text.narrow(),
                  "The printout was written to the file " + written + " (no printer is set up).")
            << name;
        EXPECT_EQ(printer.GetSetup().GetOutputName().narrow(), users) << "the setup keeps the printer's file";
    }
    std::ifstream kept(users, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's own");
    EXPECT_TRUE(mResponder.Surprises().empty());
    for (const char *name : {"print.pdf", "print-2.pdf", "print-3.pdf"})
        std::filesystem::remove(home + "/" + name);
}
} // namespace

namespace {
// Where the system has no print queue, print.pdf in the home folder chosen by the user in the print dialog
// (agreeing there to replace the file that is there) is the file written, by this job and the next one
// without the dialog; the "Printed" box names it and gives no reason of the printer's.
TEST_F(PrinterTest, APdfFileChosenInThePrintDialogIsTheFileWrittenAndTheBoxNamesIt)
{
    TPrinter printer;
    ASSERT_EQ(printer.GetSetup().GetDriverName(), ORX::String("PDF"))
        << "the test program has no print queue";
    const std::string home = QDir::homePath().toStdString();
    const std::string chosen = home + "/print.pdf";
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    // The dialog as it comes, with the printer's file in it, confirmed.
    mResponder.WorkCommonDialog([](TCommonDialog &) { return IDOK; });
    for (bool dialog : {true, false})
    {
        {
            std::ofstream file(chosen, std::ios::binary | std::ios::trunc);
            file << "the user's own, to be replaced";
        }
        ThreePages printout;
        mResponder.AnswerMessageBox(IDOK);
        EXPECT_TRUE(printer.Print(&owner, printout, dialog)) << dialog;
        EXPECT_EQ(ReadFile(chosen).substr(0, 4), "%PDF") << dialog;
        EXPECT_FALSE(std::filesystem::exists(home + "/print-2.pdf")) << dialog;
        ASSERT_FALSE(mResponder.MessageBoxes().empty()) << dialog;
        EXPECT_EQ(mResponder.MessageBoxes().back().caption, "Printed") << dialog;
        EXPECT_EQ(mResponder.MessageBoxes().back().text.narrow(),
                  "The printout was written to the file " + chosen + ".")
            << dialog;
    }
    EXPECT_TRUE(mResponder.Surprises().empty());
    std::filesystem::remove(chosen);
}

// A job into the file of an open document is refused under every name of the file, whether the program
// named it or the user chose it in the print dialog: the user is told the file and why, nothing is printed
// and the document's file keeps every byte.
TEST_F(PrinterTest, AJobIntoTheFileOfAnOpenDocumentIsRefusedUnderEveryName)
{
    namespace fs = std::filesystem;
    const std::string show = mFolder.file("show.ksshow");
    const std::string kept = "the show's own bytes";
    WriteFile(show, kept);
    fs::create_symlink(show, mFolder.file("link.ksshow"));
    fs::create_hard_link(show, mFolder.file("hard.ksshow"));
    SetOpenDocumentFileQuestion([&](const std::string &path) { return SameFile(path, show); });
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    struct Case
    {
        std::string path;
        bool dialog;
    };
    const Case cases[] = {
        {show, false},
        {mFolder.path() + "/./show.ksshow", false},
        {mFolder.file("link.ksshow"), false},
        {mFolder.file("hard.ksshow"), false},
        {mFolder.file("hard.ksshow"), true},
    };
    for (const Case &c : cases)
    {
        TPrinter printer;
        printer.SetOutputFile(ORX::String(c.path));
        if (c.dialog)
            mResponder.WorkCommonDialog([](TCommonDialog &) { return IDOK; });
        mResponder.AnswerMessageBox(IDOK);
        ThreePages printout;
        EXPECT_FALSE(printer.Print(&owner, printout, c.dialog)) << c.path;
        EXPECT_TRUE(printout.printed.empty()) << c.path;
        ASSERT_FALSE(mResponder.MessageBoxes().empty()) << c.path;
        const MessageBoxRequest &told = mResponder.MessageBoxes().back();
        EXPECT_EQ(told.text.narrow(), c.path + "\n" + kOpenDocumentFileRefusal);
        EXPECT_EQ(told.caption, "Print Error") << c.path;
        EXPECT_EQ(told.flags & MB_ICONMASK, MB_ICONSTOP) << c.path;
        EXPECT_EQ(ReadFile(show), kept) << c.path;
        EXPECT_TRUE(fs::is_symlink(mFolder.file("link.ksshow")));
    }
    // Any other file is printed into as named.
    TPrinter printer;
    printer.SetOutputFile(ORX::String(mFolder.file("other.pdf")));
    ThreePages printout;
    EXPECT_TRUE(printer.Print(&owner, printout, false));
    EXPECT_EQ(printout.printed, (std::vector<int>{1, 2, 3}));
    SetOpenDocumentFileQuestion({});
    EXPECT_TRUE(mResponder.Surprises().empty());
}
} // namespace

namespace lines {
// A page 30 mm square, no margins: a printer context draws on it in the printer's own pixels.
void SmallPage(TPrinter &printer, const std::string &path)
{
    printer.SetOutputFile(ORX::String(path));
    TPrintDialog::TData &data = printer.GetSetup();
    data.PageSetupFlags = PSD_MARGINS;
    data.PaperSize = TPoint(3000, 3000);
    data.MinMargin = TRect(0, 0, 0, 0);
    data.Margin = TRect(0, 0, 0, 0);
}

using Segment = std::pair<TPoint, TPoint>;

// The pixels the context covers with one-pixel lines on an image, as the screen shows them.
QImage LinesOnScreen(const TSize &size, const std::vector<Segment> &segments)
{
    QImage image(size.cx, size.cy, QImage::Format_RGB32);
    image.fill(Qt::white);
    TDC dc(image);
    for (const auto &[from, to] : segments)
    {
        dc.MoveTo(from);
        dc.LineTo(to);
    }
    return image;
}

// The page rendered back from the PDF at the printer's resolution without smoothing, as 1 for each dark
// pixel.
std::vector<std::vector<char>> Rendered(const std::string &pdf, int dpi, const std::string &stem)
{
    std::string out;
    EXPECT_EQ(RunCommand("pdftoppm -r " + std::to_string(dpi) + " -aa no -aaVector no -gray -singlefile '" +
                             pdf + "' '" + stem + "' 2>&1",
                         out),
              0)
        << out;
    QImage page(QString::fromStdString(stem + ".pgm"));
    std::vector<std::vector<char>> dark(static_cast<std::size_t>(page.height()),
                                        std::vector<char>(static_cast<std::size_t>(page.width()), 0));
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = qGray(page.pixel(x, y)) < 128;
    return dark;
}

// The dark pixels of a that lie further than reach from every dark pixel of b.
int Apart(const std::vector<std::vector<char>> &a, const std::vector<std::vector<char>> &b, int reach)
{
    int apart = 0;
    const int height = static_cast<int>(std::min(a.size(), b.size()));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < static_cast<int>(a[static_cast<std::size_t>(y)].size()); ++x)
        {
            if (!a[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
                continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx)
                {
                    const int ny = y + dy;
                    const int nx = x + dx;
                    near = ny >= 0 && ny < height && nx >= 0 &&
                           nx < static_cast<int>(b[static_cast<std::size_t>(ny)].size()) &&
                           b[static_cast<std::size_t>(ny)][static_cast<std::size_t>(nx)];
                }
            apart += near ? 0 : 1;
        }
    return apart;
}

int Count(const std::vector<std::vector<char>> &dark)
{
    int count = 0;
    for (const std::vector<char> &row : dark)
        count += static_cast<int>(std::count(row.begin(), row.end(), 1));
    return count;
}
} // namespace lines

// One-pixel lines printed into a PDF file: each is one line in the page's drawing, not a mark for each of its
// pixels, and rendered back at the printer's resolution it covers the pixels a mark for each pixel of the
// line rule covered (the rule's pixels taken from the screen's drawing): the same pixels exactly for lines
// along an axis (the end point's pixel left out), within a pixel for slanted ones.
TEST_F(PrinterTest, OnePixelLinesPrintAsOneLineEachOnThePixelsOfTheLineRule)
{
    using lines::Segment;
    struct Case
    {
        const char *name;
        std::vector<Segment> segments;
        int reach;
    };
    const Case cases[] = {
        {"along the axes",
         {{{50, 60}, {800, 60}},
          {{800, 120}, {50, 120}},
          {{100, 150}, {100, 900}},
          {{140, 900}, {140, 150}},
          {{1000, 50}, {1001, 50}},
          {{1000, 80}, {1000, 80}},
          {{600, 300}, {601, 301}}},
         0},
        {"slanted",
         {{{200, 200}, {700, 450}},
          {{300, 300}, {350, 1000}},
          {{400, 500}, {900, 1000}},
          {{1200, 100}, {150, 1300}}},
         1},
    };
    for (const Case &c : cases)
    {
        const std::string drawn = mFolder.file(std::string(c.name) + "-lines.pdf");
        const std::string marked = mFolder.file(std::string(c.name) + "-marks.pdf");
        TPrinter printer;
        lines::SmallPage(printer, drawn);
        int dpi = 0;
        TSize page;
        {
            TPrintDC dc(printer.GetSetup());
            ASSERT_TRUE(dc.IsReady()) << c.name;
            dpi = dc.GetDeviceCaps(LOGPIXELSX);
            page = dc.GetPageSize();
            ASSERT_TRUE(dc.StartDoc(ORX::String("lines")));
            for (const auto &[from, to] : c.segments)
            {
                dc.MoveTo(from);
                dc.LineTo(to);
            }
            dc.EndDoc();
        }
        ASSERT_GT(dpi, 300) << c.name;
        // The same page with a one-pixel mark for every pixel the screen's drawing covers.
        const QImage screen = lines::LinesOnScreen(page, c.segments);
        printer.SetOutputFile(ORX::String(marked));
        {
            TPrintDC dc(printer.GetSetup());
            ASSERT_TRUE(dc.StartDoc(ORX::String("marks")));
            QPainter &painter = dc.GetPainter();
            painter.setPen(QPen(Qt::black, 1));
            for (int y = 0; y < screen.height(); ++y)
                for (int x = 0; x < screen.width(); ++x)
                    if (screen.pixel(x, y) != QColor(Qt::white).rgb())
                        painter.drawPoint(x, y);
            dc.EndDoc();
        }
        const auto lineDark = lines::Rendered(drawn, dpi, mFolder.file(std::string(c.name) + "-lines"));
        const auto markDark = lines::Rendered(marked, dpi, mFolder.file(std::string(c.name) + "-marks"));
        ASSERT_GT(lines::Count(markDark), 1000) << c.name;
        EXPECT_EQ(lines::Apart(lineDark, markDark, c.reach), 0) << c.name << ": drawn where no mark was";
        EXPECT_EQ(lines::Apart(markDark, lineDark, c.reach), 0) << c.name << ": a mark not drawn";
        if (c.reach == 0)
            EXPECT_EQ(lines::Count(lineDark), lines::Count(markDark)) << c.name;
        // One line each: the page holds a small part of what a mark for each pixel takes.
        EXPECT_LT(std::filesystem::file_size(drawn) * 4, std::filesystem::file_size(marked)) << c.name;
    }
}

// The preview's page picture: a one-pixel line is one line in it, and the page drawn from the picture at the
// printer's size shows the pixels the screen's drawing shows.
TEST_F(PrinterTest, OnePixelLinesOfAPreviewPageAreOneLineEachOnTheScreensPixels)
{
    using lines::Segment;
    const std::vector<Segment> segments = {{{50, 60}, {800, 60}},    {{800, 120}, {50, 120}},
                                           {{100, 150}, {100, 900}}, {{140, 900}, {140, 150}},
                                           {{1000, 50}, {1001, 50}}, {{1000, 80}, {1000, 80}}};
    TPrinter printer;
    lines::SmallPage(printer, mFolder.file("preview.pdf"));
    TPrintDC printerDC(printer.GetSetup());
    ASSERT_TRUE(printerDC.IsReady());
    const TSize page = printerDC.GetPageSize();
    QPicture picture;
    {
        TPrintPreviewDC preview(printerDC, picture);
        for (const auto &[from, to] : segments)
        {
            preview.MoveTo(from);
            preview.LineTo(to);
        }
    }
    // A point a pixel would take some twenty bytes of the picture.
    EXPECT_LT(picture.size(), 2000u);
    QImage shown(page.cx, page.cy, QImage::Format_RGB32);
    shown.fill(Qt::white);
    {
        QPainter painter(&shown);
        painter.drawPicture(0, 0, picture);
    }
    const QImage screen = lines::LinesOnScreen(page, segments);
    int differing = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            differing += (screen.pixel(x, y) == QColor(Qt::white).rgb()) !=
                         (shown.pixel(x, y) == QColor(Qt::white).rgb());
    EXPECT_EQ(differing, 0);
}
