#pragma once
// What a record command asks the Record dialog for and records from: what the live look becomes (a cue, a
// submaster entry, a cue pallete entry, a sub scene or a sequence step), where it goes, its name and, for
// cues, the number, times and fade type; and the submaster pages and sequences to be made first. The
// record command owns it; the dialog writes the operator's choices into it.

#include "kscore/document/ICueManager.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/lib/util/CueNumber.h"
#include "platform/OrxString.h"
#include "platform/com/COMPtr.h"

#include <vector>

// The entries of the dialog's Record As list, in its order.
enum RecordMode : LONG
{
    kRecordCue = 0,
    kRecordSubmaster = 1,
    kRecordPalleteEntry = 2,
    kRecordSubScene = 3,
    kRecordSequenceStep = 4,
    kRecordModeCount
};

struct RecordSettings
{
    // The number of the new cue; the rest starts as a new cue of 5 s fades.
    explicit RecordSettings(CueNumber cueNumber);

    // The number a new recording proposes: the next whole number after the last cue of the list (Q4 after
    // Q3.5), Q1 for an empty list or none.
    static CueNumber NextWholeNumber(ICueManager *cues);

    // The undo text of the record command for the mode ("Record Cue", ...); empty for a mode outside the
    // list.
    ORX::String GetActionName() const;
    ORX::String GetName() const { return name; }

    // A new scene cue of the show that the document serves, made by the show's scene-cue class, with the
    // fade type, the times (the colour, beam and focus times take the up time), the name and the number;
    // one reference for the caller. Null when the class is not registered or makes no scene cue.
    COMPtr<ISceneCue> CreateSceneCue(IUnknown *document) const;

    CueNumber number;
    // Milliseconds.
    LONG upTime = 5000;
    LONG downTime = 5000;
    // The dialog's hidden wait, copied here; the record commands do not use it.
    LONG waitTime = 0;
    // Submaster mode: the submaster, from 0. Sequence Step mode: the sequence's place among the sequences
    // listed (the show's, then the new ones).
    LONG index = 1;
    // Submaster mode: the page's place among the pages listed (the show's, then the new ones).
    LONG pageIndex = 1;
    LONG mode = kRecordCue;
    ORX::String name = "Untitled";
    // Names the operator asked to have made while the dialog was open, in the order asked.
    std::vector<ORX::String> newSequences;
    std::vector<ORX::String> newPages;
    // 0 fades by itself, 1 by hand.
    LONG fadeType = 0;
};
