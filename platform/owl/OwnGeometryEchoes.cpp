/*
 * Remembers corners and sizes from the program's own changes in two bounded lists and checks a
 * report's corner and size separately, so a mix of old and new still matches.
 */
#include "platform/owl/OwnGeometryEchoes.h"

#include <algorithm>

namespace owl_detail {
namespace {
template <typename T> bool Holds(const std::vector<T> &kept, const T &value)
{
    return std::find(kept.begin(), kept.end(), value) != kept.end();
}

template <typename T> void Keep(std::vector<T> &kept, const T &value, std::size_t most)
{
    if (Holds(kept, value))
        return;
    if (kept.size() == most)
        kept.erase(kept.begin());
    kept.push_back(value);
}
} // namespace

void OwnGeometryEchoes::Changed(const TRect &before, const TRect &after)
{
    Keep(mCorners, before.TopLeft(), kKept);
    Keep(mSizes, before.Size(), kKept);
    Keep(mCorners, after.TopLeft(), kKept);
    Keep(mSizes, after.Size(), kKept);
    mLast = after;
}

bool OwnGeometryEchoes::Answers(const TRect &rect)
{
    if (mCorners.empty())
        return false;
    const bool step = Holds(mCorners, rect.TopLeft()) && Holds(mSizes, rect.Size());
    // After a change from (0,0) 100x50 to (10,10) 200x80, a report of (10,10) 100x50 is a step and
    // the wait goes on; (10,10) 200x80 is a step too, but ends it.
    if (!step || rect == mLast)
        Forget();
    return step;
}

void OwnGeometryEchoes::Forget()
{
    mCorners.clear();
    mSizes.clear();
}
} // namespace owl_detail
