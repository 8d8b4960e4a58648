/*
 * Implements one separately patched cell of a fixture: its texts, dimmer, channel link,
 * calibration and orientation flags. Every constructor goes through setUpAdjusters, so the
 * adjusters are named, ranged and on the site before a caller or a record touches them. Edits by
 * id enter at SetProperty, which hands them to the fixture's position or to an adjuster that
 * GetAdjuster finds here or on the fixture. The fixture pointer is borrowed and may be null, so
 * methods that ask the fixture test it first. Load goes through a local record and copies it into
 * the members only once it has passed its checks; Save must keep to the same field order.
 */
#include "kscore/model/Light.h"

#include "kscore/lib/naming/DimmerNumber.h"
#include "kscore/lib/naming/ShowNotify.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/lib/util/PercentToLevel.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IPosition.h"
#include "kscore/model/SceneLight.h"
#include "platform/Storage.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/PropertyValue.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

namespace {
// One sheet for the whole process, null until SetCompartmentPropertiesSheet installs it;
// ShowProperties tests for that null.
CompartmentPropertiesSheet gSheet = nullptr;

constexpr WORD kCompartmentChangedNumber = 0;
// The low 16 bits of the class id that LightClassId builds.
constexpr WORD kLightClassIndex = 2;

// "Light " and the next number of the process: new compartments are numbered in order of creation
// across every show the process opens.
ORX::String MakeDefaultLightName()
{
    // The atomic pre-increment gives each caller its own number even when compartments are created
    // on several threads; the first name is "Light 1".
    static std::atomic<unsigned> counter{0};
    return ORX::String("Light " + std::to_string(++counter));
}

// Whatever the record holds, read whole before the compartment changes.
struct CompartmentRecord
{
    ORX::String channelName;
    LONG dimmer = -1;
    ORX::String groupName;
    ORX::String gelType;
    LONG indexInFixture = 0;
    ORX::String goboType;
    ORX::String purpose;
    ORX::String fixtureNotes;
    std::array<ORX::String, Light::kWaylineCount> waylines;
    std::array<DWORD, Light::kCalibrationWords> calibration{};
    // The two has-flags tell Load whether the record was new enough to hold the values, so that a
    // missing flag is not mistaken for a stored false.
    bool hasInvertFlags = false;
    bool invertTilt = false;
    bool invertPan = false;
    bool hasThirdFlag = false;
    bool thirdFlag = false;
};

// Any nonzero byte counts as true. The read's result is not looked at here; the caller checks the
// stream's status after the last flag.
bool ReadFlag(IBinInStream *stream)
{
    BYTE value = 0;
    stream->ReadUInt8(&value);
    return value != 0;
}

// Reads the fields in exactly the order Save writes them, since nothing in the record marks where
// a field begins. Only the local record is filled, so a failure or a thrown version error part way
// through leaves the compartment as it was.
HRESULT ReadCompartmentRecord(IBinInStream *stream, CompartmentRecord &record)
{
    BinInStreamReader reader(stream);
    const DWORD version = ReadVersion(reader, Light::kVersion);
    record.channelName = reader.ReadString();
    // The signed dimmer travels as its 32-bit pattern: 0xFFFFFFFF comes back as -1, not patched.
    record.dimmer = static_cast<LONG>(ReadUInt32(reader));
    record.groupName = reader.ReadString();
    record.gelType = reader.ReadString();
    record.indexInFixture = static_cast<LONG>(ReadUInt32(reader));
    record.goboType = reader.ReadString();
    record.purpose = reader.ReadString();
    record.fixtureNotes = reader.ReadString();
    for (ORX::String &wayline : record.waylines)
        wayline = reader.ReadString();
    // These bytes are read only to move the stream on to the calibration record; their content is
    // dropped.
    BYTE reserved[Light::kReservedBytes];
    stream->ReadBytes(reserved, sizeof reserved);
    // A stream that failed reads as zeros from here on: stop before the version checks mistake them.
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    ReadVersion(reader, Light::kCalibrationVersion);
    // Eight words make four points, each with its own version in front. Point 3, for example,
    // fills words 6 and 7.
    for (DWORD point = 0; point < Light::kCalibrationWords / 2; ++point)
    {
        ReadVersion(reader, 1);
        record.calibration[2 * point] = ReadUInt32(reader);
        record.calibration[2 * point + 1] = ReadUInt32(reader);
    }
    // The flags were added at the end of the record, so an older version simply stops earlier. A
    // version 3 record gives tilt and pan but no third flag.
    if (version >= 3)
    {
        record.hasInvertFlags = true;
        record.invertTilt = ReadFlag(stream);
        record.invertPan = ReadFlag(stream);
    }
    if (version >= 4)
    {
        record.hasThirdFlag = true;
        record.thirdFlag = ReadFlag(stream);
    }
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    // The patch and the fixture index these: numbers outside their tables are damage, never wrapped.
    if (!IsDimmerIndex(record.dimmer))
        return STG_E_DOCFILECORRUPT;
    // The negative test is needed because the index is signed: a stored 0xFFFFFFFF becomes -1 and
    // would pass the upper bound alone.
    if (record.indexInFixture < 0 ||
        record.indexInFixture >= static_cast<LONG>(FixtureClass::kMaxCompartments))
        return STG_E_DOCFILECORRUPT;
    return S_OK;
}
} // namespace

