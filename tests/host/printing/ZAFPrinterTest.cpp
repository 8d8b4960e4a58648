// The printing service on a printer that writes PDF files: what reaches the paper (read back with
// pdftotext), the page setup it hands out, its dialogs cancelled and worked, and the preview.

#include "host/printing/ZAFPrinter.h"
#include "host/printing/PageLayout.h"
#include "host/printing/PageLayoutDialog.h"
#include "host/printing/PrintPreview.h"
#include "host/printing/Printout.h"
#include "platform/com/ComObject.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/TPrintDC.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/WindowPlacement.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <climits>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
// A printout of a number of pages, each with one line of text at the top of its body; it records what
// the service asked of it.
class PagesPrintout final : public ComObject<IZAFPrintout>
{
public:
    // The flags and title go back to the service unchanged, so each test picks them. An empty
    // title stands for a printout without a header line.
    PagesPrintout(int pages, DWORD flags, const char *title) : mPages(pages), mFlags(flags), mTitle(title) {}

    HRESULT GetFlags(DWORD *flags) override
    {
        *flags = mFlags;
        return S_OK;
    }
    HRESULT GetTitle(ORX::String *title) override
    {
        *title = mTitle;
        return S_OK;
    }
    // Copies the record and the body rectangle, so tests can read them after printing has ended,
    // but keeps only the pointer to the context, which PrintPage draws on. It must therefore be
    // called before PrintPage.
    HRESULT SetPrintParams(const PageSetupMetric *setup, const RECT *body, TDC *dc, TDC *attribute) override
    {
        metric = *setup;
        bodies.push_back(*body);
        mDC = dc;
        // An attribute context beside the drawing one is taken as the mark of a preview. Once seen
        // it stays noted, whatever later calls pass.
        previewed = previewed || attribute != nullptr;
        return S_OK;
    }
    HRESULT GetPageCount(int *count) override
    {
        *count = mPages;
        return S_OK;
    }
    HRESULT BeginPrinting() override { return Log("begin printing"); }
    HRESULT BeginDocument(int first, int last) override
    {
        return Log("begin document " + std::to_string(first) + "-" + std::to_string(last));
    }
    // S_OK means the page exists and S_FALSE that it lies past the end. Pages count from 0: with 2
    // pages, 0 and 1 give S_OK and 2 gives S_FALSE. Both are success codes, so a caller has to
    // compare the value itself.
    HRESULT IsPastEnd(int page) override { return page < mPages ? S_OK : S_FALSE; }
    // The page arrives counted from 0. The text on the paper counts from 1 while the log keeps the
    // raw index, so page 0 prints "Body of sheet 1" and is logged as "page 0".
    HRESULT PrintPage(int page, const RECT *body) override
    {
        mDC->TextOut(body->left, body->top, ORX::String("Body of sheet " + std::to_string(page + 1)));
        return Log("page " + std::to_string(page));
    }
    HRESULT EndDocument() override { return Log("end document"); }
    HRESULT EndPrinting() override { return Log("end printing"); }

    // Holds the begin, page and end calls in the order they came. The queries and SetPrintParams
    // are not logged, so a test can compare the whole list without depending on how often the
    // service asks for flags, title or page count.
    std::vector<std::string> calls;
    // One entry for each SetPrintParams call. Tests look at the last one, and must first check
    // that there is one.
    std::vector<RECT> bodies;
    PageSetupMetric metric{};
    bool previewed = false;

private:
    // Always succeeds, so a method can record its call and answer the service in one statement.
    HRESULT Log(const std::string &call)
    {
        calls.push_back(call);
        return S_OK;
    }

    int mPages;
    DWORD mFlags;
    ORX::String mTitle;
    // Borrowed from the service and null until SetPrintParams has run.
    TDC *mDC = nullptr;
};

