#include "platform/owl/TColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
struct SystemColourSource
{
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    // Windows' standard colour, for a call before the Qt application exists (a static initialiser).
    COLORREF standard;
};

// Qt's palette roles for the system colours: Dark is the shadow of a button, Shadow its darkest edge,
// Light its highlight and Midlight the light edge next to it.
constexpr SystemColourSource kSystemColours[] = {
    {COLOR_MENU, QPalette::Active, QPalette::Window, RGB(240, 240, 240)},
    {COLOR_WINDOW, QPalette::Active, QPalette::Base, RGB(255, 255, 255)},
    {COLOR_MENUTEXT, QPalette::Active, QPalette::WindowText, RGB(0, 0, 0)},
    {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text, RGB(0, 0, 0)},
    {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight, RGB(0, 120, 215)},
    {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText, RGB(255, 255, 255)},
    {COLOR_BTNFACE, QPalette::Active, QPalette::Button, RGB(240, 240, 240)},
    {COLOR_BTNSHADOW, QPalette::Active, QPalette::Dark, RGB(160, 160, 160)},
    {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text, RGB(109, 109, 109)},
    {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText, RGB(0, 0, 0)},
    {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light, RGB(255, 255, 255)},
    {COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow, RGB(105, 105, 105)},
    {COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight, RGB(227, 227, 227)},
    {COLOR_INFOTEXT, QPalette::Active, QPalette::ToolTipText, RGB(0, 0, 0)},
    {COLOR_INFOBK, QPalette::Active, QPalette::ToolTipBase, RGB(255, 255, 225)},
    {COLOR_HOTLIGHT, QPalette::Active, QPalette::Link, RGB(0, 102, 204)},
};
} // namespace

COLORREF GetSysColor(int index)
{
    for (const SystemColourSource &source : kSystemColours)
    {
        if (source.index != index)
            continue;
        // Asking Qt for the palette before its application exists would fix a palette of its own.
        if (!qGuiApp)
            return source.standard;
        QColor colour = QGuiApplication::palette().color(source.group, source.role);
        return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()),
                   static_cast<BYTE>(colour.blue()));
    }
    return 0;
}
