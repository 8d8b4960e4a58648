/*
 * Plays a list of strokes into whichever widget has the keyboard focus, and renders the same list
 * as text for failure messages. In both functions a non-empty text decides the stroke, and its key
 * and modifiers are then not looked at.
 */
#include "tests/platform/owl/Typing.h"

#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QWidget>

bool Strike(const std::vector<Stroke> &strokes)
{
    for (const Stroke &stroke : strokes)
    {
        if (stroke.text.isEmpty())
        {
            QWidget *focus = QApplication::focusWidget();
            if (!focus)
                return false;
            QTest::keyClick(focus, stroke.key, stroke.modifiers);
            continue;
        }
        for (QChar c : stroke.text)
        {
            // The focus may move while typing (a Tab among the characters).
            QWidget *focus = QApplication::focusWidget();
            // Characters already sent stay sent, so a false return can leave the text half typed.
            if (!focus)
                return false;
            QTest::keyClicks(focus, QString(c));
        }
    }
    return true;
}

std::string Describe(const std::vector<Stroke> &strokes)
{
    std::string said;
    for (const Stroke &stroke : strokes)
    {
        if (!said.empty())
            said += ' ';
        if (!stroke.text.isEmpty())
            said += '"' + stroke.text.toStdString() + '"';
        else
            said += QKeySequence(stroke.key | stroke.modifiers).toString().toStdString();
    }
    return said;
}
