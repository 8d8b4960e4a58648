#include "kscore/model/Channel.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/ChannelMap.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/IFixtureClass.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// A read of a damaged record.
constexpr HRESULT kChannelCorrupt = STG_E_DOCFILECORRUPT;

} // namespace

Channel::Channel(ChannelMap &map) : mMap(map) {}

Channel::Channel(ChannelMap &map, IFixtureComp *compartment, DWORD channelId, DWORD offset, DWORD size,
                 DWORD index)
    : mName("Un-named"), mMap(map)
{
    mDefn.key = map.TakeNextKey();
    mDefn.channelId = channelId;
    mDefn.channelIndex = index;
    mDefn.sceneDataOffset = offset;
    mDefn.byteSize = size;
    TakeTable(compartment);
    AllocateAttributeIndices();
}

Channel::~Channel()
{
    if (!mOwnsIndices)
        return;
    for (DWORD index : mAttributeIndices)
        mMap.FreeAttributeIndex(index);
}

namespace {

const FixtureAttributes *TableOf(IFixtureClass *type)
{
    FixtureAttributes *table = nullptr;
    if (!type || FAILED(type->GetAttributeTable(&table)))
        return nullptr;
    return table;
}

bool SameId(IFixtureClass *a, IFixtureClass *b)
{
    const GUID *first = nullptr;
    const GUID *second = nullptr;
    return a && b && SUCCEEDED(a->GetIdPtr(&first)) && SUCCEEDED(b->GetIdPtr(&second)) && first && second &&
           *first == *second;
}

} // namespace

bool Channel::SameLayout(const FixtureAttributes *a, const FixtureAttributes *b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    for (DWORD type = 1; type < kAttributeTypeCount; ++type)
        if (a->IsLaidOut(type) != b->IsLaidOut(type) ||
            (a->IsLaidOut(type) && ImplSize(a->Impl(type)) != ImplSize(b->Impl(type))))
            return false;
    return true;
}

void Channel::TakeTable(IFixtureComp *compartment)
{
    COMPtr<IFixtureClass> type;
    if (compartment)
        compartment->GetFixtureClass(type.put());
    const FixtureAttributes *table = TableOf(type.get());
    // The recorded copy stands for the values of this type only while the type lays them out otherwise: a
    // type of another id (the light was given another type) or one that agrees with the copy again lays
    // the block out itself, as it always did.
    const FixtureAttributes *recorded = TableOf(mRecorded.get());
    if (mRecorded &&
        (!table || !recorded || !SameId(mRecorded.get(), type.get()) || SameLayout(recorded, table)))
    {
        mRecorded = COMPtr<IFixtureClass>();
        recorded = nullptr;
    }
    // The reference goes only now: the new table is held before the old one may go.
    mType = table ? type : COMPtr<IFixtureClass>();
    mDefn.dmxAttributes = table;
    mDefn.attributes = recorded ? recorded : table;
    mDefn.intensityOffset = mDefn.sceneDataOffset;
    // The intensity is type 1: when present it is the first value of the block.
    mDefn.intensityWidth = mDefn.attributes ? mDefn.attributes->Impl(kAttributeIntensity) : kImplNone;
}

std::vector<DWORD> Channel::LaidOutTypes(const FixtureAttributes *table)
{
    std::vector<DWORD> types;
    if (!table)
        return types;
    for (DWORD type = 1; type < kAttributeTypeCount; ++type)
        if (table->IsLaidOut(type))
            types.push_back(type);
    return types;
}

bool Channel::AllocateAttributeIndices()
{
    const std::size_t wanted = LaidOutTypes(mDefn.attributes).size();
    while (mOwnsIndices && mAttributeIndices.size() > wanted)
    {
        mMap.FreeAttributeIndex(mAttributeIndices.back());
        mAttributeIndices.pop_back();
    }
    if (mAttributeIndices.size() >= wanted)
        return true;
    if (mMap.FreeAttributeIndexCount() < wanted - mAttributeIndices.size())
        return false;
    while (mAttributeIndices.size() < wanted)
        mAttributeIndices.push_back(mMap.AllocateAttributeIndex());
    return true;
}

