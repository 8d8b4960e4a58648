#pragma once
// The user's pointer and keyboard on the X server of the test run, through xdotool: the pointer moved onto
// a point of a widget, its buttons pressed and let go there, keys pressed as the window with the keyboard
// focus gets them. The events then come through the event loop as the window system's own, with the real
// focus, activation and context-menu events. Each answers whether xdotool did its part; the test waits for
// what the events bring with a bounded wait.

#include <QPoint>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace xinput {

inline bool Run(const std::string &arguments)
{
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// The widget's point on the screen, as xdotool takes it.
inline std::string ScreenPoint(const QWidget &widget, QPoint at)
{
    const QPoint screen = widget.mapToGlobal(at);
    return std::to_string(screen.x()) + " " + std::to_string(screen.y());
}

// Where the X server has the pointer now, "x y"; empty when xdotool cannot tell.
inline std::string PointerNow()
{
    std::string out;
    if (FILE *pipe = popen("xdotool getmouselocation 2>/dev/null", "r"))
    {
        char buffer[256];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    // "x:12 y:34 screen:0 window:567"
    const std::size_t x = out.find("x:");
    const std::size_t y = out.find(" y:");
    const std::size_t end = out.find(' ', y + 3);
    if (x == std::string::npos || y == std::string::npos || end == std::string::npos)
        return {};
    return out.substr(x + 2, y - x - 2) + " " + out.substr(y + 3, end - y - 3);
}

// The pointer onto the widget's point; returns once the X server has it there. (xdotool's wait for the
// pointer to arrive never ends when it is there already.)
inline bool MoveTo(const QWidget &widget, QPoint at)
{
    const std::string target = ScreenPoint(widget, at);
    return PointerNow() == target || Run("mousemove --sync " + target);
}

// Clicks of the button (1 left, 3 right, 4 and 5 a wheel notch up and down) at the widget's point; a
// count of 2 is a double click.
inline bool Click(const QWidget &widget, QPoint at, int button = 1, int count = 1)
{
    return MoveTo(widget, at) &&
           Run("click --repeat " + std::to_string(count) + " --delay 60 " + std::to_string(button));
}

inline bool ButtonDown(int button = 1)
{
    return Run("mousedown " + std::to_string(button));
}

inline bool ButtonUp(int button = 1)
{
    return Run("mouseup " + std::to_string(button));
}

// Keys in xdotool's names ("Insert", "ctrl+z", "Prior"), pressed and let go one after another.
inline bool Key(const std::string &keys)
{
    return Run("key " + keys);
}

} // namespace xinput
