#pragma once
// A list of {unique attribute id, normalised level} pairs, in insertion order, duplicates allowed: what a
// plot group or a channel preset keeps of a selection and its levels. Unique ids ((ChannelId << 16) |
// type) survive renumbering and re-layout of the channel map.
//
// Stream form: u16 version 1, u32 count, count pairs of u32. A newer version throws NeedAppUpdate; a list
// longer than kMaxPairs or cut short fails the read and leaves the list as it was.

#include "kscore/model/AttributeSelection.h"
#include "platform/Types.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/interfaces/IBinStream.h"

#include <utility>
#include <vector>

class AttributeValues;

class AttributeLevelList
{
public:
    static constexpr WORD kVersion = 1;
    // Far more than a selection of one map can give (kMaxAttributes), so only damage reaches it.
    static constexpr DWORD kMaxPairs = 16 * kMaxAttributes;

    using Pair = std::pair<DWORD, DWORD>;

    AttributeLevelList() = default;

    // One pair {unique id, 0} per selected attribute of the selection's map, in ascending index order.
    static AttributeLevelList FromSelection(const AttributeSelection &selection);
    // Every level becomes the view's value of its attribute (0 for an attribute the view's map lacks).
    void ReadLevels(const AttributeValues &view);
    // A selection on the map with the attributes of the ids that the map has.
    AttributeSelection ToSelection(IChannelMap *map) const;

    const std::vector<Pair> &Pairs() const { return mPairs; }
    void Append(DWORD uniqueId, DWORD level) { mPairs.emplace_back(uniqueId, level); }
    void Clear() { mPairs.clear(); }
    bool Empty() const { return mPairs.empty(); }
    bool operator==(const AttributeLevelList &other) const { return mPairs == other.mPairs; }

    HRESULT Write(IBinOutStream *stream) const;
    HRESULT Read(const BinInStreamReader &reader);

private:
    std::vector<Pair> mPairs;
};
