/*
 * Carries out Windows GDI drawing calls with a QPainter. Pen, brush, font, colours, mapping and
 * position are kept in mState and reach the painter as something is drawn, while clipping is set
 * on the painter at once. Logical coordinates are mapped to device pixels here, by LPtoDP and its
 * relatives, not by a painter transform. Shapes are drawn between PrepareShape and EndShape, which
 * returns the painter to plain source-over for text and fills. The font and text colour last given
 * to the painter are remembered to save repeated calls, so code that changes them in another way
 * must reset that memory.
 */
#include "platform/owl/TDC.h"

#include "platform/owl/QtText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <tuple>
#include <utility>

using owl_detail::toQString;

namespace {
QColor toQColor(const TColor &colour)
{
    return QColor(colour.Red(), colour.Green(), colour.Blue());
}

// Built from corner and size because QRect's own right and bottom name the last pixel inside: left
// 10 and right 30 make a width of 20, whose QRect::right() is 29.
QRect toQRect(const TRect &rect)
{
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

// Width 0 is one pixel too. The logical width is tested, so such a pen stays one pixel wide at any
// scale.
bool isOnePixel(const TPen &pen)
{
    return pen.GetWidth() <= 1;
}

// A pen wider than one pixel as Windows draws it: round ends and joins.
QPen widePen(const TPen &pen)
{
    return QPen(toQColor(pen.GetColor()), pen.GetWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
} // namespace

// A font and its metrics, made once per font, scale and resolution: building them per call costs more
// than drawing a short text.
struct owl_detail::CachedFont
{
    QFont font;
    QFontMetrics metrics;
    // Where texts were placed in boxes of a size (by format flags, box size and text), relative to the
    // box: windows that repaint often draw the same few texts again and again.
    mutable std::map<std::tuple<int, int, int, QString>, QRect> placements;

    // The position is not part of the key: the text is placed in a box at 0,0 and the result
    // shifted, so the same text in an equal box elsewhere is found again.
    QRect Placed(const QRect &box, int flags, const QString &text) const
    {
        const auto key = std::make_tuple(flags, box.width(), box.height(), text);
        auto found = placements.find(key);
        if (found == placements.end())
        {
            // Bounded: a window showing ever new texts does not grow it without end.
            if (placements.size() >= 4096)
                placements.clear();
            found =
                placements
                    .emplace(key, metrics.boundingRect(QRect(0, 0, box.width(), box.height()), flags, text))
                    .first;
        }
        return found->second.translated(box.topLeft());
    }
};

namespace {
using FontKey = std::tuple<std::u16string, int, int, bool, bool, int, QString>;

// A negative height is the character height in pixels, a positive one the height of the whole
// cell, and zero keeps the application font's size. Without a font the application font is
// returned as it is.
QFont makeQFont(const std::optional<TFont> &font, int height, const QPaintDevice *device)
{
    QFont result = QGuiApplication::font();
    if (!font)
        return result;
    if (!font->GetFaceName().empty())
        result.setFamily(toQString(font->GetFaceName()));
    // FW_DONTCARE is zero, below the range QFont accepts, so it becomes the normal weight; others
    // are held within 1 to 1000.
    int weight = font->GetWeight() == FW_DONTCARE ? FW_NORMAL : std::clamp(font->GetWeight(), 1, 1000);
    result.setWeight(static_cast<QFont::Weight>(weight));
    result.setItalic(font->IsItalic());
    result.setUnderline(font->IsUnderline());
    if (height < 0)
        result.setPixelSize(-height);
    else if (height > 0)
    {
        // A cell height: scale the character height by how much taller the cell came out.
        result.setPixelSize(height);
        // With a height of 20 whose cell comes out at 25, the pixel size becomes 20 * 20 / 25 =
        // 16. The result is kept at 1 or more, since Qt refuses a pixel size of zero.
        int cell = QFontMetrics(result, device).height();
        if (cell > 0 && cell != height)
            result.setPixelSize(std::max(1, height * height / cell));
    }
    return result;
}

} // namespace

QFont owl_detail::toQFont(const TFont &font, const QPaintDevice *device)
{
    return makeQFont(font, font.GetHeight(), device);
}

namespace {
// Entries are never removed and each lies in its own allocation, so the returned reference stays
// good for the rest of the run. The pointers a TDC keeps in mFont and mPainterFont depend on that.
const owl_detail::CachedFont &cachedFont(const std::optional<TFont> &font, double scale,
                                         const QPaintDevice *device)
{
    static std::map<FontKey, std::unique_ptr<owl_detail::CachedFont>> cache;
    int height = font ? static_cast<int>(std::lround(font->GetHeight() * scale)) : 0;
    // A small font at a small scale may round to zero, which makeQFont would take as the default
    // size: -3 at scale 0.1 gives 0 and is set back to -1. The sign is kept because it chooses
    // between character and cell height.
    if (font && font->GetHeight() != 0 && height == 0)
        height = font->GetHeight() < 0 ? -1 : 1;
    int dpi = device ? device->logicalDpiY() : 0;
    // The application font is part of the key because makeQFont starts from it, so a change of
    // that font leads to new entries instead of stale ones.
    FontKey key = font ? FontKey{font->GetFaceName().u16(),
                                 height,
                                 font->GetWeight(),
                                 font->IsItalic(),
                                 font->IsUnderline(),
                                 dpi,
                                 QGuiApplication::font().key()}
                       : FontKey{u"", 0, 0, false, false, dpi, QGuiApplication::font().key()};
    auto found = cache.find(key);
    if (found == cache.end())
    {
        QFont qfont = makeQFont(font, height, device);
        QFontMetrics metrics(qfont, const_cast<QPaintDevice *>(device));
        // Braces, not make_unique: clang has no parenthesised aggregate initialisation yet.
        std::unique_ptr<owl_detail::CachedFont> made(new owl_detail::CachedFont{qfont, metrics, {}});
        found = cache.emplace(key, std::move(made)).first;
    }
    return *found->second;
}

// The modes that depend on the pixel already there need a raster operation. The rest paint
// plainly, with black and white supplied as colours by ropColour.
QPainter::CompositionMode penComposition(int rop2)
{
    switch (rop2)
    {
    case R2_XORPEN:
        return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTXORPEN:
        return QPainter::RasterOp_NotSourceXorDestination;
    case R2_NOT:
        return QPainter::RasterOp_NotDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

QColor ropColour(int rop2, const TColor &colour)
{
    if (rop2 == R2_BLACK)
        return Qt::black;
    if (rop2 == R2_WHITE)
        return Qt::white;
    return toQColor(colour);
}

// Turns a device length into a logical one: 90 pixels at scale 2 are 45 units. The scale must not
// be zero; callers pass its absolute value, so a flipped axis still gives a positive length.
int divRound(int value, double scale)
{
    return static_cast<int>(std::lround(value / scale));
}
} // namespace

TDC::TDC(QPaintDevice &device) : TDC(&device) {}

TDC::TDC(QPaintDevice *device) : mPainter(std::make_unique<QPainter>())
{
    // With a null device the painter stays inactive. IsValid is then false and the drawing methods
    // return early, but state can still be set and text measured.
    if (device)
        mPainter->begin(device);
}

TDC::~TDC()
{
    Retarget(nullptr);
}

// Ends painting on the old device and begins on the new one, if there is one. The selected
// objects, colours and mapping in mState are kept; saved levels and clipping are lost.
void TDC::Retarget(QPaintDevice *device)
{
    if (mPainter->isActive())
    {
        // SaveDC calls without a matching RestoreDC leave states on the painter's stack, which
        // must be taken off before end().
        for (std::size_t i = 0; i < mSaved.size(); ++i)
            mPainter->restore();
        mPainter->end();
    }
    mSaved.clear();
    // The metrics were looked up for the old device's resolution, so the next use has to fetch
    // them again.
    mFont = nullptr;
    mPainterFont = nullptr;
    mPainterTextColour = kNoColour;
    if (device)
        mPainter->begin(device);
}

bool TDC::IsValid() const
{
    return mPainter->isActive();
}

QPainter &TDC::GetPainter()
{
    // The caller may set its own font and pen.
    mPainterFont = nullptr;
    mPainterTextColour = kNoColour;
    return *mPainter;
}

QImage *TDC::GetImage() const
{
    QPaintDevice *device = mPainter->isActive() ? mPainter->device() : nullptr;
    // The type is checked before the cast, because a painter may as well be on a widget, pixmap or
    // printer. Those give null, and Blit then refuses to copy from them.
    return device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
}

TColor TDC::SetBkColor(const TColor &colour)
{
    return std::exchange(mState.bkColour, colour);
}

TColor TDC::SetTextColor(const TColor &colour)
{
    return std::exchange(mState.textColour, colour);
}

int TDC::SetBkMode(int mode)
{
    return std::exchange(mState.bkMode, mode);
}

int TDC::SetROP2(int mode)
{
    return std::exchange(mState.rop2, mode);
}

int TDC::SetPolyFillMode(int mode)
{
    // Any value other than WINDING is stored as ALTERNATE, so Polygon has just two cases to tell
    // apart.
    return std::exchange(mState.polyFillMode, mode == WINDING ? WINDING : ALTERNATE);
}

void TDC::SelectObject(const TPen &pen)
{
    mState.pen = pen;
}

void TDC::SelectObject(const TBrush &brush)
{
    mState.brush = brush;
}

void TDC::SelectObject(const TFont &font)
{
    mState.font = font;
    // Dropping the cached pointer makes Font() look up the new font at its next use. Everything
    // that changes the font, vertical scale or device has to do the same.
    mFont = nullptr;
}

void TDC::RestorePen()
{
    // A freshly made State holds the defaults, so its pen is the one a new context starts with.
    mState.pen = State().pen;
}

void TDC::RestoreBrush()
{
    mState.brush = State().brush;
}

void TDC::RestoreFont()
{
    mState.font.reset();
    mFont = nullptr;
}

void TDC::RestoreObjects()
{
    RestorePen();
    RestoreBrush();
    RestoreFont();
}

// Returns the new level, counted from 1, with 0 for failure. One painter save goes with each saved
// state, and RestoreDC and Retarget rely on the two stacks having equal depth.
int TDC::SaveDC()
{
    if (!IsValid())
        return 0;
    mSaved.push_back(mState);
    mPainter->save();
    return static_cast<int>(mSaved.size());
}

bool TDC::RestoreDC(int savedDC)
{
    int count = static_cast<int>(mSaved.size());
    // A negative number counts back from the newest level: with three saved, -1 is level 3 and -3
    // is level 1. Zero, and numbers beyond either end, are refused with nothing changed.
    int level = savedDC < 0 ? count + 1 + savedDC : savedDC;
    if (level < 1 || level > count)
        return false;
    mState = mSaved[static_cast<std::size_t>(level - 1)];
    // Going back to a level discards it and the later ones: with three saved, level 2 needs two
    // painter restores and leaves one entry.
    for (int i = level; i <= count; ++i)
        mPainter->restore();
    mSaved.resize(static_cast<std::size_t>(level - 1));
    mFont = nullptr;
    // The painter's own restore brought back an older font and pen, so what was remembered about
    // them no longer holds.
    mPainterFont = nullptr;
    mPainterTextColour = kNoColour;
    return true;
}

// Other mapping modes are ignored, and the mode in force is returned either way. The extents stay
// stored while MM_TEXT is set and count again once a scaling mode returns.
int TDC::SetMapMode(int mode)
{
    int previous = mState.mapMode;
    if (mode == MM_TEXT || mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC)
    {
        mState.mapMode = mode;
        mFont = nullptr;
    }
    return previous;
}

TPoint TDC::SetWindowOrg(int x, int y)
{
    // Moving an origin leaves the scale alone, so the cached font remains right and is not dropped
    // here.
    return std::exchange(mState.windowOrg, TPoint(x, y));
}

TPoint TDC::SetViewportOrg(int x, int y)
{
    return std::exchange(mState.viewportOrg, TPoint(x, y));
}

TSize TDC::SetWindowExt(int cx, int cy)
{
    // Read before the change, and through the getter, so MM_TEXT reports 1 by 1 and not the stored
    // extent.
    TSize previous = GetWindowExt();
    // A zero extent would map everything to one point; Windows refuses it.
    if (mState.mapMode != MM_TEXT && cx != 0 && cy != 0)
    {
        mState.windowExt = {cx, cy};
        mFont = nullptr;
    }
    return previous;
}

TSize TDC::SetViewportExt(int cx, int cy)
{
    TSize previous = GetViewportExt();
    if (mState.mapMode != MM_TEXT && cx != 0 && cy != 0)
    {
        mState.viewportExt = {cx, cy};
        mFont = nullptr;
    }
    return previous;
}

TSize TDC::GetWindowExt() const
{
    return mState.mapMode == MM_TEXT ? TSize(1, 1) : mState.windowExt;
}

TSize TDC::GetViewportExt() const
{
    if (mState.mapMode == MM_TEXT)
        return {1, 1};
    if (mState.mapMode == MM_ANISOTROPIC)
        return mState.viewportExt;
    // In isotropic mode the viewport is reported as trimmed to the common scale: a window of 100
    // by 100 in a viewport of 200 by 300 uses scale 2 on both axes and gives 200 by 200.
    return {static_cast<int>(std::lround(ScaleX() * mState.windowExt.cx)),
            static_cast<int>(std::lround(ScaleY() * mState.windowExt.cy))};
}

// Device pixels for one logical unit, negative when the axis is flipped. It divides by the window
// extent, which is why SetWindowExt must go on refusing zero.
double TDC::ScaleX() const
{
    if (mState.mapMode == MM_TEXT)
        return 1.0;
    double sx = static_cast<double>(mState.viewportExt.cx) / mState.windowExt.cx;
    if (mState.mapMode == MM_ISOTROPIC)
    {
        double sy = static_cast<double>(mState.viewportExt.cy) / mState.windowExt.cy;
        // Both axes take the smaller magnitude, but each keeps its own sign: with sx 2 and sy -3,
        // ScaleX gives 2 and ScaleY gives -2, so y still runs upwards.
        return std::copysign(std::min(std::abs(sx), std::abs(sy)), sx);
    }
    return sx;
}

double TDC::ScaleY() const
{
    if (mState.mapMode == MM_TEXT)
        return 1.0;
    double sy = static_cast<double>(mState.viewportExt.cy) / mState.windowExt.cy;
    if (mState.mapMode == MM_ISOTROPIC)
    {
        double sx = static_cast<double>(mState.viewportExt.cx) / mState.windowExt.cx;
        return std::copysign(std::min(std::abs(sx), std::abs(sy)), sy);
    }
    return sy;
}

// With window origin 10, scale 2 and viewport origin 5, a logical x of 30 maps to (30 - 10) * 2 +
// 5 = 45.
TPoint TDC::LPtoDP(const TPoint &point) const
{
    return {static_cast<int>(std::lround((point.x - mState.windowOrg.x) * ScaleX())) + mState.viewportOrg.x,
            static_cast<int>(std::lround((point.y - mState.windowOrg.y) * ScaleY())) + mState.viewportOrg.y};
}

// The inverse of LPtoDP except for rounding. Below scale 1 a round trip can shift: with the
// origins 10 and 5 and scale 0.5, x 31 maps to 16 and comes back as 32.
TPoint TDC::DPtoLP(const TPoint &point) const
{
    return {static_cast<int>(std::lround((point.x - mState.viewportOrg.x) / ScaleX())) + mState.windowOrg.x,
            static_cast<int>(std::lround((point.y - mState.viewportOrg.y) / ScaleY())) + mState.windowOrg.y};
}

// Keeps the corners in their given order, where ToDevice sorts them. A rectangle that comes out
// reversed stays reversed, and FillPixels draws nothing for it.
TRect TDC::MapCorners(const TRect &rect) const
{
    TPoint a = LPtoDP({rect.left, rect.top});
    TPoint b = LPtoDP({rect.right, rect.bottom});
    return {a.x, a.y, b.x, b.y};
}

TRect TDC::ToDevice(const TRect &rect) const
{
    TPoint a = LPtoDP({rect.left, rect.top});
    TPoint b = LPtoDP({rect.right, rect.bottom});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int TDC::ClipKind() const
{
    if (!mPainter->hasClipping())
        return SIMPLEREGION;
    QRegion clip = mPainter->clipRegion();
    if (clip.isEmpty())
        return NULLREGION;
    return clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The region's rectangles are used as device pixels and are not mapped, unlike the rectangles of
// IntersectClipRect and ExcludeClipRect. Null removes the clip altogether.
int TDC::SelectClipRgn(const TRegion *region)
{
    if (!IsValid())
        return 0;
    if (!region)
    {
        mPainter->setClipping(false);
        return SIMPLEREGION;
    }
    QRegion clip;
    for (const TRect &rect : region->GetRects())
        clip += toQRect(rect);
    mPainter->setClipRegion(clip);
    return ClipKind();
}

int TDC::IntersectClipRect(const TRect &rect)
{
    if (!IsValid())
        return 0;
    mPainter->setClipRect(toQRect(ToDevice(rect)),
                          mPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    return ClipKind();
}

int TDC::ExcludeClipRect(const TRect &rect)
{
    if (!IsValid())
        return 0;
    // Without a clip the whole device surface stands in, as there must be some region to cut the
    // rectangle from.
    QRegion clip = mPainter->hasClipping()
                       ? mPainter->clipRegion()
                       : QRegion(0, 0, mPainter->device()->width(), mPainter->device()->height());
    mPainter->setClipRegion(clip.subtracted(toQRect(ToDevice(rect))));
    return ClipKind();
}

TRect TDC::GetClipBox() const
{
    if (!IsValid())
        return {};
    QRect box = mPainter->hasClipping()
                    ? mPainter->clipBoundingRect().toAlignedRect()
                    : QRect(0, 0, mPainter->device()->width(), mPainter->device()->height());
    TPoint a = DPtoLP({box.left(), box.top()});
    // The far corner is computed from the size, since QRect's right() and bottom() would be one
    // pixel short. The corners are then sorted, because a flipped axis swaps them.
    TPoint b = DPtoLP({box.left() + box.width(), box.top() + box.height()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool TDC::MoveTo(int x, int y)
{
    // Kept in logical units, so a change of mapping between MoveTo and LineTo also moves the
    // starting point.
    mState.position = {x, y};
    return IsValid();
}

// Puts the selected pen, brush and raster operation on the painter; the caller must finish with
// EndShape. With onePixel set, a visible pen is drawn one pixel wide whatever its own width.
void TDC::PrepareShape(bool onePixel)
{
    // Shapes and text share the painter's one pen, so the next text has to set its colour again.
    mPainterTextColour = kNoColour;
    const TPen &pen = mState.pen;
    int rop = mState.rop2;
    if (pen.GetStyle() == PS_NULL)
        mPainter->setPen(Qt::NoPen);
    else if (onePixel || isOnePixel(pen))
        mPainter->setPen(QPen(ropColour(rop, pen.GetColor()), 1));
    else
    {
        QPen wide = widePen(pen);
        wide.setColor(ropColour(rop, pen.GetColor()));
        // A wide pen grows with the horizontal scale: width 3 at scale 2 is 6 pixels. It is held
        // at one pixel or more when scaled down.
        wide.setWidthF(std::max(1.0, pen.GetWidth() * std::abs(ScaleX())));
        mPainter->setPen(wide);
    }
    if (mState.brush.GetStyle() == BS_NULL)
        mPainter->setBrush(Qt::NoBrush);
    else
        mPainter->setBrush(ropColour(rop, mState.brush.GetColor()));
    mPainter->setCompositionMode(penComposition(rop));
}

void TDC::EndShape()
{
    mPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool TDC::LineTo(int x, int y)
{
    if (!IsValid())
        return false;
    // The position moves to the new point before the pen is looked at, so lines drawn with a null
    // pen still advance it.
    TPoint from = LPtoDP(std::exchange(mState.position, TPoint(x, y)));
    TPoint to = LPtoDP({x, y});
    const TPen &pen = mState.pen;
    if (pen.GetStyle() == PS_NULL)
        return true;
    if (!isOnePixel(pen))
    {
        PrepareShape(false);
        mPainter->drawLine(from.x, from.y, to.x, to.y);
        EndShape();
        return true;
    }
    // Every pixel from the start up to the one before the end, stepping along the longer axis.
    const int dx = std::abs(to.x - from.x);
    // Held negative so that one error term can serve both axes in the walk below.
    const int dy = -std::abs(to.y - from.y);
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    const auto walk = [&](auto &&pixel) {
        // From 0,0 to 4,2 this starts with dx 4, dy -2 and error 2, and visits 0,0, 1,1, 2,1 and
        // 3,2. The end 4,2 is left for the next line to draw, so joined lines do not paint a
        // shared corner twice, which would cancel out under XOR. Equal start and end points visit
        // nothing.
        int error = dx + dy;
        for (int px = from.x, py = from.y; px != to.x || py != to.y;)
        {
            pixel(px, py);
            const int twice = 2 * error;
            if (twice >= dy)
            {
                error += dy;
                px += stepX;
            }
            if (twice <= dx)
            {
                error += dx;
                py += stepY;
            }
        }
    };
    if (DrawsShapes())
    {
        // A printer, a PDF file and a preview's page picture keep every mark they are given, so a mark for
        // each pixel would make a page of a few lines megabytes that take seconds to write and to show.
        // The line is one line from the rule's first pixel to its last (the end point left out): its square
        // ends, half a pixel past each, cover those two pixels as the pixels' own marks did.
        TPoint last = from;
        bool any = false;
        walk([&](int px, int py) {
            last = TPoint(px, py);
            any = true;
        });
        if (!any)
            return true;
        PrepareShape(true);
        // A single pixel is drawn as a point, since a line from a point to itself has no length.
        if (last == from)
            mPainter->drawPoint(from.x, from.y);
        else
            mPainter->drawLine(from.x, from.y, last.x, last.y);
        EndShape();
        return true;
    }
    const QColor colour = ropColour(mState.rop2, pen.GetColor());
    QRect bounds;
    if (QImage *image = DirectPixels(colour, bounds))
    {
        // A plain copy of an opaque colour into the image's own pixels, within the clip: the painter would
        // blend each point on its own, which costs a plan of thousands of lines most of its frame.
        const QRgb value = colour.rgba();
        uchar *bits = image->bits();
        // The stride is in bytes, so put adds it to the byte pointer before casting to 32-bit
        // pixels.
        const qsizetype stride = image->bytesPerLine();
        const int left = bounds.left();
        const int top = bounds.top();
        const int right = bounds.right();
        const int bottom = bounds.bottom();
        const auto put = [&](int x, int y) { reinterpret_cast<QRgb *>(bits + y * stride)[x] = value; };
        // The walk never leaves the box spanned by its two ends, so with both ends inside no pixel
        // needs a test. A line ending just past the edge takes the tested path, even though its
        // end is not drawn.
        const bool inside = std::min(from.x, to.x) >= left && std::max(from.x, to.x) <= right &&
                            std::min(from.y, to.y) >= top && std::max(from.y, to.y) <= bottom;
        if (inside)
            walk(put);
        else
            walk([&](int x, int y) {
                if (x >= left && x <= right && y >= top && y <= bottom)
                    put(x, y);
            });
        return true;
    }
    // Room for every pixel at once (one a step along the longer axis): a long line would otherwise grow
    // the list many times.
    std::vector<QPoint> pixels;
    pixels.reserve(static_cast<std::size_t>(std::max(dx, -dy)) + 1);
    walk([&pixels](int px, int py) { pixels.emplace_back(px, py); });
    PrepareShape(true);
    mPainter->drawPoints(pixels.data(), static_cast<int>(pixels.size()));
    EndShape();
    return true;
}

// True for devices that record drawing commands instead of holding pixels. LineTo and Ellipse then
// send one whole shape in place of many small marks.
bool TDC::DrawsShapes() const
{
    const QPaintDevice *device = mPainter->device();
    if (!device)
        return false;
    const int type = device->devType();
    return type == QInternal::Printer || type == QInternal::Picture;
}

// Returns the image when LineTo may write its pixels itself, with bounds set to the writable area,
// or null when the painter must do it. On null, bounds may already have been changed and must not
// be used.
QImage *TDC::DirectPixels(const QColor &colour, QRect &bounds) const
{
    // Writing a pixel outright equals painting it only if the colour is opaque and does not depend
    // on what lies beneath, which leaves out the XOR and NOT modes.
    if (colour.alpha() != 255 || penComposition(mState.rop2) != QPainter::CompositionMode_SourceOver)
        return nullptr;
    QPaintDevice *device = mPainter->device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    // These formats hold one 32-bit value per pixel, as the writing code assumes. A pixel ratio
    // other than 1 would make a device coordinate differ from a pixel index.
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1.0)
        return nullptr;
    // An image of its own: a window's backing store (shared with other windows, drawn through a system
    // clip and shifted to the window's place) goes through the painter.
    if (mPainter->deviceTransform().type() != QTransform::TxNone || !mPainter->paintEngine() ||
        !mPainter->paintEngine()->systemClip().isEmpty())
        return nullptr;
    bounds = image->rect();
    if (mPainter->hasClipping())
    {
        // One clip rectangle is kept here; a clip of several goes through the painter.
        const QRegion clip = mPainter->clipRegion();
        if (clip.rectCount() > 1)
            return nullptr;
        // An empty clip leaves empty bounds, which no pixel can pass, so the line is rightly left
        // undrawn.
        bounds &= clip.boundingRect();
    }
    return image;
}

// Right and bottom are exclusive: from 0 to 10 the one-pixel outline lies on rows and columns 0
// and 9, and the fill covers 1 to 8. Without a pen the fill covers 0 to 8. Wide pens go to Qt with
// the size reduced by one, so the stroke is centred on the last row and column.
bool TDC::Rectangle(int left, int top, int right, int bottom)
{
    if (!IsValid())
        return false;
    TRect device = ToDevice({left, top, right, bottom});
    left = device.left;
    top = device.top;
    right = device.right;
    bottom = device.bottom;
    const TPen &pen = mState.pen;
    const TBrush &brush = mState.brush;
    PrepareShape(false);
    // Taken back from the painter, as PrepareShape has already applied the raster mode to its
    // colour.
    QBrush fill = mPainter->brush();
    if (pen.GetStyle() == PS_NULL)
    {
        if (brush.GetStyle() != BS_NULL)
            mPainter->fillRect(QRect(left, top, right - left - 1, bottom - top - 1), fill);
    }
    else if (!isOnePixel(pen))
        mPainter->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    else
    {
        if (brush.GetStyle() != BS_NULL && right - left > 2 && bottom - top > 2)
            mPainter->fillRect(QRect(left + 1, top + 1, right - left - 2, bottom - top - 2), fill);
        QBrush edge = mPainter->pen().brush();
        // The four edges without overlaps, so that an XOR outline has no doubled corners.
        auto edgeFill = [&](int l, int t, int r, int b) {
            if (l < r && t < b)
                mPainter->fillRect(QRect(l, t, r - l, b - t), edge);
        };
        edgeFill(left, top, right, top + 1);
        // A rectangle one row high has the same top and bottom edge; drawing it twice would erase
        // it under XOR. The right edge has the same test for a single column.
        if (bottom - 1 > top)
            edgeFill(left, bottom - 1, right, bottom);
        edgeFill(left, top + 1, left + 1, bottom - 1);
        if (right - 1 > left)
            edgeFill(right - 1, top + 1, right, bottom - 1);
    }
    EndShape();
    return true;
}

// Uses the brush it is given and leaves the selected one, the pen and the ROP2 mode out of it. A
// null brush draws nothing and still counts as success.
bool TDC::FillRect(const TRect &rect, const TBrush &brush)
{
    if (!IsValid())
        return false;
    TRect device = MapCorners(rect);
    if (brush.GetStyle() != BS_NULL)
        FillPixels(device.left, device.top, device.right, device.bottom, brush.GetColor());
    return true;
}

void TDC::FillPixels(int left, int top, int right, int bottom, const TColor &colour)
{
    if (left < right && top < bottom)
        mPainter->fillRect(QRect(left, top, right - left, bottom - top), toQColor(colour));
}

// Wide pens and recording devices get Qt's own ellipse; the rest is built from one-pixel rows, so
// the exact pixels are decided here. Right and bottom are exclusive, as for Rectangle.
bool TDC::Ellipse(int left, int top, int right, int bottom)
{
    if (!IsValid())
        return false;
    TRect device = ToDevice({left, top, right, bottom});
    const TPen &pen = mState.pen;
    PrepareShape(false);
    if (pen.GetStyle() != PS_NULL && !isOnePixel(pen))
    {
        if (device.Width() > 1 && device.Height() > 1)
            mPainter->drawEllipse(QRect(device.left, device.top, device.Width() - 1, device.Height() - 1));
        EndShape();
        return true;
    }
    // Without a pen the filled area is one pixel smaller on the right and at the bottom, as a rectangle's.
    if (pen.GetStyle() == PS_NULL)
    {
        device.right -= 1;
        device.bottom -= 1;
    }
    // Tested after the reduction above, so a one-pixel ellipse without a pen draws nothing. The
    // radii divided by below are therefore above zero.
    if (device.IsEmpty())
    {
        EndShape();
        return true;
    }
    if (DrawsShapes())
    {
        // One shape for a printer or a preview's picture, where spans a row each would be kept one by one:
        // a one-pixel outline through the outer pixels' centres, or the fill out to their edges.
        if (pen.GetStyle() == PS_NULL)
            mPainter->drawEllipse(QRectF(device.left, device.top, device.Width(), device.Height()));
        else
            mPainter->drawEllipse(QRect(device.left, device.top, device.Width() - 1, device.Height() - 1));
        EndShape();
        return true;
    }
    // Row by row, the pixels whose centres lie in the ellipse through the outer pixels' outer edges.
    const double cx = (device.left + device.right - 1) / 2.0;
    const double cy = (device.top + device.bottom - 1) / 2.0;
    const double rx = device.Width() / 2.0;
    const double ry = device.Height() / 2.0;
    const int rows = device.Height();
    std::vector<int> lefts(static_cast<std::size_t>(rows)), rights(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
    {
        // For a box of 0 to 10 both ways, the centre is 4.5 and the radius 5. Row 0 has dy -0.9
        // and half 2.18, so it covers pixels 3 to 6; row 1 has dy -0.7 and half 3.57 and covers 1
        // to 8. The 1e-9 keeps pixels whose centre falls exactly on the curve from being lost to
        // rounding.
        double dy = (device.top + i - cy) / ry;
        double half = rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        lefts[static_cast<std::size_t>(i)] = static_cast<int>(std::ceil(cx - half - 1e-9));
        rights[static_cast<std::size_t>(i)] = static_cast<int>(std::floor(cx + half + 1e-9));
    }
    // An empty brush here marks the ellipse as having no outline, and the row loop then fills
    // whole spans.
    QBrush outline = mPainter->pen().style() == Qt::NoPen ? QBrush() : mPainter->pen().brush();
    QBrush fill = mPainter->brush();
    // Both ends are inclusive and a reversed span draws nothing. The spans of a row never overlap,
    // so XOR does not hit any pixel twice.
    auto span = [&](const QBrush &brush, int y, int from, int to) {
        if (brush.style() != Qt::NoBrush && from <= to)
            mPainter->fillRect(QRect(from, y, to - from + 1, 1), brush);
    };
    for (int i = 0; i < rows; ++i)
    {
        // Outside the first and last row the fallback is a position past this row's far end, which
        // makes the two inner ends cross and the whole row become outline.
        auto at = [&](const std::vector<int> &edges, int row, int fallback) {
            return row < 0 || row >= rows ? fallback : edges[static_cast<std::size_t>(row)];
        };
        int y = device.top + i;
        int l = lefts[static_cast<std::size_t>(i)];
        int r = rights[static_cast<std::size_t>(i)];
        if (outline.style() == Qt::NoBrush)
        {
            span(fill, y, l, r);
            continue;
        }
        // The outline runs from this row's end to where the neighbouring rows' ends are, so it stays
        // connected where the curve is flat; the first and last rows are outline throughout.
        int innerLeft = std::max(l, std::max(at(lefts, i - 1, r + 1), at(lefts, i + 1, r + 1)) - 1);
        int innerRight = std::min(r, std::min(at(rights, i - 1, l - 1), at(rights, i + 1, l - 1)) + 1);
        // In the ellipse of 0 to 10, row 0 gets inner ends 6 and 3, which cross, so 3 to 6 is all
        // outline. Row 1 gets 2 and 7: outline on 1 to 2, fill on 3 to 6, outline on 7 to 8.
        if (innerLeft + 1 >= innerRight)
        {
            span(outline, y, l, r);
            continue;
        }
        span(outline, y, l, innerLeft);
        span(fill, y, innerLeft + 1, innerRight - 1);
        span(outline, y, innerRight, r);
    }
    EndShape();
    return true;
}

bool TDC::Polygon(std::span<const TPoint> points)
{
    if (!IsValid() || points.size() < 2)
        return false;
    QPolygon polygon;
    for (const TPoint &point : points)
    {
        TPoint device = LPtoDP(point);
        polygon << QPoint(device.x, device.y);
    }
    PrepareShape(false);
    QPen pen = mPainter->pen();
    // With a one-pixel pen Qt only fills the inside, and Polyline draws the edges afterwards by
    // the same pixel rule as LineTo.
    bool onePixelOutline = pen.style() != Qt::NoPen && isOnePixel(mState.pen);
    if (onePixelOutline)
        mPainter->setPen(Qt::NoPen);
    mPainter->drawPolygon(polygon, mState.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    EndShape();
    if (onePixelOutline)
    {
        // The outline by the line rule, each edge from one corner up to the next, so every corner is drawn.
        std::vector<TPoint> closed(points.begin(), points.end());
        // Back to the first point, because the line rule leaves out each edge's end. The points
        // stay logical here, since LineTo maps them itself.
        closed.push_back(points[0]);
        Polyline(closed);
    }
    return true;
}

bool TDC::Polyline(std::span<const TPoint> points)
{
    if (!IsValid() || points.size() < 2)
        return false;
    // The current position serves LineTo as the running start point, so it is saved and put back:
    // Polyline leaves it unchanged for the caller.
    TPoint position = mState.position;
    mState.position = points[0];
    for (std::size_t i = 1; i < points.size(); ++i)
        LineTo(points[i]);
    mState.position = position;
    return true;
}

bool TDC::Arc(const TRect &rect, const TPoint &start, const TPoint &end)
{
    return Curve(0, rect, start, end);
}

bool TDC::Pie(const TRect &rect, const TPoint &start, const TPoint &end)
{
    return Curve(1, rect, start, end);
}

bool TDC::Chord(const TRect &rect, const TPoint &start, const TPoint &end)
{
    return Curve(2, rect, start, end);
}

// Kind 0 is an arc, 1 a pie and 2 a chord. Start and end need not lie on the ellipse, as just
// their direction from its centre counts.
bool TDC::Curve(int kind, const TRect &rect, const TPoint &start, const TPoint &end)
{
    if (!IsValid())
        return false;
    TRect device = ToDevice(rect);
    if (device.Width() < 1 || device.Height() < 1)
        return true;
    TPoint from = LPtoDP(start);
    TPoint to = LPtoDP(end);
    double cx = (device.left + device.right - 1) / 2.0;
    double cy = (device.top + device.bottom - 1) / 2.0;
    // Angles counter-clockwise from three o'clock, y up, in sixteenths of a degree as Qt counts them.
    auto angle = [&](const TPoint &p) {
        return std::atan2(-(p.y - cy), p.x - cx) * 180.0 / std::numbers::pi;
    };
    double startAngle = angle(from);
    // The curve runs counter-clockwise from start to end. Start at three o'clock and end at twelve
    // give 90 degrees, or 1440 sixteenths; swapped, -90 becomes 270. Equal directions give 0,
    // which becomes the full 360.
    double span = angle(to) - startAngle;
    if (span <= 0)
        span += 360.0;
    int a = static_cast<int>(std::lround(startAngle * 16));
    int alen = static_cast<int>(std::lround(span * 16));
    QRect box(device.left, device.top, device.Width() - 1, device.Height() - 1);
    PrepareShape(false);
    if (kind == 0)
        mPainter->drawArc(box, a, alen);
    else if (kind == 1)
        mPainter->drawPie(box, a, alen);
    else
        mPainter->drawChord(box, a, alen);
    EndShape();
    return true;
}

// Looks the font up on first use and keeps the pointer until the font, scale or device changes.
// The absolute scale is used because the sign of the height has its own meaning.
const owl_detail::CachedFont &TDC::Font() const
{
    if (!mFont)
        mFont = &cachedFont(mState.font, std::abs(ScaleY()), IsValid() ? mPainter->device() : nullptr);
    return *mFont;
}

bool TDC::ExtTextOut(int x, int y, UINT options, const TRect *rect, const ORX::String &text)
{
    if (!IsValid())
        return false;
    TRect area = rect ? MapCorners(*rect) : TRect();
    // Done before the test for empty text, so an empty string with ETO_OPAQUE still paints the
    // rectangle, a common way to fill an area.
    if ((options & ETO_OPAQUE) && rect)
        FillPixels(area.left, area.top, area.right, area.bottom, mState.bkColour);
    if (text.empty())
        return true;
    const owl_detail::CachedFont &font = Font();
    TPoint at = LPtoDP({x, y});
    QString qtText = toQString(text);
    bool clipped = (options & ETO_CLIPPED) && rect;
    if (clipped)
    {
        mPainter->save();
        mPainter->setClipRect(toQRect(area), mPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    // In opaque mode the background goes behind the text's own advance width and height, apart
    // from the rectangle filled above.
    if (mState.bkMode == OPAQUE)
        FillPixels(at.x, at.y, at.x + font.metrics.horizontalAdvance(qtText), at.y + font.metrics.height(),
                   mState.bkColour);
    if (mPainterFont != &font)
    {
        mPainter->setFont(font.font);
        mPainterFont = &font;
    }
    // Compared with the colour last set on the painter. Shapes reset that memory to kNoColour, as
    // they replace the pen.
    if (mPainterTextColour != mState.textColour.GetValue())
    {
        mPainter->setPen(toQColor(mState.textColour));
        mPainterTextColour = mState.textColour.GetValue();
    }
    // The point given is the top left of the text, while Qt wants the baseline: y 100 with an
    // ascent of 12 draws at 112.
    mPainter->drawText(QPoint(at.x, at.y + font.metrics.ascent()), qtText);
    if (clipped)
    {
        // This also brings back the font and pen from before the save, so the memory of both has
        // to be cleared with it.
        mPainter->restore();
        mPainterFont = nullptr;
        mPainterTextColour = kNoColour;
    }
    return true;
}

// Measured in device pixels with the scaled font, then divided back, so the size matches what is
// drawn. It works without a device, as Font() allows for a missing one.
TSize TDC::GetTextExtent(const ORX::String &text) const
{
    const QFontMetrics &metrics = Font().metrics;
    return {divRound(metrics.horizontalAdvance(toQString(text)), std::abs(ScaleX())),
            divRound(metrics.height(), std::abs(ScaleY()))};
}

int TDC::GetTextAscent() const
{
    return divRound(Font().metrics.ascent(), std::abs(ScaleY()));
}

int TDC::GetTextHeight() const
{
    return divRound(Font().metrics.height(), std::abs(ScaleY()));
}

// Returns the text's height in logical units. With DT_CALCRECT nothing is drawn; the rectangle's
// right and bottom are moved to fit the text, while its left and top stay.
int TDC::DrawText(const ORX::String &text, TRect &rect, UINT format)
{
    if (!IsValid())
        return 0;
    const owl_detail::CachedFont &font = Font();
    TRect area = ToDevice(rect);
    int flags = 0;
    if (format & DT_SINGLELINE)
    {
        flags |= Qt::TextSingleLine;
        // Only a single line is placed vertically; more lines start at the top.
        flags |= (format & DT_VCENTER)  ? Qt::AlignVCenter
                 : (format & DT_BOTTOM) ? Qt::AlignBottom
                                        : Qt::AlignTop;
    }
    else
        flags |= Qt::AlignTop;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    // The context clips, or not with DT_NOCLIP.
    flags |= Qt::TextDontClip;
    QString qtText = toQString(text);
    if ((format & DT_END_ELLIPSIS) && !(format & DT_WORDBREAK))
    {
        QStringList lines = qtText.split(u'\n');
        // Each line is shortened by itself, as eliding the whole text would treat the line breaks
        // as part of one long line. Passing the mnemonic flag keeps the ampersand markers out of
        // the measured width.
        for (QString &line : lines)
            line = font.metrics.elidedText(line, Qt::ElideRight, area.Width(), flags & Qt::TextShowMnemonic);
        qtText = lines.join(u'\n');
    }
    if (format & DT_CALCRECT)
    {
        // A single line's width is what it needs; broken lines keep the rectangle's width to break at.
        int width = (format & DT_WORDBREAK) ? std::max(area.Width(), 1) : 1 << 20;
        // Alignment is taken out because just the size is wanted, and centring in a box about a
        // million pixels wide would place the text far off.
        QRect needed = font.metrics.boundingRect(
            QRect(area.left, area.top, width, 1 << 20),
            (flags & ~(Qt::AlignVCenter | Qt::AlignBottom | Qt::AlignHCenter | Qt::AlignRight)) |
                Qt::AlignLeft | Qt::AlignTop,
            qtText);
        int height = LinesHeight(needed.height());
        TPoint corner = DPtoLP({area.left + needed.width(), area.top + height});
        rect.right = corner.x;
        rect.bottom = corner.y;
        return divRound(height, std::abs(ScaleY()));
    }
    QRect box = toQRect(area);
    QRect used = font.Placed(box, flags, qtText);
    // A text that lies within its box needs no clip, which costs more than drawing it.
    bool clip = !(format & DT_NOCLIP) && !box.contains(used);
    if (clip)
    {
        mPainter->save();
        mPainter->setClipRect(box, mPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    // Covers the area the text takes up, not the whole box.
    if (mState.bkMode == OPAQUE)
        mPainter->fillRect(used, toQColor(mState.bkColour));
    mPainter->setFont(font.font);
    mPainterFont = &font;
    mPainter->setPen(toQColor(mState.textColour));
    mPainterTextColour = mState.textColour.GetValue();
    mPainter->drawText(box, flags, qtText);
    if (clip)
    {
        mPainter->restore();
        mPainterFont = nullptr;
        mPainterTextColour = kNoColour;
    }
    return divRound(LinesHeight(used.height()), std::abs(ScaleY()));
}

int TDC::LinesHeight(int qtHeight) const
{
    // Qt spaces lines by the line spacing; Windows counts each line at the font's height.
    const QFontMetrics &metrics = Font().metrics;
    // With a line spacing of 16 and a font height of 14, a Qt height of 46 is 46 / 16 = 2.9, so 3
    // lines and a result of 42. Even an empty text counts as one line.
    int lines =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(qtHeight) / metrics.lineSpacing())));
    return lines * metrics.height();
}

bool TDC::PatBlt(int x, int y, int w, int h, DWORD rop)
{
    if (!IsValid())
        return false;
    // ToDevice sorts the corners, so a negative width or height fills the area on the other side
    // of the point.
    QRect area = toQRect(ToDevice({x, y, x + w, y + h}));
    QColor colour = toQColor(mState.brush.GetColor());
    QPainter::CompositionMode mode = QPainter::CompositionMode_Source;
    switch (rop)
    {
    case PATCOPY:
        if (mState.brush.GetStyle() == BS_NULL)
            return true;
        break;
    case PATINVERT:
        if (mState.brush.GetStyle() == BS_NULL)
            return true;
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case DSTINVERT:
        mode = QPainter::RasterOp_NotDestination;
        break;
    case BLACKNESS:
        colour = Qt::black;
        break;
    case WHITENESS:
        colour = Qt::white;
        break;
    default:
        // An unknown operation leaves before the painter's mode is touched, so nothing has to be
        // undone.
        return false;
    }
    mPainter->setCompositionMode(mode);
    mPainter->fillRect(area, colour);
    // Used here just to return the painter to source-over, which the next text or fill expects.
    EndShape();
    return true;
}

bool TDC::BitBlt(int x, int y, int w, int h, const TDC &source, int srcX, int srcY, DWORD rop)
{
    if (!IsValid())
        return false;
    TRect dest = ToDevice({x, y, x + w, y + h});
    TPoint from = source.LPtoDP({srcX, srcY});
    // The source size is taken from the destination's device size, so pixels are copied one to one
    // even when the two contexts have different scales. The source's mapping decides just where
    // the copy starts.
    return Blit(dest, source.GetImage(), {from.x, from.y, from.x + dest.Width(), from.y + dest.Height()},
                rop);
}

bool TDC::StretchBlt(int x, int y, int w, int h, const TDC &source, int srcX, int srcY, int srcW, int srcH,
                     DWORD rop)
{
    if (!IsValid())
        return false;
    return Blit(ToDevice({x, y, x + w, y + h}), source.GetImage(),
                source.ToDevice({srcX, srcY, srcX + srcW, srcY + srcH}), rop);
}

bool TDC::Blit(const TRect &dest, const QImage *source, const TRect &sourceRect, DWORD rop)
{
    switch (rop)
    {
    case PATCOPY:
    case PATINVERT:
    case DSTINVERT:
    case BLACKNESS:
    case WHITENESS: {
        // These operations need no source, so they are handled before the test for a null one. The
        // corners go back to logical units because PatBlt maps them again.
        TPoint a = DPtoLP(dest.TopLeft());
        TPoint b = DPtoLP({dest.right, dest.bottom});
        return PatBlt(a.x, a.y, b.x - a.x, b.y - a.y, rop);
    }
    default:
        break;
    }
    if (!source)
        return false;
    QPainter::CompositionMode mode;
    switch (rop)
    {
    case SRCCOPY:
        mode = QPainter::CompositionMode_Source;
        break;
    case SRCPAINT:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case SRCAND:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case SRCINVERT:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case NOTSRCCOPY:
        mode = QPainter::RasterOp_NotSource;
        break;
    default:
        return false;
    }
    // Nothing to copy counts as success, in contrast to a missing source or an unknown operation.
    if (dest.IsEmpty() || sourceRect.IsEmpty())
        return true;
    // A copy, so that a blit within one image reads the pixels as they were before it.
    QImage pixels = source->copy(toQRect(sourceRect));
    mPainter->setCompositionMode(mode);
    // Qt stretches the pixels when the two sizes differ, which is how StretchBlt scales. Parts of
    // the source rectangle outside its image were filled with zero pixels by the copy.
    mPainter->drawImage(toQRect(dest), pixels);
    EndShape();
    return true;
}
