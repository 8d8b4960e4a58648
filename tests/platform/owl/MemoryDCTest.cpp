// Memory device contexts and bitmaps: blits copy, combine and stretch exact pixels.

#include "platform/owl/TMemoryDC.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <sstream>
#include <string>

namespace {
// The three colours differ from one another in each channel, and no channel is 0 or 255, so
// combining them with source pixels leaves a visible trace in the result.
constexpr TColor kMemoryPaper{10, 20, 30};
constexpr TColor kMemoryInk{200, 40, 90};
constexpr TColor kOther{5, 250, 60};

// A 4 x 3 source whose every pixel differs.
TBitmap Pattern()
{
    // Red encodes the column and green the row: pixel (1, 1) is RGB(50, 65, 77) and pixel (3, 2)
    // is RGB(130, 125, 77). A blit that is off by one row or column therefore shows up as a wrong
    // colour. Right and bottom edges are exclusive, so each rectangle covers one pixel.
    TBitmap bitmap(4, 3);
    TMemoryDC dc(bitmap);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            dc.FillRect({x, y, x + 1, y + 1},
                        TBrush(TColor(static_cast<BYTE>(40 * x + 10), static_cast<BYTE>(60 * y + 5), 77)));
    return bitmap;
}

TBitmap Paper(int width, int height)
{
    TBitmap bitmap(width, height);
    // The temporary context ends with this statement, so none is left on the bitmap when it is
    // returned.
    TMemoryDC(bitmap).FillRect({0, 0, width, height}, TBrush(kMemoryPaper));
    return bitmap;
}

// Comparing colours as text makes a failed check print the channels. The casts to int keep the
// stream from writing byte values as characters.
std::string DescribeColour(const TColor &colour)
{
    std::ostringstream text;
    text << "RGB(" << int(colour.Red()) << ", " << int(colour.Green()) << ", " << int(colour.Blue()) << ")";
    return text.str();
}

using MemoryDCTest = OwlTest;
} // namespace

TEST_F(MemoryDCTest, WithoutABitmapNothingIsDrawn)
{
    TMemoryDC dc;
    EXPECT_FALSE(dc.IsValid());
    EXPECT_FALSE(dc.FillRect({0, 0, 2, 2}, TBrush(kMemoryInk)));
    TBitmap bitmap = Paper(3, 3);
    // The same context becomes usable once it has a bitmap, and what it draws can be read from the
    // bitmap while it is still selected.
    dc.SelectObject(bitmap);
    EXPECT_TRUE(dc.FillRect({1, 1, 2, 2}, TBrush(kMemoryInk)));
    EXPECT_EQ(DescribeColour(bitmap.GetPixel(1, 1)), DescribeColour(kMemoryInk));
    EXPECT_EQ(DescribeColour(bitmap.GetPixel(0, 0)), DescribeColour(kMemoryPaper));
}

TEST_F(MemoryDCTest, BitBltCopiesAndCombinesPixels)
{
    const TBitmap source = Pattern();
    TMemoryDC from(source);
    struct Case
    {
        const char *name;
        DWORD rop;
        // Works on one channel at a time. The operands are ints, so the inverting cases mask with
        // 0xFF to drop the high bits that ~ sets.
        int (*combine)(int source, int dest);
    };
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, [](int s, int) { return s; }},
        {"SRCINVERT", SRCINVERT, [](int s, int d) { return s ^ d; }},
        {"SRCAND", SRCAND, [](int s, int d) { return s & d; }},
        {"SRCPAINT", SRCPAINT, [](int s, int d) { return s | d; }},
        {"NOTSRCCOPY", NOTSRCCOPY, [](int s, int) { return ~s & 0xFF; }},
        {"DSTINVERT", DSTINVERT, [](int, int d) { return ~d & 0xFF; }},
    };
    for (const Case &c : cases)
    {
        // Each operation starts from fresh paper, because those that read the destination depend
        // on what was there before.
        TBitmap target = Paper(8, 6);
        {
            TMemoryDC to(target);
            // The source's pixels (1, 1) to (3, 3) to (5, 2).
            EXPECT_TRUE(to.BitBlt(5, 2, 2, 2, from, 1, 1, c.rop)) << c.name;
        }
        for (int y = 0; y < 6; ++y)
        {
            for (int x = 0; x < 8; ++x)
            {
                bool inside = x >= 5 && x < 7 && y >= 2 && y < 4;
                TColor want = kMemoryPaper;
                if (inside)
                {
                    // Maps a target position back to the source: (5, 2) comes from (1, 1). For
                    // SRCINVERT that gives 50 ^ 10, 65 ^ 20 and 77 ^ 30, which is RGB(56, 85, 83).
                    TColor s = source.GetPixel(x - 4, y - 1);
                    want = TColor(static_cast<BYTE>(c.combine(s.Red(), kMemoryPaper.Red())),
                                  static_cast<BYTE>(c.combine(s.Green(), kMemoryPaper.Green())),
                                  static_cast<BYTE>(c.combine(s.Blue(), kMemoryPaper.Blue())));
                }
                EXPECT_EQ(DescribeColour(target.GetPixel(x, y)), DescribeColour(want))
                    << c.name << " at " << x << ", " << y;
            }
        }
    }
}

