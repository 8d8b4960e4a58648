/*
 * Computes rectangles, hit codes and cursors from plain coordinates, without touching a window. In
 * a drag, RubberBandHitCode tells which edges are held, DragRubberBand moves them and PlaceOnPaper
 * keeps the result on the paper. PaperToPageArea then converts a paper rectangle to printer units.
 * The arithmetic is in integers and cuts off fractions, so the order of multiplying and dividing
 * matters.
 */
#include "host/printing/PageLayout.h"

#include "platform/owl/TWindow.h"

#include <algorithm>

namespace {
constexpr int kPreviewMargin = 15;
constexpr int kPreviewGap = 30;
constexpr int kEdgeWidth = 5;

enum Edge
{
    TopEdge,
    RightEdge,
    BottomEdge,
    NoEdge,
};

// The edge that keeps the proportions when the edges of the hit code are dragged.
Edge dependentEdge(unsigned hit)
{
    // At a corner the width leads and the held horizontal edge follows, which leaves the opposite
    // corner fixed. Dragging only the top or bottom makes the height lead, and the right edge
    // gives way.
    switch (hit)
    {
    case kHitLeft:
    case kHitRight:
    case kHitLeft | kHitBottom:
    case kHitRight | kHitBottom:
        return BottomEdge;
    case kHitTop:
    case kHitBottom:
        return RightEdge;
    case kHitLeft | kHitTop:
    case kHitRight | kHitTop:
        return TopEdge;
    default:
        return NoEdge;
    }
}
} // namespace

PreviewPageRects LayoutPreviewPages(const TRect &client, const TSize &page)
{
    PreviewPageRects rects;
    // Both sizes are divisors below.
    if (page.cx <= 0 || page.cy <= 0 || client.IsEmpty())
        return rects;
    int pageRatio = page.cx * 100 / page.cy;
    int clientRatio = client.Width() * 100 / client.Height();
    TRect &first = rects.first;
    first.left = client.left + kPreviewMargin;
    first.top = client.top + kPreviewMargin;
    // A page narrower than the client is limited by height. For a 2100 x 2970 page in a 1000 x 600
    // client at the origin, the ratios are 70 and 166, so page 1 is 570 high. The factor 2100 * 95
    // / 2970 is 67, the width 381, and page 1 ends at x 396; page 2 runs from 426 to 807.
    if (pageRatio < clientRatio)
    {
        first.bottom = client.bottom - kPreviewMargin;
        first.right = first.left + first.Height() * (page.cx * 95 / page.cy) / 100;
    }
    else
    {
        first.right = client.right - kPreviewMargin;
        first.bottom = first.top + first.Width() * (page.cy * 95 / page.cx) / 100;
    }
    rects.second =
        TRect(first.right + kPreviewGap, first.top, first.right + kPreviewGap + first.Width(), first.bottom);
    return rects;
}

unsigned RubberBandHitCode(const TSize &client, const TPoint &p)
{
    // With a width of 100, x from 0 to 4 is left and 96 to 100 is right. A corner sets two bits.
    unsigned hit = 0;
    if (p.x >= 0 && p.x < kEdgeWidth)
        hit |= kHitLeft;
    if (p.x > client.cx - kEdgeWidth && p.x <= client.cx)
        hit |= kHitRight;
    if (p.y >= 0 && p.y < kEdgeWidth)
        hit |= kHitTop;
    if (p.y > client.cy - kEdgeWidth && p.y <= client.cy)
        hit |= kHitBottom;
    return hit;
}

int RubberBandCursor(unsigned hit)
{
    switch (hit)
    {
    case kHitLeft:
    case kHitRight:
        return IDC_SIZEWE;
    case kHitTop:
    case kHitBottom:
        return IDC_SIZENS;
    case kHitLeft | kHitTop:
    case kHitRight | kHitBottom:
        return IDC_SIZENWSE;
    case kHitRight | kHitTop:
    case kHitLeft | kHitBottom:
        return IDC_SIZENESW;
    default:
        return IDC_SIZEALL;
    }
}

