/*
 * Paints a scrolling grid of attribute levels, channels down and attribute types across, and turns
 * clicks and the wheel into selections and adjustments on the mimic. RebuildColumns derives from
 * the levels a sorted type list that the lookups, the hit test and the painting share.
 * UpdateLevels compares each value in view with the one last noted in mShown and invalidates only
 * the texts that differ, leaving the drawing to EvPaint. EvSize works out how many rows and
 * columns fit. The levels are kept as a pointer, so they must stay alive while the pane uses them.
 */
#include "kscore/windows/AttributePane.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/SceneData.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TGadgetWindow.h"
#include "platform/owl/TMemoryDC.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TScrollBar.h"
#include "platform/owl/TextMetrics.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowUpdate.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace {
const TColor kAttrCellFrame(BYTE(220), BYTE(220), BYTE(220));
const TColor kAttrSelectedFill(BYTE(255), BYTE(200), BYTE(200));
constexpr int kAttrMargin = 1;
constexpr int kAttrTextInset = 4;
constexpr int kAttrLabelTextLeft = 10;
constexpr int kAttrLabelSpare = 5;
constexpr int kAttrHeadingSpare = 10;
constexpr int kAttrWheelStep = 120;
constexpr int kAttrShiftFactor = 10;
// Also the stride of mShown, so a type has to stay below 256 or it would land in the next
// channel's entries.
constexpr DWORD kAttrTypeCount = 256;
constexpr UINT kAttrCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kAttrLeftCentred = DT_VCENTER | DT_SINGLELINE;
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(AttributePane, TWindow)
    EV_WM_PAINT,
    EV_WM_ERASEBKGND,
    EV_WM_SIZE,
    EV_WM_LBUTTONUP,
    EV_WM_MOUSEWHEEL,
END_RESPONSE_TABLE;
// clang-format on

AttributePane::AttributePane(TWindow *parent, IKestraneDocument *show, IChannelMimic *mimic,
                             const bool &dmxMode, KeyDown keyDown)
    : TWindow(parent), mShow(show), mMap(show ? show->GetChannelMap() : nullptr), mMimic(mimic),
      mDmxMode(dmxMode),
      mKeyDown(keyDown ? std::move(keyDown)
                       : KeyDown([](UINT key) { return GetKeyState(static_cast<int>(key)) < 0; })),
      mFont(OWLUtil::CreatePointFont(10, 0, false, false, ORX::String(), false)),
      mShown(static_cast<std::size_t>(kRowCount) * kAttrTypeCount, 0)
{
    // All heights follow the font: with a text height of 16 the heading is 26, a row 32 and a
    // cell's text area 20 pixels high.
    mFontHeight = GetFontTextMetrics(&mFont).tmHeight;
    mHeadingHeight = mFontHeight + kAttrHeadingSpare;
    mRowHeight = 2 * mFontHeight;
    mTextHeight = mFontHeight + kAttrTextInset;
}

AttributePane::~AttributePane() = default;

void AttributePane::SetScrollBars(TScrollBar *horizontal, TScrollBar *vertical)
{
    mHorizontal = horizontal;
    mVertical = vertical;
    SetRanges();
}

// The cap at kRowCount keeps channel indexes inside mShown, which has room for that many rows.
// Without a channel map there are no channels.
int AttributePane::ChannelCount() const
{
    return mMap ? static_cast<int>(std::min<DWORD>(mMap->GetChannelCount(), kRowCount)) : 0;
}

int AttributePane::MeasureLabelWidth() const
{
    int widest = 0;
    if (mMap)
    {
        // A one-pixel bitmap is enough, since the DC only measures text. The font has to be
        // selected first, or the widths would be those of the DC's default font.
        TMemoryDC dc(TBitmap(1, 1));
        dc.SelectObject(mFont);
        for (DWORD type = 1; type < kAttrTypeCount; ++type)
            widest =
                std::max(widest, static_cast<int>(dc.GetTextExtent(mMap->GetAttributeTypeName(type)).cx));
    }
    return widest + kAttrLabelSpare;
}

