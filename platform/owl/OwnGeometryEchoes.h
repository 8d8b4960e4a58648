#pragma once
// The window system's answers still owed for a top-level window's own moves and sizes. The window system
// answers a change the program made with reports of where the window stands, and a loaded one may hand
// them over in steps a turn of the event loop apart: the new corner with the old size, then the whole new
// rectangle. Such a step is no move of the user's. While a change of the program's is unanswered, a report
// whose corner and size are each one the window had or was given since is taken for a step of the answer;
// the report of the last rectangle given ends the wait, and so does any other report, which is the user's.

#include "platform/owl/Geometry.h"

#include <cstddef>
#include <vector>

namespace owl_detail {
class OwnGeometryEchoes
{
public:
    // The program changed the window's client rectangle from before to after.
    void Changed(const TRect &before, const TRect &after);
    // Whether the window system's report that the client rectangle is now rect is a step of its answer to
    // the program's own changes.
    bool Answers(const TRect &rect);
    void Forget();

private:
    // Changes the program makes before the window system answers are few; a program that moves its window
    // in a long loop keeps the latest ones.
    static constexpr std::size_t kKept = 16;

    std::vector<TPoint> mCorners;
    std::vector<TSize> mSizes;
    TRect mLast;
};
} // namespace owl_detail
