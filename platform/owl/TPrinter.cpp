#include "platform/owl/TPrinter.h"

#include "platform/owl/ModalService.h"
#include "platform/owl/OpenDocumentFileRefusal.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TPrintDC.h"
#include "platform/owl/TPrintout.h"
#include "platform/owl/TStatic.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {
constexpr int kPrintingDocumentText = 101;
constexpr int kPrintingPageText = 102;

const DialogItem kPrintingItems[] = {
    {"static", kPrintingDocumentText, "", 8, 8, 160, 8, SS_CENTER | SS_NOPREFIX},
    {"static", kPrintingPageText, "", 8, 20, 160, 8, SS_CENTER | SS_NOPREFIX},
    {"button", IDCANCEL, "Cancel", 64, 36, 48, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
};
const DialogResource kPrintingDialog{"Printing",    0, 0, 176, 58, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 8,
                                     kPrintingItems};

// The progress of a job: the document's name and the page being printed, with Cancel, which asks the
// job to stop after the page it prints.
class PrintingDialog final : public TDialog
{
public:
    PrintingDialog(TWindow *parent, const ORX::String &document)
        : TDialog(parent, kPrintingDialog), mDocument(new TStatic(this, kPrintingDocumentText)),
          mPage(new TStatic(this, kPrintingPageText)), mTitle(document)
    {
    }

    void ShowPage(int page, int last)
    {
        mPage->SetText(
            ORX::String("Now printing Page " + std::to_string(page) + " of " + std::to_string(last)));
        // The user's Cancel is heard between pages.
        QCoreApplication::processEvents();
    }
    bool IsCancelled() const { return mCancelled; }

protected:
    void SetupWindow() override
    {
        TDialog::SetupWindow();
        mDocument->SetText(mTitle);
    }
    void CmCancel() override { mCancelled = true; }

private:
    TStatic *mDocument;
    TStatic *mPage;
    ORX::String mTitle;
    bool mCancelled = false;
};

// Tells the user that the job failed and why.
void reportPrintError(TWindow *parent, const TPrintout &printout, const char *reason)
{
    const ORX::String text = ORX::String("'") + printout.GetTitle() + "' not printed. " + reason + ".";
    ::MessageBox(parent ? parent->GetHandle() : nullptr, text, ORX::String("Print Error"),
                 MB_OK | MB_ICONSTOP);
}
} // namespace

TPrinter::TPrinter(TApplication *application) : mApplication(application)
{
    // Qt's printer starts on the default queue, or prints to a file where the system has none: the file the
    // print dialog proposes for a job without a name, so that a job printed before any visit to the dialog
    // has somewhere to go.
    QPrinter printer;
    if (printer.printerName().isEmpty())
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(QDir::homePath()).filePath(QStringLiteral("print.pdf")));
    }
    else
    {
        // Qt's printer starts on its own paper (A4), not on the queue's: the queue's own paper, and the
        // margins it can print within on it, are what the printer starts on, as Page Setup shows them.
        const QPageSize paper = QPrinterInfo(printer).defaultPageSize();
        if (paper.isValid())
            printer.setPageSize(paper);
    }
    mData.ReadPrinter(printer, false);
    mData.Flags |= PD_NOSELECTION;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        mFallbackFile = mData.GetOutputName();
}

std::vector<int> PagesToPrint(const TPrintDialog::TData &data, TPrintout &printout)
{
    std::vector<int> pages;
    if (data.Flags & PD_SELECTION)
        return pages;
    int minPage = 1, maxPage = 1, fromPage = 1, toPage = 1;
    printout.GetDialogInfo(minPage, maxPage, fromPage, toPage);
    int first = minPage;
    int last = maxPage;
    if (data.Flags & PD_PAGENUMS)
    {
        first = std::max(data.FromPage, minPage);
        last = std::min(data.ToPage, maxPage);
    }
    for (int page = first; page <= last && printout.HasPage(page); ++page)
        if (data.PrintsPage(page))
            pages.push_back(page);
    return pages;
}

ORX::String FirstFreeFileName(const ORX::String &path)
{
    namespace fs = std::filesystem;
    // Anything but a sure "no such file" counts as taken: a name that cannot be looked at is not written.
    const auto taken = [](const fs::path &candidate) {
        std::error_code error;
        return fs::symlink_status(candidate, error).type() != fs::file_type::not_found;
    };
    const fs::path wanted(path.narrow());
    if (!taken(wanted))
        return path;
    for (int number = 2; number <= 9999; ++number)
    {
        fs::path candidate = wanted;
        candidate.replace_filename(wanted.stem().string() + "-" + std::to_string(number) +
                                   wanted.extension().string());
        if (!taken(candidate))
            return ORX::String::FromBytes(candidate.string());
    }
    return {};
}

int TPrinter::Setup(TWindow *parent)
{
    return TPageSetupDialog(parent, mData).Execute();
}

void TPrinter::SetOutputFile(const ORX::String &path)
{
    mData.SetDevNames(u"PDF", u"PDF", path);
    mData.OutputChosen = false;
}