bool FileExists(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The text of each page of a PDF file, as pdftotext reads it.
std::vector<std::string> PdfPages(const std::string &path)
{
    // The quotes keep a path with spaces in one argument, and the dash sends the text to standard
    // output. Error messages are dropped, so a missing file or tool shows up as an empty list of
    // pages.
    std::string command = "pdftotext -layout '" + path + "' - 2>/dev/null";
    std::string text;
    if (FILE *pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t read;
        // The buffer is not null-terminated, so only the number of bytes just read is appended. A
        // read of 0 bytes ends the loop.
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, read);
        ::pclose(pipe);
    }
    std::vector<std::string> pages;
    size_t start = 0;
    // pdftotext ends each page with a form feed, so the text is cut at the feeds: "A\fB\f" gives
    // "A" and "B". A blank page still counts, as an empty string, and anything after the last feed
    // is not a page.
    for (size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', start))
    {
        pages.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    return pages;
}

// Sets up a main window, a printer writing to a file in a temporary folder, a script that answers
// modal windows, and the service under test. The order of the members matters, because they are
// destroyed in reverse: the service goes before the printer and application it was given, and the
// responder's scope before the script it refers to.
class ZAFPrinterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(main.Create());
        application.SetMainWindow(&main);
        printer.SetOutputFile(ORX::String(Output()));
        TPrintDialog::TData &data = printer.GetSetup();
        // With no unit flag the sizes are read as hundredths of a millimetre: 21000 x 29700 is A4,
        // and 2000 is a margin of 20 mm.
        data.PageSetupFlags = PSD_MARGINS;
        data.PaperSize = TPoint(21000, 29700);
        data.MinMargin = TRect(0, 0, 0, 0);
        data.Margin = TRect(2000, 2000, 2000, 2000);
        service = COMPtr<ZAFPrinter>(new ZAFPrinter(&application, printer));
    }
    // The application holds the address of a member that is destroyed before it, so it has to let
    // go of the window first.
    void TearDown() override { application.ForgetMainWindow(&main); }

    std::string Output() const { return folder.file("printout.pdf"); }

    TApplication application{"printertests"};
    TFrameWindow main{nullptr, "Main"};
    TempDir folder{"printing"};
    TPrinter printer{&application};
    ScriptedModalResponder script;
    ScopedModalResponder scope{script};
    COMPtr<ZAFPrinter> service;
};
} // namespace

TEST_F(ZAFPrinterTest, TwoPagesPrintWithPageNumbersInTheirFooters)
{
    // The page-number flag is set and the title is empty, so the footer's text and the missing
    // header are checked in one run.
    COMPtr<PagesPrintout> printout(new PagesPrintout(2, kPrintoutPageNumbers, ""));
    ASSERT_EQ(service->Print(printout.get(), 0), S_OK);
    std::vector<std::string> pages = PdfPages(Output());
    ASSERT_EQ(pages.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        std::string number = std::to_string(i + 1);
        EXPECT_NE(pages[i].find("Page " + number + " of 2"), std::string::npos) << pages[i];
        EXPECT_NE(pages[i].find("Body of sheet " + number), std::string::npos) << pages[i];
        // No title: no header line.
        EXPECT_EQ(pages[i].find("NO TITLE"), std::string::npos) << pages[i];
    }
    // The list is compared whole, so an extra, missing or misplaced call fails. The range and the
    // pages count from 0, unlike the "Page 1 of 2" on the paper.
    const std::vector<std::string> calls{"begin printing", "begin document 0-1", "page 0",
                                         "page 1",         "end document",       "end printing"};
    EXPECT_EQ(printout->calls, calls);
    EXPECT_FALSE(printout->previewed);
    EXPECT_TRUE(script.Dialogs().empty());
}

