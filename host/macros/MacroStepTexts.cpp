/*
 * Builds the line the macro view shows for a wait, message-box or play-sound step. The id picks
 * the kind of step, and the record's type word must agree with it before a data field is read, so
 * a mismatched pair gives an empty text instead of misread fields.
 */
#include "host/macros/MacroStepTexts.h"

#include "host/macros/MacroSystemUI.h"
#include "zaf/client/BinStruct.h"

namespace {
// A time text without the blank that ends it.
ORX::String timeText(double seconds, int kind, const MacroTimeFormat &format)
{
    std::u16string text = FormatMacroTime(seconds, kind, format).u16();
    // FormatMacroTime puts a blank after the seconds, and only the twelve-hour form has an AM or
    // PM mark behind it. Without this, a duration would end in the blank.
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    return ORX::String(text);
}

ORX::String waitText(const BinStruct &step, const MacroTimeFormat &format)
{
    const double seconds = step.GetDouble(0);
    switch (step.GetUInt32(2))
    {
    case MacroWaitData::WaitFor:
        return "Wait For " + timeText(seconds, MacroTimeKind::Duration, format);
    case MacroWaitData::WaitUntil:
        return "Wait Until " + timeText(seconds, MacroTimeKind::TimeOfDay, format);
    case MacroWaitData::WaitUntilNext:
        // Only an interval equal to the stored seconds is shown by name; other values are written
        // as a duration.
        for (const MacroWaitInterval &interval : kMacroWaitIntervals)
            if (seconds == interval.seconds)
                return "Wait Until The Next " + ORX::String(interval.name);
        return "Wait Until The Next " + timeText(seconds, MacroTimeKind::Duration, format);
    default:
        return ORX::String("Wait");
    }
}

ORX::String stringField(const BinStruct &step, unsigned index)
{
    // A missing string counts as empty, so the label then stands alone.
    const ORX::String *text = step.GetString(index);
    return text ? *text : ORX::String();
}
} // namespace

ORX::String MacroStepText(ZAFId id, const void *record, const MacroTimeFormat &format)
{
    if (!record)
        return ORX::String();
    const BinStruct step = BinStruct::CopyOf(record);
    switch (id)
    {
    case MacroStepId::Wait:
        return step.TypeWord() == MacroStepRecord::Wait ? waitText(step, format) : ORX::String();
    case MacroStepId::MessageBox:
        return step.TypeWord() == MacroStepRecord::MessageBox ? "Message: " + stringField(step, 0)
                                                              : ORX::String();
    case MacroStepId::PlaySound:
        return step.TypeWord() == MacroStepRecord::PlaySound ? "Play Sound: " + stringField(step, 0)
                                                             : ORX::String();
    default:
        return ORX::String();
    }
}
