#pragma once
// The values of one channel layout seen as runs: attributes of one width that lie back to back in the
// value area form one run. Two blocks on the same layout merge run by run, 8-bit runs as a plain byte loop
// the compiler vectorises, with the result of the attribute-by-attribute merge: within one width the
// normalised order is the stored order, and the stored value of the larger is the larger stored value.
//
// A layout makes its runs once, when it is laid out, so a merge reads them without allocating.

#include "kscore/model/ChannelLayout.h"

#include <vector>

class ValueRuns
{
public:
    struct Run
    {
        DWORD offset;
        // Values in the run, each ImplSize(impl) bytes.
        DWORD count;
        DWORD impl;
    };

    // No values: usable, and a merge by it changes nothing.
    ValueRuns() = default;
    // The runs of the first count descriptors (at most kMaxAttributes). Codes that hold no value are left
    // out. Not usable when two values share a byte: only the attribute-by-attribute merge knows the order
    // in which such values are written.
    ValueRuns(const AttributeDescriptor *descriptors, DWORD count);

    bool Usable() const { return mUsable; }
    // One past the last value byte; a block shorter than that needs the attribute-by-attribute merge.
    DWORD End() const { return mEnd; }
    const std::vector<Run> &Runs() const { return mRuns; }

private:
    std::vector<Run> mRuns;
    DWORD mEnd = 0;
    bool mUsable = true;
};
