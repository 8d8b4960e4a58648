/*
 * Records drawing in screen pixels, then replays it through a painter transform that maps the
 * recorded size onto the target rectangle.
 */
#include "platform/owl/TMetafile.h"

#include "platform/owl/Screen.h"
#include "platform/owl/TDC.h"

#include <QPainter>
#include <QPicture>

namespace {
constexpr double kHiMetricPerInch = 2540.0;
} // namespace

TMetafile TMetafile::Record(const TSize &frameHiMetric, const std::function<void(TDC &dc)> &draw)
{
    TMetafile made;
    made.mFrame = frameHiMetric;
    const double dpi = GetScreenDotsPerInch();
    // At 96 dpi a 2540 by 1270 frame gives 96 by 48 pixels. Fractions are cut off, so a side under
    // one pixel becomes 0 and the metafile counts as empty.
    made.mPixels = TSize(static_cast<int>(frameHiMetric.cx * dpi / kHiMetricPerInch),
                         static_cast<int>(frameHiMetric.cy * dpi / kHiMetricPerInch));
    auto picture = std::make_shared<QPicture>();
    {
        // The inner scope ends the context before the picture is stored, as a QPicture is complete
        // only once its painter has finished.
        TDC dc(*picture);
        if (draw)
            draw(dc);
    }
    made.mPicture = std::move(picture);
    return made;
}

bool TMetafile::IsEmpty() const
{
    return !mPicture || mPicture->isNull() || mPixels.cx <= 0 || mPixels.cy <= 0;
}

void TMetafile::Play(TDC &dc, const TRect &into) const
{
    if (IsEmpty() || into.IsEmpty())
        return;
    QPainter &painter = dc.GetPainter();
    painter.save();
    // Moving before scaling keeps the rectangle's offset unscaled.
    painter.translate(into.left, into.top);
    painter.scale(static_cast<double>(into.Width()) / mPixels.cx,
                  static_cast<double>(into.Height()) / mPixels.cy);
    painter.drawPicture(0, 0, *mPicture);
    painter.restore();
}
