#pragma once
// The keyboard of the window tests: what a user types, sent as Qt key events (with the presses and
// releases of Shift and Ctrl around a key that needs them) to the widget that has the keyboard focus at
// each stroke, as the window system would send them.

#include <QString>
#include <Qt>

#include <string>
#include <vector>

struct Stroke
{
    // Typed character by character, or else the key with its modifiers.
    QString text;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
};

inline Stroke Type(const char *text)
{
    return {QString::fromUtf8(text), Qt::Key_unknown, {}};
}
inline Stroke Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    return {QString(), key, modifiers};
}

// Sends the strokes in order; false (and nothing more is sent) when no widget has the focus.
bool Strike(const std::vector<Stroke> &strokes);
// The strokes as a reader would say them ("\"ab\" Ctrl+A Home"), for failure messages.
std::string Describe(const std::vector<Stroke> &strokes);