DWORD CompartmentChangedMsgId()
{
    return ShowNotifyId(kCompartmentChangedNumber);
}

void SetCompartmentPropertiesSheet(CompartmentPropertiesSheet sheet)
{
    gSheet = sheet;
}

Light::Light()
{
    SetDiagnosticName("Light");
    setUpAdjusters();
}

// Delegates for the adjuster setup, then sets what differs. The fixture gets no AddRef, so whoever
// owns it must keep it alive, or call SetFixture, while this compartment still uses it.
Light::Light(IFixture *fixture, LONG indexInFixture) : Light()
{
    mIndexInFixture = indexInFixture;
    mFixture = fixture;
    mChannelName.SetText(MakeDefaultLightName(), true);
}

// A constructor cannot return an HRESULT, so the outcome is kept for ReadResult. After a failed
// read the object holds just the defaults.
Light::Light(IBinInStream *stream) : Light()
{
    mReadResult = Load(stream);
}

// Registers the addresses of member adjusters with the site, so they stay valid as long as the
// compartment does. It runs once per object, from the default constructor that the other two
// delegate to.
void Light::setUpAdjusters()
{
    mChannelName.SetName("Channel name");
    mGroupName.SetName("Group name");
    mGelType.SetName("Gel Type");
    mGoboType.SetName("Gobo Type");
    mPurpose.SetName("Purpose");
    mFixtureNotes.SetName("Fixture Notes");
    for (DWORD i = 0; i < kWaylineCount; ++i)
        mWaylines[i].SetName(ORX::String("Wayline " + std::to_string(i + 1)));
    // The default of -1 lies below the numbers SetChannel gives for real channels, which start at
    // 1 for index 0.
    mChannelNumber.SetRange(-1, 10000, -1, {});
    mScale.SetName("Scale");
    mScale.SetRange(0, 100, 100, "%");
    for (Adjuster *text : {&mChannelName, &mGroupName, &mGelType, &mGoboType, &mPurpose, &mFixtureNotes})
        AddAdjuster(text);
    for (ADJ::StringAdjuster &wayline : mWaylines)
        AddAdjuster(&wayline);
    AddAdjuster(&mChannelNumber);
    AddAdjuster(&mScale);
}

// Goes through SetDimmer instead of storing the number itself, so typed text gets the same range
// check and sends the same notification.
HRESULT Light::SetDimmerText(const ORX::String &text)
{
    LONG index = kNoDimmer;
    if (!ReadTypedDimmer(text, index))
        return E_INVALIDARG;
    return SetDimmer(static_cast<DWORD>(index));
}

ORX::String Light::DimmerText() const
{
    return mDimmer == kNoDimmer ? ORX::String() : DimmerNumberText(mDimmer);
}

