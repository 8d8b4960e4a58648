#pragma once
// A grid of numbered cells, each showing one byte of a level block (a DMX level, a submaster level) as its
// decimal value or its percentage. The block belongs to the pane's owner, which refreshes it; the pane only
// reads it. On each refresh the pane compares the block with the levels it has drawn and marks just the
// value lines of the changed cells dirty; the paint handler draws them. A new block (another universe) has
// the whole pane drawn again. Clicks select nothing: they go to the customizer, when there is one. GUI
// thread.

#include "kscore/lib/windows/OwlScrollBar.h"
#include "kscore/windows/MimicGrid.h"
#include "platform/OrxString.h"
#include "platform/owl/TColor.h"

#include <vector>

class DMXPaneCustomizer;
class TDC;

class DMXPane : public MimicGrid, public OWLUtil::ScrollBarClient
{
public:
    // The pane over the levels from first up to end (may be empty), scrolled by the bar when one is given.
    DMXPane(TWindow *parent, const BYTE *first, const BYTE *end, OWLUtil::ScrollBar *scrollBar = nullptr);
    // With the keyboard of its clicks read by the caller instead of the window layer's key-state tracker.
    DMXPane(TWindow *parent, const BYTE *first, const BYTE *end, OWLUtil::ScrollBar *scrollBar,
            KeyDown keyDown);
    ~DMXPane() override;

    // Binds the pane to another block and draws every cell again from it.
    void SetLevels(const BYTE *first, const BYTE *end);
    // Not owned; null: default colours and clicks do nothing.
    void SetCustomizer(DMXPaneCustomizer *customizer) { mCustomizer = customizer; }
    // Percent texts ("FL" for full) instead of the decimal levels.
    void SetPercent(bool percent);
    bool IsPercent() const { return mPercent; }

    // Marks the value line of every visible cell whose level differs from the one drawn, and takes the
    // block as drawn.
    void PaintChangedLevels();
    // Marks every visible cell's inside dirty.
    void InvalidateCells();
    // Marks the cell's inside dirty when it is on screen.
    void InvalidateChannel(int index);
    void InvalidateChannels(int first, int end);

    int GetLineHeight() const { return mLineHeight; }
    int GetLevelCount() const { return static_cast<int>(mEnd - mFirst); }
    // The levels the pane has drawn or marked for drawing, one per cell of the block.
    const std::vector<BYTE> &GetPaintedLevels() const { return mPainted; }
    // The text the cell's value line shows for the level.
    ORX::String ValueText(BYTE level) const;
    // The cell's label: its number counted from 1, unless a derived pane says otherwise.
    virtual ORX::String CellLabel(int index) const;

    // ScrollBarClient: the bar moves the top row.
    void HorizontalPosition(int) override {}
    void VerticalPosition(int position) override;

    void EvPaint();
    bool EvEraseBkgnd(TDC &dc);
    void EvSize(UINT sizeType, const TSize &size);
    void EvLButtonDown(UINT keys, const TPoint &point);
    void EvLButtonUp(UINT keys, const TPoint &point);
    void EvLButtonDblClk(UINT keys, const TPoint &point);
    void EvMouseMove(UINT keys, const TPoint &point);

    DECLARE_RESPONSE_TABLE(DMXPane);

protected:
    virtual TColor GetCellTextColor(int index);
    virtual TColor GetCellBackColor(int index);
    // Every dirty rectangle the pane marks goes through here.
    virtual void MarkDirty(const TRect &rect);

    void SetupWindow() override;

private:
    // The first cell shown: the top row's first cell plus the first column.
    int FirstVisibleCell() const;
    // Rows of the block, a partial last one included.
    int TotalRows() const;
    void UpdateScrollBar();
    void Setup();
    TRect ValueRect(int column, int row) const;
    void PaintCell(TDC &dc, int index, int column, int row);

    const BYTE *mFirst;
    const BYTE *mEnd;
    std::vector<BYTE> mPainted;
    DMXPaneCustomizer *mCustomizer = nullptr;
    OWLUtil::ScrollBar *mScrollBar;
    bool mPercent = false;
    int mLineHeight = 0;
};
