#pragma once
// Recorded drawing, which stands for a metafile on this system: what a context drew once, kept as a Qt
// picture and played back scaled into any rectangle, with the frame it was recorded for in hundredths of
// a millimetre. Copies share the recording. An empty metafile plays nothing.

#include "platform/owl/Geometry.h"

#include <functional>
#include <memory>

class QPicture;
class TDC;

class TMetafile
{
public:
    TMetafile() = default;

    // Records what draw paints on a context of the frame's size, in pixels of the primary screen.
    static TMetafile Record(const TSize &frameHiMetric, const std::function<void(TDC &dc)> &draw);

    bool IsEmpty() const;
    // (0, 0) to the frame's size, in hundredths of a millimetre; empty for an empty metafile.
    TRect GetFrame() const { return TRect(0, 0, mFrame.cx, mFrame.cy); }
    // Draws the recording scaled from its frame into the rectangle.
    void Play(TDC &dc, const TRect &into) const;

private:
    std::shared_ptr<const QPicture> mPicture;
    TSize mFrame;
    // The frame in the screen's pixels, the units of the recording.
    TSize mPixels;
};
