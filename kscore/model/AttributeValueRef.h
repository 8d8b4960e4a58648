#pragma once
// A typed pointer to one packed value inside a scene-data block, for reading and writing it as a
// percentage or a raw DMX-scale number. Empty (null address) or of a code that is no width, it reads 0
// and writes nothing.

#include "kscore/model/ChannelLayout.h"
#include "platform/OrxString.h"
#include "platform/Types.h"

class AttributeValueRef
{
public:
    AttributeValueRef() = default;
    AttributeValueRef(DWORD width, BYTE *value) : mWidth(width), mValue(value) {}
    // The descriptor's value inside the value area.
    AttributeValueRef(const AttributeDescriptor &descriptor, BYTE *values)
        : mWidth(descriptor.mImpl), mValue(values + descriptor.mByteOffset)
    {
    }

    bool IsEmpty() const { return mValue == nullptr; }
    DWORD Width() const { return mWidth; }
    BYTE *Address() const { return mValue; }

    DWORD GetNormalised() const;
    void SetNormalised(DWORD normalised);
    // The other's value in this one's width.
    void Assign(const AttributeValueRef &other);
    // 0..100 for stored values, rounded to the nearest percent.
    LONG GetPercent() const;
    // Clamped to 0..100 % at every width; answers the stored value.
    DWORD SetPercent(LONG percent);
    // Adds and clamps to the width's range (8 and 16 bits); a 32-bit value is left and 0 answered.
    DWORD AddRaw(LONG delta);
    // Stores the value, at most the width's maximum.
    DWORD SetRaw(DWORD value);
    // The text as a decimal integer (atoi rules), stored raw or as a percentage.
    void SetFromText(const ORX::String &text, bool raw);

    DWORD Stored() const;
    // The stored number on the value's own scale (0..255, 0..65535 or the whole 32 bits), unscaled; 0 for
    // an empty reference or a code that is no width.
    DWORD GetRaw() const;
    // How levels are shown: an 8-bit value as its percentage text with "FL" at full (254 and 255), a wider
    // one as its whole percentage (a full one "100"); empty for an empty reference.
    ORX::String LevelText() const;
    // GetRaw in decimal, unsigned at every width.
    ORX::String RawText() const;

private:
    bool usable() const;
    void store(DWORD stored);

    DWORD mWidth = 0;
    DWORD mReserved = 0;
    BYTE *mValue = nullptr;
};
