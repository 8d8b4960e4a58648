/*
 * Collects the descriptors that hold a value, sorts them by offset and joins neighbours of one
 * width into runs, giving up at the first overlap.
 */
#include "kscore/model/ValueRuns.h"

#include "kscore/model/AttributeTypes.h"

#include <algorithm>

ValueRuns::ValueRuns(const AttributeDescriptor *descriptors, DWORD count)
{
    struct Value
    {
        DWORD offset;
        DWORD impl;
    };
    std::vector<Value> values;
    count = descriptors ? std::min(count, kMaxAttributes) : 0;
    values.reserve(count);
    for (DWORD i = 0; i < count; ++i)
        if (IsWidthCode(descriptors[i].mImpl))
            values.push_back({descriptors[i].mByteOffset, descriptors[i].mImpl});
    std::sort(values.begin(), values.end(),
              [](const Value &a, const Value &b) { return a.offset < b.offset; });
    for (const Value &v : values)
    {
        const DWORD size = ImplSize(v.impl);
        if (v.offset < mEnd)
        {
            mUsable = false;
            mRuns.clear();
            mEnd = 0;
            return;
        }
        // One-byte values at offsets 0, 1 and 3 give a run of two at 0 and a run of one at 3, with
        // mEnd 4; the gap at 2 breaks the run.
        if (!mRuns.empty() && mRuns.back().impl == v.impl && v.offset == mEnd)
            ++mRuns.back().count;
        else
            mRuns.push_back({v.offset, 1, v.impl});
        mEnd = v.offset + size;
    }
}
