#include "platform/owl/TMemoryDC.h"

#include <QImage>

TMemoryDC::TMemoryDC() : TDC(nullptr) {}

TMemoryDC::TMemoryDC(const TBitmap &bitmap) : TDC(&bitmap.GetImage()), mBitmap(bitmap) {}

TMemoryDC::~TMemoryDC()
{
    Retarget(nullptr);
}

void TMemoryDC::SelectObject(const TBitmap &bitmap)
{
    // The context lets go of the old bitmap's image before it may go.
    Retarget(&bitmap.GetImage());
    mBitmap = bitmap;
}
