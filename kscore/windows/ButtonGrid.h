#pragma once
// The row of the button bar: one push-button cell per button of the engine's loaded button page, labelled
// with the button's label and drawn down while the button is down. A press on a momentary button's cell
// puts the button down until the mouse button comes up (or the mouse goes to a menu or dialog that opens, or
// to another window); a press on a toggle button's cell puts it down or
// up in turn; each plays the button's macro through the engine. A cell's menu opens the button's property
// sheet. The row scrolls by whole cells. GUI thread.

#include "platform/com/COMPtr.h"
#include "platform/owl/TWindow.h"

struct IKSButton;
struct IKestraneDocument;
class TDC;

class ButtonGrid : public TWindow
{
public:
    static constexpr UINT kProperties = 1;

    ButtonGrid(TWindow *parent, IKestraneDocument *show, int cellCount, int cellWidth);
    ~ButtonGrid() override;

    void SetCellWidth(int width);
    int GetCellWidth() const { return mCellWidth; }
    int GetCellCount() const { return mCellCount; }
    int GetFirstColumn() const { return mFirstColumn; }
    // Cells wholly or partly in the window.
    int GetVisibleColumns() const;
    // Moves the first visible cell by delta, keeping the last page of cells in view.
    void MoveHorizontalRel(int delta);
    // The cell's rectangle in client coordinates, empty when it is not in view.
    TRect CellRect(int column) const;
    // The column under a client point, -1 outside every cell.
    int ColumnFromPoint(const TPoint &point) const;
    // Repaints the cell of the button.
    void RefreshCell(int column);
    // The engine's button of the column on the loaded page, borrowed; null when there is none.
    IKSButton *ButtonAt(int column) const;

    void EvPaint();
    bool EvEraseBkgnd(TDC &dc);
    void EvLButtonDown(UINT keys, const TPoint &point);
    void EvLButtonUp(UINT keys, const TPoint &point);
    void EvLButtonDblClk(UINT keys, const TPoint &point);
    void EvCaptureChanged(HWND next);
    void EvContextMenu(HWND window, const TPoint &screenPoint);

    DECLARE_RESPONSE_TABLE(ButtonGrid);

private:
    void Press(int column);
    // The held momentary button of the column up again.
    void LetGo(int column);

    COMPtr<IKestraneDocument> mShow;
    int mCellCount;
    int mCellWidth;
    int mFirstColumn = 0;
    // The momentary button held down by the mouse, -1 for none.
    int mHeld = -1;
};
