/*
 * Edits the caller's font size through an adjuster, which holds the number, and an edit control,
 * which shows it. The constructor loads the size, SetupWindow joins the two, and CmOk writes the
 * result back through the reference, so the caller's variable must outlive the dialog.
 */
#include "kscore/plan/FontSizeDialog.h"

#include "kscore/lib/windows/AdjusterEdit.h"

namespace {
const DialogItem kFontSizeItems[] = {
    {"static", -1, "Drawing object font size:", 7, 9, 90, 10, SS_LEFT},
    {"edit", FontSizeId::Size, "", 100, 7, 40, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "mm", 144, 9, 15, 10, SS_LEFT},
    {"button", IDOK, "OK", 55, 28, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 109, 28, 50, 14, WS_TABSTOP},
};
const DialogResource kFontSizeDialog{
    "Font Size",   0, 0, 166, 49, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 8,
    kFontSizeItems};
} // namespace

FontSizeDialog::FontSizeDialog(TWindow *parent, int &size, TModule *module)
    : TDialog(parent, kFontSizeDialog, module), mSize(size), mAdjuster(Adjuster::StaticLifetime),
      mEdit(new ADJEdit(this, FontSizeId::Size))
{
    mAdjuster.SetRange(kMinimum, kMaximum, kStep);
    mAdjuster.SetDouble(static_cast<double>(size), true);
}

FontSizeDialog::~FontSizeDialog()
{
    // The edit is a child window that outlives this member.
    mEdit->SetAdjuster(static_cast<Adjuster *>(nullptr));
}

void FontSizeDialog::SetupWindow()
{
    TDialog::SetupWindow();
    mEdit->SetAdjuster(&mAdjuster);
}

void FontSizeDialog::CmOk()
{
    // Commit comes first because the size is read from the adjuster further down, not from the
    // edit's text.
    mEdit->Commit();
    TDialog::CmOk();
    // The caller's size changes only once the base class has really ended the dialog with IDOK.
    if (IsModalEnded() && GetModalResult() == IDOK)
        mSize = static_cast<int>(mAdjuster.Value());
}

int ShowFontSizeDialog(TWindow *parent, int &size, TModule *module)
{
    FontSizeDialog dialog(parent, size, module);
    return dialog.Execute();
}
