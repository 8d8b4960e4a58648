/*
 * Draws a line of text as a link and turns a mouse release into a command for the parent.
 * MakeFonts builds a plain and an underlined font and measures the text; EvPaint picks one by
 * mHovering, which the hover and leave messages switch. Those messages come only because each
 * mouse move asks for them.
 */
#include "kscore/lib/windows/HyperlinkControl.h"

#include "platform/owl/Screen.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TMemoryDC.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/WindowPos.h"
#include "platform/owl/WindowUpdate.h"

#include <cmath>

namespace {
// The hover time the link asks for at every move, in milliseconds.
constexpr DWORD kLinkHoverTime = 1;
constexpr int kPointsPerInch = 72;
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(HyperlinkControl, TWindow)
    EV_WM_MOUSEHOVER,
    EV_WM_MOUSELEAVE,
    EV_WM_MOUSEMOVE,
    EV_WM_LBUTTONDOWN,
    EV_WM_LBUTTONUP,
    EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

HyperlinkControl::HyperlinkControl(TWindow *parent, int id) : TWindow(parent)
{
    Attr.Id = id;
}

// Stores the text only, null as empty; AutoSize then measures it again, and painting is clipped to
// the last measure.
void HyperlinkControl::SetText(const char *text)
{
    mText = ORX::String(text ? text : "");
}

void HyperlinkControl::SetFont(const ORX::String &faceName, int pointSize)
{
    mFaceName = faceName;
    mPointSize = pointSize;
    MakeFonts();
    if (IsCreated())
        Invalidate();
}

void HyperlinkControl::MakeFonts()
{
    // A character height of the size in points on this screen, rounded as MulDiv rounds.
    const int height = static_cast<int>(
        std::lround(-static_cast<double>(mPointSize) * GetScreenDotsPerInch() / kPointsPerInch));
    // The height is negative, which asks for character height rather than cell height: 9 points at
    // 96 dots per inch give -12, and 10 points give -13.3, rounded to -13.
    mNormalFont.emplace(mFaceName, height, FW_NORMAL, false, false);
    mUnderlinedFont.emplace(mFaceName, height, FW_NORMAL, false, true);
    // A one-pixel bitmap is enough to measure on, so this works before the window exists.
    TBitmap bitmap(1, 1);
    TMemoryDC dc(bitmap);
    dc.SelectObject(*mNormalFont);
    mTextSize = dc.GetTextExtent(mText);
}

void HyperlinkControl::SetupWindow()
{
    TWindow::SetupWindow();
    MakeFonts();
}

void HyperlinkControl::AutoSize()
{
    // SetFont or SetupWindow may not have run yet. The text is measured again below even when the
    // fonts exist, as it may have changed since they were made.
    if (!mNormalFont)
        MakeFonts();
    TBitmap bitmap(1, 1);
    TMemoryDC dc(bitmap);
    dc.SelectObject(*mNormalFont);
    mTextSize = dc.GetTextExtent(mText);
    SetWindowPos(GetHandle(), nullptr, 0, 0, mTextSize.cx, mTextSize.cy, SWP_NOMOVE | SWP_NOZORDER);
}

void HyperlinkControl::EvPaint()
{
    // Made before the font test, because beginning the paint is what marks the area as painted;
    // otherwise WM_PAINT would keep coming.
    TPaintDC dc(*this);
    if (!mNormalFont)
        return;
    dc.SelectObject(mHovering ? *mUnderlinedFont : *mNormalFont);
    dc.SetTextColor(mColour);
    dc.SetBkMode(TRANSPARENT);
    const TRect clip(0, 0, mTextSize.cx, mTextSize.cy);
    dc.ExtTextOut(0, 0, ETO_CLIPPED, &clip, mText);
    // The fonts belong to the control, so the device context must not keep one selected.
    dc.RestoreFont();
}

void HyperlinkControl::Repaint()
{
    // Painted again as a whole at once, so the underline goes with the hover as well as it comes.
    Invalidate();
    UpdateWindow(*this);
}

void HyperlinkControl::EvMouseMove(UINT, const TPoint &)
{
    // A tracking request ends once it is answered, so every move renews both; without TME_LEAVE
    // the underline would stay.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, GetHandle(), kLinkHoverTime};
    TrackMouseEvent(&track);
}

void HyperlinkControl::EvMouseHover(UINT, const TPoint &)
{
    mHovering = true;
    Repaint();
}

void HyperlinkControl::EvMouseLeave()
{
    mHovering = false;
    Repaint();
}

// The press is taken and does nothing; the command goes out at the release.
void HyperlinkControl::EvLButtonDown(UINT, const TPoint &) {}

void HyperlinkControl::EvLButtonUp(UINT, const TPoint &)
{
    if (TWindow *parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetId(), 0), reinterpret_cast<LPARAM>(GetHandle()));
}
