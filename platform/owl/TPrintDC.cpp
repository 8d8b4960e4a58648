/*
 * Runs a print job on a Qt printer and answers its measurements. The constructor sets the printer
 * up without painting; StartDoc then points the painter at it, StartPage moves on to further
 * sheets, and EndDoc or AbortDoc takes the painter away again. A PDF job is written under a
 * temporary name that StartDoc sets, and both ways of ending restore the printer's own file name.
 */
#include "platform/owl/TPrintDC.h"

#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QFile>
#include <QPrinter>

#include <cmath>

namespace {
// Thousandths of an inch or hundredths of a millimetre: 250 of the first and 635 of the second are
// both 6.35 mm.
double millimetres(int value, DWORD pageSetupFlags)
{
    return pageSetupFlags & PSD_INTHOUSANDTHSOFINCHES ? value * 0.0254 : value / 100.0;
}
} // namespace

TPrintDC::TPrintDC(const TPrintDialog::TData &data)
    : TDC(static_cast<QPaintDevice *>(nullptr)),
      mPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    mReady = data.ConfigurePrinter(*mPrinter);
    const TRect &minimum = data.MinMargin;
    // Must follow ConfigurePrinter, which may have set the page setup's margins; these replace
    // them.
    mPrinter->setPageMargins(QMarginsF(millimetres(minimum.left, data.PageSetupFlags),
                                       millimetres(minimum.top, data.PageSetupFlags),
                                       millimetres(minimum.right, data.PageSetupFlags),
                                       millimetres(minimum.bottom, data.PageSetupFlags)),
                             QPageLayout::Millimeter);
}

// No printer is made here, so GetDeviceCaps answers 0 and StartDoc refuses.
TPrintDC::TPrintDC(QPaintDevice &device) : TDC(device) {}

// A job still open is finished and its file takes its name; a caller that wants it thrown away
// calls AbortDoc first.
TPrintDC::~TPrintDC()
{
    EndDoc();
}

int TPrintDC::GetDeviceCaps(int index) const
{
    if (!mPrinter)
        return 0;
    QRectF paper = mPrinter->paperRect(QPrinter::DevicePixel);
    QRectF page = mPrinter->pageRect(QPrinter::DevicePixel);
    switch (index)
    {
    case HORZSIZE:
        return static_cast<int>(mPrinter->pageRect(QPrinter::Millimeter).width());
    case VERTSIZE:
        return static_cast<int>(mPrinter->pageRect(QPrinter::Millimeter).height());
    case HORZRES:
        return static_cast<int>(page.width());
    case VERTRES:
        return static_cast<int>(page.height());
    case LOGPIXELSX:
        return mPrinter->logicalDpiX();
    case LOGPIXELSY:
        return mPrinter->logicalDpiY();
    case PHYSICALWIDTH:
        return static_cast<int>(paper.width());
    case PHYSICALHEIGHT:
        return static_cast<int>(paper.height());
    case PHYSICALOFFSETX:
        return static_cast<int>(page.left() - paper.left());
    case PHYSICALOFFSETY:
        return static_cast<int>(page.top() - paper.top());
    default:
        return 0;
    }
}

bool TPrintDC::PrintsCopies() const
{
    return mPrinter && mPrinter->supportsMultipleCopies();
}

bool TPrintDC::StartDoc(const ORX::String &documentName)
{
    if (!mPrinter || !mReady || mInDoc)
        return false;
    mPrinter->setDocName(QString::fromStdU16String(documentName.u16()));
    // Qt writes a PDF file by its name as the pages come: it writes the hidden new file instead.
    if (mPrinter->outputFormat() == QPrinter::PdfFormat && !mPrinter->outputFileName().isEmpty())
    {
        // Kept before the printer is pointed at the new file, as letGoOfNewFile puts this name
        // back.
        mOutputName = mPrinter->outputFileName().toStdU16String();
        mNewFile =
            std::make_unique<NewFileBeside>(QFile::encodeName(mPrinter->outputFileName()).toStdString());
        if (FAILED(mNewFile->Status()))
        {
            mNewFile.reset();
            return false;
        }
        mPrinter->setOutputFileName(QFile::decodeName(QByteArray::fromStdString(mNewFile->Path())));
    }
    // The painter starts only now, once the document and file names are set.
    Retarget(mPrinter.get());
    mInDoc = IsValid();
    mFirstPage = true;
    if (!mInDoc)
        letGoOfNewFile();
    return mInDoc;
}

bool TPrintDC::StartPage()
{
    if (!mInDoc)
        return false;
    // Beginning to paint already opened the first page, so a job of three pages calls newPage
    // twice; calling it for the first would leave a blank sheet.
    if (!mFirstPage && !mPrinter->newPage())
        return false;
    mFirstPage = false;
    return true;
}

bool TPrintDC::EndDoc()
{
    if (!mInDoc)
        return true;
    // The painter's end writes the rest of the file and closes it.
    Retarget(nullptr);
    mInDoc = false;
    // A job without a new file has nothing to rename and counts as named. The job is over even
    // when the rename fails.
    const bool named = !mNewFile || SUCCEEDED(mNewFile->Commit(!mNewFileOnly));
    letGoOfNewFile();
    return named;
}

void TPrintDC::AbortDoc()
{
    if (!mInDoc)
        return;
    // Comes before the painter is taken away, whose normal end would complete the job.
    mPrinter->abort();
    Retarget(nullptr);
    mInDoc = false;
    letGoOfNewFile();
}

void TPrintDC::letGoOfNewFile()
{
    // Removed unless it took its name; the printer names the file of the job again.
    mNewFile.reset();
    // The name is empty for a job that wrote no new file, and the printer's output is then left as
    // it is.
    if (!mOutputName.empty())
        mPrinter->setOutputFileName(QString::fromStdU16String(mOutputName));
    mOutputName.clear();
}
