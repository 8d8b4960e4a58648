#include "kscore/plan/DeviceCanvess.h"

#include "kscore/plan/ViewClip.h"

#include "platform/owl/TBitmap.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TMemoryDC.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Segments round a full circle (one every 9 degrees; a whole number to a quarter) and the step along an arc.
constexpr int kCircleSegments = 40;
static_assert(kCircleSegments % 4 == 0);
constexpr double kArcStepRadians = 2.0 * std::numbers::pi / 180.0;
// Fonts are measured at this many pixels to the em and scaled to the font's height.
constexpr int kMeasurePixels = 100;
constexpr int kOriginMarkerHalf = 10;

// Lines are drawn pixel by pixel: a segment is cut to the viewport grown by this margin first, so a long
// line far out of view costs nothing and its cut ends stay out of sight (also under a three-pixel pen).
constexpr int kClipMargin = 8;

// The device pixel of an unrounded device point, as the canvas rounds its points; held within the
// device's range (a point cut to the view lies far inside it).
int Pixel(double v)
{
    if (std::isnan(v))
        return 0;
    const double limit = Canvess::kDeviceLimit;
    return static_cast<int>(std::clamp(std::floor(v + 0.5), -limit, limit));
}

TColor ToColour(std::uint32_t argb)
{
    return TColor(static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb));
}

} // namespace

DeviceCanvess::Affine DeviceCanvess::Affine::Then(const Affine &inner) const
{
    // This transform applied after inner: this(inner(p)).
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,     a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
}

DeviceCanvess::DeviceCanvess(bool wideLines) : DrawingCanvess(wideLines), mWideLines(wideLines) {}

DeviceCanvess::~DeviceCanvess() = default;

void DeviceCanvess::ApplyView()
{
    TRect viewport = Viewport();
    WorldRect visible;
    DeviceToWorldRect(viewport, visible);
    mVisible = visible.Normalised();
    DeviceToWorldRect(TRect(viewport.left - kClipMargin, viewport.top - kClipMargin,
                            viewport.right + kClipMargin, viewport.bottom + kClipMargin),
                      visible);
    mClipArea = visible.Normalised();
}

void DeviceCanvess::Translate(const Point &offset)
{
    mLocal = mLocal.Then({1.0, 0.0, 0.0, 1.0, offset.x, offset.y});
}

void DeviceCanvess::Rotate(Point direction)
{
    if (direction == Point{1.0, 0.0})
        return;
    const double angle = std::atan2(direction.y, direction.x);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    mLocal = mLocal.Then({c, s, -s, c, 0.0, 0.0});
}

void DeviceCanvess::Scale(double sx, double sy)
{
    mLocal = mLocal.Then({sx, 0.0, 0.0, sy, 0.0, 0.0});
}

void DeviceCanvess::PushTransform()
{
    mSaved.push_back(mLocal);
}

void DeviceCanvess::PopTransform()
{
    if (mSaved.empty())
        return;
    mLocal = mSaved.back();
    mSaved.pop_back();
}

TPoint DeviceCanvess::Map(const Point &point) const
{
    const Point p = mLocal.Apply(point);
    return {WorldToDeviceX(p.x), WorldToDeviceY(p.y)};
}

Point DeviceCanvess::MapExact(const Point &point) const
{
    return Device(mLocal.Apply(point));
}

Point DeviceCanvess::World(const Point &point) const
{
    return mLocal.Apply(point);
}

Point DeviceCanvess::Device(const Point &world) const
{
    return {WorldToDeviceExactX(world.x), WorldToDeviceExactY(world.y)};
}

int DeviceCanvess::PenWidth() const
{
    return mWideLines ? 3 : 1;
}

void DeviceCanvess::Strip(const std::vector<Point> &points)
{
    const bool rubberBand = IsXorMode() && !IsScreenCanvas();
    StripWith(points, rubberBand ? TPen(TColor::Black) : TPen(ToColour(GetColour()), PenWidth()));
}

void DeviceCanvess::StripWith(const std::vector<Point> &points, const TPen &pen)
{
    TDC *dc = Target();
    if (!dc || points.size() < 2)
        return;
    const bool rubberBand = IsXorMode() && !IsScreenCanvas();
    const int rop = rubberBand ? dc->SetROP2(R2_NOTXORPEN) : 0;
    dc->SelectObject(pen);
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        Point a = points[i - 1];
        Point b = points[i];
        if (!view_clip::ClipSegment(a, b, mClipArea))
            continue;
        const Point from = Device(a);
        const Point to = Device(b);
        dc->MoveTo(Pixel(from.x), Pixel(from.y));
        dc->LineTo(Pixel(to.x), Pixel(to.y));
    }
    dc->RestorePen();
    if (rubberBand)
        dc->SetROP2(rop);
}

