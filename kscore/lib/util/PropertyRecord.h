#pragma once
// The key/value record of the fixture-type text form: one value text per key text, ordered by
// key, with typed getters. Numbers are read as atoi and atof read them, in the "C" locale.

#include "platform/OrxString.h"

#include <cstddef>
#include <map>

class PropertyRecord
{
public:
    // Stores the value under the key, replacing an earlier one.
    void Set(const ORX::String &key, const ORX::String &value);
    bool Has(const ORX::String &key) const { return mValues.count(key) != 0; }
    bool IsEmpty() const { return mValues.empty(); }
    std::size_t Count() const { return mValues.size(); }

    // False, leaving out unchanged, when the key is absent.
    bool GetString(const ORX::String &key, ORX::String &out) const;
    // False, leaving out unchanged, when the key is absent; else whether the value is "true" in
    // any letter case.
    bool GetBool(const ORX::String &key, bool *out) const;
    bool GetBool(const ORX::String &key, bool defaultValue = false) const;
    int GetInt(const ORX::String &key, int defaultValue) const;
    // The value as GetInt reads it, or the default for an absent key; false (out unchanged) when a
    // present value lies outside min..max, however far: a field never takes a number it cannot hold.
    bool GetIntInRange(const ORX::String &key, long long defaultValue, long long min, long long max,
                       long long *out) const;
    double GetDouble(const ORX::String &key, double defaultValue) const;
    // For keys that the record's writer always writes: an absent key reads as an empty value,
    // that is 0.
    int GetRequiredInt(const ORX::String &key) const;
    double GetRequiredDouble(const ORX::String &key) const;

private:
    const ORX::String *Find(const ORX::String &key) const;

    std::map<ORX::String, ORX::String> mValues;
};
