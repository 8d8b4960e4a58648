// The real program on an X server: its main window appears on the screen, where anyone can take a
// picture of it; the picture is kept with the build.

#include "tests/host/ProgramRunner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <filesystem>

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using program_runner::Program;
using program_runner::waitForText;

// The share of the screen's pixels that differ from the empty screen's colour.
double CoveredShare(const QImage &screen)
{
    const QRgb empty = qRgb(0, 0, 0);
    qint64 covered = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            covered += (screen.pixel(x, y) & 0xFFFFFF) != (empty & 0xFFFFFF);
    return static_cast<double>(covered) / (static_cast<double>(screen.width()) * screen.height());
}

QImage GrabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

TEST(MainWindowOnScreen, TheProgramShowsItsMainWindowAndItCanBePictured)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    const QImage before = GrabScreen();
    ASSERT_FALSE(before.isNull());

    TempDir folder("program");
    TempDir runtime("runtime");
    for (const char *file :
         {"kestrane", "libKsPlatform.so", "libKsOwl.so", "libLatticor.so", "libZafCore.so", "libKSCore.so"})
        fs::copy_file(BinDir() + "/" + file, folder.file(file));
    Program program(folder.path(), runtime.path(), {}, runtime.file("err"), qgetenv("DISPLAY").toStdString());
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(waitForText(program_runner::bootLogOf(runtime.path()), "Showing main window\r\n"))
        << ReadFile(runtime.file("err"));

    // The window reaches the screen a moment after the program says it shows it.
    QImage shown;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    do
    {
        shown = GrabScreen();
    } while (CoveredShare(shown) < 0.05 && std::chrono::steady_clock::now() < deadline);
    EXPECT_GE(CoveredShare(shown), 0.05) << "the screen stayed empty";

    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(KESTRANE_ARTIFACT_DIR) + "/kestrane-main-window.png"));

    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0) << ReadFile(runtime.file("err"));
}
} // namespace
