// 4,096 short texts a frame, as the channel window draws them: through a device context, and through one
// QPainter with one font, the least that drawing them can cost. Run:
//     build/bin/TextBench
// The ratio of the two is what the context adds.

#include "platform/owl/TDC.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {
// With 64 columns this makes 64 rows, so the image is 1920 by 896 pixels.
constexpr int kTexts = 4096;
constexpr int kColumns = 64;
constexpr int kCellWidth = 30;
constexpr int kCellHeight = 14;

// The numbers 0 to 100 in turn, one to three digits long; index 101 starts again at "0".
std::vector<std::string> channelTexts()
{
    std::vector<std::string> texts;
    for (int i = 0; i < kTexts; ++i)
        texts.push_back(std::to_string(i % 101));
    return texts;
}

QImage frame()
{
    // A new QImage has undefined pixels, hence the fill.
    QImage image(kColumns * kCellWidth, kTexts / kColumns * kCellHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

void TextsThroughTDC(benchmark::State &state)
{
    const std::vector<std::string> texts = channelTexts();
    // Converted before the loop, so the timing leaves the conversion out.
    std::vector<ORX::String> strings(texts.begin(), texts.end());
    QImage image = frame();
    for (auto _ : state)
    {
        // Made anew for each frame, so setting up the context and its font is part of the time.
        TDC dc(image);
        // A negative height asks for the character height, as in a Windows LOGFONT, to match the
        // 11 pixels set for the plain painter.
        dc.SelectObject(TFont("DejaVu Sans", -11));
        dc.SetTextColor(TColor::White);
        dc.SetBkMode(TRANSPARENT);
        // Text 130 falls in column 2 of row 2, at x 60 and y 28.
        for (int i = 0; i < kTexts; ++i)
            dc.TextOut(i % kColumns * kCellWidth, i / kColumns * kCellHeight,
                       strings[static_cast<std::size_t>(i)]);
    }
    state.counters["texts"] = kTexts;
}
BENCHMARK(TextsThroughTDC)->Unit(benchmark::kMillisecond);

void TextsThroughOnePainter(benchmark::State &state)
{
    const std::vector<std::string> texts = channelTexts();
    std::vector<QString> strings;
    for (const std::string &text : texts)
        strings.push_back(QString::fromStdString(text));
    QImage image = frame();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    for (auto _ : state)
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // drawText places the baseline at the given point while TextOut by default places the top
        // of the text there, so the ascent is added to line the two up.
        const int ascent = QFontMetrics(font, &image).ascent();
        for (int i = 0; i < kTexts; ++i)
            painter.drawText(QPoint(i % kColumns * kCellWidth, i / kColumns * kCellHeight + ascent),
                             strings[static_cast<std::size_t>(i)]);
    }
    state.counters["texts"] = kTexts;
}
BENCHMARK(TextsThroughOnePainter)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // Must be set before the QApplication is made, which picks its platform then; offscreen needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
