/*
 * Turns mouse input on two arrow buttons into steps of a spin edit's value. A press on an enabled
 * arrow takes the mouse capture, fixes the step size and starts a one-off delay timer, which then
 * hands over to a repeating one. Three fields carry a press from one message to the next: mPressed
 * is the held button or -1, mDrawnPressed is how each button is painted, and mTimer is the running
 * timer's id or 0. Button release and loss of the capture both end the press, but only a release
 * over the button adds a step.
 */
#include "host/controls/TSpinner.h"

#include "host/controls/TSpinEdit.h"
#include "platform/Profile.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TColor.h"
#include "platform/owl/TPaintDC.h"

#include <string>

namespace {
// The spinner's width beside the border on each side.
constexpr int kArrowWidth = 11;

class OwnWindowTimers : public SpinnerTimers
{
public:
    void Start(TWindow &spinner, UINT_PTR id, UINT elapse) override { spinner.SetTimer(id, elapse); }
    void Stop(TWindow &spinner, UINT_PTR id) override { spinner.KillTimer(id); }
};

OwnWindowTimers &windowTimers()
{
    // One stateless object serves every spinner, since each timer is told apart by its window and
    // id.
    static OwnWindowTimers timers;
    return timers;
}
} // namespace

int ReadKeyboardSetting(const char *key, int defaultValue)
{
    const std::string file = UserProfileFile();
    // No profile file to read counts as the key being absent, so the caller's default applies.
    if (file.empty())
        return defaultValue;
    return static_cast<int>(GetPrivateProfileIntA("Windows", key, defaultValue, file.c_str()));
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TSpinner, TWindow)
    EV_WM_PAINT,
    EV_WM_LBUTTONDOWN,
    EV_WM_MOUSEMOVE,
    EV_WM_LBUTTONUP,
    EV_WM_RBUTTONDOWN,
    EV_WM_TIMER,
    EV_WM_CAPTURECHANGED,
END_RESPONSE_TABLE;
// clang-format on

TSpinner::TSpinner(TWindow *parent, TSpinEdit *owner)
    : TWindow(parent, {}), mOwner(owner), mTimers(&windowTimers()), mSettings(ReadKeyboardSetting)
{
    Attr.Id = kControlId;
}

UINT TSpinner::FirstDelay() const
{
    // The default of 2 gives 250 + 3 * 2 = 256 ms.
    return static_cast<UINT>(250 + 3 * mSettings("KeyboardDelay", 2));
}

UINT TSpinner::RepeatInterval() const
{
    // A higher speed gives a shorter interval: 0 gives 500 ms, and the default of 31 gives 500 -
    // 465 = 35 ms.
    return static_cast<UINT>(500 - 15 * mSettings("KeyboardSpeed", 31));
}

void TSpinner::SetupWindow()
{
    TWindow::SetupWindow();
    // The edit's window must exist by now, because its present rectangle is what gets divided.
    TRect edit = mOwner->GetWindowRect();
    TPoint topLeft = ScreenToClient(GetParent()->GetHandle(), edit.TopLeft());
    int width = edit.Width();
    int height = edit.Height();
    // An even height lets ButtonRect give both buttons the same number of rows.
    if (height % 2)
        ++height;
    int own = 2 * mBorder + kArrowWidth;
    // Both windows are placed in the parent's client coordinates. With a border of 2 the spinner
    // is 15 wide, so an edit 100 wide at x 10 keeps 85 and the spinner starts at 95.
    MoveWindow(topLeft.x + width - own, topLeft.y, own, height);
    mOwner->MoveWindow(topLeft.x, topLeft.y, width - own, height);
}

TRect TSpinner::ButtonRect(int button) const
{
    TRect client = GetClientRect();
    TRect inner(client.left + mBorder, client.top + mBorder, client.right - mBorder, client.bottom - mBorder);
    // Half the inner height, moved down by the top border. A client height of 22 leaves 18 inside,
    // so the split is at 11 and the buttons cover 2 to 11 and 11 to 20.
    int split = inner.Height() / 2 + mBorder;
    if (button == TSpinEdit::kUp)
        return TRect(inner.left, inner.top, inner.right, split);
    return TRect(inner.left, split, inner.right, inner.bottom);
}

int TSpinner::HitButton(const TPoint &point) const
{
    for (int button : {TSpinEdit::kDown, TSpinEdit::kUp})
        if (mEnabled[button] && ButtonRect(button).Contains(point))
            return button;
    return -1;
}

void TSpinner::SetButtonEnabled(int button, bool enabled)
{
    if (mEnabled[button] == enabled)
        return;
    mEnabled[button] = enabled;
    InvalidateRect(ButtonRect(button));
}

void TSpinner::DrawPressed(int button, bool pressed)
{
    // Mouse moves call this again and again during a press; only a real change causes a repaint.
    if (mDrawnPressed[button] == pressed)
        return;
    mDrawnPressed[button] = pressed;
    InvalidateRect(ButtonRect(button));
}

