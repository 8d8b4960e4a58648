// Where a printout's page lies on the paper for the page setup's margins: they are measured from the paper's
// edges, on a printer whose context begins where it can print (a print queue's, which cannot print within
// 18 pt of the sides and 36 pt of the top and foot of US Letter) as on a file, which prints to the edges.

#include "host/printing/PrintoutBase.h"
#include "platform/owl/TPrintDC.h"
#include "platform/owl/TPrintDialog.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QImage>

#include <string>

namespace {
// A US Letter page at 100 dots per inch, 850 x 1100 pixels, whose context covers the part of it that the
// printer prints on: from left and top pixels in, and right and bottom pixels short of the far edges.
class LetterDC final : public TPrintDC
{
public:
    static constexpr int kDotsPerInch = 100;
    static constexpr int kWidth = 850;
    static constexpr int kHeight = 1100;
    LetterDC(QImage &page, int left, int top, int right, int bottom)
        : TPrintDC(page), mLeft(left), mTop(top), mRight(right), mBottom(bottom)
    {
    }
    int GetDeviceCaps(int index) const override
    {
        switch (index)
        {
        case LOGPIXELSX:
        case LOGPIXELSY:
            return kDotsPerInch;
        case HORZRES:
            return kWidth - mLeft - mRight;
        case VERTRES:
            return kHeight - mTop - mBottom;
        case PHYSICALWIDTH:
            return kWidth;
        case PHYSICALHEIGHT:
            return kHeight;
        case PHYSICALOFFSETX:
            return mLeft;
        case PHYSICALOFFSETY:
            return mTop;
        default:
            return 0;
        }
    }

private:
    int mLeft, mTop, mRight, mBottom;
};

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
    QImage picture(LetterDC::kWidth, LetterDC::kHeight, QImage::Format_RGB32);
    for (const Case &c : cases)
    {
        TPrintDialog::TData setup;
        setup.PageSetupFlags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
        setup.Margin = c.margin;
        const int left = c.queue ? 25 : 0;
        const int top = c.queue ? 50 : 0;
        LetterDC dc(picture, left, top, left, top);
        OWLUtil::PrintoutBase printout(&setup, true);
        printout.SetPrintParams(&dc, TSize(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)));
        const TRect &within = printout.GetPageRect();
        const TRect page(within.left + left, within.top + top, within.right + left, within.bottom + top);
        EXPECT_EQ(Text(page), Text(c.onPaper)) << c.name;
    }
}
} // namespace
