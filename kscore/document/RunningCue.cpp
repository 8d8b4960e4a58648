/*
 * Keeps a started cue together with its progress provider, reads the cue's information once and
 * passes requests for progress text on to the provider.
 */
#include "kscore/document/RunningCue.h"

RunningCue::RunningCue(IProgressProvider *progress, ICue *cue) : mProgress(progress), mCue(cue)
{
    if (mCue)
        mCue->GetCueInformation(mInformation.put());
}

HRESULT RunningCue::GetProgress(ORX::String *out)
{
    // Without a provider the caller's string is left as it was, and the answer is still S_OK.
    if (mProgress)
        mProgress->GetProgressText(out);
    return S_OK;
}
