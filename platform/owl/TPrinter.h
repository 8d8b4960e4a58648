#pragma once
// A printer and its setup: the print-dialog data that the print and page-setup dialogs change, read at
// first from the system's default printer (a CUPS queue, on the paper it holds by default), or where there is
// none the PDF file print.pdf in
// the home folder. That file is the printer's choice, not the user's: while nobody chooses it in a print
// dialog, a job printed into it goes to the first name beside it that no file holds (print.pdf,
// print-2.pdf, ...), so that neither a file of the user's nor an earlier printout is replaced, and the user
// is told the file written. A file the user chose in a print dialog (agreeing there to replace one that was
// there) is the file written, and the user is told its name. No job writes the file of an open document
// (platform/OpenDocumentFiles.h): it is refused and the user told why. The page setup's paper size and
// margins start at 0, for the program to fill; the device mode and minimum margins are the printer's.

#include "platform/owl/TPrintDialog.h"

#include <vector>

class TApplication;
class TPrintout;

class TPrinter
{
public:
    explicit TPrinter(TApplication *application = nullptr);
    virtual ~TPrinter() = default;
    TPrinter(const TPrinter &) = delete;
    TPrinter &operator=(const TPrinter &) = delete;

    TPrintDialog::TData &GetSetup() { return mData; }
    const TPrintDialog::TData &GetSetup() const { return mData; }

    // The printer's page setup dialog over the data; IDOK or IDCANCEL.
    virtual int Setup(TWindow *parent);
    // Prints the printout on this printer: with prompt the print dialog runs first (false when it is
    // cancelled); then the printout is laid out for the printer, and the pages PagesToPrint names (those of
    // the range, of the page set) are printed, in the copies the data asks for, collated or not (PD_COLLATE;
    // a print queue makes them, into a file the job prints each one). False when the job could not begin,
    // also when the data carries an error. A job into the home folder's print.pdf taken for want of a queue,
    // and chosen by nobody, goes to its first free name; a box titled "Printed" tells the user that file, or
    // the file chosen in a print dialog that a job went into. False, with the user told, for a file an open
    // document keeps, for a printout without a page to print, which writes nothing, and for a selection asked
    // for (no printout has one). The data offers no selection to a print dialog (PD_NOSELECTION).
    virtual bool Print(TWindow *parent, TPrintout &printout, bool prompt);
    // Prints into a PDF file from now on, the program's choice (written as named, nothing told).
    void SetOutputFile(const ORX::String &path);
    // Sets a Qt printer up for a job on this printer (see TPrintDialog::TData::ConfigurePrinter).
    bool ConfigurePrinter(QPrinter &printer) const { return mData.ConfigurePrinter(printer); }

    TApplication *GetApplication() const { return mApplication; }

private:
    TApplication *mApplication;
    TPrintDialog::TData mData;
    // The PDF file chosen where the system has no print queue; empty where it has one.
    ORX::String mFallbackFile;
};

// The pages of the printout, laid out for its printer, that a job on the data prints, in order: those of the
// range asked for (all when none is) that the printout has and that are of the page set; none when the data
// asks for a selection.
std::vector<int> PagesToPrint(const TPrintDialog::TData &data, TPrintout &printout);

// The path itself when no file (nor a link, even a broken one) has it, else the first of <stem>-2<ext>,
// <stem>-3<ext>, ... beside it that none has; empty when the first 9999 are all taken.
ORX::String FirstFreeFileName(const ORX::String &path);