void DeviceCanvess::FillPolygon(const std::vector<Point> &points, std::uint32_t argb)
{
    TDC *dc = Target();
    if (!dc || points.size() < 3)
        return;
    const std::vector<Point> inside = view_clip::ClipPolygon(points, mClipArea);
    if (inside.size() < 3)
        return;
    std::vector<TPoint> pixels;
    pixels.reserve(inside.size());
    for (const Point &p : inside)
    {
        const Point device = Device(p);
        pixels.emplace_back(Pixel(device.x), Pixel(device.y));
    }
    dc->SelectObject(TPen(ToColour(argb)));
    dc->SelectObject(TBrush(ToColour(argb)));
    dc->Polygon(pixels);
    dc->RestorePen();
    dc->RestoreBrush();
}

std::vector<Point> DeviceCanvess::Loop(const Point &centre, double rx, double ry) const
{
    // The corners of the first quarter, turned by whole quarters exactly: the quarter points are exact (a
    // circle 10^20 m across through the origin has a corner on it, not 10 km off), and the loop symmetric.
    constexpr int kQuarter = kCircleSegments / 4;
    std::vector<Point> points;
    points.reserve(kCircleSegments + 1);
    for (int i = 0; i <= kCircleSegments; ++i)
    {
        const int step = i % kQuarter;
        const double a = 2.0 * std::numbers::pi * step / kCircleSegments;
        const double c = step == 0 ? 1.0 : std::cos(a);
        const double s = step == 0 ? 0.0 : std::sin(a);
        const Point unit[4] = {{c, s}, {-s, c}, {-c, -s}, {s, -c}};
        const Point &u = unit[(i % kCircleSegments) / kQuarter];
        points.push_back(World({centre.x + rx * u.x, centre.y + ry * u.y}));
    }
    return points;
}

FontHandle &DeviceCanvess::CreateFont(FontHandle &result, const ORX::String &face, float height)
{
    const auto key = std::make_pair(face.u16(), height);
    const auto found = mFontIndex.find(key);
    if (found != mFontIndex.end())
        return result = found->second;
    result = static_cast<FontHandle>(mFonts.size());
    mFonts.push_back({face, height});
    mFontIndex.emplace(key, result);
    return result;
}

double DeviceCanvess::FontPixels(FontHandle font) const
{
    if (font >= mFonts.size())
        return 0.0;
    // The em's height through the local transforms: the length of the mapped upward unit.
    const Point up{mLocal.c * mFonts[font].height, mLocal.d * mFonts[font].height};
    return WorldToDeviceLengthY(up.Length());
}

void DeviceCanvess::MeasureString(const ORX::String &text, FontHandle font, const Point &origin,
                                  WorldRect &result)
{
    if (font >= mFonts.size())
        return;
    TBitmap scratch(1, 1);
    TMemoryDC measuring(scratch);
    measuring.SelectObject(TFont(mFonts[font].face, -kMeasurePixels));
    const TSize extent = measuring.GetTextExtent(text);
    const double em = mFonts[font].height;
    const double width = em * extent.cx / kMeasurePixels;
    const double height = em * measuring.GetTextAscent() / kMeasurePixels;
    result = {origin.x, origin.y + height, origin.x + width, origin.y};
}

void DeviceCanvess::MeasureAlignedString(const ORX::String &text, FontHandle font, const Point &origin,
                                         std::int32_t horizontal, std::int32_t vertical, WorldRect &result)
{
    WorldRect box;
    MeasureString(text, font, origin, box);
    const double width = box.right - box.left;
    const double height = box.top - box.bottom;
    const double dx = horizontal == 1 ? -width / 2 : horizontal == 2 ? -width : 0.0;
    const double dy = vertical == 1 ? -height / 2 : vertical == 2 ? -height : 0.0;
    result = box.Offset({dx, dy});
}

