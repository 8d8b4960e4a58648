// Printer measures: the unprintable margins in each unit, the printable page, sizes in hundredths of a
// millimetre as printer pixels, and the default printer's context named in the user's profile.

#include "kscore/lib/windows/PrintUtil.h"
#include "platform/Profile.h"
#include "platform/owl/TApplication.h"
#include "tests/common/TestSupport.h"

#include <QImage>
#include <QPrinter>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {
// The page a measured printer paints on, made before the context that paints on it.
struct PageImage
{
    QImage image{1, 1, QImage::Format_RGB32};
};

// A printer that answers the device capabilities it is given.
class MeasuredPrinterDC final : private PageImage, public TPrintDC
{
public:
    explicit MeasuredPrinterDC(std::map<int, int> caps) : TPrintDC(image), mCaps(std::move(caps)) {}
    int GetDeviceCaps(int index) const override
    {
        auto found = mCaps.find(index);
        return found != mCaps.end() ? found->second : 0;
    }

private:
    std::map<int, int> mCaps;
};

std::string Edges(const TRect &r)
{
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

// 600 dots per inch; 4800 x 6400 printable pixels (203 x 270 mm) 100 pixels in on 5100 x 6600 paper.
MeasuredPrinterDC Letter()
{
    return MeasuredPrinterDC({{LOGPIXELSX, 600},
                              {LOGPIXELSY, 600},
                              {PHYSICALOFFSETX, 100},
                              {PHYSICALOFFSETY, 100},
                              {HORZRES, 4800},
                              {VERTRES, 6400},
                              {PHYSICALWIDTH, 5100},
                              {PHYSICALHEIGHT, 6600},
                              {HORZSIZE, 200},
                              {VERTSIZE, 270}});
}
} // namespace

TEST(PrintUtilTest, MarginsInPixelsThousandthsOfAnInchAndHundredthsOfAMillimetre)
{
    TApplication application{"printutiltests"};
    const MeasuredPrinterDC printer = Letter();
    struct Case
    {
        const char *name;
        const TPrintDC *dc;
        int units;
        const char *expected;
    };
    const Case cases[] = {
        {"pixels", &printer, OWLUtil::kPrinterPixels, "100 100 200 100"},
        {"thousandths of an inch", &printer, OWLUtil::kThousandthsOfInch, "166 166 333 166"},
        {"hundredths of a millimetre", &printer, OWLUtil::kHundredthsOfMillimetre, "423 423 846 423"},
        {"no printer, pixels", nullptr, OWLUtil::kPrinterPixels, "1 1 1 1"},
        {"no printer, thousandths of an inch", nullptr, OWLUtil::kThousandthsOfInch, "1 1 1 1"},
        {"no printer, hundredths of a millimetre", nullptr, OWLUtil::kHundredthsOfMillimetre, "2 2 2 2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Edges(OWLUtil::GetPrintMargins(c.units, c.dc)), c.expected) << c.name;
}

TEST(PrintUtilTest, PageSizeAndHundredthsOfAMillimetreInPrinterPixels)
{
    TApplication application{"printutiltests"};
    const MeasuredPrinterDC printer = Letter();
    EXPECT_EQ(OWLUtil::GetPageSizePixels(printer), TSize(4800, 6400));
    // 100 by 135 millimetres of a 200 by 270 millimetre page are half of it each way.
    EXPECT_EQ(OWLUtil::HiMetricToDevice(TSize(10000, 13500), printer), TSize(2400, 3200));
    // A ten-metre banner, whose product with the page's pixels passes 32 bits.
    EXPECT_EQ(OWLUtil::HiMetricToDevice(TSize(1000000, 0), printer), TSize(240000, 0));
    const MeasuredPrinterDC sizeless({{HORZRES, 4800}, {VERTRES, 6400}});
    EXPECT_EQ(OWLUtil::HiMetricToDevice(TSize(10000, 10000), sizeless), TSize(0, 0));
}

TEST(PrintUtilTest, TheProfilesDeviceEntryNamesTheDefaultPrinter)
{
    TApplication application{"printutiltests"};
    TempDir folder("printutil");
    const std::string profile = folder.path() + "/win.ini";
    // The port is not part of the context: a PDF printer without its file.
    ASSERT_TRUE(
        WritePrivateProfileStringA("windows", "device", "PDF,PDF,/tmp/elsewhere.pdf", profile.c_str()));
    std::unique_ptr<TPrintDC> named = OWLUtil::GetDefaultPrinterDC(profile);
    ASSERT_NE(named, nullptr);
    ASSERT_NE(named->GetPrinter(), nullptr);
    EXPECT_EQ(named->GetPrinter()->outputFormat(), QPrinter::PdfFormat);
    EXPECT_TRUE(named->GetPrinter()->outputFileName().isEmpty());
    EXPECT_GT(OWLUtil::GetPageSizePixels(*named).cx, 0);

    // Without an entry, the system's default printer.
    ASSERT_TRUE(WritePrivateProfileStringA("windows", "device", nullptr, profile.c_str()));
    std::unique_ptr<TPrintDC> system = OWLUtil::GetDefaultPrinterDC(profile);
    ASSERT_NE(system, nullptr);
    EXPECT_GT(OWLUtil::GetPageSizePixels(*system).cx, 0);
}
