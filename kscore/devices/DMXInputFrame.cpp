#include "kscore/devices/DMXInputFrame.h"

#include <algorithm>

void DMXInputFrame::Publish(const std::uint8_t *levels)
{
    std::copy_n(levels, kDMXUniverseSize, mBuffers[mWriting].begin());
    // Release: the engine that takes this buffer sees the levels; acquire: the buffer handed back was
    // read to the end before it comes here to be written.
    mWriting = mBetween.exchange(mWriting | kFresh, std::memory_order_acq_rel) & kIndexMask;
}

DMXInputFrame::Levels *DMXInputFrame::Take()
{
    if (mBetween.load(std::memory_order_relaxed) & kFresh)
    {
        mReading = mBetween.exchange(mReading, std::memory_order_acq_rel) & kIndexMask;
        mTaken = true;
    }
    return mTaken ? &mBuffers[mReading] : nullptr;
}
