/*
 * A small modal dialog that holds its own copy of the selected rows and hands them to the show
 * each time its tool button is pressed.
 */
#include "kscore/windows/CueToolsDialog.h"

#include "kscore/document/IKestraneDocument.h"
#include "platform/owl/TButton.h"

#include <utility>

namespace {
const DialogItem kCueToolsItems[] = {
    {"button", CueToolsDialogId::MinimiseMoves, "Minimise Moves", 14, 14, 64, 14, WS_TABSTOP},
    {"static", -1,
     "Minimise Moves runs through the selected cues and removes and unecessary moves.  These are moves which "
     "do not acheive anything.  Kestrane acheives this by working backwards through the cue list and using "
     "the position where lights are on.",
     85, 14, 209, 47, SS_LEFT},
    {"button", IDOK, "OK", 252, 124, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
};
const DialogResource kCueToolsDialog{
    "Cue Tools", 0, 0, 309, 145, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kCueToolsItems};
} // namespace

DEFINE_RESPONSE_TABLE1(CueToolsDialog, TDialog)
EV_BN_CLICKED(CueToolsDialogId::MinimiseMoves, CmMinimiseMoves), END_RESPONSE_TABLE;

CueToolsDialog::CueToolsDialog(TWindow *parent, IKestraneDocument *show, std::vector<LONG> rows,
                               TModule *module)
    : TDialog(parent, kCueToolsDialog, module), mShow(show), mRows(std::move(rows))
{
    // No pointer is kept: the dialog, as parent, owns the button object.
    new TButton(this, CueToolsDialogId::MinimiseMoves);
}

void CueToolsDialog::CmMinimiseMoves()
{
    // The rows are those given at construction and are not read again, so a second press works on
    // the same positions. Without a show the button does nothing.
    if (mShow)
        mShow->MinimiseMoves(mRows);
}

void RunCueToolsDialog(TWindow *parent, IKestraneDocument *show, const std::vector<LONG> &rows,
                       TModule *module)
{
    // Execute returns only when the dialog is closed, so the show, held as a plain pointer, must
    // live until then.
    CueToolsDialog dialog(parent, show, rows, module);
    dialog.Execute();
}
