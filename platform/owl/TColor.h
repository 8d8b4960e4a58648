#pragma once
// Colours of the window layer: the Windows colour value (0x00BBGGRR), the TColor class over it with the
// named colours that window code uses, and the system colours, which come from the application's palette.

#include "platform/Types.h"

using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 | static_cast<COLORREF>(blue) << 16;
}
constexpr BYTE GetRValue(COLORREF colour)
{
    return static_cast<BYTE>(colour & 0xFF);
}
constexpr BYTE GetGValue(COLORREF colour)
{
    return static_cast<BYTE>((colour >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF colour)
{
    return static_cast<BYTE>((colour >> 16) & 0xFF);
}

// System colour indices (the values of the Windows headers, so stored indices keep their meaning).
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;

// The system colour of an index, read from the application's palette (active colour group; grey text
// from the disabled group). Before the Qt application exists it is the standard Windows colour of the
// index. An index without a colour answers 0 (black), as Windows does.
COLORREF GetSysColor(int index);

// A colour value that converts both ways to COLORREF; compare two colours through their values.
class TColor
{
public:
    // Black.
    constexpr TColor() = default;
    constexpr TColor(COLORREF value) : mValue(value) {}
    constexpr TColor(BYTE red, BYTE green, BYTE blue) : mValue(RGB(red, green, blue)) {}

    constexpr operator COLORREF() const { return mValue; }
    constexpr COLORREF GetValue() const { return mValue; }
    constexpr BYTE Red() const { return GetRValue(mValue); }
    constexpr BYTE Green() const { return GetGValue(mValue); }
    constexpr BYTE Blue() const { return GetBValue(mValue); }

    static const TColor Black;
    static const TColor Gray;
    static const TColor LtGray;
    static const TColor LtRed;
    static const TColor LtGreen;
    static const TColor LtYellow;
    static const TColor LtBlue;
    static const TColor LtMagenta;
    static const TColor LtCyan;
    static const TColor White;

private:
    COLORREF mValue = 0;
};

inline constexpr TColor TColor::Black{0, 0, 0};
inline constexpr TColor TColor::Gray{128, 128, 128};
inline constexpr TColor TColor::LtGray{192, 192, 192};
inline constexpr TColor TColor::LtRed{255, 0, 0};
inline constexpr TColor TColor::LtGreen{0, 255, 0};
inline constexpr TColor TColor::LtYellow{255, 255, 0};
inline constexpr TColor TColor::LtBlue{0, 0, 255};
inline constexpr TColor TColor::LtMagenta{255, 0, 255};
inline constexpr TColor TColor::LtCyan{0, 255, 255};
inline constexpr TColor TColor::White{255, 255, 255};
