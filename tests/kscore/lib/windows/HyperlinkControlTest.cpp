// The link as the user meets it: the mouse resting on it underlines it, leaving it takes the underline
// away, and a click (on the button's release) sends its command to the parent once. On the X server the
// mouse is the server's pointer, moved there: a move event sent to the link alone would leave the server's
// pointer where it was, and the crossings the server reports for it (a window mapped under it) would take the
// hover away again at any moment.

#include "kscore/lib/windows/HyperlinkControl.h"
#include "tests/kscore/lib/windows/AdjusterWindowTestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <vector>

namespace {
constexpr int kLinkId = 300;

// A window that hears the commands of its children.
class LinkHolder : public TWindow
{
public:
    LinkHolder(TWindow *parent) : TWindow(parent)
    {
        Attr.X = Attr.Y = 0;
        Attr.W = 400;
        Attr.H = 200;
    }
    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override
    {
        commands.push_back({id, notifyCode, control});
        return 0;
    }
    struct Command
    {
        UINT id;
        UINT notifyCode;
        HWND control;
    };
    std::vector<Command> commands;
};

// The mouse moved to a point of the widget as a user moves it: on the X server the pointer itself, so that
// the server reports the move and every crossing as it does a user's; offscreen a move event to the widget.
void MoveMouse(QWidget *widget, QPoint at)
{
    if (QGuiApplication::platformName() == "xcb")
    {
        QCursor::setPos(widget->mapToGlobal(at));
        SyncWithWindowSystem();
    }
    else
        QTest::mouseMove(widget, at);
}

class HyperlinkControlTest : public AdjusterWindowTest
{
protected:
    void SetUp() override
    {
        AdjusterWindowTest::SetUp();
        ASSERT_TRUE(holder->Create());
        link->SetText("Open the patch");
        link->SetFont("", 12);
        ASSERT_TRUE(link->Create());
        link->MoveWindow(20, 20, 10, 10);
        link->AutoSize();
    }
    // The dark pixels in the lowest rows of the link's text, where the underline runs.
    int UnderlinePixels()
    {
        QImage picture = holder->GetWidget()->grab().toImage();
        const TRect place = PlaceInParent(*link);
        const int descent = link->GetTextSize().cy / 4;
        return DarkPixels(picture, QRect(place.left, place.bottom - descent, place.Width(), descent));
    }

    LinkHolder *holder = new LinkHolder(&frame);
    HyperlinkControl *link = new HyperlinkControl(holder, kLinkId);
};
} // namespace

TEST_F(HyperlinkControlTest, RestingOnTheLinkUnderlinesItAndLeavingTakesTheUnderlineAway)
{
    // The mouse comes from the holder's empty part.
    MoveMouse(holder->GetWidget(), QPoint(300, 150));
    const int plain = UnderlinePixels();
    QWidget *widget = link->GetWidget();
    MoveMouse(widget, QPoint(5, widget->height() / 2));
    ASSERT_TRUE(RunUntil([&] { return link->IsHovering(); }));
    EXPECT_GT(UnderlinePixels(), plain + link->GetTextSize().cx / 2) << "an underline under the text";
    MoveMouse(holder->GetWidget(), QPoint(300, 150));
    ASSERT_TRUE(RunUntil([&] { return !link->IsHovering(); }));
    EXPECT_EQ(UnderlinePixels(), plain);
    EXPECT_TRUE(holder->commands.empty()) << "moving the mouse sends nothing";
}

TEST_F(HyperlinkControlTest, AClickSendsTheCommandOnceOnTheRelease)
{
    QWidget *widget = link->GetWidget();
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(holder->commands.empty()) << "pressing sends nothing";
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(holder->commands.size(), 1u);
    EXPECT_EQ(holder->commands[0].id, static_cast<UINT>(kLinkId));
    EXPECT_EQ(holder->commands[0].notifyCode, 0u);
    EXPECT_EQ(holder->commands[0].control, link->GetHandle());
}

TEST_F(HyperlinkControlTest, TheLinkIsAsLargeAsItsTextInItsFont)
{
    auto *untitled = new HyperlinkControl(holder, kLinkId + 1);
    EXPECT_EQ(untitled->GetText().narrow(), "No Text");
    const TRect small = link->GetClientRect();
    EXPECT_EQ(small.Width(), link->GetTextSize().cx);
    EXPECT_EQ(small.Height(), link->GetTextSize().cy);
    EXPECT_EQ(PlaceInParent(*link).left, 20) << "sized where it stands";
    link->SetFont("", 24);
    link->AutoSize();
    EXPECT_GT(link->GetClientRect().Width(), small.Width());
    EXPECT_GT(link->GetClientRect().Height(), small.Height());
}
