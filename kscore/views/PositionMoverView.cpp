/*
 * Lets the user point channels with the mouse: the list shows the selected channels that have both
 * pan and tilt, and the pad steers the one chosen. A press or drag on the pad becomes a set-levels
 * action that the show executes. The pad does not move its mark itself; FollowOutput reads the
 * mimic's output and places the mark where the levels really are. Changes reported by the mimic
 * rebuild the list, and every rebuild or choice ends in bindPad, which gives the pad its channel
 * or -1 for none.
 */
#include "kscore/views/PositionMoverView.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/SceneData.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TextMetrics.h"

#include <algorithm>
#include <string>

namespace {
constexpr DWORD kFull = 0xFFFFFFFFu;

// Maps a pixel to the full 32-bit range, with the last pixel, size - 1, as full. Pixel 50 of 101
// gives 2147483648; positions outside the pad are clamped to its edges.
DWORD normalised(int at, int size)
{
    // A pad of one pixel or none would divide by zero or less below.
    if (size <= 1)
        return 0;
    const double fraction = std::clamp(static_cast<double>(at) / (size - 1), 0.0, 1.0);
    return static_cast<DWORD>(fraction * kFull + 0.5);
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(PositionPad, TWindow)
    EV_WM_LBUTTONDOWN,
    EV_WM_MOUSEMOVE,
    EV_WM_PAINT,
END_RESPONSE_TABLE;

DEFINE_RESPONSE_TABLE1(PositionMoverView, TWindow)
    EV_WM_SIZE,
    EV_LBN_SELCHANGE(PositionMoverView::kListId, ListSelChange),
END_RESPONSE_TABLE;
// clang-format on

PositionPad::PositionPad(TWindow *parent, IKestraneDocument *show)
    : TWindow(parent, ORX::String()), mShow(show), mTick(show, [this] { FollowOutput(); })
{
}

void PositionPad::SetChannel(LONG channel)
{
    mChannel = channel;
    // A negative mark means none is known: EvPaint draws nothing for it, and FollowOutput takes
    // the next position as a change.
    mMark = TPoint(-1, -1);
    FollowOutput();
    if (IsCreated())
        Invalidate();
}

// Run by mTick as well as by SetChannel, so it returns early when there is no channel, no mimic or
// no window yet.
void PositionPad::FollowOutput()
{
    IChannelMimic *mimic = mShow ? mShow->GetChannelMimic() : nullptr;
    if (mChannel < 0 || !mimic || !IsCreated())
        return;
    SceneDataPtr output(SceneData::Create(mShow->GetChannelMap()));
    if (!output || FAILED(mimic->GetOutputData(*output)))
        return;
    const std::pair<DWORD, DWORD> panTilt =
        AttributeValues(nullptr, output.get()).GetPanTilt(static_cast<DWORD>(mChannel));
    const TRect client = GetClientRect();
    // The reverse of normalised: 2147483648 on a width of 101 gives pixel 50 again.
    auto at = [](DWORD value, int size) {
        return static_cast<int>(static_cast<double>(value) / kFull * std::max(size - 1, 0) + 0.5);
    };
    const TPoint mark(at(panTilt.first, client.Width()), at(panTilt.second, client.Height()));
    // Levels that fall on the same pixel cause no repaint, which keeps a steady output from
    // redrawing the pad at every call.
    if (mark.x == mMark.x && mark.y == mMark.y)
        return;
    mMark = mark;
    Invalidate();
}

void PositionPad::MoveTo(const TPoint &point)
{
    if (mChannel < 0 || !mShow)
        return;
    IChannelMimic *mimic = mShow->GetChannelMimic();
    IChannelMap *map = mShow->GetChannelMap();
    if (!mimic || !map)
        return;
    const TRect client = GetClientRect();
    // The map's key has the channel in the upper 16 bits and the attribute below: channel 2 gives
    // 0x20000 before the attribute is added.
    const DWORD key = static_cast<DWORD>(mChannel) << 16;
    const DWORD pan = map->AttributeIndex(key | kAttributePan);
    const DWORD tilt = map->AttributeIndex(key | kAttributeTilt);
    // Both attributes must exist, as one action sets the two levels together.
    if (pan == kNoIndex || tilt == kNoIndex)
        return;
    COMPtr<IAction> move;
    // Only S_OK counts, so another success code or an empty action leaves the show unchanged.
    if (mimic->MakeSetLevelsAction(
            {{pan, normalised(point.x, client.Width())}, {tilt, normalised(point.y, client.Height())}},
            move.put()) == S_OK &&
        move)
        mShow->ExecuteAction(move.get());
}

void PositionPad::EvLButtonDown(UINT, const TPoint &point)
{
    MoveTo(point);
}

void PositionPad::EvMouseMove(UINT keys, const TPoint &point)
{
    if (keys & MK_LBUTTON)
        MoveTo(point);
}

void PositionPad::EvPaint()
{
    TPaintDC dc(*this);
    const TRect client = GetClientRect();
    dc.FillRect(client, TBrush(mChannel < 0 ? TColor(0xC0, 0xC0, 0xC0) : TColor(0xFF, 0xFF, 0xFF)));
    dc.SelectObject(TPen(TColor(0x80, 0x80, 0x80)));
    dc.MoveTo(client.Width() / 2, 0);
    dc.LineTo(client.Width() / 2, client.Height());
    dc.MoveTo(0, client.Height() / 2);
    dc.LineTo(client.Width(), client.Height() / 2);
    // The square reaches from 3 pixels before the mark to 4 after; as the right and bottom edges
    // are not filled, it is 7 by 7 and centred.
    if (mChannel >= 0 && mMark.x >= 0)
        dc.FillRect(TRect(mMark.x - 3, mMark.y - 3, mMark.x + 4, mMark.y + 4),
                    TBrush(TColor(0xD0, 0x20, 0x20)));
}

PositionMoverView::PositionMoverView(TWindow *parent, IDocument *document, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(document), mShow(nullptr)
{
    if (COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document))
        mShow = show.get();
    mPad = new PositionPad(this, mShow);
    mList = new TListBox(this, kListId, 0, 0, 0, 0);
    // Without LBS_SORT the rows stay in the order they were added, so a row number is also the
    // index in mListed.
    mList->Attr.Style &= ~(LBS_SORT | WS_BORDER);
    mMimic = mShow ? mShow->GetChannelMimic() : nullptr;
    if (mMimic)
        mMimic->AddObserver(this);
}

PositionMoverView::~PositionMoverView()
{
    // Pairs with AddObserver in the constructor, so the mimic does not call a view that is gone.
    if (mMimic)
        mMimic->RemoveObserver(this);
}

void PositionMoverView::SetupWindow()
{
    TWindow::SetupWindow();
    // The first fill has to wait for the base call, since refill does nothing until the list's
    // window exists.
    refill();
    if (IsCreated())
    {
        const TRect client = GetClientRect();
        EvSize(0, TSize(client.Width(), client.Height()));
    }
}

// The range is not examined: any change rebuilds the whole list.
HRESULT PositionMoverView::OnMimicRangeChanged(DWORD, DWORD, DWORD, DWORD)
{
    refill();
    return S_OK;
}

HRESULT PositionMoverView::OnMimicReset()
{
    refill();
    return S_OK;
}

void PositionMoverView::refill()
{
    if (!mList->IsCreated())
        return;
    mList->ClearList();
    mListed.clear();
    std::vector<DWORD> selected;
    if (mMimic)
        mMimic->GetSelectedChannels(&selected);
    int row = -1;
    for (DWORD channel : selected)
        if (mMimic->HasAttribute(channel, kAttributePan) && mMimic->HasAttribute(channel, kAttributeTilt))
        {
            // Channels count from 0 inside and are shown from 1.
            mList->AddString(ORX::String("Channel " + std::to_string(channel + 1)));
            mListed.push_back(channel);
            if (static_cast<LONG>(channel) == mChosenChannel)
                row = static_cast<int>(mListed.size()) - 1;
        }
    // The first row stands in when the chosen channel is not listed, but mChosenChannel keeps the
    // user's choice. If 5 was chosen and the selection becomes 7 and 9, the pad steers 7; once 5
    // is selected again, it is chosen again.
    if (row < 0 && !mListed.empty())
        row = 0;
    mList->SetSelIndex(row);
    mChosenRow = row;
    bindPad();
}

void PositionMoverView::ListSelChange()
{
    mChosenRow = mList->GetSelIndex();
    // Only a choice in the list changes the remembered channel; no row gives -1.
    mChosenChannel = mChosenRow >= 0 && mChosenRow < static_cast<int>(mListed.size())
                         ? static_cast<LONG>(mListed[static_cast<std::size_t>(mChosenRow)])
                         : -1;
    bindPad();
}

void PositionMoverView::bindPad()
{
    // The row is checked against the current list, so an empty list unbinds the pad.
    const bool chosen = mChosenRow >= 0 && mChosenRow < static_cast<int>(mListed.size());
    mPad->SetChannel(chosen ? static_cast<LONG>(mListed[static_cast<std::size_t>(mChosenRow)]) : -1);
}

void PositionMoverView::EvSize(UINT, const TSize &size)
{
    const TEXTMETRIC metrics = GetFontTextMetrics(OWLUtil::GetStandardFont());
    const int listWidth = metrics.tmAveCharWidth * 25 + 40;
    const int listHeight = metrics.tmHeight * 10;
    // The pad is the largest square that leaves 20 pixels around it and the list. With a list 190
    // wide in 800 by 600, the smaller of 550 and 560 is 550; the list then starts at 590 and ends
    // at 780. A small window gives 0, not a negative size.
    const int side =
        std::max(0, std::min(static_cast<int>(size.cx) - listWidth - 60, static_cast<int>(size.cy) - 40));
    mPad->MoveWindow(20, 20, side, side, true);
    mList->MoveWindow(side + 40, 20, listWidth, listHeight, true);
}
