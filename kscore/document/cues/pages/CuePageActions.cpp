/*
 * Takes snapshots of a cue's editable state and writes them back as undoable steps. Of reads the
 * cue; DoIt writes the after snapshot and UndoIt the before one, so repeated undo and redo move
 * between the same two states. Texts and numbers are copied, but macros are held by reference, so
 * editing a held macro changes what its step writes.
 */
#include "kscore/document/cues/pages/CuePageActions.h"

#include "kscore/lib/adjust/TimeAdjuster.h"

#include <utility>

namespace {
COMPtr<IMacro> macroOf(IUnknown *object)
{
    return object ? QueryAs<IMacro>(object) : COMPtr<IMacro>();
}
} // namespace

CueProperties CueProperties::Of(ICue *cue)
{
    // Without a cue the caller gets the defaults: empty texts and a link time of 0.
    CueProperties properties;
    if (!cue)
        return properties;
    COMPtr<ICueInformation> information;
    // A cue that gives no information leaves the three texts empty; its sub page, follow rule and
    // link time are still read.
    if (SUCCEEDED(cue->GetCueInformation(information.put())) && information)
    {
        information->GetName(&properties.name);
        information->GetPrompt(&properties.prompt);
        information->GetNotes(&properties.notes);
    }
    cue->GetSubPage(&properties.subPage);
    cue->GetFollowAction(&properties.follow);
    properties.linkTime = cue->GetLinkTime();
    return properties;
}

void CueProperties::ApplyTo(ICue *cue) const
{
    if (!cue)
        return;
    COMPtr<ICueInformation> information;
    if (SUCCEEDED(cue->GetCueInformation(information.put())) && information)
    {
        information->SetName(name);
        information->SetPrompt(prompt);
        information->SetNotes(notes);
    }
    cue->SetSubPage(subPage);
    cue->SetFollowAction(follow);
    COMPtr<IAdjuster> adjuster;
    // The casts go from the interface to the implementing class with no check at run time, so the
    // adjuster a cue gives here must really be a TimeAdjuster.
    if (SUCCEEDED(cue->GetFollowTimeAdjuster(adjuster.put())) && adjuster)
        static_cast<TimeAdjuster *>(static_cast<Adjuster *>(adjuster.get()))->SetClampedTime(linkTime, true);
}

CuePropertiesAction::CuePropertiesAction(ICue *cue, CueProperties before, CueProperties after)
    : ActionBase(u"Modify cue properties"), mCue(cue), mBefore(std::move(before)), mAfter(std::move(after))
{
}

bool CuePropertiesAction::DoIt()
{
    mAfter.ApplyTo(mCue.get());
    return true;
}

void CuePropertiesAction::UndoIt()
{
    mBefore.ApplyTo(mCue.get());
}

CueMacros CueMacros::Of(ICue *cue)
{
    CueMacros macros;
    if (!cue)
        return macros;
    COMPtr<IUnknown> start, end;
    // When the call fails, both members stay null, the same result as for no cue.
    if (SUCCEEDED(cue->GetMacros(start.put(), end.put())))
    {
        macros.start = macroOf(start.get());
        macros.end = macroOf(end.get());
    }
    return macros;
}

CueActionsAction::CueActionsAction(ICue *cue, CueMacros before, CueMacros after)
    : ActionBase(u"Modify cue actions"), mCue(cue), mBefore(std::move(before)), mAfter(std::move(after))
{
}

bool CueActionsAction::DoIt()
{
    if (mCue)
        mCue->SetMacros(mAfter.start.get(), mAfter.end.get());
    return true;
}

void CueActionsAction::UndoIt()
{
    if (mCue)
        mCue->SetMacros(mBefore.start.get(), mBefore.end.get());
}
