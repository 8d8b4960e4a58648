// The splash and the about box as the user meets them on the X server: the program's picture with its
// version (this test program's record is version 1.0.512.34), the splash centred, above the others and
// gone after five seconds of a stepped clock or at a click, the about box sized to the picture with its
// OK button and the link, which opens the web address of the settings with a click or Enter.

#include "kscore/lib/util/UserSettingsKey.h"
#include "kscore/module/AboutDialog.h"
#include "kscore/module/SplashWindow.h"
#include "kscore/module/VersionText.h"
#include "platform/FakeClock.h"
#include "platform/owl/Screen.h"
#include "platform/owl/ShellOpen.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TControl.h"
#include "platform/owl/WindowTimers.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/dialogs/DialogDriving.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 400;
constexpr const char *kAddress = "https://kestrane.invalid/about";
constexpr const char *kAboutKey = "SOFTWARE\\Kestrane\\About";

// A picture like the program's: a dark ground with the name on it, as a Windows bitmap.
void WritePicture(const std::string &path)
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, 0, kPictureHeight);
    ground.setColorAt(0, QColor(10, 20, 60));
    ground.setColorAt(1, QColor(0, 0, 0));
    painter.fillRect(image.rect(), ground);
    painter.setPen(QColor(255, 190, 60));
    QFont font = painter.font();
    font.setPixelSize(64);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 120, kPictureWidth, 100), Qt::AlignCenter, QStringLiteral("Kestrane"));
    painter.end();
    ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
}

// Pixels of the version's light grey in the area of the window's picture on the screen.
int VersionPixels(QWidget *widget)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(widget->winId()).toImage();
    int count = 0;
    for (int y = KestranePic::kVersionY; y < std::min(shot.height(), KestranePic::kVersionY + 30); ++y)
        for (int x = KestranePic::kVersionX; x < std::min(shot.width(), KestranePic::kVersionX + 160); ++x)
        {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 150 && std::abs(c.red() - c.green()) < 20 && std::abs(c.red() - c.blue()) < 20)
                ++count;
        }
    return count;
}

bool SaveWindowPicture(QWidget *widget, const std::string &name)
{
    SyncWithWindowSystem();
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(widget->winId());
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    return !picture.isNull() &&
           picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/" + QString::fromStdString(name));
}

class StartupWindowTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The settings of the test process last from test to test: each starts without an address.
        ASSERT_TRUE(UserSettingsKey::ForWriting(kAboutKey).WriteText("WebAddress", ""));
        WritePicture(picture);
        mBefore = SetShellOpenHandler([this](const ORX::String &address) {
            opened.push_back(address.narrow());
            return true;
        });
    }
    void TearDown() override { SetShellOpenHandler(std::move(mBefore)); }

    TempDir dir{"startup-windows"};
    const std::string picture = dir.file("SplashScreen.bmp");
    std::vector<std::string> opened;

private:
    ShellOpenHandler mBefore;
};

TEST_F(StartupWindowTest, TheProgramsVersionIsItsRecords)
{
    const std::optional<ProductVersion> version = ProgramProductVersion();
    ASSERT_TRUE(version);
    EXPECT_EQ(FormatVersionText(*version).narrow(), "V1.0 beta 34");
}

