/*
 * Keeps the pixels in one 32-bit QImage, which the size and colour queries read directly.
 */
#include "platform/owl/TBitmap.h"

#include <QImage>

#include <algorithm>

// A request for 0 by -5 becomes 1 by 1, since a QImage without area is null.
TBitmap::TBitmap(int width, int height)
    : mImage(std::make_shared<QImage>(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32))
{
    mImage->fill(Qt::black);
}

int TBitmap::Width() const
{
    return mImage->width();
}

int TBitmap::Height() const
{
    return mImage->height();
}

TColor TBitmap::GetPixel(int x, int y) const
{
    if (!mImage->valid(x, y))
        return TColor::Black;
    QRgb pixel = mImage->pixel(x, y);
    return TColor(static_cast<BYTE>(qRed(pixel)), static_cast<BYTE>(qGreen(pixel)),
                  static_cast<BYTE>(qBlue(pixel)));
}
