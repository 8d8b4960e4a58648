#pragma once
// A configured interface as the dialogs and the show document hold it: a type id, up to three parameters
// (the list ends at the first empty one) and a slot number chosen by its maker.

#include "kscore/devices/DMXDriverPool.h"

#include <array>
#include <cstdint>

namespace ADJ {
class StringAdjuster;
}

struct DMXInterfaceEntry;

class DMXInterfaceSpec
{
public:
    // Type 0, no parameters, index 0: the spec string is type 0's key alone.
    DMXInterfaceSpec() = default;
    // Parses a spec string: its first field names the type, the next three, without spaces, are the
    // parameters.
    DMXInterfaceSpec(const ORX::String &spec, std::uint32_t index);
    // The spec string held by a text adjuster.
    DMXInterfaceSpec(const ADJ::StringAdjuster &spec, std::uint32_t index);
    // The record of a live output: its driver's spec string parsed back, with the index given.
    DMXInterfaceSpec(const DMXInterfaceEntry &entry, std::uint32_t index);
    DMXInterfaceSpec(std::uint32_t typeId, const ORX::String &first, const ORX::String &second,
                     const ORX::String &third, std::uint32_t index);

    // The type key, then ", " and each parameter up to the first empty one: "ART-NET-OUTPUT, 0, 1, 5".
    ORX::String FormatSpecString() const;
    // The same with the type's display name: "ART-NET Output, 0, 1, 5".
    ORX::String GetDisplayText() const;
    // The pool's driver for FormatSpecString, with the count raised; empty when it cannot be made.
    DMXDriverRef AcquireDriver(DMXDriverPool &pool = DMXDriverPool::Global()) const;

    // The registered class of the type id; null when none has it.
    const DMXDriverClass *
    GetDriverClass(const DMXDriverRegistry &registry = DMXDriverRegistry::Global()) const;
    // The same interface: equal spec strings, whatever the indexes.
    bool SameSpec(const DMXInterfaceSpec &other) const;

    std::uint32_t TypeId() const { return mTypeId; }
    const ORX::String &Parameter(std::size_t n) const { return mParameters.at(n); }
    std::uint32_t GetIndex() const { return mIndex; }
    std::uint32_t &IndexRef() { return mIndex; }

private:
    ORX::String joined(const ORX::String &head) const;

    std::uint32_t mTypeId = 0;
    std::array<ORX::String, 3> mParameters;
    std::uint32_t mIndex = 0;
};
