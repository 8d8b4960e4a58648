// Tool-bar gadgets: what activating each kind of button does, the repeat of a held repeat-command
// button (and a held button let go by a menu that takes the mouse), and where a text button puts its caption.

#include "kscore/lib/windows/Gadgets.h"
#include "platform/Resources.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TColor.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TDecoratedFrame.h"
#include "platform/owl/TModule.h"
#include "platform/owl/TPopupMenu.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {
// Drives tool-bar gadgets through the window that hosts them. Mouse and timer messages go to a 300
// by 30 FixedGadgetWindow, and the commands its buttons post reach the parent window, which logs
// their ids. The commands are posted, not sent, so the log is complete only after the Qt queue has
// been flushed. The later tests work without the log: they compare computed bounds and caption
// origins, paint gadgets into a QImage and examine its pixels, or read the tip after a mouse move.
// Gadgets are inserted before their window is created, and positions are read after that.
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
        // The parent gets its window here, while the bar is merely constructed. Each test can then
        // insert its gadgets first and call Create on the bar itself.
        ASSERT_TRUE(parent.Create());
        bar = new FixedGadgetWindow(&parent);
        bar->Attr.W = 300;
        bar->Attr.H = 30;
    }
    static TPoint Centre(const TGadget &gadget)
    {
        // Gadget bounds are in the bar's own coordinates, so the midpoint can serve directly as a
        // mouse position. They must have been laid out already, which is why the tests call this
        // after Create.
        const TRect &b = gadget.GetBounds();
        return TPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }
    void Mouse(UINT message, const TPoint &at)
    {
        // The first parameter names the buttons still held: none on a release, the left one
        // otherwise. A WM_MOUSEMOVE sent through here is therefore a drag with the button down.
        bar->SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
    }
    std::vector<UINT> Commands()
    {
        // Delivers what the buttons have posted so far, without which the log would lag behind.
        // The log is returned but not cleared, so a second call also contains the ids of the
        // first.
        QCoreApplication::sendPostedEvents();
        return parent.commands;
    }

    // Declared before the windows, so it is constructed ahead of them and destroyed after the
    // parent.
    TApplication application{"gadgettests"};
    CommandLog parent;
    FixedGadgetWindow *bar = nullptr;
};
} // namespace

