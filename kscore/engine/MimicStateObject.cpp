/*
 * Takes the snapshot during construction and recovers the concrete object from its interface by
 * dynamic_cast.
 */
#include "kscore/engine/MimicStateObject.h"

MimicStateObject::MimicStateObject(Mimic &mimic, std::uint64_t mimicSerial)
    : mSerial(mimicSerial), mSnapshot(mimic, true)
{
    SetDiagnosticName("MimicStateObject");
}

MimicStateObject *MimicStateObject::From(IMimicState *state)
{
    return dynamic_cast<MimicStateObject *>(state);
}
