// Metafile pictures: the record of a recording carries its mapping mode and frame extents, plays back
// scaled into any rectangle, and an empty metafile gives an empty picture.

#include "kscore/lib/windows/Metafiles.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDC.h"

#include <QImage>

#include <gtest/gtest.h>

// Records a drawing as a metafile, wraps it in a picture record and plays that into an image,
// where single pixels show whether the scaling is right.
TEST(MetafilesTest, APictureRecordCarriesTheFrameAndPlaysScaled)
{
    TApplication application{"metafiletests"};
    // The recording draws in device pixels while its frame is given in hundredths of a millimetre,
    // so one inch is dpi pixels here and 2540 there.
    const int dpi = GetScreenDotsPerInch();
    // Two inches by one; the left half red.
    const TMetafile recorded = TMetafile::Record(
        TSize(5080, 2540), [dpi](TDC &dc) { dc.FillRect(TRect(0, 0, dpi, dpi), TBrush(TColor(255, 0, 0))); });
    ASSERT_FALSE(recorded.IsEmpty());
    const std::unique_ptr<OWLUtil::METAFILEPICT> picture =
        OWLUtil::MakeMetafilePict(recorded, MM_ANISOTROPIC, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
    // The extents are those of the frame: 5080 is two inches and 2540 one.
    EXPECT_EQ(picture->xExt, 5080);
    EXPECT_EQ(picture->yExt, 2540);
    ASSERT_FALSE(picture->hMF.IsEmpty());

    QImage image(220, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TDC dc(image);
        // The target is 200 by 100 pixels, so the red half covers x from 10 up to 110.
        picture->hMF.Play(dc, TRect(10, 10, 210, 110));
    }
    struct Case
    {
        int x, y;
        bool red;
    };
    // 105 is still inside the red half and 115 just past it; 5, 5 lies outside the target and must
    // stay white.
    const Case cases[] = {
        {15, 15, true}, {105, 105, true}, {115, 15, false}, {205, 105, false}, {5, 5, false}};
    for (const Case &c : cases)
        EXPECT_EQ(image.pixel(c.x, c.y) == qRgb(255, 0, 0), c.red) << c.x << "," << c.y;
}

TEST(MetafilesTest, AnEmptyMetafileGivesAnEmptyPicture)
{
    TApplication application{"metafiletests"};
    const std::unique_ptr<OWLUtil::METAFILEPICT> picture =
        OWLUtil::MakeMetafilePict(TMetafile(), MM_TEXT, nullptr);
    EXPECT_EQ(picture->xExt, 0);
    EXPECT_EQ(picture->yExt, 0);
    EXPECT_TRUE(picture->hMF.IsEmpty());
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TDC dc(image);
        // Playing an empty picture has to be harmless and leave the white background as it was.
        picture->hMF.Play(dc, TRect(0, 0, 20, 20));
    }
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
}
