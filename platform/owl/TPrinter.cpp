#include "platform/owl/TPrinter.h"

#include <QPrinter>

TPrinter::TPrinter(TApplication *application) : mApplication(application)
{
    // Qt's printer starts on the default queue, or prints to a file where the system has none.
    QPrinter printer;
    if (printer.printerName().isEmpty())
        printer.setOutputFormat(QPrinter::PdfFormat);
    mData.ReadPrinter(printer, false);
}

int TPrinter::Setup(TWindow *parent)
{
    return TPageSetupDialog(parent, mData).Execute();
}

void TPrinter::SetOutputFile(const ORX::String &path)
{
    mData.SetDevNames(u"PDF", u"PDF", path);
}