TRect PlaceOnPaper(TRect r, const TSize &paper, bool resizing)
{
    if (r.top < 0)
    {
        // Height() must be read before top changes: -10 to 40 becomes 0 to 50. The three other
        // sides follow the same order.
        if (!resizing)
            r.bottom = r.Height();
        r.top = 0;
    }
    if (r.bottom > paper.cy)
    {
        if (!resizing)
            r.top = paper.cy - r.Height();
        r.bottom = paper.cy;
    }
    if (r.left < 0)
    {
        if (!resizing)
            r.right = r.Width();
        r.left = 0;
    }
    if (r.right > paper.cx)
    {
        if (!resizing)
            r.left = paper.cx - r.Width();
        r.right = paper.cx;
    }
    return r;
}

TRect DragRubberBand(const TRect &rect, unsigned hit, const TPoint &point, const TPoint &offset,
                     bool keepAspect, float aspect, const TSize &paper)
{
    if (hit == 0)
        return PlaceOnPaper(
            TRect(rect.left + offset.x, rect.top + offset.y, rect.right + offset.x, rect.bottom + offset.y),
            paper, false);
    TRect r = rect;
    // The opposite edge stays put and the minimum stops the rectangle from turning over: with
    // right at 100, a point at 95 gives left 80.
    if (hit & kHitLeft)
        r.left = std::min(point.x, r.right - kRubberBandMinimum);
    if (hit & kHitRight)
        r.right = std::max(point.x, r.left + kRubberBandMinimum);
    if (hit & kHitTop)
        r.top = std::min(point.y, r.bottom - kRubberBandMinimum);
    if (hit & kHitBottom)
        r.bottom = std::max(point.y, r.top + kRubberBandMinimum);
    // An aspect of 0 would divide by zero below.
    if (keepAspect && aspect != 0)
    {
        // The dependent edge follows the size the dragged edges give, so the proportions hold exactly.
        switch (dependentEdge(hit))
        {
        case TopEdge:
            // With a width of 200 and an aspect of 2, top ends up 100 above bottom.
            r.top = r.bottom - static_cast<int>(r.Width() / aspect);
            break;
        case RightEdge:
            r.right = r.left + static_cast<int>(r.Height() * aspect);
            break;
        case BottomEdge:
            r.bottom = r.top + static_cast<int>(r.Width() / aspect);
            break;
        case NoEdge:
            break;
        }
    }
    return PlaceOnPaper(r, paper, true);
}

TRect PaperToPageArea(const TRect &onPaper, const TSize &paper, const TSize &page)
{
    if (paper.cx <= 0 || paper.cy <= 0)
        return TRect();
    auto scale = [](int value, int to, int from) {
        // The product is formed in 64 bits, since it may not fit an int, and before the division,
        // to keep precision.
        return static_cast<int>(static_cast<long long>(to) * value / from);
    };
    int left = scale(onPaper.left, page.cx, paper.cx);
    int top = scale(onPaper.top, page.cy, paper.cy);
    // Sizes are scaled apart from positions, so equal rectangles stay equal in size wherever they
    // lie. From 300 to 1000 units, left 20 and width 100 give 66 and 333, thus right 399; scaling
    // the right edge itself would give 400.
    int width = scale(onPaper.Width(), page.cx, paper.cx);
    int height = scale(onPaper.Height(), page.cy, paper.cy);
    return TRect(left, top, left + width, top + height);
}

TRect FitPaper(const TRect &placeholder, float aspect)
{
    int w = placeholder.Width();
    int h = placeholder.Height();
    if (h <= 0 || aspect <= 0)
        return TRect(placeholder.TopLeft(), TSize(0, 0));
    // A placeholder too wide for the aspect loses width, otherwise height. At aspect 0.5, 200 x
    // 100 becomes 50 x 100, and 100 x 400 becomes 100 x 200.
    if (static_cast<float>(w) / h > aspect)
        w = static_cast<int>(h * aspect);
    else
        h = static_cast<int>(w / aspect);
    return TRect(placeholder.TopLeft(), TSize(w, h));
}

PaperShadow PaperShadowOf(const TRect &paper)
{
    constexpr int kWidth = 3;
    constexpr int kOffset = 4;
    // The strips meet at the paper's bottom without overlapping, and the lower one fills the
    // corner. Paper (0, 0, 100, 150) gives (100, 4, 103, 150) and (4, 150, 103, 153).
    return {TRect(paper.right, paper.top + kOffset, paper.right + kWidth, paper.bottom),
            TRect(paper.left + kOffset, paper.bottom, paper.right + kWidth, paper.bottom + kWidth)};
}
