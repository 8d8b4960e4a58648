// Video pictures turned into images on the processor: each packed RGB order and each YUV layout the media
// back-end hands out, filled with one colour, reads as that colour; a form it does not read gives none.

#include "trovix/VideoFrameImage.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {
using Format = QVideoFrameFormat;

// A frame of 4 x 2 pixels of the format whose planes hold the bytes given for each, repeated over each row.
QVideoFrame Frame(Format::PixelFormat format, const std::vector<std::vector<uchar>> &planes)
{
    // Both sides are even, so the layouts that halve the colour planes divide without a remainder:
    // in 4:2:0 each colour plane is 2 x 1.
    QVideoFrame frame(Format(QSize(4, 2), format));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    // Stops at the shorter of the two counts, so a format with fewer planes than were given is not
    // written past its end.
    for (int p = 0; p < frame.planeCount() && p < static_cast<int>(planes.size()); ++p)
    {
        // Worked out for each plane from its own size, because a halved colour plane has fewer
        // rows than the brightness plane: 8 bytes at 4 a line are 2 rows.
        const int rows = frame.mappedBytes(p) / frame.bytesPerLine(p);
        for (int row = 0; row < rows; ++row)
        {
            uchar *line = frame.bits(p) + row * frame.bytesPerLine(p);
            // The pattern starts afresh on each row and runs through the padding as well, so it
            // stays in step with the pixels whatever the line length is.
            for (int at = 0; at < frame.bytesPerLine(p); ++at)
                line[at] = planes[p][at % planes[p].size()];
        }
    }
    frame.unmap();
    return frame;
}

TEST(VideoFrameImage, EveryLayoutOfOneColourReadsAsThatColour)
{
    struct Case
    {
        const char *name;
        Format::PixelFormat format;
        std::vector<std::vector<uchar>> planes;
        QRgb expected;
    };
    // Three different values, so a swapped order shows: red and blue exchanged would be off by 20
    // + 20 = 40, far over the 3 allowed below.
    const QRgb sample = qRgb(10, 20, 30);
    const QRgb red = qRgb(255, 0, 0);
    // Bytes are listed as they lie in memory. The YUV rows use the video range, where 16 is black,
    // 235 is white and 128 means no colour. For red, 1.164 * (81 - 16) + 1.596 * (240 - 128) comes
    // to about 254, while green and blue fall just below zero and are clamped.
    const Case cases[] = {
        {"XRGB", Format::Format_XRGB8888, {{255, 10, 20, 30}}, sample},
        {"ARGB", Format::Format_ARGB8888, {{255, 10, 20, 30}}, sample},
        {"BGRA", Format::Format_BGRA8888, {{30, 20, 10, 255}}, sample},
        {"BGRX", Format::Format_BGRX8888, {{30, 20, 10, 0}}, sample},
        {"ABGR", Format::Format_ABGR8888, {{255, 30, 20, 10}}, sample},
        {"RGBA", Format::Format_RGBA8888, {{10, 20, 30, 255}}, sample},
        {"4:2:0 white", Format::Format_YUV420P, {{235}, {128}, {128}}, qRgb(255, 255, 255)},
        {"4:2:0 black", Format::Format_YUV420P, {{16}, {128}, {128}}, qRgb(0, 0, 0)},
        {"4:2:0 red", Format::Format_YUV420P, {{81}, {90}, {240}}, red},
        {"YV12 red: V before U", Format::Format_YV12, {{81}, {240}, {90}}, red},
        {"4:2:2 red", Format::Format_YUV422P, {{81}, {90}, {240}}, red},
        {"NV12 red", Format::Format_NV12, {{81}, {90, 240}}, red},
        {"NV21 red", Format::Format_NV21, {{81}, {240, 90}}, red},
        {"UYVY red", Format::Format_UYVY, {{90, 81, 240, 81}}, red},
        {"YUYV red", Format::Format_YUYV, {{81, 90, 81, 240}}, red},
    };
    for (const Case &c : cases)
    {
        const QImage image = VideoFrameImage(Frame(c.format, c.planes));
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.size(), QSize(4, 2)) << c.name;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const QRgb got = image.pixel(x, y);
                // The three channel errors are added up, which leaves room for the rounding in the
                // YUV conversion.
                EXPECT_LE(std::abs(qRed(got) - qRed(c.expected)) +
                              std::abs(qGreen(got) - qGreen(c.expected)) +
                              std::abs(qBlue(got) - qBlue(c.expected)),
                          3)
                    << c.name << " at " << x << "," << y << ": " << qRed(got) << " " << qGreen(got) << " "
                    << qBlue(got);
            }
    }
}

TEST(VideoFrameImage, AFormItDoesNotReadAndAnEmptyFrameGiveNoImage)
{
    EXPECT_TRUE(VideoFrameImage(QVideoFrame()).isNull());
    // P010 has two planes as NV12 does, but 16-bit samples, so it must be turned down by its
    // format and not by its shape.
    EXPECT_TRUE(VideoFrameImage(Frame(Format::Format_P010, {{0}, {0}})).isNull());
}
} // namespace
