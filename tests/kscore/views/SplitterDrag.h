#pragma once
// A view's bar between its panes dragged as the user drags it, with the X server's pointer: onto the bar,
// pressed, moved until the split has followed the pointer, let go until the view gives the pointer up.

#include "platform/owl/TPaneSplitter.h"
#include "tests/kscore/views/PointerScript.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

// From a point of the bar on the screen to one further right or down, which grows the first pane's share.
inline ::testing::AssertionResult DragSplitterBar(TPaneSplitter &splitter, QPoint from, QPoint to)
{
    const float before = splitter.GetSplitPercent();
    PointerScript drag({
        {{"mousemove", QString::number(from.x()), QString::number(from.y())},
         [] { return true; },
         "onto the bar"},
        {{"mousedown", "1"}, [] { return true; }, "pressed"},
        {{"mousemove", QString::number(to.x()), QString::number(to.y())},
         [&] { return splitter.GetSplitPercent() > before + 0.1f; },
         "the split following the pointer"},
        {{"mouseup", "1"}, [&] { return GetCapture() != splitter.GetHandle(); }, "let go"},
    });
    if (RunUntil([&] { return drag.Finished(); }, 20000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the drag of the bar stopped at " << drag.Waiting();
}
