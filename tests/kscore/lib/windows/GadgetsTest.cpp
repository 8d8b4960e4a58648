// Tool-bar gadgets: what activating each kind of button does, the repeat of a held repeat-command
// button, and where a text button puts its caption.

#include "kscore/lib/windows/Gadgets.h"
#include "platform/owl/TApplication.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class CommandLog : public TWindow
{
public:
    LRESULT EvCommand(UINT id, HWND, UINT) override
    {
        commands.push_back(id);
        return 0;
    }
    std::vector<UINT> commands;
};

class GadgetsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.Create());
        bar = new FixedGadgetWindow(&parent);
        bar->Attr.W = 300;
        bar->Attr.H = 30;
    }
    static TPoint Centre(const TGadget &gadget)
    {
        const TRect &b = gadget.GetBounds();
        return TPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }
    void Mouse(UINT message, const TPoint &at)
    {
        bar->SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
    }
    std::vector<UINT> Commands()
    {
        QCoreApplication::sendPostedEvents();
        return parent.commands;
    }

    TApplication application{"gadgettests"};
    CommandLog parent;
    FixedGadgetWindow *bar = nullptr;
};
} // namespace

TEST_F(GadgetsTest, ActivatingAButtonChangesItsStateAndPostsItsCommandAsItsTypeSays)
{
    using T = TButtonGadget;
    struct Case
    {
        const char *name;
        T::TType type;
        T::TState state;
        bool enabled;
        T::TState after;
        bool posts;
    };
    const Case cases[] = {
        {"command", T::Command, T::Up, true, T::Up, true},
        {"non-exclusive up", T::NonExclusive, T::Up, true, T::Down, true},
        {"non-exclusive down", T::NonExclusive, T::Down, true, T::Up, true},
        {"non-exclusive indeterminate", T::NonExclusive, T::Indeterminate, true, T::Up, true},
        {"semi-exclusive down", T::SemiExclusive, T::Down, true, T::Up, false},
        {"exclusive up", T::Exclusive, T::Up, true, T::Up, false},
        {"exclusive down", T::Exclusive, T::Down, true, T::Down, true},
        {"disabled command", T::Command, T::Up, false, T::Up, false},
    };
    int id = 100;
    for (const Case &c : cases)
        bar->Insert(*new SizableButtonGadget(++id, c.type, c.enabled, c.state));
    ASSERT_TRUE(bar->Create());
    id = 100;
    for (const Case &c : cases)
    {
        parent.commands.clear();
        auto &gadget = static_cast<TButtonGadget &>(*bar->GadgetWithId(++id));
        Mouse(WM_LBUTTONDOWN, Centre(gadget));
        Mouse(WM_LBUTTONUP, Centre(gadget));
        EXPECT_EQ(gadget.GetButtonState(), c.after) << c.name;
        EXPECT_EQ(Commands(), c.posts ? std::vector<UINT>{static_cast<UINT>(id)} : std::vector<UINT>{})
            << c.name;
        EXPECT_FALSE(gadget.IsPressed()) << c.name;
    }
}

TEST_F(GadgetsTest, AHeldRepeatButtonRepeatsOnlyWhileTheMouseIsOnIt)
{
    auto *repeat = new SizableButtonGadget(7, TButtonGadget::RepeatCmd);
    auto *other = new SizableButtonGadget(8);
    bar->Insert(*repeat);
    bar->Insert(*other);
    ASSERT_TRUE(bar->Create());
    Mouse(WM_LBUTTONDOWN, Centre(*repeat));
    EXPECT_TRUE(repeat->IsRepeating());
    for (int i = 0; i < 3; ++i)
        bar->SendMessage(WM_TIMER, 7);
    EXPECT_EQ(Commands(), (std::vector<UINT>{7, 7, 7}));
    // Off the button the repeat stops, and comes back with the mouse.
    Mouse(WM_MOUSEMOVE, Centre(*other));
    EXPECT_FALSE(repeat->IsRepeating());
    bar->SendMessage(WM_TIMER, 7);
    Mouse(WM_MOUSEMOVE, Centre(*repeat));
    EXPECT_TRUE(repeat->IsRepeating());
    bar->SendMessage(WM_TIMER, 7);
    // Let go over it: one more command for the activation, and no more repeats.
    Mouse(WM_LBUTTONUP, Centre(*repeat));
    EXPECT_FALSE(repeat->IsRepeating());
    EXPECT_EQ(Commands(), (std::vector<UINT>{7, 7, 7, 7, 7}));
    // A command button never repeats.
    Mouse(WM_LBUTTONDOWN, Centre(*other));
    EXPECT_FALSE(other->IsRepeating());
    Mouse(WM_LBUTTONUP, Centre(*other));
}

TEST_F(GadgetsTest, TextButtonsSizeFromTheirTextOrTheirWidthInCharacters)
{
    auto *wrapped = new TextButtonGadget(1, TextButtonGadget::Centre, 0, "1:1");
    auto *fixed = new TextButtonGadget(2, TextButtonGadget::Left, 10, "Unpatch");
    fixed->ShrinkWrapWidth = false;
    bar->Insert(*wrapped);
    bar->Insert(*fixed);
    ASSERT_TRUE(bar->Create());
    bar->LayoutSession();
    EXPECT_EQ(wrapped->GetBounds().Width(), bar->GetTextExtent("1:1").cx + 4);
    EXPECT_EQ(fixed->GetBounds().Width(), 10 * bar->GetAverageCharWidth() + 4);
    EXPECT_EQ(fixed->GetBounds().left, wrapped->GetBounds().right);
    EXPECT_EQ(wrapped->GetBounds().Height(), bar->GetFontHeight() + 2 + 4);
}

TEST_F(GadgetsTest, CaptionsStartWhereTheirAlignmentSays)
{
    using G = TextButtonGadget;
    const TRect area(3, 3, 103, 23);
    struct Case
    {
        G::TAlign alignment;
        TSize text;
        bool sunk;
        TPoint expected;
    };
    const Case cases[] = {
        {G::Left, {40, 10}, false, {3, 8}},   {G::Centre, {40, 10}, false, {33, 8}},
        {G::Right, {40, 10}, false, {63, 8}}, {G::Centre, {41, 11}, false, {32, 7}},
        {G::Right, {40, 10}, true, {64, 9}},  {G::Centre, {140, 10}, false, {3, 8}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(G::TextOrigin(area, c.text, c.alignment, c.sunk), c.expected)
            << c.alignment << " " << c.text.cx << (c.sunk ? " sunk" : "");
}
