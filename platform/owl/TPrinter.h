#pragma once
// A printer and its setup: the print-dialog data that the print and page-setup dialogs change, read at
// first from the system's default printer (a CUPS queue), or a PDF file where there is none. The page
// setup's paper size and margins start at 0, for the program to fill; the device mode and minimum
// margins are the printer's.

#include "platform/owl/TPrintDialog.h"

class TApplication;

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
    // Prints into a PDF file from now on.
    void SetOutputFile(const ORX::String &path);
    // Sets a Qt printer up for a job on this printer (see TPrintDialog::TData::ConfigurePrinter).
    bool ConfigurePrinter(QPrinter &printer) const { return mData.ConfigurePrinter(printer); }

    TApplication *GetApplication() const { return mApplication; }

private:
    TApplication *mApplication;
    TPrintDialog::TData mData;
};