std::unique_ptr<Channel> Channel::Read(ChannelMap &map, const BinInStreamReader &reader, HRESULT *hr)
{
    *hr = kChannelCorrupt;
    IBinInStream *stream = reader.Stream();
    if (!stream)
        return nullptr;
    std::unique_ptr<Channel> channel(new Channel(map));
    channel->mOwnsIndices = false;
    ChannelsDefnStruct &defn = channel->mDefn;
    const DWORD version = std::min(ReadUInt32(reader), kVersion);
    defn.sceneDataOffset = ReadUInt32(reader);
    defn.byteSize = ReadUInt32(reader);
    if (FAILED(stream->GetStatus()))
    {
        *hr = stream->GetStatus();
        return nullptr;
    }
    if (defn.sceneDataOffset > kSceneValueBytes || defn.byteSize > kSceneValueBytes - defn.sceneDataOffset)
        return nullptr;
    DWORD count = 1;
    if (version >= 2)
    {
        defn.channelIndex = ReadUInt32(reader);
        count = ReadUInt32(reader);
        if (defn.channelIndex >= kMaxChannels || count > kMaxChannels)
            return nullptr;
    }
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureComp> compartment;
        if (FAILED(stream->ReadSharedObject(IFixtureComp::iid, compartment.putVoid())) || !compartment)
            return nullptr;
        channel->mReadCompartments.push_back(compartment);
    }
    if (version >= 3)
        channel->mName = reader.ReadString();
    if (version >= 4)
    {
        defn.channelId = ReadUInt32(reader);
        if (defn.channelId >= kMaxChannels)
            return nullptr;
    }
    if (version >= 5)
    {
        const DWORD indices = ReadUInt32(reader);
        if (indices >= kAttributeTypeCount)
            return nullptr;
        std::set<DWORD> seen;
        for (DWORD i = 0; i < indices; ++i)
        {
            const DWORD index = ReadUInt32(reader);
            if (index >= kMaxAttributes || !seen.insert(index).second)
                return nullptr;
            channel->mAttributeIndices.push_back(index);
        }
    }
    if (version >= 6)
        defn.key = ReadUInt32(reader);
    if (FAILED(stream->GetStatus()))
    {
        *hr = stream->GetStatus();
        return nullptr;
    }
    // A channel left empty by a share keeps its indices for the undo and is saved so; the map drops it as
    // it reads, so its indices are never taken and there is no type to weigh them against.
    if (channel->mReadCompartments.empty())
    {
        *hr = S_OK;
        return channel;
    }
    channel->TakeTable(channel->mReadCompartments.back().get());
    channel->takeRecordedCopy(version >= 5);
    // More indices than the type lays out would claim indices no descriptor uses. A type that lays out
    // fewer attributes than the channel was saved with (one gone since, with a stand-in in its place, and
    // no copy of the type the values were recorded with) keeps the channel and the show: the channel keeps
    // the indices of the attributes its type has and the rest, with the values stored under them, are
    // reported as dropped.
    const std::size_t laidOut = LaidOutTypes(defn.attributes).size();
    if (channel->mAttributeIndices.size() > laidOut)
    {
        std::string dropped;
        for (std::size_t i = laidOut; i < channel->mAttributeIndices.size(); ++i)
            dropped += (dropped.empty() ? "" : ", ") + std::to_string(channel->mAttributeIndices[i]);
        ORX::String typeName;
        if (channel->mType)
            channel->mType->GetName(&typeName);
        WriteDiagnosticLine("Channel ", defn.channelIndex + 1, " (", typeName.narrow(), ") lays out ",
                            laidOut, " of the ", channel->mAttributeIndices.size(),
                            " attributes it was saved with; dropped the values of attribute indices ",
                            dropped);
        channel->mAttributeIndices.resize(laidOut);
    }
    *hr = S_OK;
    return channel;
}

void Channel::takeRecordedCopy(bool hasIndices)
{
    const GUID *id = nullptr;
    if (!mType || FAILED(mType->GetIdPtr(&id)) || !id)
        return;
    const FixtureAttributes *now = mDefn.dmxAttributes;
    const auto fits = [&](IFixtureClass *type) {
        const FixtureAttributes *table = TableOf(type);
        return table && mDefn.byteSize == table->ValueBytes() &&
               (!hasIndices || mAttributeIndices.size() == LaidOutTypes(table).size());
    };
    // The show's stored type of the id, where it is not the type itself.
    IFixtureClass *copy = mMap.RecordedCopy(*id);
    const ChannelMap::LayoutRecord &record = mMap.ReadLayoutRecord();
    IFixtureClass *table = nullptr;
    if (record.held)
    {
        // The file names the table: the entry of this channel, or, for an id whose lights all follow one
        // table, the show's stored type of the id.
        const auto entry = record.byKey.find(mDefn.key);
        if (entry != record.byKey.end() && entry->second.id == *id &&
            entry->second.byteSize == mDefn.byteSize)
            table = entry->second.table.get();
        else if (entry == record.byKey.end() && !record.named.count(*id))
            table = copy ? copy : mType.get();
        if (table && !fits(table))
            table = nullptr;
    }
    const char *why = nullptr;
    if (!table)
    {
        // No record of this channel's table that fits it: told from the block. The show's copy of the type
        // is the table every light of the type was laid out with when the show was saved, unless the light
        // was placed after the type changed: its block then has the size and the number of attributes of
        // the type as it is now.
        const bool copyFits = copy && !SameLayout(TableOf(copy), now) && fits(copy);
        const bool typeFits = fits(mType.get());
        table = copyFits ? copy : mType.get();
        if (copyFits && typeFits)
            why = "fits both the show's copy of its type and the type as it is now; laid out by the copy";
        else if (!copyFits && !typeFits)
            why =
                "fits no table the show or the library holds for its type; laid out by the type as it is now";
    }
    if (why)
    {
        ORX::String light;
        mReadCompartments.back()->GetName(&light);
        ORX::String typeName;
        mType->GetName(&typeName);
        WriteDiagnosticLine("Channel ", mDefn.channelIndex + 1, " (light \"", light.narrow(), "\", ",
                            typeName.narrow(),
                            "): the attribute table its values were recorded with cannot "
                            "be known from the file; its block of ",
                            mDefn.byteSize, " bytes and ", mAttributeIndices.size(), " attributes ", why);
    }
    if (table == mType.get() || SameLayout(TableOf(table), now))
        return;
    mRecorded = COMPtr<IFixtureClass>(table);
    TakeTable(mReadCompartments.back().get());
}

