/*
 * Gives tool-bar buttons a command that repeats while they are held, and draws buttons with a
 * caption. The repeat runs on a timer of the gadget window under the gadget's id: press and
 * re-entry start it, while leaving, release, a lost press and destruction stop it, with mRepeating
 * telling whether it runs. The text button adds its own measuring and painting; both depend on the
 * gadget window for the font and do without it when there is none.
 */
#include "kscore/lib/windows/Gadgets.h"

#include "platform/owl/TColor.h"
#include "platform/owl/TDC.h"

namespace {
// Taken off all four edges: bounds of 60 by 24 leave a text area of 54 by 18.
constexpr int kTextInset = 3;
} // namespace

// A delay of 0 marks a button that does not repeat; StartRepeat then returns at once, so the mouse
// handlers need not ask the type.
SizableButtonGadget::SizableButtonGadget(int id, TType type, bool enabled, TState state)
    : TButtonGadget(id, type, enabled, state), mRepeatDelay(type == RepeatCmd ? kRepeatMs : 0)
{
}

SizableButtonGadget::SizableButtonGadget(TModule *module, UINT glyphResource, int id, TType type,
                                         bool enabled, TState state)
    : SizableButtonGadget(id, type, enabled, state)
{
    SetGlyph(module, glyphResource);
}

SizableButtonGadget::~SizableButtonGadget()
{
    // The timer belongs to the window, not to the gadget, and would go on firing after the gadget
    // is gone.
    StopRepeat();
}

void SizableButtonGadget::StartRepeat()
{
    TGadgetWindow *window = GetGadgetWindow();
    if (!mRepeatDelay || mRepeating || !window)
        return;
    // The flag follows the timer's success, so after a failure the next press or re-entry tries
    // again.
    if (window->SetTimer(static_cast<UINT_PTR>(GetId()), mRepeatDelay))
        mRepeating = true;
}

void SizableButtonGadget::StopRepeat()
{
    if (!mRepeating)
        return;
    if (TGadgetWindow *window = GetGadgetWindow())
        window->KillTimer(static_cast<UINT_PTR>(GetId()));
    // Cleared even when the gadget no longer has a window, so that Timer posts nothing more.
    mRepeating = false;
}

void SizableButtonGadget::LButtonDown(UINT modKeys, const TPoint &point)
{
    StartRepeat();
    TButtonGadget::LButtonDown(modKeys, point);
}

void SizableButtonGadget::MouseEnter(UINT modKeys, const TPoint &point)
{
    // Only a button still held from an earlier press goes on repeating when the mouse comes back
    // over it.
    if (IsPressed())
        StartRepeat();
    TButtonGadget::MouseEnter(modKeys, point);
}

void SizableButtonGadget::MouseLeave(UINT modKeys, const TPoint &point)
{
    StopRepeat();
    TButtonGadget::MouseLeave(modKeys, point);
}

void SizableButtonGadget::LButtonUp(UINT modKeys, const TPoint &point)
{
    StopRepeat();
    TButtonGadget::LButtonUp(modKeys, point);
}

void SizableButtonGadget::PressLost()
{
    StopRepeat();
    TButtonGadget::PressLost();
}

void SizableButtonGadget::Timer()
{
    // KillTimer leaves a WM_TIMER already in the queue, so one may still arrive after the repeat
    // has stopped; the flag keeps it from posting a late command.
    if (mRepeating)
        PostCommand();
}

// A null text and an empty one are kept apart by mHasText: with null, Paint leaves the base button
// as it is, while an empty caption still has its area filled.
TextButtonGadget::TextButtonGadget(int id, TAlign alignment, int widthInChars, const char *text, TType type,
                                   bool enabled, TState state)
    : SizableButtonGadget(id, type, enabled, state), mText(text ? text : ""), mHasText(text != nullptr),
      mAlignment(alignment), mWidthInChars(widthInChars)
{
}

