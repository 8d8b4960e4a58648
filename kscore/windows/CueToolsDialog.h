#pragma once
// "Cue Tools": the tools that work over the cues selected in the cue list. "Minimise Moves" runs the
// show's operation on those rows and leaves the dialog open, so it can be run again; OK closes it.

#include "platform/Types.h"
#include "platform/owl/TDialog.h"

#include <vector>

struct IKestraneDocument;

namespace CueToolsDialogId {
inline constexpr int MinimiseMoves = 102;
} // namespace CueToolsDialogId

class CueToolsDialog : public TDialog
{
public:
    CueToolsDialog(TWindow *parent, IKestraneDocument *show, std::vector<LONG> rows,
                   TModule *module = nullptr);

    void CmMinimiseMoves();

    DECLARE_RESPONSE_TABLE(CueToolsDialog);

private:
    IKestraneDocument *mShow;
    std::vector<LONG> mRows;
};

void RunCueToolsDialog(TWindow *parent, IKestraneDocument *show, const std::vector<LONG> &rows,
                       TModule *module = nullptr);
