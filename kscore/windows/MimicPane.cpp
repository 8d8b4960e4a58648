/*
 * Shows channels as numbered tiles with their intensity levels, on top of the grid's layout and
 * mouse handling. The selection lives in mMimic rather than in the grid's bits: the overrides read
 * and change it there, and OnSelectionChanged invalidates the tiles concerned. Levels come from
 * the data given to SetSceneData; UpdateLevels compares them with what was last noted and
 * invalidates just the level lines, which EvPaint recognises and repaints without the rest of the
 * tile. Keys and the wheel go to mMimic as adjustments, and DropTarget passes dropped fixture
 * types to DropFixtureType.
 */
#include "kscore/windows/MimicPane.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValueRef.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/SceneData.h"
#include "platform/com/ComObject.h"
#include "platform/owl/DragDrop.h"
#include "platform/owl/DropTarget.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TextMetrics.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowUpdate.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {
const TColor kTileControlledNumber(BYTE(0), BYTE(0), BYTE(200));
const TColor kTileZeroLevel(BYTE(200), BYTE(200), BYTE(200));
const TColor kTileFrameColour(BYTE(220), BYTE(220), BYTE(220));
const TColor kTileSelectedFill(BYTE(255), BYTE(200), BYTE(200));
const TColor kTileLevelBar(BYTE(200), BYTE(200), BYTE(255));
const TColor kTileProfileAxes(BYTE(255), BYTE(0), BYTE(0));
constexpr int kTileMargin = 1;
constexpr int kTileLineTop = 4;
constexpr int kTileLinePadding = 4;
constexpr int kTileGlyphSize = 14;
constexpr int kTileGlyphInset = 3;
constexpr int kTileWheelStep = 120;
constexpr int kTileShiftFactor = 10;
constexpr UINT kTileCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
} // namespace

// Takes drags of fixture types over the pane: a drop adds a fixture at the tile it lands on.
class MimicPane::DropTarget final : public ComObject<IDropTarget>
{
public:
    explicit DropTarget(MimicPane &pane) : mPane(pane) {}

