// Drawing outside WM_PAINT: a client DC draws on the window's backing image, which stays on show until the
// window paints that part again; WM_ERASEBKGND erases the part to be painted when a window handles it.

#include "platform/owl/TClientDC.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QImage>
#include <QWidget>

namespace {
constexpr TColor kBlue{0, 0, 200};
constexpr TColor kRed{220, 0, 0};
constexpr TColor kGreen{0, 180, 0};

// Reads one pixel back as a TColor, dropping its alpha, so that it compares directly with the
// colours above.
TColor At(const QImage &image, int x, int y)
{
    QRgb pixel = image.pixel(x, y);
    return TColor(static_cast<BYTE>(qRed(pixel)), static_cast<BYTE>(qGreen(pixel)),
                  static_cast<BYTE>(qBlue(pixel)));
}

// Paints itself blue or, with erase set, draws nothing in its paint handler so that the green of
// its erase handler stays visible. The counters tell a test whether either handler ran.
class PaintedWindow : public TWindow
{
public:
    PaintedWindow()
    {
        Attr.X = Attr.Y = 0;
        Attr.W = 80;
        Attr.H = 60;
    }

    int paints = 0;
    bool erase = false;
    int erases = 0;

    void EvPaint()
    {
        ++paints;
        TPaintDC dc(*this);
        if (!erase)
            dc.FillRect(GetClientRect(), TBrush(kBlue));
    }
    bool EvEraseBkgnd(TDC &dc)
    {
        ++erases;
        if (!erase)
            return DefaultProcessing() != 0;
        dc.FillRect(GetClientRect(), TBrush(kGreen));
        return true;
    }

    // Grabbing the widget first carries out a pending paint, so the counters can rise during this
    // call.
    QImage Shown() { return GetWidget()->grab().toImage(); }

    DECLARE_RESPONSE_TABLE(PaintedWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(PaintedWindow, TWindow)
    EV_WM_PAINT,
    EV_WM_ERASEBKGND,
END_RESPONSE_TABLE;
// clang-format on

class ClientDCTest : public OwlTest
{
protected:
    // Starts each test from a window already painted blue; (40, 30) is the middle of its 80 by 60
    // area.
    void SetUp() override
    {
        ASSERT_TRUE(window.Create());
        window.Show(SW_SHOW);
        ASSERT_EQ(At(window.Shown(), 40, 30), kBlue);
    }
    PaintedWindow window;
};
} // namespace

TEST_F(ClientDCTest, DrawingOutsidePaintStaysUntilThatPartIsPaintedAgain)
{
    {
        // The inner scope ends the context before the image is grabbed.
        TClientDC dc(window);
        ASSERT_TRUE(dc.IsValid());
        dc.FillRect({10, 10, 30, 30}, TBrush(kRed));
    }
    const int paints = window.paints;
    QImage shown = window.Shown();
    EXPECT_EQ(At(shown, 15, 15), kRed);
    EXPECT_EQ(At(shown, 25, 25), kRed);
    EXPECT_EQ(At(shown, 50, 50), kBlue);
    EXPECT_EQ(window.paints, paints) << "showing the image paints nothing";

    // Covers (15, 15) but not (25, 25). EvPaint fills the whole client area, so the second point
    // stays red only because painting is clipped to the invalid part.
    window.InvalidateRect({0, 0, 20, 20});
    shown = window.Shown();
    EXPECT_GT(window.paints, paints);
    EXPECT_EQ(At(shown, 15, 15), kBlue) << "painted again";
    EXPECT_EQ(At(shown, 25, 25), kRed) << "not invalidated";
    window.Invalidate();
    EXPECT_EQ(At(window.Shown(), 25, 25), kBlue);
}

TEST_F(ClientDCTest, AnXorRubberBandDrawnTwiceLeavesNoTrace)
{
    const QImage before = window.Shown();
    for (int pass = 0; pass < 2; ++pass)
    {
        TClientDC dc(window);
        // White XORed with the blue (0, 0, 200) gives (255, 255, 55), and XORing that with white
        // gives (0, 0, 200) again, so the second pass removes the band.
        dc.SetROP2(R2_XORPEN);
        dc.SelectObject(TPen(TColor::White));
        // A hollow brush leaves the inside of the rectangle alone; only the outline is drawn.
        dc.SelectObject(TBrush::Hollow());
        dc.Rectangle(5, 5, 50, 40);
        if (pass == 0)
        {
            // The image shows the band before the context ends.
            EXPECT_EQ(At(*window.GetBackingImage(), 5, 20), TColor(255, 255, 55));
        }
    }
    EXPECT_EQ(window.Shown(), before);
}

TEST_F(ClientDCTest, AWindowThatErasesItsBackgroundIsAskedBeforeEachPaint)
{
    window.erase = true;
    window.Invalidate();
    EXPECT_EQ(At(window.Shown(), 40, 30), kGreen);
    EXPECT_GT(window.erases, 0);
    // The default erase fills with the window's background; the paint then draws over it.
    window.erase = false;
    window.Invalidate();
    EXPECT_EQ(At(window.Shown(), 40, 30), kBlue);
}

TEST_F(ClientDCTest, AWindowWithoutAWidgetHasNoClientDC)
{
    // Create is not called on it, so there is no widget to draw on and drawing reports failure.
    TWindow never;
    TClientDC dc(never);
    EXPECT_FALSE(dc.IsValid());
    EXPECT_FALSE(dc.FillRect({0, 0, 1, 1}, TBrush(kRed)));
}
