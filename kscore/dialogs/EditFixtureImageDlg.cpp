#include "kscore/dialogs/EditFixtureImageDlg.h"

#include "kscore/dialogs/SymbolPreview.h"
#include "zaf/client/FrameworkServices.h"

#include <algorithm>

namespace {
const DialogItem kSymbolEditorItems[] = {
    {"button", IDOK, "OK", 200, 180, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 256, 180, 50, 14, WS_TABSTOP},
};
const DialogResource kSymbolEditorDialog{
    "Edit Symbol", 0, 0, 320, 200, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 8, kSymbolEditorItems};
// The width in metres that fills the editor when it opens.
constexpr double kSymbolStartWidthMetres = 0.5;
} // namespace

DEFINE_RESPONSE_TABLE1(EditFixtureImageDlg, TDialog)
EV_WM_SIZE, END_RESPONSE_TABLE;

EditFixtureImageDlg::EditFixtureImageDlg(TWindow *parent, CDrawing *drawing, TModule *module)
    : TDialog(parent, kSymbolEditorDialog, module), mDrawing(drawing), mHistory(CreateUndoHistory()),
      mControl(new SymbolPreview(this, 0, mHistory.get())), mOk(new TButton(this, IDOK)),
      mCancel(new TButton(this, IDCANCEL))
{
    mControl->ShowDrawing(drawing);
}

void EditFixtureImageDlg::SetupWindow()
{
    TDialog::SetupWindow();
    layOut();
    mControl->ZoomToWidth(kSymbolStartWidthMetres);
}

void EditFixtureImageDlg::layOut()
{
    const TRect client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    const TRect button = mOk->GetWindowRect();
    const int bw = button.Width();
    const int bh = button.Height();
    mControl->MoveWindow(10, 10, std::max(w - 20, 0), std::max(h - bh - 30, 0), true);
    mOk->MoveWindow(w - (2 * bw + 20), h - bh - 10, bw, bh, true);
    mCancel->MoveWindow(w - (2 * bw + 20) + bw + 10, h - bh - 10, bw, bh, true);
}

void EditFixtureImageDlg::EvSize(UINT, const TSize &)
{
    DefaultProcessing();
    layOut();
}

void EditFixtureImageDlg::CmOk()
{
    if (!mDrawing || !mDrawing->IsReferencePointSet())
    {
        MessageBox(kNeedsReference, "Kestrane", MB_OK);
        return;
    }
    mDrawing->MoveToReference();
    TDialog::CmOk();
}
