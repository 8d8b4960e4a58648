#pragma once
// The descriptive record every cue carries: its number in hundredths (150 is cue 1.5), a name, a prompt for
// the operator and free notes. Slots in the order below after IUnknown's; values come back directly.

#include "kscore/lib/adjust/Adjuster.h"
#include "platform/OrxString.h"

struct ICueInformation : IUnknown
{
    static constexpr IID iid = MakeGuid("{1177CB36-05BC-4AA3-8606-84A81E2784BC}");
    // "Q" and the number in the stream's default format: Q1, Q1.5, Q12.25, Q12345.7.
    virtual void GetNumberText(ORX::String *out) = 0;
    virtual void SetNumber(LONG hundredths) = 0;
    virtual LONG GetNumber() = 0;
    // The setters store the text directly: no undo action, no notification.
    virtual void SetPrompt(const ORX::String &text) = 0;
    virtual void GetPrompt(ORX::String *out) = 0;
    virtual void SetNotes(const ORX::String &text) = 0;
    virtual void GetNotes(ORX::String *out) = 0;
    virtual void SetName(const ORX::String &text) = 0;
    virtual void GetName(ORX::String *out) = 0;
    // The adjusters themselves, no reference added.
    virtual Adjuster *GetPromptAdjuster() = 0;
    virtual Adjuster *GetNotesAdjuster() = 0;
    virtual Adjuster *GetNameAdjuster() = 0;
};