TEST_F(GadgetsTest, ActivatingAButtonChangesItsStateAndPostsItsCommandAsItsTypeSays)
{
    using T = TButtonGadget;
    // One press and release at the button's centre: the state it starts in, the state it must end
    // in, and whether its command is posted.
    struct Case
    {
        const char *name;
        T::TType type;
        T::TState state;
        bool enabled;
        T::TState after;
        bool posts;
    };
    // State change and posting are independent. A semi-exclusive button that is down comes up
    // silently, while an exclusive one that is down stays down and still posts. Indeterminate goes
    // to Up, just as Down does.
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
    // The ids run from 101 to 108 in table order. The second loop starts again from 100, so the
    // same increment finds the button that belongs to each row.
    int id = 100;
    for (const Case &c : cases)
        bar->Insert(*new SizableButtonGadget(++id, c.type, c.enabled, c.state));
    ASSERT_TRUE(bar->Create());
    id = 100;
    for (const Case &c : cases)
    {
        // All rows share one log, so an id left from the previous row would spoil the comparison.
        parent.commands.clear();
        auto &gadget = static_cast<TButtonGadget &>(*bar->GadgetWithId(++id));
        Mouse(WM_LBUTTONDOWN, Centre(gadget));
        Mouse(WM_LBUTTONUP, Centre(gadget));
        EXPECT_EQ(gadget.GetButtonState(), c.after) << c.name;
        // The braces build a list holding the id itself, so the first row expects {101}.
        // Parentheses would give 101 zeros instead.
        EXPECT_EQ(Commands(), c.posts ? std::vector<UINT>{static_cast<UINT>(id)} : std::vector<UINT>{})
            << c.name;
        // Checked on the disabled and silent rows too: whatever the activation did, the release
        // must leave no button looking pressed.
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
    // Ticks are sent by hand, so the test does not wait for a real timer. The timer's id is the id
    // of the gadget, here 7.
    for (int i = 0; i < 3; ++i)
        bar->SendMessage(WM_TIMER, 7);
    // Three ticks give three commands; the press itself has added none.
    EXPECT_EQ(Commands(), (std::vector<UINT>{7, 7, 7}));
    // Off the button the repeat stops, and comes back with the mouse.
    Mouse(WM_MOUSEMOVE, Centre(*other));
    EXPECT_FALSE(repeat->IsRepeating());
    // A tick that still arrives while the mouse is elsewhere must post nothing. The count at the
    // end of the test proves it.
    bar->SendMessage(WM_TIMER, 7);
    Mouse(WM_MOUSEMOVE, Centre(*repeat));
    EXPECT_TRUE(repeat->IsRepeating());
    bar->SendMessage(WM_TIMER, 7);
    // Let go over it: one more command for the activation, and no more repeats.
    Mouse(WM_LBUTTONUP, Centre(*repeat));
    EXPECT_FALSE(repeat->IsRepeating());
    // Three ticks, none while off the button, one after coming back and one for the release make
    // five.
    EXPECT_EQ(Commands(), (std::vector<UINT>{7, 7, 7, 7, 7}));
    // A command button never repeats.
    Mouse(WM_LBUTTONDOWN, Centre(*other));
    EXPECT_FALSE(other->IsRepeating());
    Mouse(WM_LBUTTONUP, Centre(*other));
}

// A repeat button held when a menu opens stops repeating and comes up: the release after the menu posts
// nothing, and a press on a command button that lost the mouse the same way posts nothing either.
TEST_F(GadgetsTest, AHeldButtonComesUpWithoutItsCommandWhenAMenuTakesTheMouse)
{
    auto *repeat = new SizableButtonGadget(7, TButtonGadget::RepeatCmd);
    auto *other = new SizableButtonGadget(8);
    bar->Insert(*repeat);
    bar->Insert(*other);
    ASSERT_TRUE(bar->Create());
    // The scripted choice lets TrackPopupMenu return without a user. TPM_RETURNCMD hands the
    // chosen id back to the caller instead of posting it as a command, so the entry's id 1 cannot
    // get into the log.
    const auto openAMenu = [this] {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(0);
        TPopupMenu menu;
        menu.AppendMenu(MF_STRING, 1, "Entry");
        menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(10, 10), bar->GetHandle());
    };
    // Both kinds are tried because they could post late in different ways: the repeat button by a
    // tick or the release, the command button by the release.
    for (SizableButtonGadget *held : {repeat, other})
    {
        parent.commands.clear();
        Mouse(WM_LBUTTONDOWN, Centre(*held));
        // Without this the checks after the menu would also pass for a button that had never gone
        // down.
        ASSERT_TRUE(held->IsPressed());
        openAMenu();
        EXPECT_FALSE(held->IsPressed());
        EXPECT_FALSE(held->IsRepeating());
        // A tick left over from the hold, sent after the menu has closed, must not revive the
        // repeat.
        bar->SendMessage(WM_TIMER, held->GetId());
        Mouse(WM_LBUTTONUP, Centre(*held));
        EXPECT_EQ(Commands(), std::vector<UINT>{}) << held->GetId();
    }
}

