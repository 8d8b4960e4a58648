// A window painted on the X server through a region of two parts far apart, once a client DC has drawn on
// it (so that it keeps a backing image): its paint, which fills the whole rectangle it is asked for and
// draws only the tiles that lie in the region, leaves the tiles between the two parts as they stood, also
// in the image that later drawing outside WM_PAINT shows whole. The picture lands in
// build/artifacts/paint-region.png.

#include "platform/owl/TClientDC.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <memory>

namespace paintregion {

constexpr int kTiles = 10;
constexpr int kTile = 40;
constexpr TColor kGround{160, 160, 160};
constexpr TColor kChosen{255, 200, 200};

// A row of tiles; a click chooses one, and the tile chosen before and the new one are painted again. The
// paint fills what it is asked for with the ground and draws the tiles that lie in the part being painted,
// as a window that draws many cells draws only those it must.
class TileRow : public TWindow
{
public:
    TileRow() : TWindow(nullptr, "Tiles")
    {
        Attr.W = kTiles * kTile;
        Attr.H = kTile;
    }

    int chosen = -1;

    static TRect TileRect(int tile) { return TRect(tile * kTile, 0, (tile + 1) * kTile, kTile); }
    void EvPaint()
    {
        TPaintDC dc(*this);
        dc.FillRect(dc.GetPaintRect(), TBrush(kGround));
        for (int tile = 0; tile < kTiles; ++tile)
        {
            const TRect frame = TileRect(tile);
            if (!dc.RectVisible(frame))
                continue;
            dc.FillRect(frame, TBrush(TColor::Black));
            dc.FillRect(TRect(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1),
                        TBrush(tile == chosen ? kChosen : TColor::White));
        }
    }
    void EvLButtonDown(UINT, const TPoint &point)
    {
        const int tile = point.x / kTile;
        if (chosen >= 0)
            InvalidateRect(TileRect(chosen));
        chosen = tile;
        InvalidateRect(TileRect(chosen));
    }
    // A drag line drawn and taken away again, as a border drag draws it outside WM_PAINT.
    void DragLine(int x)
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            TClientDC dc(*this);
            dc.SetROP2(R2_XORPEN);
            dc.SelectObject(TPen(TColor(128, 128, 128), 3));
            dc.MoveTo(x - 1, 0);
            dc.LineTo(x - 1, kTile);
        }
    }

    DECLARE_RESPONSE_TABLE(TileRow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TileRow, TWindow)
    EV_WM_PAINT,
    EV_WM_LBUTTONDOWN,
END_RESPONSE_TABLE;
// clang-format on

class PaintRegionOnScreen : public OwlTest
{
protected:
    // The window's pixels as the X server shows them once the program has painted what it had to.
    QImage OnScreen()
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            SyncWithWindowSystem();
        }
        return QGuiApplication::primaryScreen()
            ->grabWindow(row.GetWidget()->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static TColor At(const QImage &picture, int x, int y)
    {
        const QRgb pixel = picture.pixel(x, y);
        return TColor(static_cast<BYTE>(qRed(pixel)), static_cast<BYTE>(qGreen(pixel)),
                      static_cast<BYTE>(qBlue(pixel)));
    }
    QPoint Centre(int tile) const { return QPoint(tile * kTile + kTile / 2, kTile / 2); }

    TileRow row;
};

} // namespace paintregion

using namespace paintregion;

TEST_F(PaintRegionOnScreen, APaintOfTwoPartsFarApartLeavesTheTilesBetweenThemAsTheyStood)
{
    ASSERT_TRUE(row.Create());
    row.Show(SW_SHOW);
    ASSERT_TRUE(ActivateWindow(row.GetWidget()));
    row.DragLine(3 * kTile);
    ASSERT_NE(row.GetBackingImage(), nullptr) << "the client DC gave the window its image";
    ASSERT_TRUE(ClickThroughServer(row.GetWidget(), Centre(0)));
    ASSERT_TRUE(RunUntil([&] { return row.chosen == 0; }, 20000));
    // The first tile and the last are painted in one paint: its rectangle spans every tile.
    ASSERT_TRUE(ClickThroughServer(row.GetWidget(), Centre(kTiles - 1)));
    ASSERT_TRUE(RunUntil([&] { return row.chosen == kTiles - 1; }, 20000));
    // Drawing outside WM_PAINT once more shows the whole image, as a level update of a mimic does.
    row.DragLine(5 * kTile);
    const QImage shown = OnScreen();
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(KESTRANE_ARTIFACT_DIR) + "/paint-region.png"));
    for (int tile = 0; tile < kTiles; ++tile)
        EXPECT_EQ(At(shown, Centre(tile).x(), Centre(tile).y()), tile == kTiles - 1 ? kChosen : TColor::White)
            << "tile " << tile;
    // And it is what a paint of the whole window shows.
    row.Invalidate();
    UpdateWindow(row);
    EXPECT_EQ(OnScreen(), shown);
}
