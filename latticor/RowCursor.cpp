/*
 * Steps through the y bounds of equally high rows and intersects inclusive bands of rows.
 */
#include "latticor/RowCursor.h"

#include <algorithm>

namespace NKGrid {

RowPosCursor::~RowPosCursor() = default;

void RowPosCursor::Init(int row, int yStart, int yEnd)
{
    mRow = row;
    mYStart = yStart;
    mYEnd = yEnd;
}

UniformRowPosCursor::UniformRowPosCursor(int row, int endRow, int y, int rowHeight)
    : mEndRow(endRow), mRowHeight(rowHeight)
{
    Init(row, y, y + rowHeight);
}

int UniformRowPosCursor::Next()
{
    mYStart = mYEnd;
    mYEnd += mRowHeight;
    ++mRow;
    return mYStart;
}

int UniformRowPosCursor::Skip(int n)
{
    // Row and bounds move together: with rows 20 high, Skip(3) from 0..20 gives 60..80 and returns
    // 60.
    mRow += n;
    mYStart += n * mRowHeight;
    mYEnd += n * mRowHeight;
    return n * mRowHeight;
}

bool UniformRowPosCursor::IsValid()
{
    return mRow < mEndRow;
}

void RowRange::Set(int a, int b)
{
    mStart = std::min(a, b);
    mEnd = std::max(a, b);
}

RowRange &RowRange::operator&=(const RowRange &other)
{
    // Both ends are inclusive, so bands that share a single row still meet: 2..5 and 5..9 leave
    // 5..5.
    if (IsEmpty() || other.IsEmpty() || other.mStart > mEnd || other.mEnd < mStart)
    {
        SetEmpty();
        return *this;
    }
    mStart = std::max(mStart, other.mStart);
    mEnd = std::min(mEnd, other.mEnd);
    return *this;
}

} // namespace NKGrid
