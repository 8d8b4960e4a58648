/*
 * Draws a draggable marker for two adjusters and turns the drag back into edits of them.
 * SetChannel makes the adjusters and attaches an observer to them; mapTo sets a linear scale and
 * offset per axis, which MarkerPoint uses from position to pixel and PositionsAt from pixel to
 * position. A button press on the marker captures the mouse, moves run edit actions through the
 * document, and the release or a lost capture ends the drag. Changes from elsewhere arrive through
 * the observer, which repaints the pad unless a drag is doing that itself.
 */
#include "kscore/dialogs/PositionControl.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/IKSModel.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/TPaintDC.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IContainer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr int kHalf = PositionControl::kMarkerSize / 2;
// The square outline around the marker's centre.
constexpr int kBoxHalf = 3;

// Whether the fixture of the channel's first light is set to invert pan and tilt.
std::pair<bool, bool> InvertFlags(IChannelMap *map, DWORD channel)
{
    // Anything missing on the way, be it the map, the channel or its first light, means not
    // inverted.
    IChannel *entry = map ? map->GetChannel(channel) : nullptr;
    if (!entry)
        return {false, false};
    COMPtr<IContainer> lights;
    entry->GetCompartments(lights.put());
    COMPtr<IFixtureComp> first;
    if (!lights || FAILED(lights->GetItemAs(0, IFixtureComp::iid, first.putVoid())) || !first)
        return {false, false};
    BYTE flags[3] = {};
    first->GetOrientationFlags(flags);
    return {flags[0] != 0, flags[1] != 0};
}
} // namespace

