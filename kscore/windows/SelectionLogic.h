#pragma once
// The mouse-selection rule every cell grid of the mimic family shares: a plain click selects the cell
// alone, Ctrl toggles it and keeps the rest, the left Shift key extends the last range to the clicked cell
// (the right Shift key does not). A grid derives from it and binds the three selection operations to its
// own store of selected cells; a cell is the grid's linear index (row x columns + column). GUI thread.

#include "platform/Types.h"

#include <functional>

class SelectionLogic
{
public:
    // Whether a key (VK_CONTROL, VK_LSHIFT) is down at the moment of asking; the window layer's key-state
    // tracker by default.
    using KeyDown = std::function<bool(UINT virtualKey)>;

    SelectionLogic();
    explicit SelectionLogic(KeyDown keyDown);
    virtual ~SelectionLogic() = default;
    SelectionLogic(const SelectionLogic &) = delete;
    SelectionLogic &operator=(const SelectionLogic &) = delete;

    // The left mouse button went down over the grid, on the cell (or -1 outside every cell). Reads the
    // keyboard now: the click that follows keeps that reading.
    void BeginClick(int index);
    // The button came up on the cell (or -1, which changes nothing); limit is the number of selectable
    // cells: a range is cut at limit - 1, and a range that starts at or beyond it changes nothing.
    void ClickSelect(int index, int limit);

    // The first and last cell of the last range a click made, -1 when there is none.
    int Anchor() const { return mAnchor; }
    int End() const { return mEnd; }

protected:
    // Whether the key is down now, through the same reader as the clicks.
    bool IsKeyDown(UINT virtualKey) const { return mKeyDown(virtualKey); }
    // Asked only of cells below the limit of the click.
    virtual bool IsSelected(int index) const = 0;
    virtual void ClearSelection() = 0;
    // Selects (select = true) or unselects the cells first <= i < end.
    virtual void SetSelected(int first, int end, bool select) = 0;

private:
    KeyDown mKeyDown;
    int mAnchor = -1;
    int mEnd = -1;
    bool mExtending = false;
};
