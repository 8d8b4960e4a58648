#pragma once
// A named set of stored pan and tilt values for moving lights: one pair per channel, kept by ChannelId so
// that the location survives renumbering. The engine records a channel's pan and tilt into it; the mimic
// moves the selected movers to it. A named object of the show (type 12, "Locations").
//
// Record (u32 little-endian): version 1, the name, the entry count, then per entry in ascending ChannelId:
// the ChannelId, the entry version 1, pan, tilt (normalised). The record is read whole before the
// location changes: a newer record or entry version throws NeedAppUpdate, and more entries than a map has
// channels, a ChannelId outside the map or a record cut short fail the read; either way the location
// stays as it was. A later entry of the same ChannelId replaces an earlier one.

#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/naming/AdjusterNamedObject.h"
#include "kscore/model/ILocation.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IKSObject.h"
#include "zaf/interfaces/IPersistObject.h"

#include <map>

class Location final : public ComObject<AdjusterNamedObject, IPersistObject, ILocation, IKSObject,
                                        AdjusterSite, Mixin<ZAFObjectDiags>>
{
public:
    static constexpr DWORD kVersion = 1;
    static constexpr DWORD kEntryVersion = 1;
    static constexpr LONG kObjectType = 12;
    static constexpr WORD kClassIndex = 28;
    static constexpr DWORD kNameId = 0x8011802C;

    // Normalised 32-bit values.
    struct PanTilt
    {
        DWORD pan = 0;
        DWORD tilt = 0;
        bool operator==(const PanTilt &) const = default;
    };

    // Named "Un-named", no positions.
    Location();
    explicit Location(const ORX::String &name);
    // "Un-named", then Read (see ReadResult).
    explicit Location(IBinInStream *stream);

    HRESULT ReadResult() const { return mReadResult; }

    // Replaces an earlier pair of the channel; answers the stored pair.
    const PanTilt &SetPosition(DWORD channelId, PanTilt panTilt);
    // Null when the channel has none.
    const PanTilt *FindPosition(DWORD channelId) const;
    const std::map<DWORD, PanTilt> &Positions() const { return mPositions; }

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    // (the core's id category << 16) | 28.
    HRESULT GetClassId(ClassId *id) override;

    // IKSObject
    LONG GetObjectType() override { return kObjectType; }

private:
    ~Location() override = default;

    std::map<DWORD, PanTilt> mPositions;
    HRESULT mReadResult = S_OK;
};

// (the core's id category << 16) | 28.
ClassId LocationClassId();