void AttributePane::RebuildColumns()
{
    if (!mLevels)
        return;
    // The set removes duplicates and sorts ascending. ColumnOfType and CellRect search mColumns by
    // bisection and rely on that order. Channels with types {1, 7} and {1, 3} together give the
    // columns 1, 3, 7.
    std::set<DWORD> types;
    AttributeValues values(nullptr, const_cast<SceneData *>(mLevels));
    for (int c = 0; c < ChannelCount(); ++c)
        for (DWORD type : values.GetAttributeTypes(static_cast<DWORD>(c)))
            types.insert(type);
    mColumns.assign(types.begin(), types.end());
    if (IsCreated())
        Invalidate();
}

void AttributePane::SetSceneData(const SceneData *levels)
{
    mLevels = levels;
    // The noted values belong to the previous levels, so the next UpdateLevels marks each visible
    // value even if its number happens to be equal.
    mRepaintAll = true;
    RebuildColumns();
}

void AttributePane::OnFixturesChanged()
{
    RebuildColumns();
}

int AttributePane::GetPreferredWidth(int width) const
{
    if (mColumnWidth <= 0)
        return width;
    // Rounds down to whole columns and adds room for a vertical scroll bar: a width of 330 with
    // columns of 50 gives 300 plus the bar. The label width is not part of the sum.
    return width / mColumnWidth * mColumnWidth + GetSystemMetrics(SM_CXVSCROLL);
}

// Gives the place of the first column whose type is not below the one asked for, which makes it
// usable for range ends as well. With columns 1, 3, 7, type 4 gives 2 and type 8 gives 3, one past
// the last.
int AttributePane::ColumnOfType(DWORD type) const
{
    return static_cast<int>(std::lower_bound(mColumns.begin(), mColumns.end(), type) - mColumns.begin());
}

TRect AttributePane::CellRect(DWORD channel, DWORD type) const
{
    const auto found = std::lower_bound(mColumns.begin(), mColumns.end(), type);
    if (found == mColumns.end() || *found != type || mColumnWidth <= 0 || mRowHeight <= 0)
        return TRect(0, 0, 0, 0);
    const int column = static_cast<int>(found - mColumns.begin()) - mFirstColumn;
    const int row = static_cast<int>(channel) - mTopRow;
    // One row and one column beyond the visible counts are let through, so cells cut off by the
    // window's edge still get a rectangle. The painting and update loops reach equally far.
    if (column < 0 || row < 0 || column > mVisibleColumns || row > mVisibleRows)
        return TRect(0, 0, 0, 0);
    const int left = mLabelWidth + column * mColumnWidth;
    const int top = mHeadingHeight + row * mRowHeight;
    // The missing pixel at the right and bottom leaves a gap between neighbouring cells.
    return TRect(left, top, left + mColumnWidth - 1, top + mRowHeight - 1);
}

TRect AttributePane::TextRect(DWORD channel, DWORD type) const
{
    const TRect cell = CellRect(channel, type);
    if (cell.IsEmpty())
        return cell;
    // Must match the text rectangle EvPaint draws into, because UpdateLevels invalidates only this
    // part of the cell.
    return TRect(cell.left + kAttrTextInset, cell.top + kAttrTextInset,
                 cell.left + mColumnWidth - kAttrTextInset, cell.top + kAttrTextInset + mTextHeight);
}

// False means the cell has no value to show: the channel is out of range, the mimic lacks the
// attribute, or the levels hold nothing for it. The normalised value serves for comparing, the
// text for drawing, and a caller that only compares passes null to skip the formatting.
bool AttributePane::ValueOf(const SceneData &levels, DWORD channel, DWORD type, DWORD &widened,
                            ORX::String *text) const
{
    if (static_cast<int>(channel) >= ChannelCount() || !mMimic || !mMimic->HasAttribute(channel, type))
        return false;
    // AttributeValues takes a mutable scene; here it is only read through, which is why the const
    // is cast away.
    const AttributeValueRef ref =
        AttributeValues(nullptr, const_cast<SceneData *>(&levels)).GetAttributeRef(channel, type);
    if (ref.IsEmpty())
        return false;
    widened = ref.GetNormalised();
    if (text)
    {
        *text = mDmxMode ? ref.RawText() : ref.LevelText();
    }
    return true;
}

