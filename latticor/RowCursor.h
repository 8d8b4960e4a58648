#pragma once

#include "latticor/LatticorExport.h"

namespace NKGrid {

// Walks the y positions of consecutive rows of a pane.
class LATTICOR_EXPORT RowPosCursor
{
public:
    virtual ~RowPosCursor();
    // Moves to the following row and returns its y start.
    virtual int Next() = 0;
    // Moves n rows on and returns the distance moved.
    virtual int Skip(int n) = 0;
    virtual bool IsValid() = 0;

    void Init(int row, int yStart, int yEnd);
    int YStart() const { return mYStart; }
    int YEnd() const { return mYEnd; }
    int GetCellIndex() const { return mRow; }

protected:
    int mYStart = 0;
    int mYEnd = 0;
    int mRow = 0;
};

// Rows of one height, up to an end row (exclusive).
class LATTICOR_EXPORT UniformRowPosCursor : public RowPosCursor
{
public:
    UniformRowPosCursor(int row, int endRow, int y, int rowHeight);
    int Next() override;
    int Skip(int n) override;
    bool IsValid() override;

private:
    int mEndRow;
    int mRowHeight;
};

// An inclusive band of rows; both ends -1 when empty.
class LATTICOR_EXPORT RowRange
{
public:
    RowRange() = default;
    RowRange(int a, int b) { Set(a, b); }
    void Set(int a, int b);
    int GetStart() const { return mStart; }
    int GetEnd() const { return mEnd; }
    bool IsEmpty() const { return mStart == -1; }
    void SetEmpty() { mStart = mEnd = -1; }
    RowRange &operator&=(const RowRange &other);
    friend bool operator==(const RowRange &, const RowRange &) = default;

private:
    int mStart = -1;
    int mEnd = -1;
};

// What a renderer that paints a whole column is told, in pane client coordinates.
struct GridPaintInfo
{
    int columnId = 0;
    int columnLeft = 0;
    int columnRight = 0;
    int paintLeft = 0;
    int paintRight = 0;
    int rowTop = 0;
};

} // namespace NKGrid
