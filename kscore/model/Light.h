#pragma once
// A fixture compartment (IFixtureComp): one independently controlled cell of a fixture, the thing the
// patch works with. It carries its channel name, its dimmer (the output address it is patched to), the
// texts of the paperwork, the channel it is attached to and where that channel's values sit in scene
// data, a scale level, the moving-light calibration points and the orientation flags. Its own adjusters
// are on its site; the fixture's adjusters (and its position's) are reached through it too.
//
// Dimmer numbers are checked wherever they enter (SetDimmer, the typed text, the record): -1 or
// 0..4095, anything else refused and nothing changed.
//
// Record (numbers u32 little-endian unless said): version 4, channel name, dimmer (signed, -1 none),
// group name, gel type, index in fixture, gobo type, purpose, fixture notes, waylines 1 to 4, 16
// reserved bytes (written 0, ignored), the calibration record (version 1, then per point: version 1, pan,
// tilt, signed), from version 3 the invert tilt and invert pan bytes, from version 4 the third
// orientation byte. A record of a newer version throws NeedAppUpdate; a damaged one (a dimmer or index out
// of range, a record cut short) fails and changes nothing.

#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/adjust/IntAdjuster.h"
#include "kscore/lib/adjust/StringAdjuster.h"
#include "kscore/model/IKSModel.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IPersistObject.h"
#include "zaf/interfaces/IProperties.h"

#include <array>

// The data of CompartmentChangedMsgId: the compartment and the dimmer it now has.
struct CompartmentChange
{
    IFixtureComp *compartment;
    LONG dimmer;
};

// The show notification a compartment sends through its subject when its dimmer is set.
DWORD CompartmentChangedMsgId();