    HRESULT DragEnter(IDataObject *data, DWORD, TPoint, DWORD *effect) override
    {
        mType = QueryAs<IFixtureClass>(data);
        *effect = DROPEFFECT_COPY;
        return mType ? S_OK : E_UNEXPECTED;
    }
    HRESULT DragOver(DWORD, TPoint, DWORD *effect) override
    {
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        mType.reset();
        return S_OK;
    }
    HRESULT Drop(IDataObject *data, DWORD, TPoint point, DWORD *effect) override
    {
        mType.reset();
        // Asked for afresh from the dropped object, so a drop does not depend on mType, which has
        // just been let go.
        COMPtr<IFixtureClass> type = QueryAs<IFixtureClass>(data);
        // Nothing was copied when the drop added nothing, so the source keeps what it dragged.
        const bool added = type && mPane.DropFixtureType(type.get(), point);
        *effect = added ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }

private:
    MimicPane &mPane;
    // The fixture type of the drag over the pane, from its entry until it leaves or drops.
    COMPtr<IFixtureClass> mType;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(MimicPane, MimicGrid)
    EV_WM_PAINT,
    EV_WM_ERASEBKGND,
    EV_WM_CHAR,
    EV_WM_MOUSEWHEEL,
    EV_WM_CONTEXTMENU,
END_RESPONSE_TABLE;
// clang-format on

MimicPane::MimicPane(TWindow *parent, IKestraneDocument *show, IChannelMimic *mimic, const bool &dmxMode)
    : MimicGrid(parent), mShow(show), mMap(show ? show->GetChannelMap() : nullptr), mMimic(mimic),
      mDmxMode(dmxMode), mFont(OWLUtil::CreatePointFont(10, 0, false, false, ORX::String(), false))
{
    SetCellCount(kTileCount);
    OnCellSizeChanged();
}

MimicPane::MimicPane(TWindow *parent, IKestraneDocument *show, IChannelMimic *mimic, const bool &dmxMode,
                     KeyDown keyDown)
    : MimicGrid(parent, std::move(keyDown)), mShow(show), mMap(show ? show->GetChannelMap() : nullptr),
      mMimic(mimic), mDmxMode(dmxMode),
      mFont(OWLUtil::CreatePointFont(10, 0, false, false, ORX::String(), false))
{
    SetCellCount(kTileCount);
    OnCellSizeChanged();
}

MimicPane::~MimicPane()
{
    // OLE keeps the drop target registered until it is revoked, and the target holds a reference
    // to this pane.
    if (mDropTarget && IsCreated())
        RevokeDragDrop(GetHandle());
}

void MimicPane::SetupWindow()
{
    MimicGrid::SetupWindow();
    // SetCellSize skips this hook before creation, so the lines are laid out again for the size
    // the window starts with.
    OnCellSizeChanged();
    mDropTarget = new DropTarget(*this);
    RegisterDragDrop(GetHandle(), mDropTarget.get());
}

// The tile index is the zero-based channel to patch from. A point outside the tiles adds nothing,
// and a success code other than S_OK counts as nothing added.
bool MimicPane::DropFixtureType(IFixtureClass *type, const TPoint &screenPoint)
{
    const int index = IndexFromPoint(ScreenToClient(GetHandle(), screenPoint));
    if (index < 0 || !type || !mShow)
        return false;
    // One fixture, patched from the tile's channel on, at the plan's origin, named as the show names it.
    return mShow->AddFixtures(static_cast<DWORD>(index), false, 1, type, {{0.0, 0.0}}, ORX::String(), 0) ==
           S_OK;
}

int MimicPane::ChannelCount() const
{
    return mMap ? static_cast<int>(std::min<DWORD>(mMap->GetChannelCount(), kTileCount)) : 0;
}

int MimicPane::SelectableCount() const
{
    return ChannelCount();
}

// A tile counts as selected through its kIntensity attribute alone; a tile without a channel, or a
// pane without mMimic, has no selection.
bool MimicPane::IsSelected(int index) const
{
    return index >= 0 && index < ChannelCount() && mMimic &&
           mMimic->IsAttributeSelected(static_cast<DWORD>(index), kIntensity);
}

void MimicPane::ClearSelection()
{
    if (mMimic)
        mMimic->UnselectAll();
}

void MimicPane::SetSelected(int first, int end, bool select)
{
    if (mMimic && first >= 0 && end > first)
        mMimic->SelectRange(static_cast<DWORD>(first), static_cast<DWORD>(end), kIntensity, kIntensity + 1,
                            select);
}

void MimicPane::OnSelectionChanged(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD)
{
    // A range of types that starts after kIntensity cannot contain it, and the tiles show no other
    // attribute.
    if (firstType > kIntensity)
        return;
    const DWORD end = std::min<DWORD>(endChannel, kTileCount);
    for (DWORD i = firstChannel; i < end; ++i)
        InvalidateCell(static_cast<int>(i));
}

// A font 16 high makes lines of 20, and three of them need a cell higher than 60 for the name
// line. Then the tops are 4, 24 and 44; in a lower cell the name line goes and the level moves up
// to 24.
void MimicPane::OnCellSizeChanged()
{
    mFontHeight = GetFontTextMetrics(&mFont).tmHeight;
    const int height = mFontHeight + kTileLinePadding;
    mLineA = {kTileLineTop, height};
    mLineB = {0, height};
    mLineC = {0, height};
    mNameLineShown = mLineA.height + mLineB.height + mLineC.height < GetCellHeight();
    if (mNameLineShown)
    {
        mLineB.top = mLineA.height + kTileLineTop;
        mLineC.top = mLineB.top + mLineB.height;
    }
    else
        mLineC.top = mLineA.height + kTileLineTop;
}

void MimicPane::OnBorderDblClick()
{
    const int channels = ChannelCount();
    if (channels == 0 || !IsCreated())
        return;
    // Columns are the rounded-down square root and rows are rounded up to hold the rest: 512
    // channels give 22 columns and 24 rows, and a client area of 880 by 480 then gives cells of 40
    // by 20. SetCellSize still applies the minimums.
    const int columns = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(channels))));
    const int rows = (channels + columns - 1) / columns;
    const TRect client = GetClientRect();
    SetCellSize(client.Width() / columns, client.Height() / rows);
}

int MimicPane::GetPreferredWidth(int width) const
{
    return width / GetCellWidth() * GetCellWidth() + GetSystemMetrics(SM_CXVSCROLL);
}

void MimicPane::SetSceneData(const SceneData *levels)
{
    // The levels noted so far belong to the earlier data, so the next UpdateLevels with data marks
    // visible level lines even where the top byte is equal.
    mLevels = levels;
    mRepaintAll = true;
}

