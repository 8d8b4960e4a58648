/*
 * Keeps a private copy of scene values and carries it into other value blocks, directly or through
 * a stream. Attributes are matched by key, and each side's channel map turns the key into its own
 * index, so the two layouts may differ. ApplyTo filters by kind at the moment of pasting, while
 * Write sends the chosen attributes of both kinds and leaves the filtering to the flags. Read
 * rebuilds the copy and the list of keys together.
 */
#include "kscore/engine/SceneSelection.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/IKSModel.h"
#include "platform/Storage.h"

#include <algorithm>
#include <utility>

SceneSelection::SceneSelection(const SceneData &values, DWORD count, const DWORD *ids, bool levels,
                               bool attributes)
    : mValues(SceneData::CreateCopy(values)), mAll(ids == nullptr), mLevels(levels), mAttributes(attributes)
{
    // With null ids the count is ignored and mAll is set; a non-null ids with count 0 chooses
    // nothing.
    if (ids)
        mIds.assign(ids, ids + count);
}

SceneSelection::SceneSelection(IChannelMap *map)
    : mValues(SceneData::Create(map)), mAll(false), mLevels(false), mAttributes(false)
{
}

HRESULT CreateSceneSelection(IChannelMap *map, ISceneSelection **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // By now the caller's pointer is null, so a refused map leaves no stale pointer behind.
    if (!map)
        return E_INVALIDARG;
    return HandOut(static_cast<ISceneSelection *>(new SceneSelection(map)), reinterpret_cast<void **>(out));
}

void SceneSelection::ApplyTo(SceneData &block) const
{
    IChannelMap *map = block.ChannelMap();
    IChannelMap *own = mValues->ChannelMap();
    if (!map || !own)
        return;
    AttributeValues target(nullptr, &block);
    const AttributeValues source(nullptr, mValues.get());
    // A whole-block copy is right only if nothing is filtered out and both blocks share one map,
    // where an index means the same attribute on both sides.
    if (mAll && mLevels && mAttributes && map == own)
    {
        block.Assign(*mValues);
        return;
    }
    // With levels true and attributes false, only keys of the intensity type pass.
    auto applies = [&](DWORD type) { return type == kAttributeIntensity ? mLevels : mAttributes; };
    if (mAll)
    {
        // Walks the target's attributes rather than the source's; one the source lacks is passed
        // over in copyOne and keeps its value.
        const DWORD count = std::min(map->GetAttributeCount(), kMaxAttributes);
        const AttributeDescriptor *descriptors = map->GetAttributeDescriptors();
        for (DWORD i = 0; i < count; ++i)
            if (applies(descriptors[i].mAttributeType))
                copyOne(descriptors[i].mAttributeID, i, target, source);
        return;
    }
    for (DWORD id : mIds)
    {
        // The index belongs to the target's map; a listed key which that map does not have is
        // skipped.
        const DWORD index = map->AttributeIndex(id);
        if (index != kNoIndex && index < kMaxAttributes && applies(AttributeKeyType(id)))
            copyOne(id, index, target, source);
    }
}

void SceneSelection::copyOne(DWORD id, DWORD index, AttributeValues &target,
                             const AttributeValues &source) const
{
    // The same key may sit at index 7 here and at 12 in the target, so the source index is looked
    // up separately.
    const DWORD from = mValues->ChannelMap()->AttributeIndex(id);
    if (from != kNoIndex && from < kMaxAttributes)
        target.SetValue(index, source.GetValue(from));
}

