/*
 * Checks that icons given to a frame window by resource number end up in its Qt window icon. The
 * fixture writes two images to a temporary folder and lists them under a module's handle as
 * bitmaps 1 and 2, the numbers the tests then ask for.
 */
#include "platform/Resources.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TModule.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QIcon>
#include <QImage>
#include <QWidget>

namespace {
class FrameIconTest : public OwlTest
{
protected:
    void SetUp() override
    {
        // Size and colour both differ, so a test can tell which image an icon came from.
        QImage large(32, 32, QImage::Format_ARGB32);
        large.fill(Qt::red);
        ASSERT_TRUE(large.save(QString::fromStdString(mFolder.file("large.png"))));
        QImage small(16, 16, QImage::Format_ARGB32);
        small.fill(Qt::blue);
        ASSERT_TRUE(small.save(QString::fromStdString(mFolder.file("small.png"))));
    }

    TempDir mFolder{"frameicon"};
    TModule mModule{"icons", reinterpret_cast<HINSTANCE>(0x5150)};
    // Members are built in declaration order, so the folder and module must stay above this one.
    // The paths are listed before SetUp writes the files.
    ModuleResources mResources{mModule.GetHandle(),
                               {BitmapResource(WORD{1}, mFolder.file("large.png")),
                                BitmapResource(WORD{2}, mFolder.file("small.png"))}};
};

TEST_F(FrameIconTest, IconsSetBeforeCreationShowOnceTheFrameExists)
{
    TFrameWindow frame(nullptr, "Framed");
    EXPECT_TRUE(frame.SetIcon(&mModule, 1));
    EXPECT_TRUE(frame.SetIconSm(&mModule, 2));
    ASSERT_TRUE(frame.Create());
    QIcon icon = frame.GetWidget()->windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
    // Blue proves the small image is used at 16 by 16, not the red one scaled down.
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(FrameIconTest, MissingIconIsReportedAndLeavesNone)
{
    TFrameWindow frame(nullptr, "Framed");
    ASSERT_TRUE(frame.Create());
    // The fixture lists only 1 and 2, so 7 finds nothing.
    EXPECT_FALSE(frame.SetIcon(&mModule, 7));
    EXPECT_TRUE(frame.GetWidget()->windowIcon().availableSizes().isEmpty());
}
} // namespace