void MimicPane::SetIntensityBars(bool shown)
{
    mIntensityBars = shown;
}

// The reverse of hit-testing. With 10 columns, top row 2, first column 1 and cells of 40 by 20,
// index 34 has offset 14, column 3 and row 1, so its origin is 120, 20.
bool MimicPane::TileOrigin(int index, TPoint &origin) const
{
    const int offset = index - GetTopRow() * GetColumns();
    if (index < 0 || index >= GetCellCount() || offset < 0)
        return false;
    const int column = offset % GetColumns() - GetFirstColumn();
    const int row = offset / GetColumns();
    // A tile is in view while its top is; the last row may show in part.
    if (column < 0 || !IsCreated() || row * GetCellHeight() >= GetClientRect().Height())
        return false;
    origin = TPoint(column * GetCellWidth(), row * GetCellHeight());
    return true;
}

// The edges match the fill EvPaint lays inside the frame: a tile 40 wide at 0 has its lines from 1
// to 38. In a short tile a line's top can fall below the bottom found here, which leaves the
// rectangle without a positive height.
TRect MimicPane::LineRect(const TPoint &origin, const Line &line) const
{
    // Never past the tile's fill: a short tile keeps its frame and its neighbour below.
    const int bottom =
        std::min(origin.y + line.top + line.height, origin.y + GetCellHeight() - 2 * kTileMargin);
    return TRect(origin.x + kTileMargin, origin.y + line.top, origin.x + GetCellWidth() - 2 * kTileMargin,
                 bottom);
}

TRect MimicPane::LevelLineRect(int index) const
{
    TPoint origin;
    if (!TileOrigin(index, origin))
        return TRect(0, 0, 0, 0);
    return LineRect(origin, mLineC);
}

TRect MimicPane::NumberLineRect(int index) const
{
    TPoint origin;
    if (!TileOrigin(index, origin))
        return TRect(0, 0, 0, 0);
    return LineRect(origin, mLineA);
}

// A channel without an intensity, a width code of no size, or a value that would run past the data
// answers false. widthCode may be written even then, so callers use the outputs after a true
// answer alone.
bool MimicPane::IntensityOf(const SceneData &levels, int channel, DWORD &value, DWORD &widthCode) const
{
    const ChannelsDefnStruct *entries = mMap ? mMap->GetChannelEntries() : nullptr;
    if (!entries || channel < 0 || channel >= ChannelCount())
        return false;
    const ChannelsDefnStruct &entry = entries[channel];
    widthCode = entry.intensityWidth;
    const DWORD size = ImplSize(widthCode);
    if (entry.intensityOffset == kNoIndex || size == 0 || entry.intensityOffset + size > levels.ValueBytes())
        return false;
    value =
        AttributeValueRef(widthCode, const_cast<BYTE *>(levels.Values()) + entry.intensityOffset).Stored();
    return true;
}

// Brings the widths to one scale of 0 to 255: 0x1234 in 16 bits and 0x12345678 in 32 bits both
// give 0x12. Other codes take the low byte.
BYTE MimicPane::TopByteOf(DWORD value, DWORD widthCode)
{
    switch (widthCode)
    {
    case kImpl16:
        return static_cast<BYTE>(value >> 8);
    case kImpl32:
        return static_cast<BYTE>(value >> 24);
    default:
        return static_cast<BYTE>(value);
    }
}

ORX::String MimicPane::LevelTextOf(DWORD value, DWORD widthCode, bool dmx)
{
    BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    const AttributeValueRef ref(widthCode, bytes);
    return dmx ? ref.RawText() : ref.LevelText();
}

void MimicPane::DrawLevel(TDC &dc, TRect rect, DWORD value, DWORD widthCode) const
{
    dc.SetTextColor(value == 0 ? kTileZeroLevel : TColor::Black);
    if (mIntensityBars)
    {
        const int top = TopByteOf(value, widthCode);
        dc.FillRect(TRect(rect.left, rect.top, rect.left + rect.Width() * top / 255, rect.bottom),
                    TBrush(kTileLevelBar));
        dc.SetBkMode(TRANSPARENT);
    }
    dc.DrawText(LevelTextOf(value, widthCode, mDmxMode), rect, kTileCentred);
    dc.SetBkMode(OPAQUE);
}

