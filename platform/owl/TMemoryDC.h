#pragma once
// A device context in memory: it draws on the bitmap selected into it, which other contexts then copy
// with BitBlt or StretchBlt (double buffering, off-screen pictures). Without a bitmap it is not valid.

#include "platform/owl/TBitmap.h"
#include "platform/owl/TDC.h"

#include <optional>

class TMemoryDC : public TDC
{
public:
    TMemoryDC();
    explicit TMemoryDC(const TBitmap &bitmap);
    // Ends painting while the bitmap is still held.
    ~TMemoryDC() override;

    using TDC::SelectObject;
    // Draws on the bitmap from now on; the colours, objects and mapping stay, the saved states go.
    void SelectObject(const TBitmap &bitmap);
    const std::optional<TBitmap> &GetBitmap() const { return mBitmap; }

private:
    std::optional<TBitmap> mBitmap;
};