void Light::SetOrientationFlags(bool invertPan, bool invertTilt, bool third)
{
    mInvertPan = invertPan;
    mInvertTilt = invertTilt;
    mThirdOrientationFlag = third;
}

// The caller receives its own reference and must release it, though the compartment holds none.
// Without a fixture the answer is still S_OK, with a null output.
HRESULT Light::GetFixture(IFixture **out)
{
    if (!out)
        return E_POINTER;
    *out = mFixture;
    if (mFixture)
        mFixture->AddRef();
    return S_OK;
}

HRESULT Light::GetName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = mChannelName.Value();
    return S_OK;
}

// The fixture's answer gets an AddRef before it is handed out, so the caller releases it. A null
// output with S_OK means there is no fixture or no type.
HRESULT Light::GetFixtureClass(IFixtureClass **out)
{
    if (!out)
        return E_POINTER;
    *out = mFixture ? mFixture->GetFixtureClass() : nullptr;
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

HRESULT Light::GetDimmer(DWORD *dimmer)
{
    if (!dimmer)
        return E_POINTER;
    *dimmer = static_cast<DWORD>(mDimmer);
    return S_OK;
}

HRESULT Light::GetValueSize(DWORD *size)
{
    if (!size)
        return E_POINTER;
    const FixtureAttributes *table = GetAttributeTable();
    if (!table)
    {
        *size = 1;
        return S_OK;
    }
    // The check-sum slots hold no value of the compartment's own: the channel map lays out the same bytes.
    *size = table->ValueBytes();
    return S_OK;
}

HRESULT Light::SetName(const ORX::String &name)
{
    mChannelName.SetText(name, true);
    return S_OK;
}

HRESULT Light::SetDimmer(DWORD dimmer)
{
    const LONG index = static_cast<LONG>(dimmer);
    if (!IsDimmerIndex(index))
        return E_INVALIDARG;
    // Stored before the notification, so a subscriber that calls GetDimmer back already sees the
    // new number. The old value is not compared: setting the same dimmer again notifies again.
    mDimmer = index;
    // Lives on the stack, so a subscriber must copy what it needs and not keep the pointer after
    // Notify returns.
    CompartmentChange change{this, mDimmer};
    Notify(CompartmentChangedMsgId(), &change);
    return S_OK;
}

HRESULT Light::GetWayline(DWORD index, ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = ORX::String();
    if (index >= kWaylineCount)
        return E_FAIL;
    *out = mWaylines[index].Text();
    return S_OK;
}

HRESULT Light::SetWayline(DWORD index, const ORX::String &text)
{
    if (index >= kWaylineCount)
        return E_FAIL;
    mWaylines[index].SetText(text, true);
    return S_OK;
}

HRESULT Light::GetGroupName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = mGroupName.Text();
    return S_OK;
}

HRESULT Light::SetGroupName(const ORX::String &name)
{
    mGroupName.SetText(name, true);
    return S_OK;
}

HRESULT Light::GetGelType(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = mGelType.Text();
    return S_OK;
}

HRESULT Light::SetGelType(const ORX::String &gel)
{
    mGelType.SetText(gel, true);
    return S_OK;
}

// The index counts from 0 but is shown from 1: index 2 of a type named "Batten" reads "Batten: 3".
// Widening to long long before adding keeps the largest LONG from overflowing.
HRESULT Light::GetDisplayName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    IFixtureClass *type = mFixture ? mFixture->GetFixtureClass() : nullptr;
    if (!type)
        return E_FAIL;
    ORX::String name;
    type->GetName(&name);
    *out = name + ": " + ORX::String(std::to_string(static_cast<long long>(mIndexInFixture) + 1));
    return S_OK;
}

HRESULT Light::ShowProperties(HWND parent)
{
    return gSheet ? gSheet(parent, this) : E_NOTIMPL;
}