int MimicPane::UpdateLevels()
{
    if (!mLevels)
        return 0;
    const int channels = ChannelCount();
    const int first = GetTopRow() * GetColumns();
    // One row beyond the visible count takes in a row partly shown: top row 2, 4 visible rows and
    // 10 columns give indexes 20 up to 70, not included.
    const int end = std::min(channels, (GetTopRow() + GetVisibleRows() + 1) * GetColumns());
    int marked = 0;
    // All channels are walked, not just those in view, so mShownTop stays current for tiles that
    // scroll in later. The comparison uses the top byte, so a change below it marks nothing by
    // itself.
    for (int i = 0; i < channels; ++i)
    {
        DWORD value = 0;
        DWORD widthCode = 0;
        if (!IntensityOf(*mLevels, i, value, widthCode))
            continue;
        const BYTE top = TopByteOf(value, widthCode);
        if (i >= first && i < end && (top != mShownTop[i] || mRepaintAll))
        {
            const TRect line = LevelLineRect(i);
            if (!line.IsEmpty() && IsCreated())
            {
                InvalidateRect(line, false);
                ++marked;
            }
        }
        mShownTop[i] = top;
    }
    mRepaintAll = false;
    return marked;
}

bool MimicPane::EvEraseBkgnd(TDC &)
{
    // The paint fills everything itself.
    return true;
}

void MimicPane::EvPaint()
{
    TPaintDC dc(*this);
    const TRect update = dc.GetPaintRect();
    // Covers the gaps between tiles and the area past the last one, as no background was erased.
    dc.FillRect(update, TBrush(TColor(GetSysColor(COLOR_BTNFACE))));
    dc.SelectObject(*OWLUtil::GetStandardBoldFont());
    const int width = GetCellWidth();
    const int height = GetCellHeight();
    const int firstColumn = update.left / width;
    const int endColumn = std::min(update.right / width + 1, GetColumns() - GetFirstColumn());
    const int firstRow = update.top / height;
    const int lastRow = update.bottom / height;
    const int channels = ChannelCount();
    const TBrush frame(kTileFrameColour);
    const TBrush white(TColor::White);
    const TBrush pink(kTileSelectedFill);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column < endColumn; ++column)
        {
            const int index = (GetTopRow() + row) * GetColumns() + GetFirstColumn() + column;
            if (index >= GetCellCount())
                break;
            const TPoint origin(column * width, row * height);
            const TRect frameRect(origin.x, origin.y, origin.x + width - kTileMargin,
                                  origin.y + height - kTileMargin);
            // The update rectangle can enclose places that need no paint; RectVisible tests the
            // real clipping region.
            if (!dc.RectVisible(frameRect))
                continue;
            const bool selected = IsSelected(index);
            // The four strips tested lie above, below, left and right of the level line. When none
            // of them is in the clipping region, the level line alone was asked for; its
            // background must still be filled, since the button face colour has already gone over
            // it.
            const TRect lineC = LineRect(origin, mLineC);
            // A level update asks for level lines alone: the rest of such a tile stands as it was.
            if (!dc.RectVisible(TRect(frameRect.left, frameRect.top, frameRect.right, lineC.top)) &&
                !dc.RectVisible(TRect(frameRect.left, lineC.bottom, frameRect.right, frameRect.bottom)) &&
                !dc.RectVisible(TRect(frameRect.left, lineC.top, lineC.left, lineC.bottom)) &&
                !dc.RectVisible(TRect(lineC.right, lineC.top, frameRect.right, lineC.bottom)))
            {
                dc.FillRect(lineC, selected ? pink : white);
                DWORD value = 0;
                DWORD widthCode = 0;
                if (mLevels && IntensityOf(*mLevels, index, value, widthCode))
                {
                    dc.SetBkColor(selected ? kTileSelectedFill : TColor::White);
                    DrawLevel(dc, lineC, value, widthCode);
                }
                continue;
            }
            dc.FillRect(frameRect, frame);
            const TRect fill(frameRect.left + kTileMargin, frameRect.top + kTileMargin,
                             frameRect.right - kTileMargin, frameRect.bottom - kTileMargin);
            dc.FillRect(fill, selected ? pink : white);
            const DWORD channel = static_cast<DWORD>(index);
            const bool controlled = index < channels && mMimic && mMimic->IsControlled(channel, kIntensity);
            dc.SetTextColor(controlled ? kTileControlledNumber : TColor::Black);
            dc.SetBkMode(TRANSPARENT);
            TRect lineA = LineRect(origin, mLineA);
            COMPtr<IProfile> profile;
            if (index < channels && mMimic &&
                SUCCEEDED(mMimic->GetAttributeProfile(channel, kIntensity, profile.put())) && profile)
            {
                // The profile glyph: red axes and a black rising curve.
                const int x = lineA.left + kTileGlyphInset;
                const int y = lineA.top + kTileGlyphInset;
                dc.FillRect(TRect(x, y, x + 1, y + kTileGlyphSize), TBrush(kTileProfileAxes));
                dc.FillRect(TRect(x, y + kTileGlyphSize - 1, x + kTileGlyphSize, y + kTileGlyphSize),
                            TBrush(kTileProfileAxes));
                dc.SelectObject(TPen(TColor::Black));
                // Relative to the glyph's corner, the curve runs from 1, 12 through 7, 7 towards
                // 13, 0, clear of both axes.
                dc.MoveTo(x + 1, y + kTileGlyphSize - 2);
                dc.LineTo(x + kTileGlyphSize / 2, y + kTileGlyphSize / 2);
                dc.LineTo(x + kTileGlyphSize - 1, y);
            }
            // Tile numbers start at 1, indexes at 0; tiles past the last channel keep their number
            // but get no name or level.
            dc.DrawText(ORX::String(std::to_string(index + 1).c_str()), lineA, kTileCentred);
            if (mNameLineShown && index < channels && mShow)
            {
                ORX::String name;
                if (SUCCEEDED(mShow->GetChannelName(channel, &name)) && !name.empty())
                {
                    dc.SetTextColor(TColor::Black);
                    TRect lineB = LineRect(origin, mLineB);
                    dc.DrawText(name, lineB, kTileCentred);
                }
            }
            dc.SetBkMode(OPAQUE);
            DWORD value = 0;
            DWORD widthCode = 0;
            if (mLevels && IntensityOf(*mLevels, index, value, widthCode))
            {
                dc.SetBkColor(selected ? kTileSelectedFill : TColor::White);
                DrawLevel(dc, LineRect(origin, mLineC), value, widthCode);
            }
        }
}