TEST_F(ZAFPrinterTest, TitleIsPrintedAsTheHeader)
{
    // Without the page-number flag, "Page 1" must not appear anywhere on the sheet.
    COMPtr<PagesPrintout> printout(new PagesPrintout(1, 0, "Cue sheet"));
    ASSERT_EQ(service->Print(printout.get(), 0), S_OK);
    std::vector<std::string> pages = PdfPages(Output());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Cue sheet"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[0].find("Page 1"), std::string::npos) << pages[0];
    // The margins of 20 mm are kept free: the body starts below the header and inside the margin.
    ASSERT_FALSE(printout->bodies.empty());
    // A second context on the same setup supplies the resolution and page width from which the
    // expected margins are worked out.
    TPrintDC dc(printer.GetSetup());
    // Integer division rounds down: at 600 dots per inch, 600 * 787 / 1000 gives 472 pixels.
    int margin = dc.GetDeviceCaps(LOGPIXELSX) * 787 / 1000; // 20 mm in thousandths of an inch
    EXPECT_EQ(printout->bodies.back().left, margin);
    EXPECT_EQ(printout->bodies.back().right, dc.GetDeviceCaps(HORZRES) - margin);
    // The top is only compared with the margin, since the header's height depends on the font.
    EXPECT_GT(printout->bodies.back().top, margin);
}

TEST_F(ZAFPrinterTest, PageSetupComesOutInHundredthsOfAMillimetre)
{
    struct Case
    {
        const char *name;
        DWORD flags;
        TPoint paper;
        TRect margins;
        PageSetupMetric expected;
    };
    // A thousandth of an inch is 2.54 hundredths of a millimetre, so 8500 becomes 21590 and 1000
    // becomes 2540. The A4 values are in the target unit already and must come through unchanged.
    // Its four margins all differ, so a swapped side would show.
    const Case cases[] = {
        {"US Letter in thousandths of an inch",
         PSD_INTHOUSANDTHSOFINCHES | PSD_MARGINS,
         {8500, 11000},
         {1000, 1000, 1000, 1000},
         {{21590, 27940}, {0, 0, 0, 0}, {2540, 2540, 2540, 2540}}},
        {"A4 in hundredths of a millimetre",
         PSD_MARGINS,
         {21000, 29700},
         {2500, 2000, 1500, 1000},
         {{21000, 29700}, {0, 0, 0, 0}, {2500, 2000, 1500, 1000}}},
    };
    for (const Case &c : cases)
    {
        TPrintDialog::TData &data = printer.GetSetup();
        data.PageSetupFlags = c.flags;
        data.PaperSize = c.paper;
        data.MinMargin = TRect(0, 0, 0, 0);
        data.Margin = c.margins;
        PageSetupMetric metric{};
        ASSERT_EQ(service->GetPageSetup(&metric), S_OK) << c.name;
        // Comparing the six numbers as one vector makes a failure print them all together.
        EXPECT_EQ(
            std::vector<LONG>({metric.paperSize.x, metric.paperSize.y, metric.margins.left,
                               metric.margins.top, metric.margins.right, metric.margins.bottom}),
            std::vector<LONG>({c.expected.paperSize.x, c.expected.paperSize.y, c.expected.margins.left,
                               c.expected.margins.top, c.expected.margins.right, c.expected.margins.bottom}))
            << c.name;
        // A printout gets the same record.
        COMPtr<PagesPrintout> printout(new PagesPrintout(1, 0, ""));
        ASSERT_EQ(service->Print(printout.get(), 0), S_OK) << c.name;
        EXPECT_EQ(printout->metric.paperSize.x, c.expected.paperSize.x) << c.name;
        EXPECT_EQ(printout->metric.margins.left, c.expected.margins.left) << c.name;
    }
    EXPECT_EQ(service->GetPageSetup(nullptr), E_FAIL);
}

