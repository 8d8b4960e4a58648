// Tool bars: a separator gadget is a gap of its size along the bar and as wide as the bar across it, with
// a line drawn along its middle; the gadgets after it move on by its size, and a click on it does nothing.
// A bar too short for its gadgets lays them out in further lines, each as thick as its buttons.

#include "platform/owl/TGadgetWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <vector>

namespace {
class CommandLog : public TWindow
{
public:
    CommandLog() : TWindow(nullptr, "Tool bar") {}
    LRESULT EvCommand(UINT id, HWND, UINT) override
    {
        commands.push_back(id);
        return 0;
    }
    std::vector<UINT> commands;
};

class GadgetWindowTest : public OwlTest
{
};

// The tests lay out each bar both ways.
struct BarDirection
{
    const char *name;
    TGadgetWindow::TTileDirection direction;
};
const BarDirection kBarDirections[] = {{"down a vertical bar", TGadgetWindow::Vertical},
                                       {"along a horizontal bar", TGadgetWindow::Horizontal}};
} // namespace

TEST_F(GadgetWindowTest, ASeparatorIsAGapWithALineAcrossTheBarThatTakesNoClick)
{
    for (const BarDirection &c : kBarDirections)
    {
        const bool vertical = c.direction == TGadgetWindow::Vertical;
        CommandLog parent;
        auto *bar = new TGadgetWindow(&parent, c.direction);
        ASSERT_TRUE(parent.Create()) << c.name;
        bar->MoveWindow(0, 0, vertical ? 26 : 200, vertical ? 200 : 26, true);
        auto *first = new TButtonGadget(100);
        auto *separator = new TSeparatorGadget;
        auto *second = new TButtonGadget(101);
        bar->Insert(*first);
        bar->Insert(*separator);
        bar->Insert(*second);
        bar->LayoutSession();
        const TRect a = first->GetBounds();
        const TRect gap = separator->GetBounds();
        const TRect b = second->GetBounds();
        if (vertical)
        {
            EXPECT_EQ(gap.top, a.bottom) << c.name;
            EXPECT_EQ(gap.Height(), TSeparatorGadget::kDefaultSize) << c.name;
            EXPECT_EQ(gap.Width(), 26) << c.name << ": across the whole bar";
            EXPECT_EQ(b.top, gap.bottom) << c.name;
        }
        else
        {
            EXPECT_EQ(gap.left, a.right) << c.name;
            EXPECT_EQ(gap.Width(), TSeparatorGadget::kDefaultSize) << c.name;
            EXPECT_EQ(gap.Height(), 26) << c.name << ": across the whole bar";
            EXPECT_EQ(b.left, gap.right) << c.name;
        }
        // The line along the gap's middle differs from the bar's face at the gap's ends.
        const QImage picture = bar->GetWidget()->grab().toImage();
        const QRgb face = picture.pixel(gap.left, gap.top);
        int drawn = 0;
        for (int y = gap.top; y < gap.bottom; ++y)
            for (int x = gap.left; x < gap.right; ++x)
                drawn += picture.pixel(x, y) != face ? 1 : 0;
        const int across = vertical ? gap.Width() : gap.Height();
        EXPECT_GE(drawn, across - 2 * TGadget::kBorder) << c.name;
        EXPECT_LE(drawn, 2 * across) << c.name << ": a line, not a filled gap";
        // A press and a release on the gap post nothing; on a button they post its command.
        for (const TRect &on : {gap, b})
        {
            const LPARAM at = MAKELPARAM((on.left + on.right) / 2, (on.top + on.bottom) / 2);
            bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
            bar->SendMessage(WM_LBUTTONUP, 0, at);
        }
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(parent.commands, std::vector<UINT>{101}) << c.name;
    }
}

// A bar too short for its gadgets goes on in a second line beside the first. The separator asks for the
// whole bar across, which is two lines then: it keeps to its own line's thickness, and the second line
// starts where the first line's buttons end, inside the bar.
TEST_F(GadgetWindowTest, AWrappedBarStartsItsSecondLineWhereTheFirstLinesButtonsEnd)
{
    for (const BarDirection &c : kBarDirections)
    {
        const bool vertical = c.direction == TGadgetWindow::Vertical;
        CommandLog parent;
        auto *bar = new TGadgetWindow(&parent, c.direction);
        ASSERT_TRUE(parent.Create()) << c.name;
        std::vector<TGadget *> gadgets{new TButtonGadget(100), new TSeparatorGadget, new TButtonGadget(101),
                                       new TButtonGadget(102), new TButtonGadget(103)};
        for (TGadget *gadget : gadgets)
            bar->Insert(*gadget);
        bar->LayoutSession();
        const TRect button = gadgets[0]->GetBounds();
        const int along = vertical ? button.Height() : button.Width();
        const int across = vertical ? button.Width() : button.Height();
        // Room for two buttons and the separator on a line, the bar two lines thick.
        bar->MoveWindow(0, 0, vertical ? 2 * across : 200, vertical ? 200 : 2 * across, true);
        bar->SetWrapExtent(2 * along + TSeparatorGadget::kDefaultSize);
        EXPECT_EQ(bar->GetLineCount(), 2) << c.name;
        const TRect gap = gadgets[1]->GetBounds();
        EXPECT_EQ(vertical ? gap.Width() : gap.Height(), across) << c.name << ": across its own line only";
        const TRect second = gadgets[3]->GetBounds();
        EXPECT_EQ(vertical ? second.left : second.top, across) << c.name;
        EXPECT_EQ(vertical ? second.top : second.left, 0) << c.name;
        const TRect client = bar->GetClientRect();
        for (TGadget *gadget : gadgets)
        {
            const TRect b = gadget->GetBounds();
            EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= client.right && b.bottom <= client.bottom)
                << c.name << ": gadget " << gadget->GetId() << " inside the bar";
        }
    }
}