HRESULT Light::CreateSceneLight(IKSScene *scene, DWORD byteOffset, ILightSceneFixture **out)
{
    if (!out)
        return E_POINTER;
    return HandOut(static_cast<ILightSceneFixture *>(new SceneLight(scene, byteOffset)),
                   reinterpret_cast<void **>(out));
}

// Undoes the + 1 of SetChannel, so the caller gets an index and not the number users see: a shown
// 5 is index 4.
HRESULT Light::GetChannelNumber(DWORD *index)
{
    if (!index)
        return E_POINTER;
    *index = static_cast<DWORD>(mChannelNumber.Value() - 1);
    return S_OK;
}

// The channel pointer is stored without an AddRef here. Index 4 becomes the shown number 5, and
// the number's range ends at 10000.
HRESULT Light::SetChannel(DWORD index, IChannel *channel)
{
    mChannel = channel;
    mChannelNumber.SetClampedValue(static_cast<LONG>(index) + 1, true);
    return S_OK;
}

// The one place that walks from fixture to type to table; any missing link gives null, which
// GetValueSize turns into a size of 1.
const FixtureAttributes *Light::GetAttributeTable()
{
    IFixtureClass *type = mFixture ? mFixture->GetFixtureClass() : nullptr;
    FixtureAttributes *table = nullptr;
    if (!type || FAILED(type->GetAttributeTable(&table)))
        return nullptr;
    return table;
}

// Hands out the member array itself, not a copy: the pointer lasts as long as the compartment and
// shows later changes by SetCalibration or Load.
void Light::GetCalibration(const DWORD **calibration)
{
    if (calibration)
        *calibration = mCalibration.data();
}

void Light::SetCalibration(const DWORD calibration[8])
{
    if (calibration)
        std::copy(calibration, calibration + kCalibrationWords, mCalibration.begin());
}

void Light::GetCoordinates(double coordinates[3])
{
    if (coordinates)
        std::copy(mCoordinates, mCoordinates + 3, coordinates);
}

BYTE Light::GetScaleLevel()
{
    return PercentToLevel(mScale.Value());
}

void Light::GetOrientationFlags(BYTE flags[3])
{
    if (!flags)
        return;
    flags[0] = mInvertPan ? 1 : 0;
    flags[1] = mInvertTilt ? 1 : 0;
    flags[2] = mThirdOrientationFlag ? 1 : 0;
}

HRESULT Light::SetProperty(DWORD id, const PropertyValue *value)
{
    if (!value)
        return E_POINTER;
    if (id == kPositionPropertyId)
    {
        if (!mFixture)
            return S_FALSE;
        // The type code is checked before the payload is read as a pointer, since another kind of
        // value would yield a meaningless address.
        if (value->Code() != BinStruct::Interface)
            return E_INVALIDARG;
        IUnknown *object = nullptr;
        if (!value->IsNull())
            std::memcpy(&object, value->Payload(), sizeof object);
        COMPtr<IPosition> position = QueryAs<IPosition>(object);
        // Only a non-null object that is no position is refused; a null value goes on to
        // SetPosition.
        if (object && !position)
            return E_INVALIDARG;
        mFixture->SetPosition(position.get());
        return S_OK;
    }
    COMPtr<IAdjuster> adjuster;
    // The result is not tested because GetAdjuster answers S_OK even when it finds nothing; the
    // null pointer is the sign.
    GetAdjuster(id, adjuster.put());
    if (!adjuster)
        return S_FALSE;
    adjuster->SetValue(*value);
    return S_OK;
}

HRESULT Light::GetProperty(DWORD id, PropertyValue *value)
{
    if (!value)
        return E_POINTER;
    if (id == kPositionPropertyId)
    {
        if (!mFixture)
            return S_FALSE;
        COMPtr<IPosition> position;
        mFixture->GetPosition(position.put());
        IUnknown *object = position.get();
        *value = PropertyValue(BinStruct::Interface, &object);
        return S_OK;
    }
    COMPtr<IAdjuster> adjuster;
    GetAdjuster(id, adjuster.put());
    if (!adjuster)
        return S_FALSE;
    return adjuster->GetValue(value);
}

