#pragma once
// Measuring a printed page's picture: where the lines it shows cross a line of pixels.

#include <QColor>
#include <QImage>
#include <QPoint>

#include <vector>

// The middles of the runs of pixels darker than the lightness along a line of the picture, in steps from its
// start.
inline std::vector<double> DarkRuns(const QImage &picture, QPoint from, QPoint step, int length,
                                    int lightness = 128)
{
    std::vector<double> runs;
    int start = -1;
    for (int at = 0; at <= length; ++at)
    {
        const QPoint p = from + step * at;
        const bool dark =
            at < length && picture.rect().contains(p) && QColor(picture.pixel(p)).lightness() < lightness;
        if (dark && start < 0)
            start = at;
        else if (!dark && start >= 0)
        {
            runs.push_back((start + at - 1) / 2.0);
            start = -1;
        }
    }
    return runs;
}