bool TPrinter::Print(TWindow *parent, TPrintout &printout, bool prompt)
{
    if (mData.Error != 0)
        return false;
    if (prompt)
    {
        // Before it is laid out the printout can only guess its pages.
        int minPage = 1, maxPage = 1, fromPage = 1, toPage = 1;
        printout.GetDialogInfo(minPage, maxPage, fromPage, toPage);
        mData.MinPage = minPage;
        mData.MaxPage = maxPage;
        mData.FromPage = fromPage;
        mData.ToPage = toPage;
        if (TPrintDialog(parent, mData).Execute() != IDOK)
            return false;
    }
    // The fallback file, while nobody chose it, is written under its first free name for this job only; the
    // setup keeps the name. A file the user chose in a print dialog is written as named.
    const ORX::String chosen = mData.GetOutputName();
    const bool intoFile = mData.GetDeviceName() == ORX::String(u"PDF");
    const bool intoFallback =
        intoFile && !mData.OutputChosen && !mFallbackFile.empty() && chosen == mFallbackFile;
    const ORX::String written = intoFallback ? FirstFreeFileName(chosen) : chosen;
    if (intoFallback && written.empty())
    {
        reportPrintError(parent, printout, "Every name for a file beside print.pdf is taken");
        return false;
    }
    if (intoFile &&
        RefuseOpenDocumentFile(parent ? parent->GetHandle() : nullptr, written, ORX::String("Print Error")))
        return false;
    struct KeepOutput
    {
        TPrintDialog::TData &data;
        ORX::String driver, device, output;
        ~KeepOutput() { data.SetDevNames(driver, device, output); }
    } keep{mData, mData.GetDriverName(), mData.GetDeviceName(), chosen};
    mData.SetDevNames(keep.driver, keep.device, written);
    TPrintDC dc(mData);
    // The printer's own file takes a name that was free: a file that came under it meanwhile is kept.
    dc.SetNewFileOnly(intoFallback);
    if (!dc.IsReady())
    {
        reportPrintError(parent, printout, "The printer cannot be set up");
        return false;
    }
    printout.SetPrintParams(&dc, dc.GetPageSize());
    // No printout here has a selection of its own to print (the plan prints its selection with a command of
    // its own): printing all its pages instead would drop the choice without a word.
    if (mData.Flags & PD_SELECTION)
    {
        reportPrintError(parent, printout, "It has no selection to print");
        return false;
    }
    const std::vector<int> pages = PagesToPrint(mData, printout);
    // A printout without a page (a range past its end or without a page of the set) is refused before the job
    // begins: a job begun writes at least one page, and a blank one said to be printed would only mislead.
    if (pages.empty())
    {
        reportPrintError(parent, printout, "There is nothing to print");
        return false;
    }
    const int first = pages.front();
    const int last = pages.back();
    if (!dc.StartDoc(printout.GetTitle()))
    {
        reportPrintError(parent, printout, "The print job cannot begin");
        return false;
    }
    std::unique_ptr<PrintingDialog> progress;
    if (parent && parent->IsCreated())
    {
        progress = std::make_unique<PrintingDialog>(parent, printout.GetTitle());
        if (progress->Create())
            progress->Show(SW_SHOWNORMAL);
    }
    // A print queue makes the copies itself. Into a file the job prints them: collated, the whole range once
    // per copy, each copy a document of the printout's; else each page that many times before the next.
    const int copies = dc.PrintsCopies() ? 1 : std::max(mData.Copies, 1);
    const bool collated = (mData.Flags & PD_COLLATE) != 0;
    const int documents = collated ? copies : 1;
    const int sheetsOfAPage = collated ? 1 : copies;
    bool printed = true;
    const char *failure = nullptr;
    const auto printSheet = [&](int page) {
        if (progress)
            progress->ShowPage(page, last);
        if (progress && progress->IsCancelled())
            return false;
        if (!dc.StartPage())
        {
            failure = "A page cannot be started";
            return false;
        }
        TRect rect(TPoint(0, 0), dc.GetPageSize());
        printout.PrintPage(page, rect, pfBoth);
        dc.EndPage();
        return true;
    };
    printout.BeginPrinting();
    for (int document = 0; document < documents && printed; ++document)
    {
        printout.BeginDocument(first, last, pfBoth);
        for (auto page = pages.begin(); page != pages.end() && printed; ++page)
            for (int sheet = 0; sheet < sheetsOfAPage && printed; ++sheet)
                printed = printSheet(*page);
        printout.EndDocument();
    }
    printout.EndPrinting();
    if (!printed)
        dc.AbortDoc();
    else if (!dc.EndDoc())
    {
        printed = false;
        failure = "The file cannot be written";
    }
    // The job is over: its progress goes before any box that tells how it went, which would otherwise stand
    // in front of a progress that no longer moves until the user answered it.
    progress.reset();
    if (failure)
        reportPrintError(parent, printout, failure);
    // The user is told the file a printout went into: the printer's own file with the reason it was taken,
    // a file chosen in a print dialog by its name alone.
    if (printed && (intoFallback || (intoFile && mData.OutputChosen)))
        ::MessageBox(parent ? parent->GetHandle() : nullptr,
                     ORX::String("The printout was written to the file ") + written +
                         ORX::String(intoFallback ? " (no printer is set up)." : "."),
                     ORX::String("Printed"), MB_OK | MB_ICONINFORMATION);
    return printed;
}
