#pragma once
// The print-dialog data that a printer keeps, and the print and page-setup dialogs that work on it.
//
// The data: the print flags (PD_xxx), an error code (0: none), the page range, its page set and copies, the
// page-setup flags (PSD_xxx), the paper size, minimum margins and margins of the page setup (in thousandths
// of an inch with PSD_INTHOUSANDTHSOFINCHES, else in hundredths of a millimetre; the paper size as the paper
// lies, so a landscape paper is wider than high), the printer's names (driver, device, output) and its
// device mode (the paper in portrait in tenths of a millimetre, the orientation, the colour mode and
// two-sided printing) and, for a print queue, the queue's own job options and its driver's choices as shown.
// On this system a printer is a CUPS queue (driver "CUPS", device and output the queue's name) or a PDF file
// (driver and device "PDF", output the file's path).

#include "platform/owl/Geometry.h"
#include "platform/owl/TCommonDialog.h"

#include <utility>
#include <vector>

class QPrinter;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;

constexpr DWORD PSD_DEFAULTMINMARGINS = 0x00000000;
constexpr DWORD PSD_MINMARGINS = 0x00000001;
constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;
constexpr DWORD PSD_DISABLEMARGINS = 0x00000010;
constexpr DWORD PSD_DISABLEPRINTER = 0x00000020;
constexpr DWORD PSD_DISABLEORIENTATION = 0x00000100;
constexpr DWORD PSD_DISABLEPAPER = 0x00000200;

constexpr SHORT DMCOLOR_MONOCHROME = 1;
constexpr SHORT DMCOLOR_COLOR = 2;
constexpr SHORT DMORIENT_PORTRAIT = 1;
constexpr SHORT DMORIENT_LANDSCAPE = 2;
constexpr SHORT DMPAPER_LETTER = 1;
constexpr SHORT DMPAPER_LEGAL = 5;
constexpr SHORT DMPAPER_A3 = 8;
constexpr SHORT DMPAPER_A4 = 9;
constexpr SHORT DMPAPER_A5 = 11;
constexpr SHORT DMPAPER_USER = 256;
constexpr SHORT DMDUP_SIMPLEX = 1;
// Both sides, turned over on the long edge of a portrait page.
constexpr SHORT DMDUP_VERTICAL = 2;
// Both sides, turned over on the short edge.
constexpr SHORT DMDUP_HORIZONTAL = 3;

// The part of a printer's device mode that the program reads.
struct DEVMODE
{
    SHORT dmOrientation = DMORIENT_PORTRAIT;
    SHORT dmPaperSize = DMPAPER_USER;
    // Tenths of a millimetre, the paper in portrait.
    SHORT dmPaperLength = 0;
    SHORT dmPaperWidth = 0;
    SHORT dmCopies = 1;
    // Colour or grey only (DMCOLOR_xxx).
    SHORT dmColor = DMCOLOR_COLOR;
    // One side or both (DMDUP_xxx).
    SHORT dmDuplex = DMDUP_SIMPLEX;
};

// Which pages of the range a job prints: all of them, the odd-numbered or the even-numbered ones (the
// printout's own page numbers). The job prints only those itself, so its document holds what the user gets.
enum class TPageSet
{
    All,
    Odd,
    Even,
};

// A print queue's option for a job as the queue names it ("number-up", "job-priority", or one of its
// driver's options) and the value chosen.
using PrintJobOption = std::pair<ORX::String, ORX::String>;
// A choice of a queue driver's own options as the printer's Properties show it: the option's name and the
// choice, as they read there ("Media Source", "Lower Tray").
using PrintDriverChoice = std::pair<ORX::String, ORX::String>;

class TPrintDialog : public TCommonDialog
{
public:
    class TData
    {
    public:
        DWORD Flags = PD_ALLPAGES;
        DWORD Error = 0;
        int FromPage = -1;
        int ToPage = -1;
        int MinPage = -1;
        int MaxPage = -1;
        int Copies = 1;
        DWORD PageSetupFlags = PSD_DEFAULTMINMARGINS;
        TPoint PaperSize;
        TRect MinMargin;
        TRect Margin;
        // The pages of the range printed (a queue's Page Set).
        TPageSet PageSet = TPageSet::All;
        // Whether the user chose the output in a print dialog (and, for a file that was there, agreed in the
        // dialog to replace it): a file so chosen is the file written. False while the output is the
        // printer's own choice or the program's.
        bool OutputChosen = false;

