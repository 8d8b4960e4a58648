/*
 * Keeps a map from ChannelId to a pan and tilt pair and turns it into a stream record and back.
 * SetPosition and FindPosition work on the map directly, while Load gathers a whole record in
 * local variables and swaps it in at the end. Save writes the fields in the order in which Load
 * reads them, so the two must change together. The constructors all end in the one that takes a
 * name, which registers the name's adjuster.
 */
#include "kscore/model/Location.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/ChannelLayout.h"
#include "platform/Storage.h"
#include "zaf/client/FrameworkServices.h"

#include <vector>

Location::Location() : Location(ORX::String("Un-named")) {}

Location::Location(const ORX::String &name) : ComObject(kNameId, 0x8200002C, name)
{
    SetDiagnosticName("Location");
    AddAdjuster(&NameAdjuster());
}

Location::Location(IBinInStream *stream) : Location()
{
    // A constructor can't return an HRESULT, so the outcome is kept for ReadResult; callers need
    // to look there before using the object.
    mReadResult = Load(stream);
}

const Location::PanTilt &Location::SetPosition(DWORD channelId, PanTilt panTilt)
{
    // Indexing creates a zeroed pair for a channel that has none. The reference handed back stays
    // valid while other channels are added, but a successful Load clears the map and ends it.
    PanTilt &stored = mPositions[channelId];
    stored = panTilt;
    return stored;
}

const Location::PanTilt *Location::FindPosition(DWORD channelId) const
{
    const auto found = mPositions.find(channelId);
    return found == mPositions.end() ? nullptr : &found->second;
}

HRESULT Location::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    ReadVersion(reader, kVersion);
    const ORX::String name = reader.ReadString();
    const DWORD count = ReadUInt32(reader);
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    // A ChannelId names one of the map's channels, and the writer gives each at most once.
    if (count > kMaxChannels)
        return STG_E_DOCFILECORRUPT;
    std::vector<std::pair<DWORD, PanTilt>> entries;
    for (DWORD i = 0; i < count; ++i)
    {
        const DWORD channelId = ReadUInt32(reader);
        // Checked before the entry version, so that a record cut short here returns the stream's
        // error and its leftover value is not judged as a version.
        if (FAILED(stream->GetStatus()))
            return stream->GetStatus();
        ReadVersion(reader, kEntryVersion);
        PanTilt panTilt;
        panTilt.pan = ReadUInt32(reader);
        panTilt.tilt = ReadUInt32(reader);
        if (FAILED(stream->GetStatus()))
            return stream->GetStatus();
        if (channelId >= kMaxChannels)
            return STG_E_DOCFILECORRUPT;
        entries.emplace_back(channelId, panTilt);
    }
    // From here on nothing is read, so a failed or throwing read has left the old positions and
    // name in place. With two entries for ChannelId 5, the second overwrites the first.
    mPositions.clear();
    for (const auto &[channelId, panTilt] : entries)
        mPositions[channelId] = panTilt;
    NameAdjuster().SetText(name, true);
    return S_OK;
}

HRESULT Location::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    WriteUInt32(stream, kVersion);
    WriteString(stream, Name());
    WriteUInt32(stream, static_cast<DWORD>(mPositions.size()));
    for (const auto &[channelId, panTilt] : mPositions)
    {
        WriteUInt32(stream, channelId);
        WriteUInt32(stream, kEntryVersion);
        WriteUInt32(stream, panTilt.pan);
        WriteUInt32(stream, panTilt.tilt);
    }
    return stream->GetStatus();
}

HRESULT Location::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = LocationClassId();
    return S_OK;
}

ClassId LocationClassId()
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // The category fills the high word and the class index the low one: a category of 0x1234 with
    // index 28 (0x1C) gives 0x1234001C.
    return (static_cast<ClassId>(category) << 16) | Location::kClassIndex;
}