void TextButtonGadget::SetText(const char *text)
{
    // mHasText is part of the test because mText is empty after a null too, and going from null to
    // an empty text is a change.
    if (text && mHasText && mText == text)
        return;
    mText = text ? text : "";
    mHasText = text != nullptr;
    Invalidate(false);
}

void TextButtonGadget::GetDesiredSize(TSize &size)
{
    TGadget::GetDesiredSize(size);
    TGadgetWindow *window = GetGadgetWindow();
    if (!window)
        return;
    // Measured in the window's font, so the base size stands until the gadget is in a window.
    TSize text = window->GetTextExtent(ORX::String(mText));
    // Across, the basic size keeps the inner spacing of the other button gadgets beside the borders: the
    // caption is drawn inset from the edges by more than the borders alone, and would lose its last pixels.
    if (ShrinkWrapWidth)
        size.cx += 2 * kBorder + std::max(GetGlyphSize().cx, text.cx);
    else
        size.cx = mWidthInChars * window->GetAverageCharWidth() + GetOuterSizes().cx;
    if (ShrinkWrapHeight)
        size.cy += std::max(GetGlyphSize().cy, window->GetFontHeight() + 2);
}

// In an area at 3,3 of 54 by 18, a text of 30 by 12 starts at y 6 and at x 3, 15 or 27 for left,
// centre and right; sunk adds 1 to both. A text as wide as the area or wider starts at the left
// whatever the alignment, so its beginning stays in view and its end is clipped.
TPoint TextButtonGadget::TextOrigin(const TRect &area, const TSize &text, TAlign alignment, bool sunk)
{
    int x = area.left;
    int y = area.top + (area.Height() - text.cy) / 2;
    if (text.cx < area.Width() && alignment != Left)
        x += alignment == Centre ? (area.Width() - text.cx) / 2 : area.Width() - text.cx;
    if (sunk)
    {
        ++x;
        ++y;
    }
    return TPoint(x, y);
}

void TextButtonGadget::Paint(TDC &dc)
{
    TButtonGadget::Paint(dc);
    if (!mHasText || !GetGadgetWindow())
        return;
    const TRect &b = GetBounds();
    TRect area(b.left + kTextInset, b.top + kTextInset, b.right - kTextInset, b.bottom - kTextInset);
    ORX::String caption(mText);
    TSize text = GetGadgetWindow()->GetTextExtent(caption);
    TPoint at = TextOrigin(area, text, mAlignment, IsPressed() || GetButtonState() == Down);
    if (GetEnabled())
    {
        // A latched button (down, not held by the mouse) shows its caption on the highlight colour.
        const bool latched = GetButtonState() == Down && !IsPressed();
        // The opaque fill covers the whole text area, not only the letters, so a shorter caption
        // leaves nothing of a longer one behind; SetText relies on this when it invalidates
        // without erasing.
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(TColor(GetSysColor(latched ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE)));
        dc.SetTextColor(TColor(GetSysColor(COLOR_BTNTEXT)));
        dc.ExtTextOut(at.x, at.y, ETO_OPAQUE | ETO_CLIPPED, &area, caption);
        return;
    }
    // Disabled: embossed, a highlight copy one pixel down and right under the shadow-coloured caption.
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(TColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
    dc.ExtTextOut(at.x + 1, at.y + 1, ETO_CLIPPED, &area, caption);
    // Drawn second, so that the shadow colour lies over the highlight where the two copies meet.
    dc.SetTextColor(TColor(GetSysColor(COLOR_BTNSHADOW)));
    dc.ExtTextOut(at.x, at.y, ETO_CLIPPED, &area, caption);
}

int ThemeHandle::DrawButton(TDC &dc, int state, const TRect &rect, const ORX::String &text)
{
    // Only bit 0 counts: state 3 draws the button down, state 2 draws it up.
    DrawThemedButton(dc, rect, state & 1, text);
    return 0;
}
