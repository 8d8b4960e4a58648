#pragma once
// The common dialogs (file open and save, print, page setup): each works on a copy of its caller's data
// as the user sees it, and only OK that the dialog accepts gives the result back to the caller's data.
// They run modally through the modal-loop service: a responder installed by a test works them, else the
// real Qt dialog (never the desktop's native one, so they look and behave the same everywhere).

#include "platform/OrxString.h"
#include "platform/owl/WindowMessages.h"

class QWidget;
class TModule;
class TWindow;

class TCommonDialog
{
public:
    TCommonDialog(TWindow *parent, const ORX::String &title, TModule *module = nullptr);
    virtual ~TCommonDialog() = default;
    TCommonDialog(const TCommonDialog &) = delete;
    TCommonDialog &operator=(const TCommonDialog &) = delete;

    // Shows the dialog until the user cancels it or ends it with OK and the dialog accepts what was
    // chosen (a dialog that does not accept it stays open). IDOK or IDCANCEL.
    int Execute();
    // Shows the real Qt dialog over the parent's window once, whatever responder is installed, and takes
    // back what the user chose there (not yet given to the caller's data): IDOK or IDCANCEL. For a
    // responder that hands the dialog to someone working it on the screen.
    int RunOnScreen();

    TWindow *GetParent() const { return mParent; }
    const ORX::String &GetTitle() const { return mTitle; }
    TModule *GetModule() const { return mModule; }

protected:
    // Runs the Qt dialog once over what the dialog shows and takes back what the user chose; IDOK or
    // IDCANCEL.
    virtual int RunQtDialog(QWidget *parent) = 0;
    // Checks what was chosen when OK is pressed (asking the user where needed) and gives it to the
    // caller's data; false keeps the dialog open.
    virtual bool Accept() = 0;

private:
    TWindow *mParent;
    ORX::String mTitle;
    TModule *mModule;
};
