#pragma once
// A set of attributes of one channel map: one bit per global attribute index, always 1024 bits. The
// mimic's selected attributes, what a scene or plot group records, what an edit touched.

#include "kscore/model/ChannelLayout.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/interfaces/IBinStream.h"

#include <bitset>
#include <vector>

struct IChannelMap;

class AttributeSelection
{
public:
    static constexpr DWORD kVersion = 1;

    // 1024 clear bits; keeps a reference on the map (which may be null).
    explicit AttributeSelection(IChannelMap *map = nullptr);
    AttributeSelection(const AttributeSelection &) = default;
    AttributeSelection &operator=(const AttributeSelection &) = default;

    IChannelMap *ChannelMap() const { return mChannelMap.get(); }

    // Indices at or above 1024 are never selected and cannot be set.
    bool IsSelected(DWORD index) const { return index < kMaxAttributes && mBits[index]; }
    void SetSelected(DWORD index, bool on = true);
    // The bit of the map's global index for the key, when the map has the attribute.
    void SetSelectedByKey(DWORD attributeKey, bool on = true);
    // Bits 0 .. the map's attribute count - 1.
    void SelectAll();
    void Clear() { mBits.reset(); }
    bool None() const { return mBits.none(); }
    DWORD Count() const { return static_cast<DWORD>(mBits.count()); }
    void Merge(const AttributeSelection &other) { mBits |= other.mBits; }
    // Every type in [firstType, endType) of every channel in [firstChannel, endChannel) that the given map
    // has; endChannel is limited to the map's channel count.
    void SelectRange(IChannelMap *map, DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType,
                     bool on);
    // Bits first .. last, both included (global attribute indices below 1024).
    void SelectRange(DWORD first, DWORD last);
    // Every attribute of the channel but its first.
    void SelectChannelAttributes(DWORD channel);
    void SelectChannelsAttributes(const std::vector<DWORD> &channels);

    // u32 version 1, u32 1024, then one byte per bit (1 selected, 0 not), bit 0 first.
    HRESULT Write(IBinOutStream *stream) const;
    // A newer version throws NeedAppUpdate. Bits at or above the stored count keep their value; bytes
    // beyond 1024 are read and ignored. A stream that ends early fails and changes no bit.
    HRESULT Read(const BinInStreamReader &reader);

private:
    std::bitset<kMaxAttributes> mBits;
    COMPtr<IChannelMap> mChannelMap;
};

// The same operations on a selection that may be absent; each does nothing without one.
void SelectIndex(AttributeSelection *selection, DWORD index);
void SelectKey(AttributeSelection *selection, DWORD attributeKey);
void SelectAll(AttributeSelection *selection);
void MergeSelection(AttributeSelection *selection, const AttributeSelection &other);
