/*
 * Stores one text and announces its changes. SetText stores and marks valid before it notifies, so
 * an observer that reads Text during the notification gets the new text. MakeSetTextAction changes
 * nothing itself: it packs the old and the new text into an action, which applies them through
 * ApplyActionValue.
 */
#include "kscore/lib/adjust/StringAdjuster.h"

#include "kscore/lib/adjust/AdjusterAction.h"

namespace ADJ {

namespace {
using TextAction = AdjusterAction<StringAdjuster, ORX::String>;
}

StringAdjuster::StringAdjuster(LONG lifetime, DWORD adjusterId, DWORD messageId)
    : Adjuster(lifetime, AdjusterKindText, adjusterId, messageId)
{
}

StringAdjuster::StringAdjuster(DWORD adjusterId) : StringAdjuster(StaticLifetime, adjusterId, adjusterId) {}

StringAdjuster::StringAdjuster(LONG lifetime) : StringAdjuster(lifetime, 0, 0) {}

void StringAdjuster::SetText(const ORX::String &text, bool final)
{
    mValue = text;
    MarkValid();
    NotifyChanged(final);
}

void StringAdjuster::AssignSilently(const ORX::String &text)
{
    mValue = text;
    MarkValid();
}

ORX::String StringAdjuster::Text() const
{
    return IsValid() ? mValue : ORX::String();
}

IAction *StringAdjuster::MakeSetTextAction(const ORX::String &text, DWORD)
{
    return text == mValue ? nullptr : new TextAction(this, mValue, text);
}

} // namespace ADJ
