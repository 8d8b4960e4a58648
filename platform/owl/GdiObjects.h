#pragma once
// The drawing objects that a device context selects: pens, brushes and fonts. They are values: a
// context keeps a copy of what it selects, so an object may go before the context that drew with it.

#include "platform/OrxString.h"
#include "platform/owl/Geometry.h"
#include "platform/owl/TColor.h"

#include <initializer_list>
#include <vector>

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// Brush styles.
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int BS_HOLLOW = BS_NULL;

// Font weights.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

class TPen
{
public:
    // A width of 0 or 1 is a one-pixel pen; PS_NULL draws nothing.
    constexpr TPen(const TColor &colour, int width = 1, int style = PS_SOLID)
        : mColour(colour), mWidth(width), mStyle(style)
    {
    }

    constexpr const TColor &GetColor() const { return mColour; }
    constexpr int GetWidth() const { return mWidth; }
    constexpr int GetStyle() const { return mStyle; }

private:
    TColor mColour;
    int mWidth;
    int mStyle;
};

class TBrush
{
public:
    // A solid brush.
    constexpr TBrush(const TColor &colour) : mColour(colour), mStyle(BS_SOLID) {}
    // A brush that fills nothing, for outlines.
    static constexpr TBrush Hollow() { return TBrush(TColor::Black, BS_NULL); }

    constexpr const TColor &GetColor() const { return mColour; }
    constexpr int GetStyle() const { return mStyle; }

private:
    constexpr TBrush(const TColor &colour, int style) : mColour(colour), mStyle(style) {}

    TColor mColour;
    int mStyle;
};

class TFont
{
public:
    // The height in pixels: a negative height is the characters' height (the font's pixel size), a
    // positive one the cell's (ascent plus descent), 0 the application font's size. FW_DONTCARE is
    // FW_NORMAL. An empty face name is the application font's family.
    TFont(const ORX::String &faceName, int height, int weight = FW_NORMAL, bool italic = false,
          bool underline = false)
        : mFaceName(faceName), mHeight(height), mWeight(weight), mItalic(italic), mUnderline(underline)
    {
    }

    const ORX::String &GetFaceName() const { return mFaceName; }
    int GetHeight() const { return mHeight; }
    int GetWeight() const { return mWeight; }
    bool IsItalic() const { return mItalic; }
    bool IsUnderline() const { return mUnderline; }

private:
    ORX::String mFaceName;
    int mHeight;
    int mWeight;
    bool mItalic;
    bool mUnderline;
};

// A region: the union of rectangles (each covering its pixels up to, not including, its right and bottom
// edges). Empty rectangles add nothing.
class TRegion
{
public:
    TRegion() = default;
    TRegion(const TRect &rect) { Add(rect); }
    TRegion(std::initializer_list<TRect> rects)
    {
        for (const TRect &rect : rects)
            Add(rect);
    }

    void Add(const TRect &rect)
    {
        if (!rect.IsEmpty())
            mRects.push_back(rect);
    }
    const std::vector<TRect> &GetRects() const { return mRects; }
    bool IsEmpty() const { return mRects.empty(); }
    bool Contains(const TPoint &point) const
    {
        for (const TRect &rect : mRects)
        {
            if (rect.Contains(point))
                return true;
        }
        return false;
    }

private:
    std::vector<TRect> mRects;
};
