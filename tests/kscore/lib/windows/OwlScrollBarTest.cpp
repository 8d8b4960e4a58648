// The self-moving scroll bar: thumb drags beyond 16 bits, line and page steps and the ends move it, and
// its client hears each new position on the side of the bar.

#include "kscore/lib/windows/OwlScrollBar.h"
#include "platform/owl/TApplication.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// Both bars write to one list, and the letter in front tells which side was called.
class PositionLog final : public OWLUtil::ScrollBarClient
{
public:
    void HorizontalPosition(int position) override { heard.push_back("h " + std::to_string(position)); }
    void VerticalPosition(int position) override { heard.push_back("v " + std::to_string(position)); }
    std::vector<std::string> heard;
};
} // namespace

TEST(OwlScrollBarTest, TheBarFollowsTheUserInFullPositionsAndTellsItsClient)
{
    TApplication application{"scrollbartests"};
    TWindow parent;
    parent.Attr.W = 300;
    parent.Attr.H = 300;
    ASSERT_TRUE(parent.Create());
    auto *horizontal = new OWLUtil::ScrollBar(&parent, 501, true);
    auto *vertical = new OWLUtil::ScrollBar(&parent, 502, false);
    ASSERT_TRUE(horizontal->Create());
    ASSERT_TRUE(vertical->Create());
    horizontal->MoveWindow(0, 0, 200, 16);
    vertical->MoveWindow(0, 20, 16, 200);
    PositionLog log;
    horizontal->SetClient(&log);
    vertical->SetClient(&log);
    // Wider than 16 bits can hold, so a position cut to 16 bits would show: 70000 would become
    // 4464.
    horizontal->SetRange(0, 100000);
    vertical->SetRange(0, 100000);
    auto *hBar = static_cast<QScrollBar *>(horizontal->GetWidget());
    auto *vBar = static_cast<QScrollBar *>(vertical->GetWidget());

    struct Step
    {
        const char *name;
        OWLUtil::ScrollBar *bar;
        std::function<void()> act;
        int position;
        std::vector<std::string> heard;
    };
    // The steps build on each other, each starting where the last one left its bar, so their order
    // matters.
    const Step steps[] = {
        {"thumb dragged past 65535",
         horizontal,
         [hBar] {
             // Marking the slider as held makes the new position a drag by the user, which the
             // client hears while the thumb is still down.
             hBar->setSliderDown(true);
             hBar->setSliderPosition(70000);
         },
         70000,
         {"h 70000"}},
        {"thumb let go",
         horizontal,
         [hBar] {
             // The client hears 99000 twice: once for the last move of the drag and once for the
             // release.
             hBar->setSliderPosition(99000);
             hBar->setSliderDown(false);
         },
         99000,
         {"h 99000", "h 99000"}},
        {"a line down",
         horizontal,
         [hBar] { hBar->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
         99001,
         {"h 99001"}},
        {"a page up",
         horizontal,
         [hBar] { hBar->triggerAction(QAbstractSlider::SliderPageStepSub); },
         98991,
         {"h 98991"}},
        {"the vertical bar's bottom",
         vertical,
         [vBar] { vBar->triggerAction(QAbstractSlider::SliderToMaximum); },
         100000,
         {"v 100000"}},
        {"the vertical bar's top",
         vertical,
         [vBar] { vBar->triggerAction(QAbstractSlider::SliderToMinimum); },
         0,
         {"v 0"}},
    };
    // The log is emptied before each action, so the comparison also catches a report too many. A
    // line is 1 and a page is 10: 99000 goes to 99001, then to 98991.
    for (const Step &step : steps)
    {
        log.heard.clear();
        step.act();
        EXPECT_EQ(step.bar->GetPosition(), step.position) << step.name;
        EXPECT_EQ(log.heard, step.heard) << step.name;
    }

    // Without a client the bar still moves.
    horizontal->SetClient(nullptr);
    log.heard.clear();
    // One line back from the 98991 left by the page step; the vertical bar's moves in between did
    // not touch this bar.
    hBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(horizontal->GetPosition(), 98990);
    EXPECT_TRUE(log.heard.empty());
}