void DeviceCanvess::DrawText(const ORX::String &text, FontHandle font, const Point &origin,
                             std::uint32_t argb)
{
    TDC *dc = Target();
    if (!dc || IsXorMode() || font >= mFonts.size())
        return;
    const double em = FontPixels(font);
    // Letters below a pixel are noise on the device; letters taller than the device's range show
    // nothing of themselves but a part of one stroke, and would overflow its units.
    if (!(em >= 0.5) || em > kDeviceLimit)
        return;
    const Point at = MapExact(origin);
    if (!std::isfinite(at.x) || !std::isfinite(at.y))
        return;
    const int pixels = static_cast<int>(std::lround(em));
    dc->SelectObject(TFont(mFonts[font].face, -pixels));
    const TSize extent = dc->GetTextExtent(text);
    const int ascent = dc->GetTextAscent();
    const TRect &view = Viewport();
    // The text's box on the device: a text anchored however far away is drawn where it reaches into view,
    // and one that does not is not drawn.
    if (at.x + extent.cx < view.left - kClipMargin || at.x > view.right + kClipMargin ||
        at.y - ascent > view.bottom + kClipMargin || at.y - ascent + extent.cy < view.top - kClipMargin)
    {
        dc->RestoreFont();
        return;
    }
    // A text that starts beyond the device's range (a long label zoomed in on) starts at its first letter
    // that is not wholly left of the view, so that its start lies in range.
    ORX::String shown = text;
    double x = at.x;
    if (x < -kDeviceLimit)
    {
        std::size_t skip = 0;
        std::size_t hidden = text.length();
        while (hidden - skip > 1)
        {
            const std::size_t middle = (skip + hidden) / 2;
            if (x + dc->GetTextExtent(text.Left(middle)).cx < view.left - kClipMargin)
                skip = middle;
            else
                hidden = middle;
        }
        // A letter of two UTF-16 units stays whole.
        if (skip > 0 && skip < text.length() && text[skip] >= 0xDC00 && text[skip] <= 0xDFFF)
            --skip;
        x += dc->GetTextExtent(text.Left(skip)).cx;
        shown = text.Mid(skip);
    }
    const int bkMode = dc->SetBkMode(TRANSPARENT);
    const TColor textColour = dc->SetTextColor(ToColour(argb));
    dc->TextOut(Pixel(x), Pixel(at.y) - ascent, shown);
    dc->SetTextColor(textColour);
    dc->SetBkMode(bkMode);
    dc->RestoreFont();
}

void DeviceCanvess::DrawStringInRect(const ORX::String &text, FontHandle font, const WorldRect &layout,
                                     std::int32_t horizontal, std::int32_t vertical, std::uint32_t argb)
{
    const WorldRect r = layout.Normalised();
    WorldRect box;
    MeasureString(text, font, {}, box);
    const double width = box.right - box.left;
    const double height = box.top - box.bottom;
    const double room = r.right - r.left;
    const double x = horizontal == 1   ? r.left + (room - width) / 2
                     : horizontal == 2 ? r.right - width
                                       : r.left;
    const double y = vertical == 1   ? r.top - (r.top - r.bottom + height) / 2
                     : vertical == 2 ? r.bottom
                                     : r.top - height;
    DrawText(text, font, {x, y}, argb);
}

void DeviceCanvess::DrawAlignedString(const ORX::String &text, FontHandle font, const Point &origin,
                                      std::int32_t horizontal, std::int32_t vertical, std::uint32_t argb)
{
    WorldRect box;
    MeasureAlignedString(text, font, origin, horizontal, vertical, box);
    DrawText(text, font, {box.left, box.bottom}, argb);
}

void DeviceCanvess::DrawString(const ORX::String &text, FontHandle font, const Point &origin,
                               std::uint32_t argb)
{
    DrawText(text, font, origin, argb);
}

void DeviceCanvess::DrawLine(const Point &a, const Point &b)
{
    Strip({World(a), World(b)});
}

void DeviceCanvess::DrawPolygon(const Point *points, std::int32_t count)
{
    if (count < 2)
        return;
    std::vector<Point> world;
    world.reserve(static_cast<std::size_t>(count) + 1);
    for (std::int32_t i = 0; i < count; ++i)
        world.push_back(World(points[i]));
    // Closed unless the last point lands on the first one's pixel (two points held at the device's limit
    // on the same pixel lie beyond it on the same side, where the closing segment cannot show).
    const Point first = Device(world.front());
    const Point last = Device(world.back());
    if (Pixel(first.x) != Pixel(last.x) || Pixel(first.y) != Pixel(last.y))
        world.push_back(world.front());
    Strip(world);
}

void DeviceCanvess::DrawCircle(const Point &centre, double radius)
{
    Strip(Loop(centre, radius, radius));
}

void DeviceCanvess::DrawEllipse(const Point &corner, const Point &opposite)
{
    const Point middle{(corner.x + opposite.x) / 2, (corner.y + opposite.y) / 2};
    Strip(Loop(middle, std::abs(opposite.x - corner.x) / 2, std::abs(opposite.y - corner.y) / 2));
}

