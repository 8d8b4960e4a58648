#include "kscore/windows/SelectionLogic.h"

#include "platform/owl/VirtualKeys.h"

#include <algorithm>
#include <utility>

SelectionLogic::SelectionLogic()
    : SelectionLogic([](UINT virtualKey) { return GetKeyState(static_cast<int>(virtualKey)) < 0; })
{
}

SelectionLogic::SelectionLogic(KeyDown keyDown) : mKeyDown(std::move(keyDown)) {}

void SelectionLogic::BeginClick(int index)
{
    // Either Ctrl key keeps the selection; only the left Shift key extends it.
    const bool control = mKeyDown(VK_CONTROL);
    mExtending = mKeyDown(VK_LSHIFT);
    if (!control)
        ClearSelection();
    if (index != -1 && !mExtending)
        mAnchor = -1;
}

void SelectionLogic::ClickSelect(int index, int limit)
{
    if (index < 0)
        return;
    int first = index;
    int last = index;
    if (mExtending && mAnchor != -1)
    {
        // Before the anchor the range runs to the previous end, so the cells already chosen stay chosen.
        if (index <= mAnchor)
            last = mEnd;
        else
            first = mAnchor;
    }
    if (first >= limit)
        return;
    // A click toggles the clicked cell (after the clearing of a plain click that always selects); a cell
    // past the selectable ones counts as unselected and is never asked about.
    const bool select = index >= limit || !IsSelected(index);
    last = std::min(last, limit - 1);
    SetSelected(first, last + 1, select);
    mAnchor = first;
    mEnd = last;
}