// The channel and type ends are exclusive. Both ranges are cut to the part in view and turned into
// positions relative to the scroll offset. With columns 1, 3, 7 and no scrolling, types 3 up to 8
// cover columns 1 and 2.
void AttributePane::OnSelectionChanged(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType)
{
    if (!IsCreated() || mColumnWidth <= 0 || endChannel <= firstChannel)
        return;
    const int firstRow = std::max(static_cast<int>(firstChannel), mTopRow) - mTopRow;
    const int lastRow = std::min(static_cast<int>(endChannel) - 1, mTopRow + mVisibleRows) - mTopRow;
    const int firstColumn = std::max(ColumnOfType(firstType), mFirstColumn) - mFirstColumn;
    const int endColumn = std::min(ColumnOfType(endType), mFirstColumn + mVisibleColumns + 1) - mFirstColumn;
    if (lastRow < firstRow || endColumn <= firstColumn)
        return;
    InvalidateRect(TRect(mLabelWidth + firstColumn * mColumnWidth, mHeadingHeight + firstRow * mRowHeight,
                         mLabelWidth + endColumn * mColumnWidth,
                         mHeadingHeight + (lastRow + 1) * mRowHeight));
}

int AttributePane::UpdateLevels()
{
    if (!mLevels)
        return 0;
    int marked = 0;
    // The extra row and column take in cells that are only partly visible.
    const int endRow = std::min(mTopRow + mVisibleRows + 1, ChannelCount());
    const int endColumn = std::min(mFirstColumn + mVisibleColumns + 1, static_cast<int>(mColumns.size()));
    for (int row = mTopRow; row < endRow; ++row)
        for (int column = mFirstColumn; column < endColumn; ++column)
        {
            const DWORD channel = static_cast<DWORD>(row);
            const DWORD type = mColumns[static_cast<std::size_t>(column)];
            DWORD widened = 0;
            if (!ValueOf(*mLevels, channel, type, widened, nullptr))
                continue;
            // One entry per channel and type, so scrolling does not disturb it: channel 2, type 5
            // is entry 2 * 256 + 5 = 517.
            DWORD &shown = mShown[channel * kAttrTypeCount + type];
            if (widened != shown || mRepaintAll)
            {
                const TRect text = TextRect(channel, type);
                if (!text.IsEmpty() && IsCreated())
                {
                    // No background erase is asked for; EvPaint fills the area itself.
                    InvalidateRect(text, false);
                    ++marked;
                }
            }
            shown = widened;
        }
    mRepaintAll = false;
    return marked;
}

bool AttributePane::EvEraseBkgnd(TDC &)
{
    // Claims the erase as done, because EvPaint fills the whole update area. Letting Windows erase
    // first would make changing values flicker.
    return true;
}

