/*
 * Makes a change to an adjuster site undoable by holding two of its states: doing restores the
 * later, undoing the earlier.
 */
#include "kscore/lib/adjust/AdjusterAction.h"

AdjusterSiteAction::AdjusterSiteAction(const ORX::String &name, IAdjusterSite *site,
                                       IAdjusterSiteState *before, IAdjusterSiteState *after)
    : ActionBase(name), mBefore(before), mAfter(after), mSite(site)
{
    SetDiagnosticName("AdjusterSiteAction");
}

AdjusterSiteAction::~AdjusterSiteAction() = default;

bool AdjusterSiteAction::DoIt()
{
    // A missing site or any answer but S_OK counts as failure.
    return mSite && mSite->RestoreState(mAfter.get()) == S_OK;
}

void AdjusterSiteAction::UndoIt()
{
    if (mSite)
        mSite->RestoreState(mBefore.get());
}
