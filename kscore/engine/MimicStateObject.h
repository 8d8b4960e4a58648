#pragma once
// The mimic's saved state: a snapshot with the serial of the mimic it was taken from, so that only that
// mimic restores it.

#include "kscore/engine/IMimicState.h"
#include "kscore/engine/MimicActions.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"

#include <cstdint>

class MimicStateObject final : public ComObject<IMimicState, Mixin<ZAFObjectDiags>>
{
public:
    MimicStateObject(Mimic &mimic, std::uint64_t mimicSerial);

    // The object behind the interface when it is one of these; null otherwise.
    static MimicStateObject *From(IMimicState *state);

    std::uint64_t MimicSerial() const { return mSerial; }
    const MimicSnapshot &Snapshot() const { return mSnapshot; }

private:
    ~MimicStateObject() override = default;

    std::uint64_t mSerial;
    MimicSnapshot mSnapshot;
};