void Channel::AttachReadCompartments()
{
    for (const COMPtr<IFixtureComp> &compartment : mReadCompartments)
        Attach(compartment.get());
    mReadCompartments.clear();
}

HRESULT Channel::Write(IBinOutStream *stream) const
{
    WriteUInt32(stream, kVersion);
    WriteUInt32(stream, mDefn.sceneDataOffset);
    WriteUInt32(stream, mDefn.byteSize);
    WriteUInt32(stream, mDefn.channelIndex);
    WriteUInt32(stream, CompartmentCount());
    for (const COMPtr<IFixtureComp> &compartment : mCompartments)
        stream->WriteSharedObject(compartment.get());
    WriteString(stream, mName);
    WriteUInt32(stream, mDefn.channelId);
    WriteUInt32(stream, static_cast<DWORD>(mAttributeIndices.size()));
    for (DWORD index : mAttributeIndices)
        WriteUInt32(stream, index);
    WriteUInt32(stream, mDefn.key);
    return stream->GetStatus();
}

HRESULT Channel::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid != IChannel::iid)
        return E_NOINTERFACE;
    *out = static_cast<IChannel *>(this);
    AddRef();
    return S_OK;
}

ORX::String *Channel::GetName(ORX::String *out)
{
    if (mName.empty() && mCompartments.size() == 1)
        mCompartments.front()->GetName(out);
    else
        *out = mName;
    return out;
}

void Channel::SetName(const ORX::String &name)
{
    const ORX::String old = mName;
    mName = name;
    for (const COMPtr<IFixtureComp> &compartment : mCompartments)
    {
        ORX::String current;
        compartment->GetName(&current);
        if (current.empty() || current == old)
            compartment->SetName(name);
    }
}

void Channel::GetCompartments(IContainer **out)
{
    *out = nullptr;
    CreateContainer(out);
    if (!*out)
        return;
    for (const COMPtr<IFixtureComp> &compartment : mCompartments)
        (*out)->Append(compartment.get());
}

DWORD Channel::GetPower()
{
    DWORD power = 0;
    for (const COMPtr<IFixtureComp> &compartment : mCompartments)
    {
        COMPtr<IFixtureClass> type;
        compartment->GetFixtureClass(type.put());
        if (type)
            power += type->GetPower();
    }
    return power;
}

ORX::String *Channel::GetDescription(ORX::String *out)
{
    ORX::String text;
    for (const COMPtr<IFixtureComp> &compartment : mCompartments)
    {
        ORX::String name;
        COMPtr<IFixture> fixture;
        compartment->GetFixture(fixture.put());
        if (fixture && fixture->GetFixtureClass())
            fixture->GetFixtureClass()->GetName(&name);
        if (!text.empty())
            text += ", ";
        text += name;
    }
    *out = text;
    return out;
}

IFixtureClass *Channel::GetFixtureClass()
{
    if (mCompartments.empty())
        return nullptr;
    COMPtr<IFixtureClass> type;
    mCompartments.front()->GetFixtureClass(type.put());
    // Handed out without a reference: the compartment's fixture keeps the type alive.
    return type.get();
}

void Channel::SetChannelIndex(DWORD index)
{
    mDefn.channelIndex = index;
    for (const COMPtr<IFixtureComp> &compartment : mCompartments)
        compartment->SetChannel(index, this);
}

bool Channel::HasCompartment(IFixtureComp *compartment) const
{
    return std::any_of(mCompartments.begin(), mCompartments.end(),
                       [&](const COMPtr<IFixtureComp> &held) { return held.get() == compartment; });
}

void Channel::Attach(IFixtureComp *compartment)
{
    compartment->SetChannel(mDefn.channelIndex, this);
    mCompartments.emplace_back(compartment);
    compartment->SetValueOffset(mDefn.sceneDataOffset);
}

bool Channel::Detach(IFixtureComp *compartment)
{
    auto found = std::find_if(mCompartments.begin(), mCompartments.end(),
                              [&](const COMPtr<IFixtureComp> &held) { return held.get() == compartment; });
    if (found == mCompartments.end())
        return false;
    // A detached compartment reports no channel: the channel may be deleted while the compartment lives.
    compartment->SetChannel(kNoIndex, nullptr);
    compartment->SetValueOffset(kNoIndex);
    mCompartments.erase(found);
    return true;
}
