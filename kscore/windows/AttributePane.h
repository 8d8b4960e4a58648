#pragma once
// The "Attributes" page of the mimic window: a table of one row per channel (512) and one column per
// attribute type among the shown channels, each cell the value of that attribute. Row labels (number and
// name) stay at the left and type headings at the top while the cells scroll. A click (on its release)
// toggles one attribute in the mimic's selection, the left Shift key extends it to the rectangle from the
// last click; the wheel changes the selected attributes. Values come from the block the window keeps filled
// from what the show publishes; a value update marks only the cells whose value changed. GUI thread.

#include "kscore/lib/windows/OwlScrollBar.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/TWindow.h"

#include <functional>
#include <vector>

struct IChannelMap;
struct IChannelMimic;
struct IKestraneDocument;
class SceneData;
class TDC;

class AttributePane : public TWindow, public OWLUtil::ScrollBarClient
{
public:
    static constexpr int kRowCount = 512;
    // The horizontal range counts this many columns, whatever the number of attribute types.
    static constexpr int kColumnTotal = 256;
    // Whether a key (VK_LSHIFT) is down now; the window layer's key-state tracker by default.
    using KeyDown = std::function<bool(UINT virtualKey)>;

    AttributePane(TWindow *parent, IKestraneDocument *show, IChannelMimic *mimic, const bool &dmxMode,
                  KeyDown keyDown = {});
    ~AttributePane() override;

    // The scroll bars the pane sets the ranges of (not owned; null: none).
    void SetScrollBars(TScrollBar *horizontal, TScrollBar *vertical);
    void SetLabelWidth(int width) { mLabelWidth = width; }
    void SetRowHeight(int height) { mRowHeight = height; }
    void SetColumnWidth(int width) { mColumnWidth = width; }
    int GetLabelWidth() const { return mLabelWidth; }
    int GetHeadingHeight() const { return mHeadingHeight; }
    int GetRowHeight() const { return mRowHeight; }
    int GetColumnWidth() const { return mColumnWidth; }
    int GetTopRow() const { return mTopRow; }
    int GetFirstColumn() const { return mFirstColumn; }
    int GetVisibleRows() const { return mVisibleRows; }
    int GetVisibleColumns() const { return mVisibleColumns; }
    // The attribute types shown as columns, ascending.
    const std::vector<DWORD> &GetColumns() const { return mColumns; }
    // The widest attribute type name in the pane's font, plus 5 pixels.
    int MeasureLabelWidth() const;

    void OnSelectionChanged(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType);
    // Marks the text of every visible cell whose value changed since the last update (all after
    // MarkAllLevelsDirty); answers how many. Nothing without levels.
    int UpdateLevels();
    void MarkAllLevelsDirty() { mRepaintAll = true; }
    int GetPreferredWidth(int width) const;
    // The block whose values the cells show (not owned; null: none); the columns follow its channels.
    void SetSceneData(const SceneData *levels);
    void OnFixturesChanged();

    // The cell's frame in client coordinates; empty when it is not in view.
    TRect CellRect(DWORD channel, DWORD type) const;
    TRect TextRect(DWORD channel, DWORD type) const;

    void HorizontalPosition(int position) override;
    void VerticalPosition(int position) override;

    void EvPaint();
    bool EvEraseBkgnd(TDC &dc);
    void EvSize(UINT sizeType, const TSize &size);
    void EvLButtonUp(UINT keys, const TPoint &point);
    void EvMouseWheel(UINT keys, int delta, const TPoint &point);

    DECLARE_RESPONSE_TABLE(AttributePane);

private:
    void RebuildColumns();
    void SetRanges();
    int ColumnOfType(DWORD type) const;
    int ChannelCount() const;
    // The value of the attribute in the block widened to 32 bits, and its text; false when absent.
    bool ValueOf(const SceneData &levels, DWORD channel, DWORD type, DWORD &widened, ORX::String *text) const;

    COMPtr<IKestraneDocument> mShow;
    IChannelMap *mMap;
    COMPtr<IChannelMimic> mMimic;
    const bool &mDmxMode;
    KeyDown mKeyDown;
    TScrollBar *mHorizontal = nullptr;
    TScrollBar *mVertical = nullptr;
    TFont mFont;
    int mFontHeight = 0;
    int mLabelWidth = 10;
    int mHeadingHeight = 0;
    int mColumnWidth = 0;
    int mRowHeight = 0;
    int mTextHeight = 0;
    int mTopRow = 0;
    int mFirstColumn = 0;
    int mVisibleRows = 0;
    int mVisibleColumns = 0;
    int mLastWidth = -1;
    std::vector<DWORD> mColumns;
    const SceneData *mLevels = nullptr;
    // The widened values last marked for painting, by channel and type.
    std::vector<DWORD> mShown;
    bool mRepaintAll = true;
    LONG mAnchorChannel = -1;
    DWORD mAnchorType = 0;
};
