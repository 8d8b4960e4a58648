#include "platform/owl/TDC.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
QColor toQColor(const TColor &colour)
{
    return QColor(colour.Red(), colour.Green(), colour.Blue());
}

QString toQString(const ORX::String &text)
{
    return QString::fromStdU16String(text.u16());
}

QRect toQRect(const TRect &rect)
{
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

bool isOnePixel(const TPen &pen)
{
    return pen.GetWidth() <= 1;
}

// A pen wider than one pixel as Windows draws it: round ends and joins.
QPen widePen(const TPen &pen)
{
    return QPen(toQColor(pen.GetColor()), pen.GetWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QFont toQFont(const std::optional<TFont> &font, const QPaintDevice *device)
{
    QFont result = QGuiApplication::font();
    if (!font)
        return result;
    if (!font->GetFaceName().empty())
        result.setFamily(toQString(font->GetFaceName()));
    int weight = font->GetWeight() == FW_DONTCARE ? FW_NORMAL : std::clamp(font->GetWeight(), 1, 1000);
    result.setWeight(static_cast<QFont::Weight>(weight));
    result.setItalic(font->IsItalic());
    result.setUnderline(font->IsUnderline());
    int height = font->GetHeight();
    if (height < 0)
        result.setPixelSize(-height);
    else if (height > 0)
    {
        // A cell height: scale the character height by how much taller the cell came out.
        result.setPixelSize(height);
        int cell = QFontMetrics(result, device).height();
        if (cell > 0 && cell != height)
            result.setPixelSize(std::max(1, height * height / cell));
    }
    return result;
}
} // namespace

TDC::TDC(QPaintDevice &device) : TDC(&device) {}

TDC::TDC(QPaintDevice *device) : mPainter(std::make_unique<QPainter>())
{
    if (device)
        mPainter->begin(device);
}

TDC::~TDC()
{
    if (!mPainter->isActive())
        return;
    for (std::size_t i = 0; i < mSaved.size(); ++i)
        mPainter->restore();
    mPainter->end();
}

bool TDC::IsValid() const
{
    return mPainter->isActive();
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
}

void TDC::RestorePen()
{
    mState.pen = State().pen;
}

void TDC::RestoreBrush()
{
    mState.brush = State().brush;
}

void TDC::RestoreFont()
{
    mState.font.reset();
}

void TDC::RestoreObjects()
{
    RestorePen();
    RestoreBrush();
    RestoreFont();
}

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
    int level = savedDC < 0 ? count + 1 + savedDC : savedDC;
    if (level < 1 || level > count)
        return false;
    mState = mSaved[static_cast<std::size_t>(level - 1)];
    for (int i = level; i <= count; ++i)
        mPainter->restore();
    mSaved.resize(static_cast<std::size_t>(level - 1));
    return true;
}

bool TDC::MoveTo(int x, int y)
{
    mState.position = {x, y};
    return IsValid();
}

bool TDC::LineTo(int x, int y)
{
    if (!IsValid())
        return false;
    TPoint from = std::exchange(mState.position, TPoint(x, y));
    const TPen &pen = mState.pen;
    if (pen.GetStyle() == PS_NULL)
        return true;
    if (!isOnePixel(pen))
    {
        mPainter->setPen(widePen(pen));
        mPainter->drawLine(from.x, from.y, x, y);
        return true;
    }
    // Every pixel from the start up to the one before the end, stepping along the longer axis.
    QPolygon pixels;
    int dx = std::abs(x - from.x);
    int dy = -std::abs(y - from.y);
    int stepX = from.x < x ? 1 : -1;
    int stepY = from.y < y ? 1 : -1;
    int error = dx + dy;
    for (int px = from.x, py = from.y; px != x || py != y;)
    {
        pixels << QPoint(px, py);
        int twice = 2 * error;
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
    mPainter->setPen(QPen(toQColor(pen.GetColor()), 1));
    mPainter->drawPoints(pixels);
    return true;
}

bool TDC::Rectangle(int left, int top, int right, int bottom)
{
    if (!IsValid())
        return false;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const TPen &pen = mState.pen;
    const TBrush &brush = mState.brush;
    if (pen.GetStyle() == PS_NULL)
    {
        if (brush.GetStyle() != BS_NULL)
            FillPixels(left, top, right - 1, bottom - 1, brush.GetColor());
        return true;
    }
    if (!isOnePixel(pen))
    {
        mPainter->setPen(widePen(pen));
        if (brush.GetStyle() == BS_NULL)
            mPainter->setBrush(Qt::NoBrush);
        else
            mPainter->setBrush(toQColor(brush.GetColor()));
        mPainter->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
        return true;
    }
    if (brush.GetStyle() != BS_NULL)
        FillPixels(left + 1, top + 1, right - 1, bottom - 1, brush.GetColor());
    const TColor &colour = pen.GetColor();
    FillPixels(left, top, right, top + 1, colour);
    FillPixels(left, bottom - 1, right, bottom, colour);
    FillPixels(left, top, left + 1, bottom, colour);
    FillPixels(right - 1, top, right, bottom, colour);
    return true;
}

bool TDC::FillRect(const TRect &rect, const TBrush &brush)
{
    if (!IsValid())
        return false;
    if (brush.GetStyle() != BS_NULL)
        FillPixels(rect.left, rect.top, rect.right, rect.bottom, brush.GetColor());
    return true;
}

void TDC::FillPixels(int left, int top, int right, int bottom, const TColor &colour)
{
    if (left < right && top < bottom)
        mPainter->fillRect(QRect(left, top, right - left, bottom - top), toQColor(colour));
}

bool TDC::ExtTextOut(int x, int y, UINT options, const TRect *rect, const ORX::String &text)
{
    if (!IsValid())
        return false;
    if ((options & ETO_OPAQUE) && rect)
        FillPixels(rect->left, rect->top, rect->right, rect->bottom, mState.bkColour);
    if (text.empty())
        return true;
    QFont font = toQFont(mState.font, mPainter->device());
    QFontMetrics metrics(font, mPainter->device());
    QString qtText = toQString(text);
    mPainter->save();
    if ((options & ETO_CLIPPED) && rect)
        mPainter->setClipRect(toQRect(*rect), Qt::IntersectClip);
    if (mState.bkMode == OPAQUE)
        FillPixels(x, y, x + metrics.horizontalAdvance(qtText), y + metrics.height(), mState.bkColour);
    mPainter->setFont(font);
    mPainter->setPen(toQColor(mState.textColour));
    mPainter->drawText(QPoint(x, y + metrics.ascent()), qtText);
    mPainter->restore();
    return true;
}

TSize TDC::GetTextExtent(const ORX::String &text) const
{
    QFontMetrics metrics(toQFont(mState.font, mPainter->device()), mPainter->device());
    return {metrics.horizontalAdvance(toQString(text)), metrics.height()};
}