void DeviceCanvess::DrawBox(const WorldRect &rect)
{
    DrawRectangle(rect);
}

std::vector<Point> DeviceCanvess::Outline(const WorldRect &rect) const
{
    return {World({rect.left, rect.top}), World({rect.right, rect.top}), World({rect.right, rect.bottom}),
            World({rect.left, rect.bottom}), World({rect.left, rect.top})};
}

void DeviceCanvess::DrawRectangle(const WorldRect &rect)
{
    Strip(Outline(rect));
}

void DeviceCanvess::DrawArc(const Point &centre, const Point &start, const Point &end, float,
                            float sweepAngle)
{
    const int steps = static_cast<int>(sweepAngle * 0.5f);
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(std::max(steps, 0)) + 2);
    Point v = start - centre;
    for (int i = 0; i < steps; ++i)
    {
        points.push_back(World(centre + v));
        v = Rotated(v, kArcStepRadians);
    }
    points.push_back(World(steps > 0 ? centre + v : start));
    points.push_back(World(end));
    Strip(points);
}

void DeviceCanvess::DrawPolyline(std::int32_t count, const Point *points)
{
    std::vector<Point> world;
    world.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = 0; i < count; ++i)
        world.push_back(World(points[i]));
    Strip(world);
}

void DeviceCanvess::DrawPixel(const Point &point)
{
    TDC *dc = Target();
    if (!dc)
        return;
    const TPoint p = Map(point);
    dc->FillRect(TRect(p.x, p.y, p.x + 1, p.y + 1), TBrush(TColor::Black));
}

void DeviceCanvess::DrawHandle(const Grip &grip)
{
    TDC *dc = Target();
    if (!dc || IsXorMode())
        return;
    // The box in device pixels beside the grip's mapped point: six pixels a side on any transform.
    const TPoint p = Map(grip.point);
    const int side = 2 * 3;
    const WorldRect unit = GripBox({{0.0, 0.0}, grip.placement, 0}, 3.0);
    const int left = p.x + static_cast<int>(unit.left);
    const int top = p.y - static_cast<int>(unit.top);
    dc->FillRect(TRect(left, top, left + side, top + side), TBrush(TColor::Black));
}

void DeviceCanvess::DrawColouredRectangle(const WorldRect &rect, std::uint32_t argb)
{
    const std::uint32_t colour = GetColour();
    SetColour(argb);
    const bool xorMode = IsXorMode();
    SetXorMode(false);
    StripWith(Outline(rect), TPen(ToColour(argb)));
    SetXorMode(xorMode);
    SetColour(colour);
}

void DeviceCanvess::FillRectangle(const WorldRect &rect, std::uint32_t argb)
{
    std::vector<Point> corners = Outline(rect);
    corners.pop_back();
    FillPolygon(corners, argb);
}

void DeviceCanvess::DrawGrid(const WorldRect &area, double dx, double dy, const Point &origin,
                             const TColor &colour)
{
    TDC *dc = Target();
    if (!dc || !(dx > 0.0) || !(dy > 0.0))
        return;
    const TRect &viewport = Viewport();
    // Only the lines in view: the area cut to the visible rectangle.
    const WorldRect r = area.Normalised();
    const double left = std::max(r.left, mVisible.left);
    const double right = std::min(r.right, mVisible.right);
    const double bottom = std::max(r.bottom, mVisible.bottom);
    const double top = std::min(r.top, mVisible.top);
    dc->SelectObject(TPen(colour));
    // Lines by their whole multiple of the spacing, so that a position far from the origin, where adding
    // the spacing may not change the number, still moves on. Lines closer than a pixel fall on the pixels
    // of their neighbours: at most one is drawn a pixel, so a cell smaller than a pixel costs no more than
    // a line in every pixel of the viewport.
    const auto lines = [](double from, double to, double base, double step, int pixels, auto draw) {
        const double first = std::floor((from - base) / step) + 1;
        const double last = std::ceil((to - base) / step) - 1;
        if (!(last >= first))
            return;
        const double count = last - first + 1;
        const double stride = std::max(1.0, std::ceil(count / (std::max(pixels, 0) + 2)));
        for (double k = 0; k < count; k += stride)
            draw(base + (first + k) * step);
    };
    lines(left, right, origin.x, dx, viewport.Width(), [&](double x) {
        const int px = WorldToDeviceX(x);
        dc->MoveTo(px, viewport.top);
        dc->LineTo(px, viewport.bottom);
    });
    lines(bottom, top, origin.y, dy, viewport.Height(), [&](double y) {
        const int py = WorldToDeviceY(y);
        dc->MoveTo(viewport.left, py);
        dc->LineTo(viewport.right, py);
    });
    dc->RestorePen();
}

