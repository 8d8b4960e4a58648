/*
 * Edits one attribute value in its own scale, by number, text, position or step. Numbers, text and
 * steps pass through a 64-bit integer that is clamped to 0..Maximum as the shown value, then
 * normalised to 32 bits and complemented when inverted. The setters store the result at once
 * through storeShown, while the Make...Action methods store nothing and put the old and new
 * normalised values into an AttributeAction. SetRaw skips both clamping and inversion.
 */
#include "kscore/model/KSAttributeAdjuster.h"

#include "kscore/model/AttributeAction.h"
#include "kscore/model/AttributeTypes.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
// Towards zero, saturating far beyond any width's range (NaN gives 0); callers clamp to the width.
long long Truncated(double value)
{
    if (std::isnan(value))
        return 0;
    // Converting a double outside the target's range is undefined, so the clamp comes first. The
    // bound lies above 4294967295, which leaves the real limit to the later clamp; -3.7 becomes
    // -3.
    return static_cast<long long>(std::clamp(value, -1e12, 1e12));
}

// The decimal integer at the start of the text (leading white space and a sign allowed), 0 when there
// is none. Read wider than 32 signed bits so that every 32-bit attribute value reads back as written.
long long LeadingInteger(const std::string &text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // The cap of 2^40 is applied at each digit, so a long run of digits cannot overflow, yet it
    // stays above the 32-bit maximum. Reading stops at the first other character: "12.9" gives 12.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL << 40);
    return negative ? -value : value;
}
} // namespace

KSAttributeAdjuster::KSAttributeAdjuster(LONG lifetime, DWORD adjusterId, DWORD messageId,
                                         const AttributeValueRef &value, const ORX::String &name)
    : Adjuster(lifetime, AdjusterKindInteger, adjusterId, messageId), mValue(value)
{
    SetName(name);
}

void KSAttributeAdjuster::SetInverted(bool inverted)
{
    mInverted = inverted;
    NotifyChanged(false);
}

DWORD KSAttributeAdjuster::Maximum() const
{
    if (mValue.IsEmpty())
        return 0;
    switch (mValue.Width())
    {
    case kImpl32:
        return 0xFFFFFFFF;
    case kImpl16:
        return 0xFFFF;
    case kImpl8:
        return 0xFF;
    default:
        return 0;
    }
}

DWORD KSAttributeAdjuster::Shown() const
{
    // With 8 bits and inversion, a stored 200 shows as 255 - 200 = 55.
    return mInverted ? Maximum() - Raw() : Raw();
}

DWORD KSAttributeAdjuster::clamped(long long shown) const
{
    // Compared in 64 bits before narrowing, so -1 becomes 0 and not 4294967295, and 300 becomes
    // 255 for an 8-bit value.
    return static_cast<DWORD>(std::clamp<long long>(shown, 0, Maximum()));
}

DWORD KSAttributeAdjuster::fromDouble(double shown) const
{
    return clamped(Truncated(shown));
}

DWORD KSAttributeAdjuster::fromText(const ORX::String &text) const
{
    return clamped(LeadingInteger(text.narrow()));
}

DWORD KSAttributeAdjuster::packed(DWORD shown) const
{
    // Without a value there is no width to normalise by, so the answer is 0 even when inverted.
    if (Maximum() == 0)
        return 0;
    const DWORD normalised = WidenValue(mValue.Width(), shown);
    // On the 32-bit scale the complement is 4294967295 minus the value, the same mirroring that
    // Shown does in the width's own range.
    return mInverted ? ~normalised : normalised;
}

void KSAttributeAdjuster::storeShown(DWORD shown, bool final)
{
    // Stored before the report, so that an observer reading the adjuster back finds the new value.
    mValue.SetNormalised(packed(shown));
    MarkValid();
    NotifyChanged(final);
}

void KSAttributeAdjuster::SetRaw(DWORD raw, bool final)
{
    mValue.SetRaw(raw);
    MarkValid();
    NotifyChanged(final);
}

void KSAttributeAdjuster::SetDouble(double value, bool final)
{
    storeShown(fromDouble(value), final);
}

void KSAttributeAdjuster::SetText(const ORX::String &text, bool final)
{
    storeShown(fromText(text), final);
}

HRESULT KSAttributeAdjuster::SetPosition(double position, bool final)
{
    // Rounded once to the nearest step, so that 0 reaches 0, 0.5 the middle step and 1 the maximum.
    const double percent = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0) * 100.0;
    // With 8 bits, 0.25 gives 63.75 + 0.5 = 64.25, which is cut to 64.
    storeShown(fromDouble(percent / 100.0 * Maximum() + 0.5), final);
    return S_OK;
}

void KSAttributeAdjuster::Increment(LONG count, bool final)
{
    // Widened before adding, because a 32-bit sum could wrap near the top of the range. With 8
    // bits 250 + 10 stops at 255, and a negative count moves the value down.
    storeShown(clamped(static_cast<long long>(Shown()) + count), final);
}

void KSAttributeAdjuster::Decrement(LONG count, bool final)
{
    storeShown(clamped(static_cast<long long>(Shown()) - count), final);
}

double KSAttributeAdjuster::Position()
{
    const DWORD maximum = Maximum();
    // An empty reference would otherwise divide by zero below.
    if (maximum == 0)
        return 0.0;
    const double fraction = static_cast<double>(Raw()) / maximum;
    return mInverted ? 1.0 - fraction : fraction;
}

ORX::String KSAttributeAdjuster::Text() const
{
    return ORX::String(std::to_string(Shown()));
}

IAction *KSAttributeAdjuster::makeAction(DWORD shown)
{
    const DWORD present = mValue.GetNormalised();
    const DWORD next = packed(shown);
    return next == present ? nullptr : new AttributeAction(mValue, present, next);
}

IAction *KSAttributeAdjuster::MakeSetTextAction(const ORX::String &text, DWORD)
{
    return makeAction(fromText(text));
}

IAction *KSAttributeAdjuster::MakeSetDoubleAction(double value, DWORD)
{
    return makeAction(fromDouble(value));
}

IAction *KSAttributeAdjuster::MakeSetPositionAction(double position, DWORD)
{
    // The whole percentage in the reference's own percent rule, worked on a scratch value of the width.
    BYTE scratch[4] = {};
    // Four bytes hold the widest value. The scratch lets SetPercent work in the value's own width
    // without touching the scene data.
    AttributeValueRef copy(mValue.IsEmpty() ? 0 : mValue.Width(), scratch);
    // A position of 0.499 gives 49.9 and is cut to 49 percent, whereas SetPosition keeps the
    // fraction.
    const long long percent = std::clamp<long long>(Truncated(position * 100.0), 0, 100);
    return makeAction(copy.SetPercent(static_cast<LONG>(percent)));
}

IAction *KSAttributeAdjuster::MakeIncrementAction(DWORD)
{
    return makeAction(clamped(static_cast<long long>(Shown()) + 1));
}

IAction *KSAttributeAdjuster::MakeDecrementAction(DWORD)
{
    return makeAction(clamped(static_cast<long long>(Shown()) - 1));
}
