#pragma once
// The size of a colour filter frame: two dimensions packed in one word, the first in the high 16
// bits and the second in the low 16 bits; 0 means no gel size.

#include "platform/OrxString.h"
#include "platform/Types.h"

#include <optional>

struct GelSize
{
    explicit GelSize(DWORD packed = 0) : value(packed) {}
    // Two decimal numbers around '_' ("10_20"); 0 for a text without '_' ("NA"). Nothing when either
    // number lies outside 0..65535: a dimension is never cut to fit.
    static std::optional<GelSize> FromText(const ORX::String &text);

    // The larger dimension, '_', the smaller; "NA" for no gel size.
    ORX::String Text() const;

    DWORD value;
};
