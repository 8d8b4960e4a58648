// The keyboard asked between input messages: a key pressed in one of the program's windows is down until
// released and counts as pressed once, until asked about; other keys leave it alone; Shift, Ctrl and Alt
// are down as the window system says; the left or right one alone as the program's input left it.

#include "platform/owl/AsyncKeyState.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/VirtualKeys.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <vector>

namespace asynckeytest {

constexpr SHORT kDown = static_cast<SHORT>(0x8000);
constexpr SHORT kPressed = 1;

class AsyncKeyStateTest : public OwlTest
{
protected:
    void SetUp() override
    {
        frame.Attr.Style |= WS_VISIBLE;
        ASSERT_TRUE(frame.Create());
        frame.GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([this] { return QApplication::activeWindow() == frame.GetWidget(); }));
        // Keys count from the first question on.
        GetAsyncKeyState(VK_ESCAPE);
    }

    TFrameWindow frame{nullptr, "Keys"};
};

TEST_F(AsyncKeyStateTest, APressIsDownUntilReleasedAndCountsOnceUntilAsked)
{
    QWidget *widget = frame.GetWidget();
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);

    QTest::keyPress(widget, Qt::Key_Escape);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), kDown | kPressed);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), kDown);
    QTest::keyRelease(widget, Qt::Key_Escape);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);

    QTest::keyClick(widget, Qt::Key_Escape);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), kPressed);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);

    QTest::keyClick(widget, Qt::Key_A);
    QTest::keyPress(widget, Qt::Key_F2);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    EXPECT_EQ(GetAsyncKeyState('A'), kPressed);
    EXPECT_EQ(GetAsyncKeyState(VK_F1 + 1), kDown | kPressed);
    QTest::keyRelease(widget, Qt::Key_F2);

    // Whether Shift is down is asked of the window system, which knows nothing of the test's keys; a
    // press in the program's windows still counts.
    QTest::keyClick(widget, Qt::Key_Shift);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & kPressed, kPressed);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & kPressed, 0);
}

TEST_F(AsyncKeyStateTest, TheLeftOrRightCtrlOrShiftAloneIsDownAsTheProgramsInputLeftIt)
{
    QWidget *widget = frame.GetWidget();
    struct Case
    {
        const char *name;
        std::function<void()> press;
        std::function<void()> release;
        // Down for VK_LCONTROL, VK_RCONTROL, VK_LSHIFT and VK_RSHIFT while pressed.
        std::vector<bool> down;
    };
    const Case cases[] = {
        {"a Ctrl key",
         [&] { QTest::keyPress(widget, Qt::Key_Control); },
         [&] { QTest::keyRelease(widget, Qt::Key_Control); },
         {true, false, false, false}},
        {"a Shift key",
         [&] { QTest::keyPress(widget, Qt::Key_Shift); },
         [&] { QTest::keyRelease(widget, Qt::Key_Shift); },
         {false, false, true, false}},
        {"a click with Ctrl held",
         [&] { QTest::mousePress(widget, Qt::LeftButton, Qt::ControlModifier); },
         [&] { QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier); },
         {true, false, false, false}},
    };
    const int keys[] = {VK_LCONTROL, VK_RCONTROL, VK_LSHIFT, VK_RSHIFT};
    for (const Case &c : cases)
    {
        c.press();
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ((GetAsyncKeyState(keys[k]) & kDown) != 0, c.down[k]) << c.name << ", key " << k;
        c.release();
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(GetAsyncKeyState(keys[k]) & kDown, 0) << c.name << " released, key " << k;
    }
}

TEST(AsyncKeyStateWithoutApplicationTest, WithoutAGuiApplicationNoKeyIsDown)
{
    // The program makes no application of its own and each test deletes its own (the test main checks).
    ASSERT_EQ(QCoreApplication::instance(), nullptr) << "an application of another test is still alive";
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
}

} // namespace asynckeytest
