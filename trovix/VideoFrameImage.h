#pragma once
// A video picture as an image, converted on the processor: Qt's own conversion renders through the
// graphics stack, which under a virtual X server stops the media back-end's video stream. The packed RGB
// forms and the YUV forms the back-end hands out (planar 4:2:0 and 4:2:2, NV12 and NV21, UYVY and YUYV,
// limited-range BT.601) are read; any other form gives a null image.

#include <QImage>

class QVideoFrame;

QImage VideoFrameImage(const QVideoFrame &frame);