void DeviceCanvess::DrawCrossLines(const Point &point, const TColor &colour)
{
    TDC *dc = Target();
    if (!dc)
        return;
    const TRect &viewport = Viewport();
    const int x = WorldToDeviceX(point.x);
    const int y = WorldToDeviceY(point.y);
    dc->SelectObject(TPen(colour));
    dc->MoveTo(x, viewport.top);
    dc->LineTo(x, viewport.bottom);
    dc->MoveTo(viewport.left, y);
    dc->LineTo(viewport.right, y);
    dc->RestorePen();
}

void DeviceCanvess::DrawOriginMarker(const Point &point)
{
    TDC *dc = Target();
    if (!dc)
        return;
    // A black circle with a diagonal cross on a white square, 20 pixels a side, centred on the point.
    const TPoint p = Map(point);
    const TRect box(p.x - kOriginMarkerHalf, p.y - kOriginMarkerHalf, p.x + kOriginMarkerHalf,
                    p.y + kOriginMarkerHalf);
    dc->FillRect(box, TBrush(TColor::White));
    dc->SelectObject(TPen(TColor::Black));
    dc->SelectObject(TBrush::Hollow());
    dc->Ellipse(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
    dc->MoveTo(box.left + 4, box.top + 4);
    dc->LineTo(box.right - 4, box.bottom - 4);
    dc->MoveTo(box.right - 5, box.top + 4);
    dc->LineTo(box.left + 3, box.bottom - 4);
    dc->RestoreBrush();
    dc->RestorePen();
}

void DeviceCanvess::SetClipRect(const WorldRect &rect)
{
    TDC *dc = Target();
    if (!dc)
        return;
    const TPoint a = Map({rect.left, rect.top});
    const TPoint b = Map({rect.right, rect.bottom});
    dc->SelectClipRgn(nullptr);
    dc->IntersectClipRect(
        TRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)));
}

void DeviceCanvess::ResetClip()
{
    if (TDC *dc = Target())
        dc->SelectClipRgn(nullptr);
}

void DeviceCanvess::PushDC(TDC &dc)
{
    mDCs.push_back(&dc);
}

void DeviceCanvess::PopDC()
{
    if (!mDCs.empty())
        mDCs.pop_back();
}

void DeviceCanvess::XorRectangle(const WorldRect &rect)
{
    const bool xorMode = IsXorMode();
    SetXorMode(true);
    DrawRectangle(rect);
    SetXorMode(xorMode);
}

bool DeviceCanvess::IsVisible(const WorldRect &rect)
{
    const WorldRect r = rect.Normalised();
    return (r.left < mVisible.right && r.right > mVisible.left && r.top > mVisible.bottom &&
            r.bottom < mVisible.top) ||
           mVisible.Contains(r);
}

void DeviceCanvess::XorCrosshair(const TPoint &device)
{
    TDC *dc = Target();
    if (!dc)
        return;
    const TRect &viewport = Viewport();
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    dc->SelectObject(TPen(TColor::Black));
    dc->MoveTo(device.x, viewport.top);
    dc->LineTo(device.x, viewport.bottom);
    dc->MoveTo(viewport.left, device.y);
    dc->LineTo(viewport.right, device.y);
    dc->RestorePen();
    dc->SetROP2(rop);
}

void DeviceCanvess::XorDeviceRectangle(const TRect &device)
{
    TDC *dc = Target();
    if (!dc)
        return;
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    dc->SelectObject(TPen(TColor::Black));
    dc->SelectObject(TBrush::Hollow());
    dc->Rectangle(device);
    dc->RestoreBrush();
    dc->RestorePen();
    dc->SetROP2(rop);
}

void DeviceCanvess::WorldToDevice(const Point &point, TPoint &result)
{
    result = {WorldToDeviceX(point.x), WorldToDeviceY(point.y)};
}

void DeviceCanvess::WorldToDeviceRect(const WorldRect &rect, TRect &result)
{
    result = TRect(WorldToDeviceX(rect.left), WorldToDeviceY(rect.top), WorldToDeviceX(rect.right),
                   WorldToDeviceY(rect.bottom));
}

void DeviceCanvess::DeviceToWorldRect(const TRect &rect, WorldRect &result)
{
    result = {DeviceToWorldX(rect.left), DeviceToWorldY(rect.top), DeviceToWorldX(rect.right),
              DeviceToWorldY(rect.bottom)};
}