TEST_F(StartupWindowTest, TheSplashIsCentredOnTopWithTheVersionAndGoesAfterFiveSeconds)
{
    FakeClock clock;
    ClockWindowTimers timers(clock);
    SplashWindow splash(nullptr, picture, timers);
    ASSERT_TRUE(splash.Create());
    QWidget *widget = splash.GetWidget();
    ASSERT_TRUE(
        RunUntil([widget] { return widget->windowHandle() && widget->windowHandle()->isExposed(); }, 20000));
    EXPECT_TRUE(widget->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(widget->windowFlags() & Qt::WindowStaysOnTopHint);
    const TSize screen = GetScreenSize();
    const TRect place = splash.GetWindowRect();
    EXPECT_EQ(place.Width(), kPictureWidth);
    EXPECT_EQ(place.Height(), kPictureHeight);
    EXPECT_EQ(place.left, (screen.cx - kPictureWidth) / 2);
    EXPECT_EQ(place.top, (screen.cy - kPictureHeight) / 2);
    EXPECT_GT(VersionPixels(widget), 40);
    EXPECT_TRUE(SaveWindowPicture(widget, "SplashWindow.png"));

    EXPECT_EQ(splash.GetTimerId(), SplashWindow::kTimerId);
    clock.Advance(4999 * 1000);
    EXPECT_EQ(timers.Poll(), 0);
    EXPECT_TRUE(splash.IsCreated());
    clock.Advance(1000);
    EXPECT_EQ(timers.Poll(), 1);
    EXPECT_FALSE(splash.IsCreated());
    EXPECT_EQ(timers.Running(), 0u);
    EXPECT_EQ(splash.GetTimerId(), 0u);
}

TEST_F(StartupWindowTest, AClickClosesTheSplashBeforeItsTime)
{
    FakeClock clock;
    ClockWindowTimers timers(clock);
    SplashWindow splash(nullptr, picture, timers);
    ASSERT_TRUE(splash.Create());
    QWidget *widget = splash.GetWidget();
    ASSERT_TRUE(
        RunUntil([widget] { return widget->windowHandle() && widget->windowHandle()->isExposed(); }, 20000));
    EXPECT_EQ(timers.Running(), 1u);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(RunUntil([&splash] { return !splash.IsCreated(); }));
    EXPECT_EQ(timers.Running(), 0u);
}

TEST_F(StartupWindowTest, TheAboutBoxTakesThePicturesSizeAndItsLinkOpensTheAddress)
{
    ASSERT_TRUE(UserSettingsKey::ForWriting(kAboutKey).WriteText("WebAddress", kAddress));
    script.WorkDialog([this](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        QWidget *ok = dialog.GetDlgItemWidget(IDOK);
        QWidget *link = dialog.GetDlgItemWidget(AboutDialogId::Link);
        ASSERT_TRUE(ok && link);
        EXPECT_EQ(dialog.GetWidget()->width(), kPictureWidth);
        EXPECT_EQ(dialog.GetWidget()->height(), kPictureHeight + ok->height() + 4);
        EXPECT_EQ(ok->x(), kPictureWidth - ok->width() - 4);
        EXPECT_EQ(ok->y(), kPictureHeight + 2);
        EXPECT_EQ(link->x(), 10);
        EXPECT_EQ(link->y(), kPictureHeight + 2);
        EXPECT_EQ(dialog.GetDlgItemText(AboutDialogId::Link).narrow(),
                  std::string("<a>") + kAddress + "</a>");
        EXPECT_GT(VersionPixels(dialog.GetWidget()), 40);
        EXPECT_TRUE(SavePicture(dialog, "AboutDialog.png"));

        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, link->height() / 2));
        EXPECT_EQ(opened, std::vector<std::string>{kAddress});
        // Enter on the focused link opens it too, and leaves the box open.
        ASSERT_TRUE(FocusItem(dialog, AboutDialogId::Link));
        ASSERT_TRUE(Strike({Press(Qt::Key_Return)}));
        EXPECT_EQ(opened, (std::vector<std::string>{kAddress, kAddress}));
        EXPECT_FALSE(dialog.IsModalEnded());
        ClickButton(dialog, IDOK);
    });
    AboutDialog about(&owner, nullptr, picture);
    EXPECT_EQ(about.Execute(), IDOK);
    EXPECT_TRUE(script.Surprises().empty());
}

// Run as the show's about command runs it, over a program folder without the picture.
TEST_F(StartupWindowTest, WithoutAnAddressOrAPictureTheBoxStillShowsAndItsLinkOpensNothing)
{
    script.WorkDialog([this](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        QWidget *ok = dialog.GetDlgItemWidget(IDOK);
        QWidget *link = dialog.GetDlgItemWidget(AboutDialogId::Link);
        ASSERT_TRUE(ok && link);
        EXPECT_GE(ok->x(), link->geometry().right() + 1);
        EXPECT_EQ(ok->geometry().right() + 1, dialog.GetWidget()->width() - 4);
        EXPECT_EQ(dialog.GetDlgItemText(AboutDialogId::Link).narrow(), "");
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, link->height() / 2));
        ClickButton(dialog, IDOK);
    });
    ShowAboutDialog(&owner, nullptr, nullptr);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(script.Surprises().empty());
}

} // namespace
