/*
 * Asks for two cue numbers and hands them back through the caller's references. SetupWindow fills
 * the fields from those references, CmOk checks the typed texts, and the references change only
 * after the base class has really closed the dialog with IDOK. The cue manager is only asked
 * whether the source cue exists.
 */
#include "kscore/dialogs/RecordCopyCueDialog.h"

#include "kscore/dialogs/CueNumberMessages.h"

namespace {
const DialogItem kCopyCueItems[] = {
    {"static", -1, "Copy Cue:", 7, 10, 50, 8, SS_RIGHT},
    {"edit", RecordCopyCueDialogId::CopyCue, "", 62, 8, 70, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "Record As:", 7, 30, 50, 8, SS_RIGHT},
    {"edit", RecordCopyCueDialogId::RecordAs, "", 62, 28, 70, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", IDOK, "OK", 78, 56, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 132, 56, 50, 14, WS_TABSTOP},
};
const DialogResource kCopyCueDialog{
    "Record Copy Cue", 0, 0, 189, 78, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kCopyCueItems};
} // namespace

RecordCopyCueDialog::RecordCopyCueDialog(TWindow *parent, ICueManager *cues, CueNumber &copy,
                                         CueNumber &recordAs, TModule *module)
    : TDialog(parent, kCopyCueDialog, module), mCues(cues), mCopy(copy), mRecordAs(recordAs),
      mCopyEdit(new StringEdit(this, RecordCopyCueDialogId::CopyCue)),
      mRecordAsEdit(new StringEdit(this, RecordCopyCueDialogId::RecordAs))
{
}

void RecordCopyCueDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // An invalid number stands for no cue, so the field is left empty instead of showing its text.
    if (mCopy.IsValid())
        mCopyEdit->SetText(mCopy.GetQText());
    mRecordAsEdit->SetText(mRecordAs.GetQText());
}

void RecordCopyCueDialog::CmOk()
{
    const CueNumber copy(mCopyEdit->GetText());
    const CueNumber recordAs(mRecordAsEdit->GetText());
    // Without a cue manager no cue can be found, so OK is refused with the same message.
    if (!copy.IsValid() || !mCues || !mCues->FindCue(copy.value))
    {
        MessageBox("No cue exists with this number", kMessageCaption, MB_OK);
        mCopyEdit->SetFocus();
        return;
    }
    // A text that is no cue number would give the copy the number that means "no cue".
    if (!recordAs.IsValid())
    {
        MessageBox(kInvalidCueNumberMessage, kMessageCaption, MB_OK);
        mRecordAsEdit->SetFocus();
        return;
    }
    // The base class may keep the dialog open, so the result is tested before the caller's numbers
    // are touched. The values stored are the ones checked above, not a second reading of the
    // fields.
    TDialog::CmOk();
    if (IsModalEnded() && GetModalResult() == IDOK)
    {
        mCopy = copy;
        mRecordAs = recordAs;
    }
}

bool RunRecordCopyCueDialog(TWindow *parent, ICueManager *cues, CueNumber &copy, CueNumber &recordAs,
                            TModule *module)
{
    RecordCopyCueDialog dialog(parent, cues, copy, recordAs, module);
    return dialog.Execute() == IDOK;
}