void AttributePane::EvPaint()
{
    TPaintDC dc(*this);
    const TRect update = dc.GetPaintRect();
    const TBrush face{TColor(GetSysColor(COLOR_BTNFACE))};
    dc.FillRect(update, face);
    dc.SelectObject(mFont);
    dc.SetBkMode(TRANSPARENT);
    const TRect client = GetClientRect();
    if (mColumnWidth <= 0 || mRowHeight <= 0)
        return;
    // The headings.
    if (update.top < mHeadingHeight && update.right > mLabelWidth)
        for (int column = mFirstColumn;
             column < static_cast<int>(mColumns.size()) && column <= mFirstColumn + mVisibleColumns; ++column)
        {
            // Headings scroll sideways with the cells, so the position counts from the first
            // column in view.
            const int left = mLabelWidth + (column - mFirstColumn) * mColumnWidth;
            if (left >= update.right)
                break;
            TRect heading(left, 0, left + mColumnWidth, mHeadingHeight);
            DrawThemedButton(dc, heading, false, ORX::String());
            dc.SetTextColor(TColor::Black);
            dc.DrawText(mMap ? mMap->GetAttributeTypeName(mColumns[static_cast<std::size_t>(column)])
                             : ORX::String(),
                        heading, kAttrCentred);
        }
    // The row labels.
    if (update.left < mLabelWidth && update.bottom > mHeadingHeight)
        for (int row = mTopRow;
             row < kRowCount && mHeadingHeight + (row - mTopRow) * mRowHeight < client.bottom; ++row)
        {
            const int top = mHeadingHeight + (row - mTopRow) * mRowHeight;
            TRect label(0, top, mLabelWidth, top + mRowHeight);
            DrawThemedButton(dc, label, false, ORX::String());
            // An unallocated row keeps its blank button. The number shown is one-based: row 4
            // reads "5: " and then the channel's name, if the show has one.
            if (mMap && mMap->IsChannelAllocated(static_cast<DWORD>(row)))
            {
                std::string text = std::to_string(row + 1) + ": ";
                ORX::String name;
                if (row < ChannelCount() && mShow &&
                    SUCCEEDED(mShow->GetChannelName(static_cast<DWORD>(row), &name)))
                    text += name.narrow();
                TRect textRect(kAttrLabelTextLeft, top, mLabelWidth, top + mRowHeight);
                dc.SetTextColor(TColor::Black);
                dc.DrawText(ORX::String(text.c_str()), textRect, kAttrLeftCentred);
            }
        }
    // The cells.
    const TBrush frame(kAttrCellFrame);
    const TBrush white(TColor::White);
    const TBrush pink(kAttrSelectedFill);
    // The update area is turned into cell indexes so that only touched cells are drawn. The lower
    // bound of 0 covers an area that starts in the labels or headings, where the difference is
    // negative.
    const int firstShown = std::max(0, (update.left - mLabelWidth) / mColumnWidth);
    const int firstRow = std::max(0, (update.top - mHeadingHeight) / mRowHeight);
    const int lastRow = std::max(0, (update.bottom - mHeadingHeight) / mRowHeight);
    for (int row = firstRow; row <= lastRow && mTopRow + row < kRowCount; ++row)
        for (int shown = firstShown; mFirstColumn + shown < static_cast<int>(mColumns.size()) &&
                                     mFirstColumn + shown < kColumnTotal && shown <= mVisibleColumns;
             ++shown)
        {
            const DWORD channel = static_cast<DWORD>(mTopRow + row);
            const DWORD type = mColumns[static_cast<std::size_t>(mFirstColumn + shown)];
            const int left = mLabelWidth + shown * mColumnWidth;
            const int top = mHeadingHeight + row * mRowHeight;
            const TRect cell(left, top, left + mColumnWidth - 1, top + mRowHeight - 1);
            // The grey fill becomes a one-pixel frame once the inner area is painted white or pink
            // over it.
            dc.FillRect(cell, frame);
            const bool selected = static_cast<int>(channel) < ChannelCount() && mMimic &&
                                  mMimic->IsAttributeSelected(channel, type);
            dc.FillRect(TRect(cell.left + kAttrMargin, cell.top + kAttrMargin, cell.right - kAttrMargin,
                              cell.bottom - kAttrMargin),
                        selected ? pink : white);
            DWORD widened = 0;
            ORX::String text;
            if (mLevels && ValueOf(*mLevels, channel, type, widened, &text))
            {
                TRect textRect(left + kAttrTextInset, top + kAttrTextInset,
                               left + mColumnWidth - kAttrTextInset, top + kAttrTextInset + mTextHeight);
                dc.SetTextColor(TColor::Black);
                dc.DrawText(text, textRect, kAttrCentred);
            }
        }
}

void AttributePane::SetRanges()
{
    const int maxRow = std::max(0, kRowCount - mVisibleRows);
    const int maxColumn = std::max(0, kColumnTotal - mVisibleColumns);
    if (mVertical && mVertical->IsCreated())
        mVertical->SetRange(0, maxRow);
    // A wider window lowers the last scroll position, so the first column is pulled back to it
    // before the bar is set.
    if (mFirstColumn >= maxColumn)
        mFirstColumn = maxColumn;
    if (mHorizontal && mHorizontal->IsCreated())
    {
        mHorizontal->SetRange(0, maxColumn);
        mHorizontal->SetPosition(mFirstColumn);
    }
}

