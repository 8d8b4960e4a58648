/*
 * Turns a selection into pairs of unique id and level, and back again through whichever map is
 * given, and stores the pairs in a stream. FromSelection leaves the levels at 0, so ReadLevels has
 * to follow when real levels are wanted. Read builds its result aside and replaces the list at the
 * end.
 */
#include "kscore/model/AttributeLevelList.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/IKSModel.h"
#include "platform/Storage.h"

AttributeLevelList AttributeLevelList::FromSelection(const AttributeSelection &selection)
{
    AttributeLevelList list;
    IChannelMap *map = selection.ChannelMap();
    if (!map)
        return list;
    const DWORD count = std::min(map->GetAttributeCount(), kMaxAttributes);
    for (DWORD i = 0; i < count; ++i)
        if (selection.IsSelected(i))
            list.Append(map->GetUniqueAttributeId(i), 0);
    return list;
}

void AttributeLevelList::ReadLevels(const AttributeValues &view)
{
    for (Pair &pair : mPairs)
        pair.second = view.GetValueByKey(pair.first);
}

AttributeSelection AttributeLevelList::ToSelection(IChannelMap *map) const
{
    AttributeSelection selection(map);
    if (!map)
        return selection;
    for (const Pair &pair : mPairs)
    {
        // Indices belong to one map, so each id is looked up anew; an id this map lacks is
        // skipped, and a duplicate sets the same bit again.
        const DWORD index = map->UniqueIdToAttributeIndex(pair.first);
        if (index != kNoIndex)
            selection.SetSelected(index);
    }
    return selection;
}

HRESULT AttributeLevelList::Write(IBinOutStream *stream) const
{
    if (!stream)
        return E_POINTER;
    stream->WriteUInt16(kVersion);
    WriteUInt32(stream, static_cast<DWORD>(mPairs.size()));
    for (const Pair &pair : mPairs)
    {
        WriteUInt32(stream, pair.first);
        WriteUInt32(stream, pair.second);
    }
    // The single writes are not checked; the stream's status is asked once for them all.
    return stream->GetStatus();
}

HRESULT AttributeLevelList::Read(const BinInStreamReader &reader)
{
    IBinInStream *stream = reader.Stream();
    if (!stream)
        return E_POINTER;
    WORD version = 0;
    stream->ReadUInt16(&version);
    const DWORD count = ReadUInt32(reader);
    // Checked before version and count are judged, since a failed read leaves neither meaningful.
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    if (version > kVersion)
        throw NeedAppUpdate();
    // Bounds the loop below before anything is stored: with 1024 attributes the limit is 16384
    // pairs.
    if (count > kMaxPairs)
        return STG_E_DOCFILECORRUPT;
    std::vector<Pair> pairs;
    for (DWORD i = 0; i < count; ++i)
    {
        const DWORD id = ReadUInt32(reader);
        const DWORD level = ReadUInt32(reader);
        // A count larger than the data ends here, before it can grow the list any further.
        if (FAILED(stream->GetStatus()))
            return stream->GetStatus();
        pairs.emplace_back(id, level);
    }
    mPairs = std::move(pairs);
    return S_OK;
}