HRESULT SceneSelection::Write(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    IChannelMap *map = mValues->ChannelMap();
    if (!map)
        return E_UNEXPECTED;
    // {key, index in the private block} of every attribute that travels.
    std::vector<std::pair<DWORD, DWORD>> chosen;
    if (mAll)
    {
        const DWORD count = std::min(map->GetAttributeCount(), kMaxAttributes);
        const AttributeDescriptor *descriptors = map->GetAttributeDescriptors();
        for (DWORD i = 0; i < count; ++i)
            chosen.emplace_back(descriptors[i].mAttributeID, i);
    }
    else
    {
        for (DWORD id : mIds)
        {
            const DWORD index = map->AttributeIndex(id);
            // Keys without an index are dropped before the count is written, so the count always
            // equals the number of pairs that follow.
            if (index != kNoIndex && index < kMaxAttributes)
                chosen.emplace_back(id, index);
        }
    }
    // A listed selection applying both kinds gives 2 | 4 = 6; every attribute with intensities
    // only gives 1 | 2 = 3.
    const BYTE flags = static_cast<BYTE>((mAll ? kAllFlag : 0) | (mLevels ? kLevelsFlag : 0) |
                                         (mAttributes ? kAttributesFlag : 0));
    WriteString(stream, ORX::String(kEntryName));
    stream->WriteUInt8(flags);
    WriteUInt32(stream, static_cast<DWORD>(chosen.size()));
    const AttributeValues values(nullptr, mValues.get());
    for (const auto &[key, index] : chosen)
    {
        WriteUInt32(stream, key);
        WriteUInt32(stream, values.GetValue(index));
    }
    return stream->GetStatus();
}

HRESULT SceneSelection::Read(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    IChannelMap *map = mValues->ChannelMap();
    if (!map)
        return E_UNEXPECTED;
    ORX::String name;
    HRESULT hr = stream->ReadString(&name);
    if (FAILED(hr))
        return hr;
    if (!(name == kEntryName))
        return STG_E_DOCFILECORRUPT;
    BYTE flags = 0;
    DWORD count = 0;
    if (FAILED(hr = stream->ReadUInt8(&flags)) || FAILED(hr = stream->ReadUInt32(&count)) ||
        FAILED(hr = stream->GetStatus()))
        return hr;
    // One entry per attribute of a show at most: a larger count is a damaged entry.
    if (count > kMaxAttributes)
        return STG_E_DOCFILECORRUPT;
    // Everything is parsed into locals and the members are replaced only after the last pair, so a
    // failed read leaves the selection as it was.
    SceneDataPtr values(SceneData::Create(map));
    AttributeValues target(nullptr, values.get());
    std::vector<std::pair<DWORD, DWORD>> present;
    for (DWORD i = 0; i < count; ++i)
    {
        DWORD key = 0;
        DWORD value = 0;
        // A read past the end may answer S_OK and leave the failure in the stream's status.
        if (FAILED(hr = stream->ReadUInt32(&key)) || FAILED(hr = stream->ReadUInt32(&value)) ||
            FAILED(hr = stream->GetStatus()))
            return hr;
        const DWORD index = map->AttributeIndex(key);
        // Skipped only after its value has been read, which keeps the stream aligned on the next
        // pair.
        if (index == kNoIndex || index >= kMaxAttributes)
            continue;
        target.SetValue(index, value);
        present.emplace_back(index, key);
    }
    // A repeated key keeps the last value read but must be listed once. Sorting puts equal indices
    // side by side for unique: 5, 2, 5 becomes 2, 5.
    std::sort(present.begin(), present.end());
    present.erase(std::unique(present.begin(), present.end(),
                              [](const auto &a, const auto &b) { return a.first == b.first; }),
                  present.end());
    mValues = std::move(values);
    mIds.clear();
    for (const auto &[index, key] : present)
        mIds.push_back(key);
    // Bit 0 of the flags is not consulted: flags of 7 turn both kinds on, yet the selection still
    // covers only the listed keys.
    mAll = false;
    mLevels = (flags & kLevelsFlag) != 0;
    mAttributes = (flags & kAttributesFlag) != 0;
    return S_OK;
}

HRESULT SceneSelection::GetName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = ORX::String("Scene Selection");
    return S_OK;
}

HRESULT SceneSelection::GetDescription(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = ORX::String("Selected channels/attributes from scene");
    return S_OK;
}