TEST_F(ZAFPrinterTest, MissingPrintoutOrAPrinterErrorFailsAndShowsNothing)
{
    COMPtr<PagesPrintout> printout(new PagesPrintout(1, 0, ""));
    EXPECT_EQ(service->Print(nullptr, 0), E_FAIL);
    EXPECT_EQ(service->PrintPreview(nullptr), E_FAIL);
    // Set only after the null checks above, so that those fail because of the null printout and
    // not because of this error.
    printer.GetSetup().Error = 1;
    // The flag asks for the print dialog, yet none may appear: the error has to be noticed before
    // a dialog is shown.
    EXPECT_EQ(service->Print(printout.get(), kPrintDialogFirst), E_FAIL);
    EXPECT_EQ(service->PrintPreview(printout.get()), E_FAIL);
    EXPECT_TRUE(printout->calls.empty());
    EXPECT_TRUE(script.Dialogs().empty());
    EXPECT_FALSE(FileExists(Output()));
}

TEST_F(ZAFPrinterTest, CancelledDialogsPrintNothing)
{
    struct Case
    {
        const char *name;
        DWORD flags;
        const char *dialog;
    };
    const Case cases[] = {
        {"print dialog", kPrintDialogFirst, "Print"},
        {"page layout", kPrintPageLayout, "Page Layout"},
    };
    for (const Case &c : cases)
    {
        // A responder for each case, hiding the fixture's, so its list of dialogs holds only what
        // this case showed.
        ScriptedModalResponder cancel;
        ScopedModalResponder scope(cancel);
        // The print dialog is a common dialog, answered with the returned button id, while the
        // page layout is a TDialog that is cancelled through its own handler.
        if (c.flags & kPrintDialogFirst)
            cancel.WorkCommonDialog([](TCommonDialog &) { return IDCANCEL; });
        else
            cancel.WorkDialog([](TDialog &dialog) { dialog.CmCancel(); });
        COMPtr<PagesPrintout> printout(new PagesPrintout(1, 0, ""));
        // Cancelling is not a failure, so the result is S_OK, just as after printing. Only the
        // empty call list and the missing file tell the two apart.
        EXPECT_EQ(service->Print(printout.get(), c.flags), S_OK) << c.name;
        EXPECT_EQ(cancel.Dialogs(), std::vector<ORX::String>{c.dialog}) << c.name;
        EXPECT_TRUE(printout->calls.empty()) << c.name;
        EXPECT_FALSE(FileExists(Output())) << c.name;
    }
}

TEST_F(ZAFPrinterTest, PageLayoutOkPrintsIntoTheChosenRectangleWithoutMargins)
{
    // Filled in by the handler, because the dialog exists only while Print is running and the body
    // is checked afterwards.
    TSize page;
    script.WorkDialog([&page](TDialog &dialog) {
        // A cast to a reference throws if another kind of dialog was opened, so the handler cannot
        // go on with the wrong one.
        auto &layout = dynamic_cast<PageLayoutDialog &>(dialog);
        page = layout.GetPageSize();
        TSize paper = layout.GetPaper()->GetClientRect().Size();
        // The band starts on the inner 80 percent of the paper.
        EXPECT_EQ(layout.GetPaper()->GetRubberBand()->GetPaperRect(),
                  TRect(paper.cx / 10, paper.cy / 10, paper.cx * 9 / 10, paper.cy * 9 / 10));
        // The paper's shadow: black beside its right edge and below its bottom, not beside its corners.
        const TRect placed = layout.GetPaper()->GetPlacedRect();
        const QImage picture = layout.GetWidget()->grab().toImage();
        // The mask drops the alpha byte, leaving only the colour to compare.
        const auto black = [&picture](int x, int y) { return (picture.pixel(x, y) & 0xFFFFFF) == 0; };
        EXPECT_TRUE(black(placed.right + 1, (placed.top + placed.bottom) / 2));
        EXPECT_TRUE(black((placed.left + placed.right) / 2, placed.bottom + 1));
        EXPECT_FALSE(black(placed.right + 1, placed.top + 1));
        EXPECT_FALSE(black(placed.left + 1, placed.bottom + 1));
        EXPECT_FALSE(black(placed.right + 4, (placed.top + placed.bottom) / 2));
        // The left half of the paper at full height: a rectangle touching the paper's corner shows
        // whether margins are still added to it.
        layout.GetPaper()->GetRubberBand()->PlaceOnPaper(TRect(0, 0, paper.cx / 2, paper.cy), true);
        layout.CmOk();
    });
    COMPtr<PagesPrintout> printout(new PagesPrintout(1, 0, ""));
    ASSERT_EQ(service->Print(printout.get(), kPrintPageLayout), S_OK);
    // Shows that the handler ran. With a width of 0 the comparison with half the page would mean
    // nothing.
    ASSERT_GT(page.cx, 0);
    ASSERT_FALSE(printout->bodies.empty());
    const RECT &body = printout->bodies.back();
    // The fixture's setup still has margins of 20 mm, so a body starting at 0, 0 shows that they
    // were left out.
    EXPECT_EQ(body.left, 0);
    EXPECT_EQ(body.top, 0);
    // Half the paper's width in paper pixels, scaled to the page: within a pixel of half the page.
    EXPECT_NEAR(body.right, page.cx / 2, page.cx / 100);
    std::vector<std::string> pages = PdfPages(Output());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Body of sheet 1"), std::string::npos);
}