TEST_F(MemoryDCTest, SrcInvertTwiceRestores)
{
    const TBitmap source = Pattern();
    TBitmap target = Paper(6, 6);
    TMemoryDC from(source);
    TMemoryDC to(target);
    // The blit covers columns 1 to 4, so it crosses the edge between the two background colours at
    // column 3 and must restore both.
    to.FillRect({0, 0, 3, 6}, TBrush(kOther));
    to.BitBlt(1, 1, 4, 3, from, 0, 0, SRCINVERT);
    // Without this check a BitBlt that did nothing would pass the test. Here source pixel (1, 1)
    // turns RGB(5, 250, 60) into RGB(55, 187, 113).
    EXPECT_NE(DescribeColour(target.GetPixel(2, 2)), DescribeColour(kOther));
    to.BitBlt(1, 1, 4, 3, from, 0, 0, SRCINVERT);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(DescribeColour(target.GetPixel(x, y)), DescribeColour(x < 3 ? kOther : kMemoryPaper))
                << x << ", " << y;
}

TEST_F(MemoryDCTest, StretchBltRepeatsEachPixel)
{
    const TBitmap source = Pattern();
    TBitmap target = Paper(10, 8);
    {
        TMemoryDC from(source);
        TMemoryDC to(target);
        // Both directions double, 4 to 8 and 3 to 6, so each source pixel becomes a 2 x 2 block.
        EXPECT_TRUE(to.StretchBlt(1, 1, 8, 6, from, 0, 0, 4, 3));
    }
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 10; ++x)
        {
            bool inside = x >= 1 && x < 9 && y >= 1 && y < 7;
            // Integer division undoes the doubling: target columns 3 and 4 both give source column
            // 1. The source is read only for inside positions, so its coordinates stay in range.
            TColor want = inside ? source.GetPixel((x - 1) / 2, (y - 1) / 2) : kMemoryPaper;
            EXPECT_EQ(DescribeColour(target.GetPixel(x, y)), DescribeColour(want)) << x << ", " << y;
        }
    }
}

TEST_F(MemoryDCTest, PatBltFillsWithTheBrush)
{
    TBitmap target = Paper(6, 6);
    TMemoryDC dc(target);
    // The brush is a temporary that is gone after this statement, yet the PATCOPY below must still
    // paint with its colour.
    dc.SelectObject(TBrush(kMemoryInk));
    EXPECT_TRUE(dc.PatBlt(1, 1, 2, 2, PATCOPY));
    EXPECT_TRUE(dc.PatBlt(3, 3, 2, 2, WHITENESS));
    EXPECT_EQ(DescribeColour(target.GetPixel(1, 2)), DescribeColour(kMemoryInk));
    EXPECT_EQ(DescribeColour(target.GetPixel(4, 4)), DescribeColour(TColor::White));
    EXPECT_EQ(DescribeColour(target.GetPixel(0, 0)), DescribeColour(kMemoryPaper));
    EXPECT_FALSE(dc.PatBlt(0, 0, 1, 1, 0x12345678)) << "an operation the context does not know";
}
