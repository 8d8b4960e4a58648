/*
 * Holds the selected attributes as bits numbered by the channel map's global indices. Selecting by
 * key, by channel or everything asks a map to turn its input into indices, and without a map those
 * calls do nothing. Setting by index needs no map, but stays below kMaxAttributes. The stream form
 * carries the bits alone, so the map is neither written nor changed by reading.
 */
#include "kscore/model/AttributeSelection.h"

#include "kscore/model/AttributeTypes.h"
#include "kscore/model/IKSModel.h"

#include <algorithm>

AttributeSelection::AttributeSelection(IChannelMap *map) : mChannelMap(map) {}

void AttributeSelection::SetSelected(DWORD index, bool on)
{
    if (index < kMaxAttributes)
        mBits[index] = on;
}

void AttributeSelection::SetSelectedByKey(DWORD attributeKey, bool on)
{
    // HasAttribute is asked first, so that AttributeIndex is called just for keys the map has.
    if (mChannelMap && mChannelMap->HasAttribute(attributeKey))
        SetSelected(mChannelMap->AttributeIndex(attributeKey), on);
}

void AttributeSelection::SelectAll()
{
    if (!mChannelMap)
        return;
    // A map may report more attributes than there are bits; the surplus is left out.
    const DWORD count = std::min(mChannelMap->GetAttributeCount(), kMaxAttributes);
    for (DWORD i = 0; i < count; ++i)
        mBits[i] = true;
}

void AttributeSelection::SelectRange(IChannelMap *map, DWORD firstChannel, DWORD endChannel, DWORD firstType,
                                     DWORD endType, bool on)
{
    if (!map)
        return;
    // Both ends are exclusive and cut to what exists, so a caller may pass a very large end to
    // mean "up to the last". A start at or beyond its end selects nothing.
    endChannel = std::min(endChannel, map->GetChannelCount());
    endType = std::min(endType, kAttributeTypeCount);
    for (DWORD channel = firstChannel; channel < endChannel; ++channel)
        for (DWORD type = firstType; type < endType; ++type)
        {
            const DWORD key = MakeAttributeKey(channel, type);
            if (map->HasAttribute(key))
                SetSelected(map->AttributeIndex(key), on);
        }
}

void AttributeSelection::SelectRange(DWORD first, DWORD last)
{
    // The second test also ends the loop when last is the largest DWORD, where i <= last alone
    // would hold forever.
    for (DWORD i = first; i <= last && i < kMaxAttributes; ++i)
        mBits[i] = true;
}

void AttributeSelection::SelectChannelAttributes(DWORD channel)
{
    if (!mChannelMap)
        return;
    const DWORD first = mChannelMap->GetFirstAttribute(channel);
    const DWORD end = mChannelMap->GetEndAttribute(channel);
    // A channel unknown to the map or with fewer than two attributes has nothing after its first.
    // With first 10 and end 14, bits 11, 12 and 13 are set; with end 11, none.
    if (first == kNoIndex || end == kNoIndex || end < first || end - first < 2)
        return;
    for (DWORD i = first + 1; i < end && i < kMaxAttributes; ++i)
        mBits[i] = true;
}

void AttributeSelection::SelectChannelsAttributes(const std::vector<DWORD> &channels)
{
    for (DWORD channel : channels)
        SelectChannelAttributes(channel);
}

HRESULT AttributeSelection::Write(IBinOutStream *stream) const
{
    if (!stream)
        return E_POINTER;
    stream->WriteUInt32(kVersion);
    stream->WriteUInt32(kMaxAttributes);
    BYTE bytes[kMaxAttributes];
    for (DWORD i = 0; i < kMaxAttributes; ++i)
        bytes[i] = mBits[i] ? 1 : 0;
    return stream->WriteBytes(bytes, kMaxAttributes);
}

HRESULT AttributeSelection::Read(const BinInStreamReader &reader)
{
    IBinInStream *stream = reader.Stream();
    if (!stream)
        return E_POINTER;
    ReadVersion(reader, kVersion);
    DWORD count = 0;
    HRESULT hr = stream->ReadUInt32(&count);
    if (FAILED(hr))
        return hr;
    // Starts from the present bits, so a stored count of 512 replaces bits 0 to 511 and keeps the
    // rest. Working on a copy leaves mBits untouched when a read fails halfway.
    std::bitset<kMaxAttributes> bits = mBits;
    for (DWORD i = 0; i < count; ++i)
    {
        BYTE byte = 0;
        hr = stream->ReadUInt8(&byte);
        if (FAILED(hr))
            return hr;
        // Bytes past the last bit are still consumed, which leaves the stream at the end of this
        // record for whatever is read next.
        if (i < kMaxAttributes)
            bits[i] = byte != 0;
    }
    mBits = bits;
    return S_OK;
}

void SelectIndex(AttributeSelection *selection, DWORD index)
{
    if (selection)
        selection->SetSelected(index);
}

void SelectKey(AttributeSelection *selection, DWORD attributeKey)
{
    if (selection)
        selection->SetSelectedByKey(attributeKey);
}

void SelectAll(AttributeSelection *selection)
{
    if (selection)
        selection->SelectAll();
}

void MergeSelection(AttributeSelection *selection, const AttributeSelection &other)
{
    if (selection)
        selection->Merge(other);
}
