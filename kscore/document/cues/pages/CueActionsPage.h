#pragma once
// The "Actions" page of every cue's property sheet: the start and end actions of the cue, each edited as a
// copy in a window site over its place on the page, and handed to the sheet as one "Modify cue actions"
// step when the page is applied. The sites hold an empty window until the macro editor can live in them.

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/pages/CuePageActions.h"
#include "kscore/lib/windows/KSPropertySheet.h"

namespace CueActionsPageId {
enum : int
{
    StartActions = 1185,
    EndActions = 1186,
};
} // namespace CueActionsPageId

class CueActionsPage final : public KSPropertyPageBase
{
public:
    // The show is the one whose macro view will edit the copies.
    CueActionsPage(KSPropertySheet *sheet, ICue *cue, IKestraneDocument *show, TModule *module = nullptr);
    ~CueActionsPage() override;

    IAction *MakeChangeAction() override;

    // The copies the page edits: of the cue's actions, or new empty macros where it has none.
    const CueMacros &Edited() const { return mEdited; }
    // The window over the placeholder of the start (0) or end (1) actions; null before the page is set up.
    TWindow *Site(int which) const { return mSites[which]; }

protected:
    void SetupWindow() override;

private:
    COMPtr<ICue> mCue;
    CueMacros mPresent;
    CueMacros mEdited;
    TWindow *mSites[2] = {nullptr, nullptr};
};