HRESULT Light::GetPropertiesDescription(IPropertiesDescription **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return S_OK;
}

HRESULT Light::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    CompartmentRecord record;
    const HRESULT read = ReadCompartmentRecord(stream, record);
    if (FAILED(read))
        return read;
    mChannelName.AssignSilently(record.channelName);
    // Assigned directly and not through SetDimmer: the range was checked during the read, and
    // loading sends no CompartmentChangedMsgId.
    mDimmer = record.dimmer;
    mGroupName.SetText(record.groupName, true);
    mGelType.SetText(record.gelType, true);
    mIndexInFixture = record.indexInFixture;
    mGoboType.AssignSilently(record.goboType);
    mPurpose.AssignSilently(record.purpose);
    mFixtureNotes.AssignSilently(record.fixtureNotes);
    for (DWORD i = 0; i < kWaylineCount; ++i)
        mWaylines[i].AssignSilently(record.waylines[i]);
    mCalibration = record.calibration;
    // A record too old to hold a flag leaves the compartment's present value in place, which
    // matters when Load runs on an object already in use.
    if (record.hasInvertFlags)
    {
        mInvertTilt = record.invertTilt;
        mInvertPan = record.invertPan;
    }
    if (record.hasThirdFlag)
        mThirdOrientationFlag = record.thirdFlag;
    return S_OK;
}

HRESULT Light::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    // Always written as the current version, so all three flag bytes must follow at the end.
    // Change the layout here and in ReadCompartmentRecord together.
    WriteUInt32(stream, kVersion);
    WriteString(stream, mChannelName.Text());
    WriteUInt32(stream, static_cast<DWORD>(mDimmer));
    WriteString(stream, mGroupName.Text());
    WriteString(stream, mGelType.Text());
    WriteUInt32(stream, static_cast<DWORD>(mIndexInFixture));
    WriteString(stream, mGoboType.Text());
    WriteString(stream, mPurpose.Text());
    WriteString(stream, mFixtureNotes.Text());
    for (const ADJ::StringAdjuster &wayline : mWaylines)
        WriteString(stream, wayline.Text());
    const BYTE reserved[kReservedBytes] = {};
    stream->WriteBytes(reserved, sizeof reserved);
    WriteUInt32(stream, kCalibrationVersion);
    for (DWORD point = 0; point < kCalibrationWords / 2; ++point)
    {
        WriteUInt32(stream, 1);
        WriteUInt32(stream, mCalibration[2 * point]);
        WriteUInt32(stream, mCalibration[2 * point + 1]);
    }
    stream->WriteUInt8(mInvertTilt ? 1 : 0);
    stream->WriteUInt8(mInvertPan ? 1 : 0);
    stream->WriteUInt8(mThirdOrientationFlag ? 1 : 0);
    // The single writes are not checked; the stream's status after the last one answers for the
    // whole record.
    return stream->GetStatus();
}

HRESULT Light::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = LightClassId();
    return S_OK;
}

HRESULT Light::GetAdjuster(DWORD id, IAdjuster **out)
{
    if (!out)
        return E_POINTER;
    // The qualified name calls the base site's search; an unqualified call would come back to this
    // override without end.
    AdjusterSite::GetAdjuster(id, out);
    if (!*out && mFixture)
        if (COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(mFixture))
            site->GetAdjuster(id, out);
    return S_OK;
}

// Channel number 5 and the adjuster "Scale" give "Change channel5 Scale". A null adjuster leaves
// the name empty.
ORX::String Light::UndoText(IAdjuster *adjuster)
{
    ORX::String name;
    if (adjuster)
        adjuster->GetName(&name);
    return ORX::String("Change channel" + std::to_string(mChannelNumber.Value()) + " ") + name;
}

ClassId LightClassId()
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // The cast comes before the shift because a WORD would be promoted to int, and a category of
    // 0x8000 or more would then reach the sign bit. Category 3 gives 0x00030002.
    return (static_cast<ClassId>(category) << 16) | kLightClassIndex;
}