class Light final : public ComObject<IFixtureComp, IProperties, IPersistObject, AdjusterSite, ZAFSubject,
                                     Mixin<ZAFObjectDiags>>
{
public:
    // Adjuster ids; the message id of each is 0x82000000 | its low byte.
    enum : DWORD
    {
        kChannelNameId = 0x80118004,
        kGelTypeId = 0x80118005,
        kGroupNameId = 0x80118006,
        kWayline1Id = 0x80118007,
        kGoboTypeId = 0x8011800B,
        kPurposeId = 0x8011800C,
        kFixtureNotesId = 0x8011800D,
        kChannelNumberId = 0x8011800E,
        kScaleId = 0x8011800F,
    };
    // The property that stands for the fixture's rigging position (an interface value).
    static constexpr DWORD kPositionPropertyId = 0x8011802A;
    static constexpr DWORD kWaylineCount = 4;
    static constexpr DWORD kVersion = 4;
    static constexpr DWORD kCalibrationVersion = 1;
    static constexpr DWORD kCalibrationWords = 8;
    static constexpr DWORD kReservedBytes = 16;

    // No fixture, no name, not patched: the state a record is read into.
    Light();
    // The compartment with that index of the fixture (no reference held on it), not patched, named
    // "Light " and the next number of the process.
    Light(IFixture *fixture, LONG indexInFixture);
    // No fixture and no default name, then Load (see ReadResult); the fixture's reader sets the fixture.
    explicit Light(IBinInStream *stream);

    HRESULT ReadResult() const { return mReadResult; }
    void SetFixture(IFixture *fixture) { mFixture = fixture; }
    LONG IndexInFixture() const { return mIndexInFixture; }

    // The dimmer as the user types it (ReadTypedDimmer): an empty text or "Unpatched" unpatches;
    // E_INVALIDARG and nothing changed for a text that names no dimmer. DimmerText is empty while the
    // compartment is not patched.
    HRESULT SetDimmerText(const ORX::String &text);
    ORX::String DimmerText() const;

    ADJ::StringAdjuster &ChannelName() { return mChannelName; }
    ADJ::Int &ChannelNumber() { return mChannelNumber; }
    ADJ::Int &Scale() { return mScale; }
    void SetOrientationFlags(bool invertPan, bool invertTilt, bool third);

    // IFixtureComp
    HRESULT GetFixture(IFixture **out) override;
    HRESULT GetName(ORX::String *out) override;
    HRESULT GetFixtureClass(IFixtureClass **out) override;
    HRESULT GetDimmer(DWORD *dimmer) override;
    // 1 without a fixture or type; else the bytes of the type's attribute slots (slots 80 and 81 and the
    // Impl codes 0, 80 and 81 take none).
    HRESULT GetValueSize(DWORD *size) override;
    HRESULT SetName(const ORX::String &name) override;
    // E_INVALIDARG (nothing stored, nothing sent) unless the dimmer is -1 or 0..4095; else stores it and
    // sends CompartmentChangedMsgId with a CompartmentChange.
    HRESULT SetDimmer(DWORD dimmer) override;
    // E_FAIL for an index of 4 or more (also a negative one); the output is emptied first.
    HRESULT GetWayline(DWORD index, ORX::String *out) override;
    HRESULT SetWayline(DWORD index, const ORX::String &text) override;
    HRESULT GetGroupName(ORX::String *out) override;
    HRESULT SetGroupName(const ORX::String &name) override;
    HRESULT GetGelType(ORX::String *out) override;
    HRESULT SetGelType(const ORX::String &gel) override;
    // The type's name, ": " and the index in the fixture + 1; E_FAIL without a fixture or type.
    HRESULT GetDisplayName(ORX::String *out) override;
    // Runs the properties sheet that the dialogs install (SetCompartmentPropertiesSheet); E_NOTIMPL until
    // then.
    HRESULT ShowProperties(HWND parent) override;
    HRESULT CreateSceneLight(IKSScene *scene, DWORD byteOffset, ILightSceneFixture **out) override;
    HRESULT GetChannelNumber(DWORD *index) override;
    IChannel *GetChannel() override { return mChannel; }
    HRESULT SetChannel(DWORD index, IChannel *channel) override;
    void SetValueOffset(DWORD offset) override { mValueOffset = offset; }
    DWORD GetValueOffset() override { return mValueOffset; }
    // Null without a fixture or type.
    const FixtureAttributes *GetAttributeTable() override;
    void GetCalibration(const DWORD **calibration) override;
    void SetCalibration(const DWORD calibration[8]) override;
    void GetCoordinates(double coordinates[3]) override;
    BYTE GetScaleLevel() override;
    // Invert pan, invert tilt, the third flag.
    void GetOrientationFlags(BYTE flags[3]) override;

    // IProperties: the position property goes to the fixture; every other id to the adjuster that
    // GetAdjuster finds (S_FALSE when none). A value for the position that is neither null nor a position
    // is refused (E_INVALIDARG) and the fixture keeps its position.
    HRESULT SetProperty(DWORD id, const PropertyValue *value) override;
    HRESULT GetProperty(DWORD id, PropertyValue *value) override;
    // A compartment describes no properties of its own: null and S_OK.
    HRESULT GetPropertiesDescription(IPropertiesDescription **out) override;

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    // (the core's id category << 16) | 2.
    HRESULT GetClassId(ClassId *id) override;

    // IAdjusterSite: this site (and its sub-sites) first, then the fixture's site.
    HRESULT GetAdjuster(DWORD id, IAdjuster **out) override;
    // "Change channel", the shown channel number, a blank and the adjuster's name.
    ORX::String UndoText(IAdjuster *adjuster) override;

private:
    ~Light() override = default;
    void setUpAdjusters();

    std::array<ADJ::StringAdjuster, kWaylineCount> mWaylines{
        ADJ::StringAdjuster{Adjuster::StaticLifetime, 0x80118007, 0x82000007},
        ADJ::StringAdjuster{Adjuster::StaticLifetime, 0x80118008, 0x82000008},
        ADJ::StringAdjuster{Adjuster::StaticLifetime, 0x80118009, 0x82000009},
        ADJ::StringAdjuster{Adjuster::StaticLifetime, 0x8011800A, 0x8200000A},
    };
    ADJ::StringAdjuster mChannelName{Adjuster::StaticLifetime, kChannelNameId, 0x82000004};
    ADJ::StringAdjuster mGroupName{Adjuster::StaticLifetime, kGroupNameId, 0x82000006};
    ADJ::StringAdjuster mGelType{Adjuster::StaticLifetime, kGelTypeId, 0x82000005};
    ADJ::StringAdjuster mGoboType{Adjuster::StaticLifetime, kGoboTypeId, 0x8200000B};
    ADJ::StringAdjuster mPurpose{Adjuster::StaticLifetime, kPurposeId, 0x8200000C};
    ADJ::StringAdjuster mFixtureNotes{Adjuster::StaticLifetime, kFixtureNotesId, 0x8200000D};
    // The channel index + 1: the channel number users see.
    ADJ::Int mChannelNumber{Adjuster::StaticLifetime, kChannelNumberId, 0x8200000E};
    // Percent.
    ADJ::Int mScale{Adjuster::StaticLifetime, kScaleId, 0x8200000F};
    LONG mDimmer = -1;
    LONG mIndexInFixture = 0;
    IFixture *mFixture = nullptr;
    IChannel *mChannel = nullptr;
    DWORD mValueOffset = kNoIndex;
    std::array<DWORD, kCalibrationWords> mCalibration{};
    double mCoordinates[3] = {0.0, 0.0, 0.0};
    bool mInvertTilt = false;
    bool mInvertPan = false;
    bool mThirdOrientationFlag = false;
    HRESULT mReadResult = S_OK;
};

// Runs the "Fixture Properties" sheet of a compartment; the dialogs install it.
using CompartmentPropertiesSheet = HRESULT (*)(HWND parent, IFixtureComp *compartment);
void SetCompartmentPropertiesSheet(CompartmentPropertiesSheet sheet);

// (the core's id category << 16) | 2; the category is 0 while the framework cannot be reached.
ClassId LightClassId();