TEST_F(GadgetsTest, TextButtonsSizeFromTheirTextOrTheirWidthInCharacters)
{
    // A width of 0 characters leaves the size to the caption.
    auto *wrapped = new TextButtonGadget(1, TextButtonGadget::Centre, 0, "1:1");
    auto *fixed = new TextButtonGadget(2, TextButtonGadget::Left, 10, "Unpatch");
    // Must be switched off before the layout, so that the width of 10 characters counts instead of
    // the extent of "Unpatch".
    fixed->ShrinkWrapWidth = false;
    bar->Insert(*wrapped);
    bar->Insert(*fixed);
    ASSERT_TRUE(bar->Create());
    bar->LayoutSession();
    // The borders and, beside the caption, the inner spacing of a button gadget: the caption fits the text
    // area, 3 pixels in from each edge.
    EXPECT_EQ(wrapped->GetBounds().Width(), bar->GetTextExtent("1:1").cx + 8);
    // The width comes from the font's average character plus 4 pixels: with an average of 7 it
    // would be 74. The caption's own length plays no part.
    EXPECT_EQ(fixed->GetBounds().Width(), 10 * bar->GetAverageCharWidth() + 4);
    // Neighbours touch without a gap, since the right edge of a rectangle is exclusive.
    EXPECT_EQ(fixed->GetBounds().left, wrapped->GetBounds().right);
    EXPECT_EQ(wrapped->GetBounds().Height(), bar->GetFontHeight() + 2 + 4);
}

TEST_F(GadgetsTest, CaptionsStartWhereTheirAlignmentSays)
{
    using G = TextButtonGadget;
    // A text area 100 wide and 20 high whose corner is at 3, 3, so the expected origins include
    // that offset.
    const TRect area(3, 3, 103, 23);
    struct Case
    {
        G::TAlign alignment;
        TSize text;
        bool sunk;
        TPoint expected;
    };
    // Centred, a text 40 by 10 starts at 3 + (100 - 40) / 2 = 33 and 3 + (20 - 10) / 2 = 8. For 41
    // by 11 the halves round down: 3 + 29 = 32 and 3 + 4 = 7. Sunk adds one pixel both ways,
    // turning 63, 8 into 64, 9. A text of 140 would start at -17 and is held at the left edge, 3,
    // so its beginning stays readable.
    const Case cases[] = {
        {G::Left, {40, 10}, false, {3, 8}},   {G::Centre, {40, 10}, false, {33, 8}},
        {G::Right, {40, 10}, false, {63, 8}}, {G::Centre, {41, 11}, false, {32, 7}},
        {G::Right, {40, 10}, true, {64, 9}},  {G::Centre, {140, 10}, false, {3, 8}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(G::TextOrigin(area, c.text, c.alignment, c.sunk), c.expected)
            << c.alignment << " " << c.text.cx << (c.sunk ? " sunk" : "");
}

namespace {
// How often each colour appears inside the rectangle of the picture.
std::map<QRgb, int> ColoursIn(const QImage &picture, const TRect &area)
{
    // The right and bottom edges are excluded. Alpha is forced to opaque because an RGB32 picture
    // leaves that byte open, and the keys must equal colours made by qRgb.
    std::map<QRgb, int> counts;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            ++counts[picture.pixel(x, y) | 0xFF000000u];
    return counts;
}

QRgb SystemColour(int index)
{
    // A system colour keeps red in its lowest byte while a QRgb keeps blue there, so the value is
    // rebuilt channel by channel.
    const TColor colour(GetSysColor(index));
    return qRgb(colour.Red(), colour.Green(), colour.Blue());
}
} // namespace

TEST_F(GadgetsTest, CaptionsAreOpaqueWhenEnabledHighlightedWhenLatchedAndEmbossedWhenDisabled)
{
    auto *plain = new TextButtonGadget(1, TextButtonGadget::Centre, 0, "TEE");
    auto *latched = new TextButtonGadget(2, TextButtonGadget::Centre, 0, "TEE", TButtonGadget::NonExclusive,
                                         true, TButtonGadget::Down);
    auto *disabled =
        new TextButtonGadget(3, TextButtonGadget::Centre, 0, "TEE", TButtonGadget::Command, false);
    for (TextButtonGadget *gadget : {plain, latched, disabled})
        bar->Insert(*gadget);
    ASSERT_TRUE(bar->Create());
    bar->LayoutSession();
    QImage picture(300, 30, QImage::Format_RGB32);
    // A colour foreign to the buttons: if a caption's background were left unpainted, the corner
    // check below would meet magenta.
    picture.fill(Qt::magenta);
    {
        // The inner scope ends the device context before the pixels are read.
        TDC dc(picture);
        for (TextButtonGadget *gadget : {plain, latched, disabled})
            gadget->Paint(dc);
    }
    const QRgb face = SystemColour(COLOR_BTNFACE), highlight = SystemColour(COLOR_BTNHIGHLIGHT),
               shadow = SystemColour(COLOR_BTNSHADOW), text = SystemColour(COLOR_BTNTEXT);
    struct Case
    {
        const char *name;
        TextButtonGadget *gadget;
        QRgb background;
        bool textColour, embossed;
    };
    // The background 0 of the disabled row means "not checked". It cannot clash with a real
    // colour, because qRgb sets the alpha byte.
    const Case cases[] = {
        {"enabled", plain, face, true, false},
        {"latched", latched, highlight, true, false},
        {"disabled", disabled, 0, false, true},
    };
    for (const Case &c : cases)
    {
        const TRect &b = c.gadget->GetBounds();
        // Moving in 3 pixels leaves out the button's edges, so what is counted comes from the
        // caption and its background.
        const TRect area(b.left + 3, b.top + 3, b.right - 3, b.bottom - 3);
        std::map<QRgb, int> colours = ColoursIn(picture, area);
        if (c.background)
        {
            EXPECT_EQ(picture.pixel(area.left, area.top) | 0xFF000000u, c.background) << c.name;
        }
        // Looking up a colour that does not occur inserts it with a count of 0, which reads as
        // absent.
        EXPECT_EQ(colours[text] > 0, c.textColour) << c.name;
        // Embossing needs shadow and highlight together. Highlight alone would not do, since it is
        // also the background of the latched button.
        EXPECT_EQ(colours[shadow] > 0 && colours[highlight] > 0, c.embossed) << c.name;
    }
}

namespace {
// A frame whose commands' tips are "tip <id>".
class TippingFrame : public TDecoratedFrame
{
public:
    TippingFrame() : TDecoratedFrame(nullptr, "Tips") {}
    int GetHintText(UINT id, char16_t *buffer, int size, THintText hintType) const override
    {
        // Hint types other than the tool tip get an empty text, so a caller asking for the wrong
        // type would show no tip.
        const std::u16string text =
            hintType == htTooltip ? u"tip " + ORX::String(std::to_string(id)).u16() : u"";
        if (buffer && size > 0)
        {
            // One place is kept for the terminating zero. A buffer of 5 receives "tip " from "tip
            // 32".
            const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size - 1));
            std::copy_n(text.begin(), copied, buffer);
            buffer[copied] = 0;
        }
        // The full length is returned even when the copy was cut short or there was no buffer.
        return static_cast<int>(text.size());
    }
};
} // namespace