// Hears the adjusters' value changes for the pad.
class PositionControl::Follower final : public UnownedComObject<IObserver>
{
public:
    explicit Follower(PositionControl &pad) : mPad(pad) {}
    // Clears what registrations are left, so that no change is reported to an observer that is
    // gone.
    ~Follower() override
    {
        if (IZAFEventMap *map = GetEventMap())
            map->RemoveObserverEverywhere(this);
    }
    HRESULT Subscribe(IUnknown *subject) override
    {
        // The subject is matched against the pad's adjusters, so SetChannel stores both before it
        // begins to follow them.
        for (Adjuster *adjuster :
             {static_cast<Adjuster *>(mPad.mVertical.get()), static_cast<Adjuster *>(mPad.mHorizontal.get())})
            if (adjuster && subject == adjuster->SubjectIdentity())
                static_cast<ZAFSubject *>(adjuster)->Subscribe(this, adjuster->MessageId(), 0);
        return 0;
    }
    HRESULT Notify(IUnknown *, DWORD, DWORD, void *) override
    {
        mPad.adjusterChanged();
        return 0;
    }

private:
    PositionControl &mPad;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(PositionControl, TWindow)
    EV_WM_SIZE,
    EV_WM_LBUTTONDOWN,
    EV_WM_MOUSEMOVE,
    EV_WM_LBUTTONUP,
    EV_WM_CAPTURECHANGED,
    EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

PositionControl::PositionControl(TWindow *parent, LONG channel, IKestraneDocument *document,
                                 std::shared_ptr<LiveMimicValues> values)
    : TWindow(parent, ORX::String()), mDocument(document), mValues(std::move(values)),
      mFollower(std::make_unique<Follower>(*this))
{
    SetChannel(channel);
}

PositionControl::~PositionControl()
{
    follow(mVertical.get(), false);
    follow(mHorizontal.get(), false);
}

void PositionControl::follow(Adjuster *adjuster, bool on)
{
    if (!adjuster)
        return;
    if (on)
        static_cast<ZAFSubject *>(adjuster)->Attach(mFollower.get());
    else
        static_cast<ZAFSubject *>(adjuster)->Detach(mFollower.get());
}

void PositionControl::SetChannel(LONG channel)
{
    // The old adjusters are let go before their pointers are dropped; afterwards there would be
    // nothing left to detach from.
    follow(mVertical.get(), false);
    follow(mHorizontal.get(), false);
    mVertical.reset();
    mHorizontal.reset();
    mDragging = false;
    mChannel = -1;
    if (channel >= 0 && mValues)
    {
        mChannel = channel;
        const auto [invertPan, invertTilt] = InvertFlags(mValues->ChannelMap(), static_cast<DWORD>(channel));
        mVertical = mValues->CreateAdjuster(static_cast<DWORD>(channel), kAttributeTilt, invertTilt);
        mHorizontal = mValues->CreateAdjuster(static_cast<DWORD>(channel), kAttributePan, invertPan);
    }
    follow(mVertical.get(), true);
    follow(mHorizontal.get(), true);
    // The constructor comes through here too, before there is a window to repaint.
    if (IsCreated())
        Invalidate();
}

void PositionControl::SetupWindow()
{
    TWindow::SetupWindow();
    const TRect client = GetClientRect();
    mapTo(client.Width(), client.Height());
}

// Fits each axis so that kCentre falls on the middle pixel and the travel is the window less one
// marker. For a width of 217 the scale is 200 and the offset 108 - 200 * 128 / 255 = 7.61:
// position 0 lands on pixel 8, 128/255 on 108 and 1 on 208. The vertical scale is negative because
// pixel rows count downwards while tilt grows upwards.
void PositionControl::mapTo(int width, int height)
{
    mHorizontalScale = width - kMarkerSize;
    mHorizontalOffset = width / 2 - (width - kMarkerSize) * kCentre;
    mVerticalScale = -(height - kMarkerSize);
    mVerticalOffset = height / 2 + (height - kMarkerSize) * kCentre;
}

void PositionControl::EvSize(UINT, const TSize &size)
{
    mapTo(size.cx, size.cy);
    Invalidate();
}

TPoint PositionControl::MarkerPoint()
{
    const double h = mHorizontal ? mHorizontal->Position() : 0.5;
    const double v = mVertical ? mVertical->Position() : 0.5;
    return TPoint(static_cast<int>(mHorizontalScale * h + mHorizontalOffset + 0.5),
                  static_cast<int>(mVerticalScale * v + mVerticalOffset + 0.5));
}

std::pair<double, double> PositionControl::PositionsAt(const TPoint &point) const
{
    // The inverse of MarkerPoint: at width 217, x = 58 gives (58 - 7.61) / 200 = 0.252. A window
    // exactly one marker wide has scale 0, and the middle is taken instead of dividing by it.
    auto position = [](double at, double offset, double scale) {
        return scale == 0 ? 0.5 : std::clamp((at - offset) / scale, 0.0, 1.0);
    };
    return {position(point.x, mHorizontalOffset, mHorizontalScale),
            position(point.y, mVerticalOffset, mVerticalScale)};
}

void PositionControl::setFromPoint(const TPoint &point)
{
    if (!mHorizontal || !mVertical || !mValues || !mDocument)
        return;
    // The pointer becomes the marker's centre, and both axes go into one action so that one undo
    // takes back pan and tilt together.
    const auto [h, v] = PositionsAt(point);
    const COMPtr<IAction> move = mValues->MakePositionEdit(ORX::String("Move Pan and Tilt"),
                                                           {{mHorizontal.get(), h}, {mVertical.get(), v}});
    if (move)
        mDocument->ExecuteAction(move.get());
}

void PositionControl::EvLButtonDown(UINT, const TPoint &point)
{
    if (!mHorizontal || !mVertical)
        return;
    const TPoint marker = MarkerPoint();
    // The strict comparisons leave out the marker's outermost pixels: with the centre at 108, x
    // from 101 to 115 takes hold.
    if (marker.x - kHalf < point.x && point.x < marker.x + kHalf && marker.y - kHalf < point.y &&
        point.y < marker.y + kHalf)
    {
        mDragging = true;
        // With the mouse captured the moves keep coming when the pointer leaves the window;
        // PositionsAt clamps them.
        SetCapture(GetHandle());
    }
}

void PositionControl::EvMouseMove(UINT, const TPoint &point)
{
    if (!mDragging)
        return;
    setFromPoint(point);
    Invalidate();
}

void PositionControl::EvLButtonUp(UINT, const TPoint &)
{
    // The flag is cleared first, because ReleaseCapture sends WM_CAPTURECHANGED at once and
    // EvCaptureChanged must find no drag to end.
    if (!std::exchange(mDragging, false))
        return;
    ReleaseCapture();
}

void PositionControl::EvCaptureChanged(HWND next)
{
    if (next == GetHandle() || !std::exchange(mDragging, false))
        return;
    // The values that came in while the drag drew itself show.
    if (IsCreated())
        Invalidate();
}

void PositionControl::adjusterChanged()
{
    // A drag redraws itself after each of its moves.
    if (!mDragging && IsCreated())
        Invalidate();
}

void PositionControl::EvPaint()
{
    TPaintDC dc(*this);
    const TRect client = GetClientRect();
    dc.FillRect(client, TBrush(TColor(0xFF, 0xFF, 0xFF)));
    dc.SelectObject(TPen(TColor(0x80, 0x80, 0x80)));
    dc.MoveTo(client.Width() / 2, 0);
    dc.LineTo(client.Width() / 2, client.Height());
    dc.MoveTo(0, client.Height() / 2);
    dc.LineTo(client.Width(), client.Height() / 2);
    const TPoint at = MarkerPoint();
    // FillRect and LineTo leave out their right and bottom end, so the 1 added makes the marker 8
    // + 1 + 8 = 17 pixels across, the cross included.
    const TRect marker(at.x - kHalf, at.y - kHalf, at.x + kHalf + 1, at.y + kHalf + 1);
    dc.FillRect(marker, TBrush(TColor(0xFF, 0xFF, 0xFF)));
    dc.SelectObject(TPen(TColor(0, 0, 0)));
    dc.MoveTo(marker.left, at.y);
    dc.LineTo(marker.right, at.y);
    dc.MoveTo(at.x, marker.top);
    dc.LineTo(at.x, marker.bottom);
    dc.MoveTo(at.x - kBoxHalf, at.y - kBoxHalf);
    dc.LineTo(at.x + kBoxHalf, at.y - kBoxHalf);
    dc.LineTo(at.x + kBoxHalf, at.y + kBoxHalf);
    dc.LineTo(at.x - kBoxHalf, at.y + kBoxHalf);
    dc.LineTo(at.x - kBoxHalf, at.y - kBoxHalf);
}
