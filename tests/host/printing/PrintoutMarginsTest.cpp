// Where a printout's page lies on the paper for the page setup's margins: they are measured from the paper's
// edges, on a printer whose context begins where it can print (a print queue's, which cannot print within
// 18 pt of the sides and 36 pt of the top and foot of US Letter) as on a file, which prints to the edges.

#include "host/printing/PrintoutBase.h"
#include "platform/owl/TPrintDialog.h"
#include "tests/host/printing/PaperDC.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QImage>

#include <string>

namespace {
// A US Letter page at 100 dots per inch, 850 x 1100 pixels.
constexpr int kDotsPerInch = 100;
constexpr int kWidth = 850;
constexpr int kHeight = 1100;

std::string Text(const TRect &r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + "}";
}

class PrintoutMarginsTest : public OwlTest
{
};

// The page a printout with the apply-margins flag lays out in, in the context's pixels, for margins in
// hundredths of a millimetre: on the queue's Letter (its unprintable edge 25 pixels at the sides, 50 at the
// top and foot) and on a file. A margin past the edge leaves the same paper free as on the file; one inside
// it (3 mm, nothing) leaves the page at the edge.
TEST_F(PrintoutMarginsTest, TheMarginsAreMeasuredFromThePapersEdgesOnAQueueAsOnAFile)
{
    struct Case
    {
        const char *name;
        TRect margin;
        bool queue;
        // The page on the paper, in the paper's pixels.
        TRect onPaper;
    };
    // 25 mm: 984 thousandths of an inch, 98 pixels; 40 mm: 1574, 157; 10 mm: 393, 39; 3 mm: 118, 11.
    const Case cases[] = {
        {"none, on the queue", TRect(0, 0, 0, 0), true, TRect(25, 50, 825, 1050)},
        {"none, on a file", TRect(0, 0, 0, 0), false, TRect(0, 0, 850, 1100)},
        {"25 mm at the top, on the queue", TRect(0, 2500, 0, 0), true, TRect(25, 98, 825, 1050)},
        {"25 mm at the top, on a file", TRect(0, 2500, 0, 0), false, TRect(0, 98, 850, 1100)},
        {"40, 25, 10 and 40 mm, on the queue", TRect(4000, 2500, 1000, 4000), true,
         TRect(157, 98, 850 - 39, 1100 - 157)},
        {"40, 25, 10 and 40 mm, on a file", TRect(4000, 2500, 1000, 4000), false,
         TRect(157, 98, 850 - 39, 1100 - 157)},
        {"3 mm all round, on the queue", TRect(300, 300, 300, 300), true, TRect(25, 50, 825, 1050)},
        {"3 mm all round, on a file", TRect(300, 300, 300, 300), false, TRect(11, 11, 850 - 11, 1100 - 11)},
    };
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (const Case &c : cases)
    {
        TPrintDialog::TData setup;
        setup.PageSetupFlags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
        setup.Margin = c.margin;
        const int left = c.queue ? 25 : 0;
        const int top = c.queue ? 50 : 0;
        PaperDC dc(picture, kDotsPerInch, kWidth, kHeight, {left, top, left, top});
        OWLUtil::PrintoutBase printout(&setup, true);
        printout.SetPrintParams(&dc, TSize(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)));
        const TRect &within = printout.GetPageRect();
        const TRect page(within.left + left, within.top + top, within.right + left, within.bottom + top);
        EXPECT_EQ(Text(page), Text(c.onPaper)) << c.name;
    }
}
} // namespace

namespace {
// The footer band takes room from the body only where something is printed in it: a page with neither a
// footer nor page numbers (as the plan's and the reports' are) has its body down to the page's bottom edge,
// with or without a header; with either, the body ends 5 pixels above the band, which is a 10 pt line high.
TEST_F(PrintoutMarginsTest, TheFooterBandIsKeptOnlyWhereAFooterOrPageNumbersShow)
{
    struct Case
    {
        const char *name;
        bool header;
        bool footer;
        bool pageNumbers;
    };
    const Case cases[] = {
        {"nothing", false, false, false},
        {"a header alone", true, false, false},
        {"a footer", false, true, false},
        {"page numbers", false, false, true},
        {"a header, a footer and page numbers", true, true, true},
    };
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (const Case &c : cases)
    {
        TPrintDialog::TData setup;
        setup.PageSetupFlags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
        // 20 mm at the foot: 787 thousandths of an inch, 78 pixels.
        setup.Margin = TRect(0, 0, 0, 2000);
        PaperDC dc(picture, kDotsPerInch, kWidth, kHeight, {});
        OWLUtil::PrintoutBase printout("Title", &setup, c.header, "Footer", c.footer, c.pageNumbers);
        printout.SetPrintParams(&dc, TSize(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)));
        const TRect &body = printout.GetBodyRect();
        ASSERT_EQ(printout.GetPageRect().bottom, kHeight - 78) << c.name;
        if (c.footer || c.pageNumbers)
        {
            EXPECT_EQ(body.bottom, printout.GetFooterRect().top - 5) << c.name;
            EXPECT_GT(printout.GetFooterRect().Height(), 0) << c.name;
            EXPECT_EQ(printout.GetFooterRect().bottom, kHeight - 78) << c.name;
        }
        else
        {
            EXPECT_EQ(body.bottom, kHeight - 78) << c.name;
        }
        EXPECT_EQ(body.top > printout.GetPageRect().top, c.header) << c.name;
    }
}
} // namespace