TEST_F(GadgetsTest, TheTipIsTheGadgetsOwnOrItsFramesForItsCommand)
{
    TippingFrame frame;
    auto *tools = new FixedGadgetWindow(&frame);
    auto *own = new TextButtonGadget(31, TextButtonGadget::Centre, 0, "Go");
    // The frame would offer "tip 31" for this command, so the expected text shows that the
    // gadget's own tip takes precedence.
    own->SetToolTip("Go to the cue");
    auto *fromFrame = new TextButtonGadget(32, TextButtonGadget::Centre, 0, "Back");
    tools->Insert(*own);
    tools->Insert(*fromFrame);
    auto *lone = new TextButtonGadget(33, TextButtonGadget::Centre, 0, "Stop");
    bar->Insert(*lone);
    ASSERT_TRUE(frame.Create());
    ASSERT_TRUE(bar->Create());
    tools->LayoutSession();
    bar->LayoutSession();
    struct Case
    {
        const char *name;
        TGadgetWindow *window;
        TPoint at;
        const char *tip;
    };
    // The order matters for the third row: the tip of the second gadget has just been set, so an
    // empty result means it was taken away. The last bar's parent is a plain window, which has no
    // tips to give.
    const Case cases[] = {
        {"its own tip", tools, Centre(*own), "Go to the cue"},
        {"the frame's tip for its command", tools, Centre(*fromFrame), "tip 32"},
        {"no gadget", tools, TPoint(fromFrame->GetBounds().right + 5, 2), ""},
        {"a tool bar outside a frame", bar, Centre(*lone), ""},
    };
    for (const Case &c : cases)
    {
        c.window->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(c.at.x, c.at.y));
        EXPECT_EQ(c.window->GetToolTip(), c.tip) << c.name;
    }
}