// The page layout's band dragged when a menu opens: the drag ends where the band got to, and the moves after
// it, with the button still held, leave the band there.
TEST_F(ZAFPrinterTest, ThePageLayoutsBandStopsWhenAMenuTakesTheMouse)
{
    TRect reached;
    TRect after;
    script.WorkDialog([&](TDialog &dialog) {
        auto &layout = dynamic_cast<PageLayoutDialog &>(dialog);
        MetafileRBWnd &band = *layout.GetPaper()->GetRubberBand();
        const TSize size = band.GetClientRect().Size();
        const TPoint middle(size.cx / 2, size.cy / 2);
        // The messages go straight to the band, so the positions are in its own client coordinates
        // and no real pointer is involved.
        band.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(middle.x, middle.y));
        band.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(middle.x - 10, middle.y - 10));
        reached = band.GetPaperRect();
        TPopupMenu menu;
        menu.AppendMenu(MF_STRING, 1, "Entry");
        // Opened in the middle of the drag, with no button release sent before it. The script
        // picks the entry, so the call returns without a user.
        menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(10, 10), band.GetHandle());
        band.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(middle.x - 30, middle.y - 30));
        band.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(middle.x - 30, middle.y - 30));
        after = band.GetPaperRect();
        layout.CmCancel();
    });
    // Queued before Print, because the menu opens inside the dialog handler, which runs during
    // that call.
    script.ChooseMenuItem(0);
    COMPtr<PagesPrintout> printout(new PagesPrintout(1, 0, ""));
    ASSERT_EQ(service->Print(printout.get(), kPrintPageLayout), S_OK);
    // A rectangle that is not empty shows that the handler got as far as the drag. Otherwise two
    // untouched rectangles would also compare equal.
    EXPECT_NE(reached, TRect(0, 0, 0, 0));
    EXPECT_EQ(after, reached);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(ZAFPrinterTest, DialogInfoOffersEveryPageUntilLaidOut)
{
    COMPtr<PagesPrintout> printout(new PagesPrintout(3, 0, ""));
    // Built directly on the setup, without the service, so that its answers can be read both
    // before and after it is laid out.
    Printout job(&printer.GetSetup(), printout.get(), true);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    job.GetDialogInfo(minPage, maxPage, from, to);
    // The number of pages is not known before SetPrintParams, so INT_MAX stands for an open end.
    // Once laid out, the range closes at the printout's 3 pages.
    EXPECT_EQ(std::vector<int>({minPage, maxPage, from, to}), std::vector<int>({1, INT_MAX, 1, INT_MAX}));
    TPrintDC dc(printer.GetSetup());
    job.SetPrintParams(&dc, dc.GetPageSize());
    job.GetDialogInfo(minPage, maxPage, from, to);
    EXPECT_EQ(std::vector<int>({minPage, maxPage, from, to}), std::vector<int>({1, 3, 1, 3}));
    // Page 0 is accepted as well as the last page, 3. The first one refused is 4.
    EXPECT_TRUE(job.HasPage(0));
    EXPECT_TRUE(job.HasPage(3));
    EXPECT_FALSE(job.HasPage(4));
}

