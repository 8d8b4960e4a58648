// The button row's layouts, the hold-off button and the picture control.

#include "kscore/lib/windows/ButtonWindow.h"
#include "kscore/lib/windows/HoldOffButton.h"
#include "kscore/lib/windows/PictureControl.h"
#include "platform/owl/TApplication.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Writes each rectangle as (left,top widthxheight), so a whole layout compares as one string and a
// failure shows every place.
std::string Places(const std::vector<TRect> &rects)
{
    std::string text;
    for (const TRect &r : rects)
        text += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) +
                "x" + std::to_string(r.Height()) + ")";
    return text;
}

// A window that counts the commands it hears.
class CommandCounter : public TWindow
{
public:
    // Records the id and answers 0 without calling the base class, so the command goes no further
    // from here.
    LRESULT EvCommand(UINT id, HWND, UINT) override
    {
        commands.push_back(id);
        return 0;
    }
    std::vector<UINT> commands;
};

// Sends both events straight to the widget, so their effects are complete on return. Qt widgets
// ignore mouse events while disabled, which lets a click on a disabled button be tried too.
void ClickWidget(QWidget *widget)
{
    QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    // The left button caused this event but is no longer held, so the set of held buttons is
    // empty.
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}
} // namespace

TEST(ButtonWindowTest, RowsAndSingleRowsPlaceTheButtons)
{
    using Slot = ButtonWindow::SlotShape;
    // The fields are, in order: whether the slot is a gap, its share of the row's width, and
    // whether it ends the row.
    const Slot half{false, 0.5f, false}, halfEnd{false, 0.5f, true}, whole{false, 1.0f, true},
        single{false, 1.0f, false}, gap{true, 1.0f, false};
    struct Case
    {
        const char *name;
        int mode;
        TSize client;
        std::vector<Slot> shapes;
        const char *expected;
    };
    // A gap keeps its place in the result as an empty rectangle, so the indexes match those of the
    // shapes. It adds 10 pixels: the row at 24 would be followed by one at 46, but comes at 56;
    // across, 54 becomes 64. Full height takes the client's 120, the fixed mode stays at 20.
    const Case cases[] = {
        {"two halves, then a row after a gap",
         ButtonWindow::kRowsMode,
         {200, 100},
         {half, halfEnd, whole, gap, whole},
         "(2,2 94x20)(100,2 94x20)(2,24 193x20)(0,0 0x0)(2,56 193x20)"},
        {"full height",
         ButtonWindow::kFullHeightMode,
         {300, 120},
         {single, single, single},
         "(2,0 50x120)(54,0 50x120)(106,0 50x120)"},
        {"full height with a gap",
         ButtonWindow::kFullHeightMode,
         {300, 120},
         {single, gap, single},
         "(2,0 50x120)(0,0 0x0)(64,0 50x120)"},
        {"fixed height", 2, {300, 120}, {single, single}, "(2,0 50x20)(54,0 50x20)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Places(ButtonWindow::Layout(c.shapes, c.mode, c.client)), c.expected) << c.name;
}

TEST(ButtonWindowTest, ButtonsTellTheCommandTarget)
{
    TApplication application{"buttonwindowtests"};
    CommandCounter target;
    ASSERT_TRUE(target.Create());
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    auto *row = new ButtonWindow(&owner, ButtonWindow::kRowsMode, &target);
    TButton *go = row->AddButton("Go", 301, false, 0.5f);
    TButton *back = row->AddButton("Back", 302, true, 0.5f);
    row->Attr.W = 200;
    row->Attr.H = 60;
    ASSERT_TRUE(row->Create());
    row->MoveWindow(0, 0, 200, 60);
    // Sent directly so that the buttons are laid out for 200 by 60 before their places are read;
    // the width is in the low word, the height in the high one.
    row->SendMessage(WM_SIZE, 0, MAKELPARAM(200, 60));
    // The same step as in the layout of two halves in a width of 200: from 2 to 100.
    EXPECT_EQ(back->GetWindowRect().left - go->GetWindowRect().left, 98);
    // The commands must arrive at the target given to the constructor, though the row's parent is
    // another window.
    go->Click();
    back->Click();
    EXPECT_EQ(target.commands, (std::vector<UINT>{301, 302}));
}

TEST(HoldOffButtonTest, ASecondClickWhileHoldingOffSendsNothing)
{
    TApplication application{"holdofftests"};
    CommandCounter parent;
    ASSERT_TRUE(parent.Create());
    auto *button = new HoldOffButton(&parent, 401, "Go", 0, 0, 60, 24);
    ASSERT_TRUE(button->Create());
    // The first click sends its command at once and leaves the button disabled.
    ClickWidget(button->GetWidget());
    EXPECT_TRUE(button->IsHoldingOff());
    EXPECT_FALSE(button->IsWindowEnabled());
    // The second click of a hasty double click, well within the hold-off.
    ClickWidget(button->GetWidget());
    EXPECT_EQ(parent.commands, std::vector<UINT>{401});
    // Delivers the end of the hold-off by hand, through the parent, so the test need not wait for
    // real time.
    parent.SendMessage(WM_TIMER, button->HoldOffTimerId());
    EXPECT_TRUE(button->IsWindowEnabled());
    EXPECT_FALSE(button->IsHoldingOff());
    ClickWidget(button->GetWidget());
    EXPECT_EQ(parent.commands, (std::vector<UINT>{401, 401}));
}

TEST(PictureControlTest, PicturesFitTheFrameCentredAcrossTheShorterSide)
{
    struct Case
    {
        const char *name;
        TSize picture;
        TRect expected;
    };
    const TRect inner(1, 1, 201, 151);
    // The inner frame is 200 by 150. 400x200 is halved to 200x100, and half of the 50 left over
    // puts its top at 1 + 25 = 26. The square grows to 150x150 with its left at 26; the tall one
    // becomes 50x150 with its left at 1 + 75 = 76.
    const Case cases[] = {
        {"twice as wide as high", {400, 200}, {1, 26, 201, 126}},
        {"square", {64, 64}, {26, 1, 176, 151}},
        {"tall", {100, 300}, {76, 1, 126, 151}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PictureControl::FitPicture(inner, c.picture), c.expected) << c.name;
}

TEST(PictureControlTest, OnlyFilesOfTheImagesFolderAreRead)
{
    TApplication application{"picturetests"};
    TempDir folder("pictures");
    TempDir outside("outside");
    // Width and height differ, so a size read the wrong way round would not match.
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(folder.file("logo.png"))));
    ASSERT_TRUE(image.save(QString::fromStdString(outside.file("other.png"))));
    struct Case
    {
        std::string name;
        bool read;
    };
    // A full path is accepted when it leads into the folder. The file in the other folder really
    // exists, so its refusal comes from where it lies and not from a failed read.
    const Case cases[] = {
        {"logo.png", true},
        {folder.file("logo.png"), true},
        {"missing.png", false},
        {"../outside/other.png", false},
        {"sub/logo.png", false},
        {outside.file("other.png"), false},
        {"http://example.invalid/logo.png", false},
    };
    for (const Case &c : cases)
    {
        // A new control for each name, so a picture loaded earlier cannot pass for this one.
        PictureControl control(nullptr, ORX::String(folder.path()));
        control.LoadPicture(ORX::String(c.name));
        ASSERT_EQ(control.GetPicture() != nullptr, c.read) << c.name;
        if (c.read)
        {
            EXPECT_EQ(control.GetPicture()->GetSize(), TSize(8, 4)) << c.name;
        }
    }
}