namespace {
// The address of this variable serves as a module handle that no other module shares; its value is
// not used.
int glyphModuleTag;
HMODULE const kGlyphModule = &glyphModuleTag;
constexpr WORD kGoGlyph = 0x6001;

// The bounding box of the pixels of the colour inside the rectangle; empty when there are none.
TRect ColourBox(const QImage &picture, const TRect &area, QRgb colour)
{
    // Starts inside out, with left at the area's right edge, so the first match sets all four
    // sides. A single pixel at 4, 4 gives the box 4, 4, 5, 5, as right and bottom are exclusive.
    // Without a match left stays at or beyond right, and an empty rectangle is returned.
    TRect box(area.right, area.bottom, area.left, area.top);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if ((picture.pixel(x, y) | 0xFF000000u) == colour)
                box = TRect(std::min<int>(box.left, x), std::min<int>(box.top, y),
                            std::max<int>(box.right, x + 1), std::max<int>(box.bottom, y + 1));
    return box.left < box.right ? box : TRect();
}
} // namespace

TEST_F(GadgetsTest, AGlyphSizesItsButtonAndIsDrawnCentredSunkOrGreyed)
{
    TempDir folder("glyphs");
    QImage glyph(20, 12, QImage::Format_RGB32);
    glyph.fill(qRgb(255, 0, 0));
    const std::string path = folder.file("go.png");
    ASSERT_TRUE(glyph.save(QString::fromStdString(path)));
    // Ties the glyph's id to the saved picture under the same handle the module carries, which is
    // how the gadgets find it. The id 0x6999 used below is not registered.
    ModuleResources resources(kGlyphModule, {BitmapResource(kGoGlyph, path)});
    TModule module("glyphs", kGlyphModule);

    auto *up = new SizableButtonGadget(&module, kGoGlyph, 41);
    auto *down = new SizableButtonGadget(&module, kGoGlyph, 42, TButtonGadget::NonExclusive, true,
                                         TButtonGadget::Down);
    auto *disabled = new SizableButtonGadget(&module, kGoGlyph, 43, TButtonGadget::Command, false);
    auto *missing = new SizableButtonGadget(&module, 0x6999, 44);
    for (SizableButtonGadget *gadget : {up, down, disabled, missing})
        bar->Insert(*gadget);
    ASSERT_TRUE(bar->Create());
    bar->LayoutSession();
    EXPECT_TRUE(up->HasGlyph());
    EXPECT_FALSE(missing->HasGlyph());
    // The glyph and a border of 2 + 2 on each side; without one, the empty 16 x 16 cell.
    EXPECT_EQ(up->GetBounds().Size(), TSize(28, 20));
    EXPECT_EQ(missing->GetBounds().Size(), TSize(24, 24));

    QImage picture(300, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        TDC dc(picture);
        for (SizableButtonGadget *gadget : {up, down, disabled})
            gadget->Paint(dc);
    }
    const QRgb red = qRgb(255, 0, 0);
    const TRect &b = up->GetBounds();
    // The glyph of 20 by 12 fills the button of 28 by 20 inside its border of 4: from 4 to 24
    // across and from 4 to 16 down.
    EXPECT_EQ(ColourBox(picture, b, red), TRect(b.left + 4, b.top + 4, b.left + 24, b.top + 16));
    const TRect &d = down->GetBounds();
    // A button that is down draws its glyph one pixel further right and lower, at the same size.
    EXPECT_EQ(ColourBox(picture, d, red), TRect(d.left + 5, d.top + 5, d.left + 25, d.top + 17));
    // Greyed means that no pixel keeps the pure red of the source picture.
    EXPECT_EQ(ColourBox(picture, disabled->GetBounds(), red), TRect());
}
