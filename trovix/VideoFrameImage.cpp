/*
 * Turns a video frame into a 32-bit RGB image, pixel by pixel. The entry function maps the frame
 * for reading, passes it to the converter and unmaps it again. The converter first tries the
 * packed four-byte forms, where only the byte order differs; otherwise it finds each pixel's luma
 * and shared chroma and runs them through one formula. Bad frames, failed mappings and unread
 * forms all end in a null image.
 */
#include "trovix/VideoFrameImage.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <algorithm>

namespace {
int clampByte(int value)
{
    return std::clamp(value, 0, 255);
}

// Limited-range BT.601, in integer steps of 1/256.
QRgb fromYuv(int y, int u, int v)
{
    // Black is y 16 with u and v at 128, so all three terms become 0. White, y 235, gives c = 219
    // and (298 * 219 + 128) >> 8 = 255.
    const int c = y - 16;
    const int d = u - 128;
    const int e = v - 128;
    // Adding 128 before the shift rounds to the nearest step. The clamp is needed because input
    // may exceed the nominal range: y 255 with neutral chroma gives 278.
    return qRgb(clampByte((298 * c + 409 * e + 128) >> 8),
                clampByte((298 * c - 100 * d - 208 * e + 128) >> 8),
                clampByte((298 * c + 516 * d + 128) >> 8));
}

// Where the red, green and blue bytes of a packed four-byte pixel lie.
struct PackedRgb
{
    int r, g, b;
};

// Answers false and leaves the offsets untouched for a form that is not packed RGB. The fourth
// byte, alpha or filler, is ignored, and premultiplied colours are taken as they stand.
bool packedRgb(QVideoFrameFormat::PixelFormat format, PackedRgb *at)
{
    switch (format)
    {
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
    case QVideoFrameFormat::Format_XRGB8888:
        *at = {1, 2, 3};
        return true;
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
    case QVideoFrameFormat::Format_BGRX8888:
        *at = {2, 1, 0};
        return true;
    case QVideoFrameFormat::Format_ABGR8888:
    case QVideoFrameFormat::Format_XBGR8888:
        *at = {3, 2, 1};
        return true;
    case QVideoFrameFormat::Format_RGBA8888:
    case QVideoFrameFormat::Format_RGBX8888:
        *at = {0, 1, 2};
        return true;
    default:
        return false;
    }
}

// Needs a frame that is already mapped and has a positive size.
QImage convert(const QVideoFrame &frame)
{
    const int width = frame.width();
    const int height = frame.height();
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    QImage image(width, height, QImage::Format_RGB32);
    const uchar *p0 = frame.bits(0);
    const int s0 = frame.bytesPerLine(0);
    if (PackedRgb at{}; packedRgb(format, &at))
    {
        for (int y = 0; y < height; ++y)
        {
            // Rows are found by the plane's stride, since a row may be longer than its pixels.
            const uchar *row = p0 + y * s0;
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                out[x] = qRgb(row[4 * x + at.r], row[4 * x + at.g], row[4 * x + at.b]);
        }
        return image;
    }
    switch (format)
    {
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YV12:
    case QVideoFrameFormat::Format_YUV422P: {
        if (frame.planeCount() < 3)
            return {};
        // YV12 stores the V plane before the U plane, so planes 1 and 2 change places.
        const bool swapped = format == QVideoFrameFormat::Format_YV12;
        const uchar *pu = frame.bits(swapped ? 2 : 1);
        const uchar *pv = frame.bits(swapped ? 1 : 2);
        const int su = frame.bytesPerLine(swapped ? 2 : 1);
        const int sv = frame.bytesPerLine(swapped ? 1 : 2);
        // In 4:2:0 two rows share a chroma row, so row 5 reads chroma row 2; in 4:2:2 it reads row
        // 5.
        const int rowShift = format == QVideoFrameFormat::Format_YUV422P ? 0 : 1;
        for (int y = 0; y < height; ++y)
        {
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                out[x] = fromYuv(p0[y * s0 + x], pu[(y >> rowShift) * su + x / 2],
                                 pv[(y >> rowShift) * sv + x / 2]);
        }
        return image;
    }
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21: {
        if (frame.planeCount() < 2)
            return {};
        const uchar *puv = frame.bits(1);
        const int suv = frame.bytesPerLine(1);
        // Chroma bytes alternate in one plane: for x = 5 the pair is at bytes 4 and 5, U first in
        // NV12, V first in NV21.
        const int uAt = format == QVideoFrameFormat::Format_NV12 ? 0 : 1;
        for (int y = 0; y < height; ++y)
        {
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            const uchar *chroma = puv + (y / 2) * suv;
            for (int x = 0; x < width; ++x)
                out[x] = fromYuv(p0[y * s0 + x], chroma[(x / 2) * 2 + uAt], chroma[(x / 2) * 2 + 1 - uAt]);
        }
        return image;
    }
    case QVideoFrameFormat::Format_UYVY:
    case QVideoFrameFormat::Format_YUYV: {
        const bool uyvy = format == QVideoFrameFormat::Format_UYVY;
        for (int y = 0; y < height; ++y)
        {
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            const uchar *row = p0 + y * s0;
            for (int x = 0; x < width; ++x)
            {
                // Four bytes carry two pixels. For x = 5 the group starts at byte 8, and the
                // second luma is its byte 3 in UYVY, byte 2 in YUYV.
                const uchar *pair = row + (x / 2) * 4;
                const int luma = uyvy ? pair[1 + 2 * (x % 2)] : pair[2 * (x % 2)];
                out[x] = fromYuv(luma, uyvy ? pair[0] : pair[1], uyvy ? pair[2] : pair[3]);
            }
        }
        return image;
    }
    default:
        return {};
    }
}
} // namespace

QImage VideoFrameImage(const QVideoFrame &frame)
{
    if (!frame.isValid() || frame.width() <= 0 || frame.height() <= 0)
        return {};
    // Mapping is not a const operation, so a copy is mapped; it shares the frame's buffer.
    QVideoFrame mapped(frame);
    if (!mapped.map(QVideoFrame::ReadOnly))
        return {};
    QImage image = convert(mapped);
    // The image has its own pixels and outlives the mapping.
    mapped.unmap();
    return image;
}
