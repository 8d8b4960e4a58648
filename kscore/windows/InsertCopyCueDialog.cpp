/*
 * Asks for a cue number and accepts it only if the cue manager finds that cue.
 * RunInsertCopyCueDialog runs the dialog modally; CmOk checks the typed text, and writes the
 * caller's result only once the dialog has really ended with OK. The result is held by reference,
 * so it must outlive the dialog.
 */
#include "kscore/windows/InsertCopyCueDialog.h"

namespace {
const char *const kMessageCaption = "Kestrane";
const DialogItem kInsertCopyItems[] = {
    {"static", -1, "Copy Cue Number:", 24, 14, 64, 8, SS_RIGHT},
    {"edit", InsertCopyCueDialogId::Number, "", 92, 11, 40, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", IDOK, "OK", 77, 34, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 129, 34, 50, 14, WS_TABSTOP},
};
const DialogResource kInsertCopyDialog{"Insert Copy of Existing Cue",
                                       0,
                                       0,
                                       186,
                                       55,
                                       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                       8,
                                       kInsertCopyItems};
} // namespace

InsertCopyCueDialog::InsertCopyCueDialog(TWindow *parent, ICueManager *cues, CueNumber &result,
                                         TModule *module)
    : TDialog(parent, kInsertCopyDialog, module), mCues(cues), mResult(result),
      mNumber(new TEdit(this, InsertCopyCueDialogId::Number))
{
}

void InsertCopyCueDialog::SetupWindow()
{
    TDialog::SetupWindow();
    mNumber->LimitText(InsertCopyCueDialogId::NumberLimit);
}

void InsertCopyCueDialog::CmOk()
{
    // A text that is no cue number names no cue either: the same answer, the dialog kept open.
    const CueNumber number(mNumber->GetText());
    // Validity is tested first, so only a valid number is looked up. Without a cue manager the
    // user gets the same message as for an unknown cue.
    if (!number.IsValid() || !mCues || !mCues->FindCue(number.value))
    {
        MessageBox("No cue exists with this number", kMessageCaption, MB_OK);
        mNumber->SetFocus();
        return;
    }
    TDialog::CmOk();
    // The base CmOk may leave the dialog open, so the result is written only after the modal run
    // has ended with IDOK.
    if (IsModalEnded() && GetModalResult() == IDOK)
        mResult = number;
}

bool RunInsertCopyCueDialog(TWindow *parent, ICueManager *cues, CueNumber &result, TModule *module)
{
    InsertCopyCueDialog dialog(parent, cues, result, module);
    return dialog.Execute() == IDOK;
}