TEST_F(ZAFPrinterTest, PreviewHidesAMaximisedMainWindowAndGivesItBackMaximised)
{
    main.Show(SW_SHOWMAXIMIZED);
    ASSERT_TRUE(IsZoomed(main.GetHandle()));
    std::vector<int> firstPages;
    std::vector<std::string> pageTexts;
    // The handler runs while PrintPreview is waiting, with the main window as the modal window and
    // the preview as one of its children. It collects page numbers and texts at each step, and
    // they are compared after the call returns.
    script.WorkModalWindow([&](TWindow &window) {
        EXPECT_EQ(&window, &main);
        EXPECT_FALSE(main.IsWindowVisible());
        ZorbelPreviewWin *preview = nullptr;
        for (TWindow *child : main.GetChildren())
            if (auto *p = dynamic_cast<ZorbelPreviewWin *>(child))
                preview = p;
        // A failed ASSERT leaves only this handler, not the test around it.
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->IsWindowVisible());
        EXPECT_EQ(preview->GetCaption(), "Print Preview");
        // The tool bar's text of the pages shown, and its buttons' tips.
        TControl *pageText = nullptr;
        TWindow *done = nullptr;
        for (TWindow *child : preview->GetChildren())
        {
            // The page text and the Close button belong to one of the preview's children, not to
            // the preview itself, so each child is asked for the id.
            if (auto *text = dynamic_cast<TControl *>(child->ChildWithId(CM_PREVIEWPAGE)))
            {
                pageText = text;
                done = child->ChildWithId(CM_DONE);
            }
        }
        ASSERT_NE(pageText, nullptr);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->GetToolTip(), "Close the preview");
        pageTexts.push_back(pageText->GetText().narrow());
        preview->SendMessage(WM_COMMAND, CM_TWOPAGE);
        EXPECT_EQ(preview->GetPagesShown(), 2);
        firstPages.push_back(preview->GetFirstPage());
        pageTexts.push_back(pageText->GetText().narrow());
        // Next moves by one page even when two are shown: from pages 1 and 2 to pages 2 and 3, so
        // the first page goes from 1 to 2.
        preview->SendMessage(WM_COMMAND, CM_NEXTPAGE);
        firstPages.push_back(preview->GetFirstPage());
        pageTexts.push_back(pageText->GetText().narrow());
        // Going back to one page keeps the first page shown, so the text becomes "Page 2" and not
        // "Page 1".
        preview->SendMessage(WM_COMMAND, CM_ONEPAGE);
        pageTexts.push_back(pageText->GetText().narrow());
        EXPECT_TRUE(main.IsRedrawOn());
        // Redrawing is on just before this and off just after it. It is on again once PrintPreview
        // has returned, as checked below.
        preview->SendMessage(WM_COMMAND, CM_DONE);
        // The main window does not paint while it is moved and shown again.
        EXPECT_FALSE(main.IsRedrawOn());
    });
    COMPtr<PagesPrintout> printout(new PagesPrintout(3, kPrintoutPageNumbers, ""));
    ASSERT_EQ(service->PrintPreview(printout.get()), S_OK);
    EXPECT_TRUE(script.Surprises().empty());
    EXPECT_EQ(firstPages, (std::vector<int>{1, 2}));
    EXPECT_EQ(pageTexts, (std::vector<std::string>{"Page 1", "Pages 1 - 2", "Pages 2 - 3", "Page 2"}));
    EXPECT_TRUE(main.IsWindowVisible());
    EXPECT_TRUE(main.IsRedrawOn());
    EXPECT_TRUE(IsZoomed(main.GetHandle()));
    // A preview draws on the screen only, so the printer's output file must not appear.
    EXPECT_FALSE(FileExists(Output()));
}
