#pragma once
// A printer's device context: a Qt printer set up from the print-dialog data, measured in printer
// pixels (GetDeviceCaps), that paints only between StartDoc and EndDoc, so a context made to measure the
// page prints nothing. The page setup's margins are the printout's business: the printer keeps only the
// minimum margins (the area a printer cannot reach), as a Windows printer context does.

#include "platform/owl/TDC.h"
#include "platform/owl/TPrintDialog.h"

#include <memory>
#include <string>

class NewFileBeside;
class QPrinter;

// GetDeviceCaps indexes.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

class TPrintDC : public TDC
{
public:
    // The printer of the data; IsReady is false when the data carries an error.
    explicit TPrintDC(const TPrintDialog::TData &data);
    ~TPrintDC() override;
    // Whether the context draws onto a page picture for the screen instead of the printer.
    virtual bool IsPreview() const { return false; }
    // The printer context whose device this context stands for: itself, or a preview's printer.
    virtual TPrintDC *GetPrinterDC() { return this; }

    bool IsReady() const { return mReady; }
    // Whether the printer makes the copies the data asks for by itself (a print queue does); a PDF file holds
    // each page printed into it once, and the copies are then the job's to print.
    bool PrintsCopies() const;
    // Printable width and height in millimetres (HORZSIZE, VERTSIZE) and printer pixels (HORZRES,
    // VERTRES); dots per inch (LOGPIXELSX, LOGPIXELSY); the paper in pixels and the printable area's
    // offset on it (PHYSICAL...). 0 for other indexes.
    virtual int GetDeviceCaps(int index) const;
    // The printable area in pixels (HORZRES x VERTRES).
    TSize GetPageSize() const { return TSize(GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)); }

    // A job: StartDoc begins painting on the first page, StartPage after the first moves to a new sheet.
    // Answers false when the job could not begin (the file cannot be written, the queue is gone).
    bool StartDoc(const ORX::String &documentName);
    // Into a PDF file the job writes a hidden new file beside it, which takes the file's name at EndDoc only
    // whole: a job that fails, is cancelled or is killed leaves the file as it was, or none.
    bool StartPage();
    void EndPage() {}
    // False when the file the job wrote could not take its name.
    bool EndDoc();
    // Ends the job; what was printed is thrown away where the printer allows (a PDF file's new file always).
    void AbortDoc();
    // A PDF file of the job is made new, never over a file that came under its name meanwhile (EndDoc then
    // fails); else it replaces the file of its name.
    void SetNewFileOnly(bool newFileOnly) { mNewFileOnly = newFileOnly; }

    // Null for a preview context.
    QPrinter *GetPrinter() { return mPrinter.get(); }

protected:
    // A context that paints on the device and answers no device capabilities of its own.
    explicit TPrintDC(QPaintDevice &device);

private:
    void letGoOfNewFile();

    std::unique_ptr<QPrinter> mPrinter;
    // The job's PDF file while it is written, and the name it goes to.
    std::unique_ptr<NewFileBeside> mNewFile;
    std::u16string mOutputName;
    bool mNewFileOnly = false;
    bool mReady = false;
    bool mInDoc = false;
    bool mFirstPage = true;
};
