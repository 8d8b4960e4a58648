#pragma once
// A bitmap: an image in memory that a memory device context draws on and blits from. A bitmap is a
// handle, as in Windows: copies share the same pixels. New bitmaps are black.

#include "platform/owl/Geometry.h"
#include "platform/owl/TColor.h"

#include <memory>

class QImage;

class TBitmap
{
public:
    // At least one pixel each way.
    TBitmap(int width, int height);

    int Width() const;
    int Height() const;
    TSize Size() const { return {Width(), Height()}; }
    // The pixel's colour; black outside the bitmap.
    TColor GetPixel(int x, int y) const;

    // The pixels, for the layer's own drawing and for saving a picture.
    QImage &GetImage() const { return *mImage; }

private:
    std::shared_ptr<QImage> mImage;
};
