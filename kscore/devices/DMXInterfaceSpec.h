#pragma once
// A configured interface as the dialogs and the show document hold it: a type id, up to three parameters
// (the list ends at the first empty one) and a slot number chosen by its maker.

#include "kscore/devices/DMXDriverPool.h"

#include <array>
#include <cstdint>

namespace ADJ {
class StringAdjuster;
}

class DMXInterfaceSpec
{
public:
    // Parses a spec string: its first field names the type, the next three, without spaces, are the
    // parameters.
    DMXInterfaceSpec(const ORX::String &spec, std::uint32_t index);
    // The spec string held by a text adjuster.
    DMXInterfaceSpec(const ADJ::StringAdjuster &spec, std::uint32_t index);
    DMXInterfaceSpec(std::uint32_t typeId, const ORX::String &first, const ORX::String &second,
                     const ORX::String &third, std::uint32_t index);

    // The type key, then ", " and each parameter up to the first empty one: "ART-NET-OUTPUT, 0, 1, 5".
    ORX::String FormatSpecString() const;
    // The same with the type's display name: "ART-NET Output, 0, 1, 5".
    ORX::String GetDisplayText() const;
    // The pool's driver for FormatSpecString, with the count raised; empty when it cannot be made.
    DMXDriverRef AcquireDriver(DMXDriverPool &pool = DMXDriverPool::Global()) const;

    std::uint32_t TypeId() const { return mTypeId; }
    const ORX::String &Parameter(std::size_t n) const { return mParameters.at(n); }
    std::uint32_t Index() const { return mIndex; }

private:
    ORX::String joined(const ORX::String &head) const;

    std::uint32_t mTypeId = 0;
    std::array<ORX::String, 3> mParameters;
    std::uint32_t mIndex = 0;
};
