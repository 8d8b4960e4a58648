#pragma once

#include "latticor/LatticorExport.h"
#include "platform/owl/TWindow.h"

namespace NKGrid {

class GridPane;
class Latticor;

// The strip left of the cell pane: a label button per row, the row selection by mouse (Shift for the
// band to the anchor, Ctrl to add a row), reordering of the selected rows by dragging them, and the
// focus that paints selected rows in the highlight colour. A click on a row or a cell gives it the focus,
// and the keys pressed while it has it go to the grid's key hook. A drag that loses the mouse (a menu or
// dialog opens, another window takes the capture) ends without moving rows and stops its auto-scroll.
class LATTICOR_EXPORT RowNumbersPane : public TWindow
{
public:
    static constexpr int kDesiredWidth = 32;
    // The room between a row's label and each side of its button.
    static constexpr int kLabelInset = 1;
    // A press must move this far vertically before it drags rows.
    static constexpr int kDragThreshold = 5;
    static constexpr UINT_PTR kAutoScrollTimer = 1;
    static constexpr UINT kAutoScrollElapse = 300;

    RowNumbersPane(Latticor *grid, GridPane *pane);

    int GetDesiredWidth() const { return kDesiredWidth; }
    // True while the pane has the focus or a cell is edited.
    bool HasFocus() const;
    // A click on a row, also from the cell pane. Shift and Ctrl are the keys held now, as the key-state
    // tracker has them (either Shift key, either Ctrl key), not the mouse message's flags.
    void HandleRowClick(int row);
    // Lines the labels up with the cell pane's first row.
    void ScrollToCurrRow();
    // Where a row drag would drop now: a row index, -1 when none.
    int GetInsertPos() const { return mDropPos; }
    bool IsDragging() const { return mDragging; }
    // Whether the drop indicator shows the row a drag would replace (inverted in the cell pane), and the
    // line between rows where it would insert. Both off at first: the drop position alone is kept.
    void SetHighLightRow(bool on) { mHighlightRow = on; }
    void SetHighLightInsert(bool on) { mHighlightInsert = on; }
    // The drop position for a point at a client y of the cell pane, and its indicator in the cell pane;
    // only a grid that both inserts and replaces rows tells the zones of a row apart (else -1, and no
    // indicator).
    void ShowDropIndicator(int y);
    // Takes the indicator away; the drop position stays.
    void RemoveDropIndicator();

    void EvPaint();
    void EvLButtonDown(UINT keys, const TPoint &point);
    void EvLButtonUp(UINT keys, const TPoint &point);
    void EvLButtonDblClk(UINT keys, const TPoint &point);
    void EvRButtonDown(UINT keys, const TPoint &point);
    void EvMouseMove(UINT keys, const TPoint &point);
    void EvMouseWheel(UINT keys, int delta, const TPoint &point);
    void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
    void EvTimer(UINT_PTR id);
    void EvSetFocus(HWND lost);
    void EvKillFocus(HWND gained);
    void EvContextMenu(HWND window, const TPoint &point);
    void EvDestroy();
    void EvCaptureChanged(HWND next);

private:
    int RowAt(int y) const;
    void EndDrag();

    Latticor *mGrid;
    GridPane *mPane;
    int mPaintedFirstRow = 0;
    int mPressRow = -1;
    int mPressY = 0;
    int mDropPos = -1;
    int mLastY = 0;
    bool mDragging = false;
    bool mButtonDown = false;
    bool mWasSelected = false;
    bool mHasFocus = false;
    bool mTimerRunning = false;
    bool mHighlightRow = false;
    bool mHighlightInsert = false;

    DECLARE_RESPONSE_TABLE(RowNumbersPane);
};

} // namespace NKGrid
