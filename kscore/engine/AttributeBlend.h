#pragma once
// The blend of two looks that every fade and cross-fade of the engine shares: attribute by attribute, in
// normalised 32-bit form, level 0 gives the first value and 255 the second. A rising attribute moves up
// by (b - a) x level / 255, any other falls by (a - b) x level / 255, computed in double precision and
// truncated toward zero, then stored in the attribute's width.

#include "kscore/model/AttributeTypes.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/SceneData.h"

#include <algorithm>

inline DWORD BlendValue(DWORD a, DWORD b, BYTE level)
{
    if (b > a)
        return static_cast<DWORD>(double(a) + double(b - a) * level / 255.0);
    return static_cast<DWORD>(double(a) - double(a - b) * level / 255.0);
}

// For every attribute of the output's map (all three blocks share its layout): out = the blend of from
// and to at levelOf(index, rising). levelOf is asked once for every index in order, also for one whose
// value lies outside the output (which is never written); a value outside from or to reads 0. Allocates
// nothing.
template <class LevelOf>
void BlendBlocks(const SceneData &from, const SceneData &to, SceneData &out, LevelOf levelOf)
{
    IChannelMap *map = out.ChannelMap();
    const AttributeDescriptor *descriptors = map ? map->GetAttributeDescriptors() : nullptr;
    if (!descriptors)
        return;
    const DWORD count = std::min(map->GetAttributeCount(), kMaxAttributes);
    const auto read = [](const SceneData &block, const AttributeDescriptor &d) -> DWORD {
        if (d.mByteOffset >= block.ValueBytes() || block.ValueBytes() - d.mByteOffset < ImplSize(d.mImpl))
            return 0;
        return WidenValue(d.mImpl, ReadStoredValue(d.mImpl, block.Values() + d.mByteOffset));
    };
    for (DWORD i = 0; i < count; ++i)
    {
        const AttributeDescriptor &d = descriptors[i];
        if (!IsWidthCode(d.mImpl) || d.mByteOffset >= out.ValueBytes() ||
            out.ValueBytes() - d.mByteOffset < ImplSize(d.mImpl))
        {
            levelOf(i, false);
            continue;
        }
        const DWORD a = read(from, d);
        const DWORD b = read(to, d);
        const DWORD blended = BlendValue(a, b, levelOf(i, b > a));
        WriteStoredValue(d.mImpl, out.Values() + d.mByteOffset, NarrowValue(d.mImpl, blended));
    }
}
