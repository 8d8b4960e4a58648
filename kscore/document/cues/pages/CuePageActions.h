#pragma once
// The changes the cue's "Cue" and "Actions" pages hand their sheet: the cue's properties and its start and
// end actions, each as one undoable step between what the cue held when the page opened and what it holds
// when the page is applied.

#include "kscore/document/cues/ICue.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"

// What the "Cue" page edits of a cue, copied by value.
struct CueProperties
{
    ORX::String name;
    ORX::String prompt;
    ORX::String notes;
    ORX::String subPage;
    LONG linkTime = 0;
    CueFollowAction follow;

    static CueProperties Of(ICue *cue);
    // Name, prompt and notes, then the sub page, the follow rule and the link time (clamped).
    void ApplyTo(ICue *cue) const;

    friend bool operator==(const CueProperties &, const CueProperties &) = default;
};

// "Modify cue properties".
class CuePropertiesAction final : public ActionBase
{
public:
    CuePropertiesAction(ICue *cue, CueProperties before, CueProperties after);

private:
    bool DoIt() override;
    void UndoIt() override;

    COMPtr<ICue> mCue;
    CueProperties mBefore;
    CueProperties mAfter;
};

// The start and end actions of a cue; either may be null.
struct CueMacros
{
    COMPtr<IMacro> start;
    COMPtr<IMacro> end;

    static CueMacros Of(ICue *cue);
};

// "Modify cue actions": an action left without messages clears it (the cue keeps no empty macro).
class CueActionsAction final : public ActionBase
{
public:
    CueActionsAction(ICue *cue, CueMacros before, CueMacros after);

private:
    bool DoIt() override;
    void UndoIt() override;

    COMPtr<ICue> mCue;
    CueMacros mBefore;
    CueMacros mAfter;
};