void AttributePane::EvSize(UINT, const TSize &size)
{
    // Rows count only if they fit whole, while columns get one more for the part left over: 300
    // pixels right of the labels with columns of 70 give 4 + 1 = 5.
    mVisibleRows = mRowHeight > 0 ? (size.cy - mHeadingHeight) / mRowHeight : 0;
    mVisibleColumns = mColumnWidth > 0 ? (size.cx - mLabelWidth) / mColumnWidth + 1 : 0;
    SetRanges();
    if (size.cx != mLastWidth)
        Invalidate();
    mLastWidth = size.cx;
}

void AttributePane::VerticalPosition(int position)
{
    // Leaving early spares a repaint when the bar reports the position already shown.
    if (position == mTopRow)
        return;
    mTopRow = std::clamp(position, 0, kRowCount - 1);
    // The headings stay; the rows below them are painted again.
    const TRect client = GetClientRect();
    InvalidateRect(TRect(0, mHeadingHeight, client.right, client.bottom));
}

void AttributePane::HorizontalPosition(int position)
{
    if (position == mFirstColumn)
        return;
    mFirstColumn = std::clamp(position, 0, kColumnTotal - 1);
    // The row labels stay; the columns right of them are painted again.
    const TRect client = GetClientRect();
    InvalidateRect(TRect(mLabelWidth, 0, client.right, client.bottom));
}

void AttributePane::EvLButtonUp(UINT, const TPoint &point)
{
    SetFocus();
    if (mColumnWidth <= 0 || mRowHeight <= 0 || point.x < mLabelWidth || point.y < mHeadingHeight)
        return;
    const int column = (point.x - mLabelWidth) / mColumnWidth + mFirstColumn;
    const int channel = (point.y - mHeadingHeight) / mRowHeight + mTopRow;
    // Type 0 stands for a click right of the last column and is turned away below.
    const DWORD type =
        column < static_cast<int>(mColumns.size()) ? mColumns[static_cast<std::size_t>(column)] : 0;
    if (channel >= ChannelCount() || !mMimic || type == 0 ||
        !mMimic->HasAttribute(static_cast<DWORD>(channel), type))
        return;
    // The clicked cell decides for the whole range: if it was unselected, all of the range is
    // selected, otherwise all is deselected.
    const bool select = !mMimic->IsAttributeSelected(static_cast<DWORD>(channel), type);
    DWORD firstChannel = static_cast<DWORD>(channel);
    DWORD lastChannel = firstChannel;
    DWORD firstType = type;
    DWORD lastType = type;
    // Shift spans the rectangle between the anchor and the clicked cell, in either direction. An
    // anchor at channel 2, type 5 and a click on channel 6, type 3 give channels 2 to 6 and types
    // 3 to 5.
    if (mKeyDown(VK_LSHIFT) && mAnchorChannel >= 0)
    {
        firstChannel = std::min<DWORD>(static_cast<DWORD>(mAnchorChannel), firstChannel);
        lastChannel = std::max<DWORD>(static_cast<DWORD>(mAnchorChannel), lastChannel);
        firstType = std::min(mAnchorType, type);
        lastType = std::max(mAnchorType, type);
    }
    // SelectRange is given exclusive ends, hence the added ones; that example passes 2, 7, 3, 6.
    mMimic->SelectRange(firstChannel, lastChannel + 1, firstType, lastType + 1, select);
    mAnchorChannel = channel;
    mAnchorType = firstType;
}

void AttributePane::EvMouseWheel(UINT, int delta, const TPoint &)
{
    SetFocus();
    // Integer division drops anything short of a full notch: a delta of 240 gives 2 steps, or 20
    // with left Shift held, and a delta of 60 gives none.
    const int notches = delta / kAttrWheelStep;
    if (mMimic && notches != 0)
        mMimic->AdjustGroup(notches * (mKeyDown(VK_LSHIFT) ? kAttrShiftFactor : 1), mDmxMode);
}