void MimicPane::EvChar(UINT key, UINT, UINT)
{
    // Keys set percentages whatever the window's value mode.
    if (mMimic)
    {
        // Digits set tens, so 5 gives 50 and 0 gives 0; full needs its own key, F, as the digits
        // end at 90.
        if (key == '+' || key == '=')
            mMimic->AdjustFixed(1, false);
        else if (key == '-')
            mMimic->AdjustFixed(-1, false);
        else if (key == 'F' || key == 'f')
            mMimic->SetToValue(100, false);
        else if (key >= '0' && key <= '9')
            mMimic->SetToValue(10 * (key - '0'), false);
    }
    DefaultProcessing();
}

void MimicPane::EvMouseWheel(UINT, int delta, const TPoint &)
{
    SetFocus();
    // Division drops anything less than a whole step: a delta of 100 gives 0 and does nothing,
    // while -240 gives -2, or -20 with the left Shift key held.
    const int notches = delta / kTileWheelStep;
    if (mMimic && notches != 0)
        mMimic->AdjustGroup(notches * (IsKeyDown(VK_LSHIFT) ? kTileShiftFactor : 1), mDmxMode);
}

void MimicPane::EvContextMenu(HWND, const TPoint &screenPoint)
{
    // Nothing of the pane may be used after the call to menu, as the pane may be gone by then.
    const int index = IndexFromPoint(ScreenToClient(GetHandle(), screenPoint));
    // A copy runs: the menu may be open while the pane's window is closed from elsewhere, the pane with it.
    if (const ChannelMenu menu = mChannelMenu; index >= 0 && menu)
        menu(static_cast<DWORD>(index), screenPoint);
}

bool MimicPane::GetCellTooltip(int column, int row, ORX::String &text)
{
    // The grid also asks about places past the last cell, so the bounds are checked here before
    // the show is asked.
    const int index = row * GetColumns() + column;
    if (column >= GetColumns() || index >= GetCellCount() || index >= ChannelCount() || !mShow)
        return false;
    return SUCCEEDED(mShow->GetChannelDescription(static_cast<DWORD>(index), &text));
}