        const ORX::String &GetDriverName() const { return mDriver; }
        const ORX::String &GetDeviceName() const { return mDevice; }
        const ORX::String &GetOutputName() const { return mOutput; }
        void SetDevNames(const ORX::String &driver, const ORX::String &device, const ORX::String &output);
        // Null while no printer has been read.
        const DEVMODE *GetDevMode() const { return mHasDevMode ? &mDevMode : nullptr; }
        void SetDevMode(const DEVMODE &devMode);
        // What a print queue's own settings in the print and page-setup dialogs chose for the job: the pages
        // on a sheet and their layout, banner pages, priority, billing, the driver's options. Never the page
        // set, which the job prints itself. A file takes none of them.
        const std::vector<PrintJobOption> &GetJobOptions() const { return mJobOptions; }
        void SetJobOptions(std::vector<PrintJobOption> options) { mJobOptions = std::move(options); }
        // The driver's options among them as the printer's Properties show them, for the Properties to show
        // them again; empty while the Properties of the data's queue were not left with OK.
        const std::vector<PrintDriverChoice> &GetDriverChoices() const { return mDriverChoices; }
        void SetDriverChoices(std::vector<PrintDriverChoice> choices) { mDriverChoices = std::move(choices); }

        // Whether a job prints the printout's page of that number: inside the range asked for (PD_PAGENUMS,
        // else any) and of the page set.
        bool PrintsPage(int page) const;

        // Sets the printer up as the data says: the queue or the PDF file, the paper and orientation
        // (the page setup's paper size, else the device mode's), the device mode's colour mode and, for a
        // queue, its two-sided printing and the job options, the margins when PSD_MARGINS is set (each at
        // least the printer's minimum margin, as a queue's printer takes none narrower), copies, their
        // collation and page range. False, and the printer untouched, when the data carries an error.
        bool ConfigurePrinter(QPrinter &printer) const;
        // Takes the names, device mode, job options, copies and their collation and minimum margins from the
        // printer and, with withPageSetup, its paper size and margins in the page setup's unit.
        void ReadPrinter(const QPrinter &printer, bool withPageSetup);

    private:
        ORX::String mDriver;
        ORX::String mDevice;
        ORX::String mOutput;
        DEVMODE mDevMode;
        bool mHasDevMode = false;
        std::vector<PrintJobOption> mJobOptions;
        std::vector<PrintDriverChoice> mDriverChoices;
    };

    // A print dialog, or with PD_PRINTSETUP in the data's flags a print-setup dialog. For the data's queue it
    // shows what was chosen before and is kept until the user changes it: the page set, and in the printer's
    // Properties the pages per sheet and their order, the job's hold, billing, priority and banner pages and
    // the driver's options; Qt's dialog would start them afresh. Another queue, or a file, starts afresh. An
    // empty title is "Print" or "Print Setup". The accept button of a print dialog reads "Print", that of a
    // setup dialog, which prints nothing, "OK". The printer's Properties show the page setup's paper, its
    // orientation and margins, and give them back only as the user changed them there, on any printer; the
    // device mode's paper and orientation are the page setup's.
    TPrintDialog(TWindow *parent, TData &data, const ORX::String &title = {}, TModule *module = nullptr);

    // What the dialog shows, as the user changes it; the caller's data gets it on OK.
    TData &GetData() { return mWork; }

protected:
    int RunQtDialog(QWidget *parent) override;
    // A page range outside the pages offered, or backwards, is refused with a message. Accepted, the output
    // shown is the user's choice.
    bool Accept() override;

private:
    TData &mData;
    TData mWork;
};

// The page-setup dialog: paper, orientation and margins, and for a queue the pages per sheet and their order,
// shown as kept (the margins with PSD_MARGINS, also those narrower than the printer's minimum margins). OK
// takes what it shows, on a queue as on a file. On OK margins below the minimum margins are raised to them
// when PSD_MINMARGINS is set.
class TPageSetupDialog : public TCommonDialog
{
public:
    // An empty title is "Page Setup".
    TPageSetupDialog(TWindow *parent, TPrintDialog::TData &data, const ORX::String &title = {},
                     TModule *module = nullptr);

    TPrintDialog::TData &GetData() { return mWork; }

protected:
    int RunQtDialog(QWidget *parent) override;
    bool Accept() override;

private:
    TPrintDialog::TData &mData;
    TPrintDialog::TData mWork;
};