void TSpinner::EvPaint()
{
    TPaintDC dc(*this);
    TRect client = GetClientRect();
    dc.FillRect(client, TBrush(TColor(GetSysColor(COLOR_BTNFACE))));
    if (mFrame)
    {
        TRect r = client;
        // The outer ring is dark at the left and top and light at the right and bottom. The next
        // ring swaps the two colours, which makes the frame look engraved.
        for (int ring = 0; ring < mBorder; ++ring)
        {
            dc.SelectObject(TPen(TColor(GetSysColor(ring ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW))));
            dc.MoveTo(r.left, r.bottom - 1);
            dc.LineTo(r.left, r.top);
            dc.LineTo(r.right - 1, r.top);
            dc.SelectObject(TPen(TColor(GetSysColor(ring ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT))));
            // Goes on from the top right corner where the last line ended, so the lines must keep
            // this order.
            dc.LineTo(r.right - 1, r.bottom - 1);
            dc.LineTo(r.left, r.bottom - 1);
            r = TRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        }
        dc.RestorePen();
    }
    for (int button : {TSpinEdit::kDown, TSpinEdit::kUp})
    {
        TRect r = ButtonRect(button);
        bool pressed = mDrawnPressed[button];
        TColor face(GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
        dc.FillRect(r, TBrush(face));
        int shift = pressed ? 1 : 0;
        int cx = (r.left + r.right) / 2 + shift;
        int cy = (r.top + r.bottom) / 2 + shift;
        // Half the arrow's base, at least 1 so that a tiny button still gets an arrow. A button 11
        // by 9 gives 9 / 3 = 3.
        int half = std::max(1, std::min(r.Width(), r.Height()) / 3);
        const TPoint up[] = {{cx - half, cy + half / 2}, {cx + half, cy + half / 2}, {cx, cy - half / 2}};
        const TPoint down[] = {{cx - half, cy - half / 2}, {cx + half, cy - half / 2}, {cx, cy + half / 2}};
        TColor ink(GetSysColor(mEnabled[button] ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
        dc.SelectObject(TPen(ink));
        dc.SelectObject(TBrush(ink));
        dc.Polygon(button == TSpinEdit::kUp ? std::span<const TPoint>(up) : std::span<const TPoint>(down));
        dc.RestoreObjects();
    }
}

void TSpinner::EvLButtonDown(UINT modKeys, const TPoint &point)
{
    int button = HitButton(point);
    if (button < 0)
        return;
    // Ctrl and Shift are read once here, so the step stays the same for the whole hold even if the
    // keys change.
    mStep = mOwner->ChooseStep(modKeys & MK_CONTROL, modKeys & MK_SHIFT);
    mPressed = button;
    // With the capture, moves and the release still arrive when the pointer has left this small
    // window.
    SetCapture(GetHandle());
    DrawPressed(button, true);
    mOwner->SetFocus();
    mTimer = kFirstDelayTimer;
    mTimers->Start(*this, kFirstDelayTimer, FirstDelay());
}

void TSpinner::EvMouseMove(UINT, const TPoint &point)
{
    // Sliding off the held button lifts it without ending the press. The timer runs on, but
    // EvTimer steps only while the button is drawn pressed, so sliding back resumes the stepping.
    if (mPressed >= 0)
        DrawPressed(mPressed, ButtonRect(mPressed).Contains(point));
}

void TSpinner::EvLButtonUp(UINT, const TPoint &point)
{
    if (mPressed < 0)
        return;
    int button = mPressed;
    DrawPressed(button, false);
    StopTimer();
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED then finds no press left to cancel.
    mPressed = -1;
    ReleaseCapture();
    if (ButtonRect(button).Contains(point))
    {
        // StepPressed takes its direction from mPressed, so the button is put back just for this
        // one call.
        mPressed = button;
        StepPressed();
        mPressed = -1;
    }
}

void TSpinner::EvRButtonDown(UINT modKeys, const TPoint &point)
{
    // The parent expects the point in its own client coordinates, so it goes by way of the screen.
    TPoint inParent = ScreenToClient(GetParent()->GetHandle(), ClientToScreen(GetHandle(), point));
    GetParent()->SendMessage(WM_RBUTTONDOWN, modKeys, MAKELPARAM(inParent.x, inParent.y));
}

void TSpinner::EvTimer(UINT_PTR id)
{
    // A WM_TIMER already queued can arrive after its timer was stopped; comparing with mTimer
    // drops it. The first delay itself makes no step: with the defaults the first one comes after
    // about 256 + 35 ms.
    if (id == kFirstDelayTimer && mTimer == kFirstDelayTimer)
    {
        mTimers->Stop(*this, kFirstDelayTimer);
        mTimer = kRepeatTimer;
        mTimers->Start(*this, kRepeatTimer, RepeatInterval());
    }
    else if (id == kRepeatTimer && mTimer == kRepeatTimer && mPressed >= 0 && mDrawnPressed[mPressed])
    {
        StepPressed();
    }
}

void TSpinner::EvCaptureChanged(HWND next)
{
    // Taking the capture again for this same window is no loss, and without a press there is
    // nothing to undo.
    if (next == GetHandle() || mPressed < 0)
        return;
    DrawPressed(mPressed, false);
    StopTimer();
    mPressed = -1;
}

void TSpinner::StepPressed()
{
    // Needs a button in mPressed: anything but kUp counts down, even -1, so the callers check or
    // set it first.
    if (mPressed == TSpinEdit::kUp)
        mOwner->Increment(mStep);
    else
        mOwner->Decrement(mStep);
}

void TSpinner::StopTimer()
{
    if (mTimer)
        mTimers->Stop(*this, mTimer);
    mTimer = 0;
}
