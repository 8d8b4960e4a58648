/*
 * Keeps properties as texts by key and converts them only when they are read. The typed getters go
 * through Find, which separates a missing key from a present one, and the numeric ones use the
 * locale-independent scanners. A default stands in only for a missing key: a present text without
 * a number reads as 0.
 */
#include "kscore/lib/util/PropertyRecord.h"

#include "kscore/lib/util/NumberScan.h"

namespace {
bool IsTrueText(const ORX::String &value)
{
    // Any other text, "1" and "yes" included, counts as false.
    return value.EqualsNoCase("true");
}
} // namespace

void PropertyRecord::Set(const ORX::String &key, const ORX::String &value)
{
    // A key that is already there gets the new value.
    mValues[key] = value;
}

const ORX::String *PropertyRecord::Find(const ORX::String &key) const
{
    const auto it = mValues.find(key);
    // Points at the stored value itself, so it must not outlive the record.
    return it == mValues.end() ? nullptr : &it->second;
}

bool PropertyRecord::GetString(const ORX::String &key, ORX::String &out) const
{
    const ORX::String *value = Find(key);
    if (!value)
        return false;
    out = *value;
    return true;
}

bool PropertyRecord::GetBool(const ORX::String &key, bool *out) const
{
    const ORX::String *value = Find(key);
    if (!value)
        return false;
    *out = IsTrueText(*value);
    return true;
}

bool PropertyRecord::GetBool(const ORX::String &key, bool defaultValue) const
{
    const ORX::String *value = Find(key);
    return value ? IsTrueText(*value) : defaultValue;
}

int PropertyRecord::GetInt(const ORX::String &key, int defaultValue) const
{
    const ORX::String *value = Find(key);
    // Only the leading number counts: "12abc" gives 12.
    return value ? LeadingInt(value->narrow()) : defaultValue;
}

bool PropertyRecord::GetIntInRange(const ORX::String &key, long long defaultValue, long long min,
                                   long long max, long long *out) const
{
    const ORX::String *value = Find(key);
    const long long read = value ? LeadingInt64(value->narrow()) : defaultValue;
    // The default is checked as well, so a missing key fails when its default lies outside the
    // range. Numbers too long for 64 bits arrive saturated at 2^62 and so fail any smaller maximum
    // instead of wrapping into it.
    if (read < min || read > max)
        return false;
    *out = read;
    return true;
}

double PropertyRecord::GetDouble(const ORX::String &key, double defaultValue) const
{
    const ORX::String *value = Find(key);
    return value ? LeadingDouble(value->narrow()) : defaultValue;
}

int PropertyRecord::GetRequiredInt(const ORX::String &key) const
{
    // A missing key is not reported: it reads as 0, just like a stored "0".
    return GetInt(key, 0);
}

double PropertyRecord::GetRequiredDouble(const ORX::String &key) const
{
    return GetDouble(key, 0.0);
}
