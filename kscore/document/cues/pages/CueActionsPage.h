#pragma once
// The "Actions" page of every cue's property sheet: the start and end actions of the cue, each edited as a
// copy in a macro view (the host's view class "Macro View") in a window site over its place on the page, and
// handed to the sheet as one "Modify cue actions" step when the page is applied. Without that view class
// (a program without the host's macro views) the sites stay empty.

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/pages/CuePageActions.h"
#include "kscore/lib/windows/KSPropertySheet.h"
#include "zaf/client/windows/ClientSite.h"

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
    // The site over the placeholder of the start (0) or end (1) actions; null before the page is set up.
    WindowSite *Site(int which) const { return mSites[which]; }

protected:
    void SetupWindow() override;

private:
    // A macro view of the show in the site, showing the macro.

    COMPtr<ICue> mCue;
    COMPtr<IKestraneDocument> mShow;
    CueMacros mPresent;
    CueMacros mEdited;
    WindowSite *mSites[2] = {nullptr, nullptr};
};
