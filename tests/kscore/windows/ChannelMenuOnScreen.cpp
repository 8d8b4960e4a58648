// The channel menu over a real show (its engine on a fake clock, a driver in memory): the entries and
// their states as the menu runner sees them, what each choice does to the selection and the output, and a
// real menu dismissed with Escape, which still selects the clicked channel, and its "Rename Channels..."
// refusing a pattern that does not parse. The copy dialog the menu opens is worked with real clicks and
// keys. Pictures: build/artifacts/channel-menu.png, channel-rename-pattern-refused.png and
// copy-attributes.png.

#include "kscore/windows/ChannelContextMenu.h"
#include "kscore/windows/CopyAttributesDialog.h"

#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/dialogs/TextStringDialog.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/windows/MenuAndDialogHand.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a show of eleven patched channels and drives its channel context menu, comparing the
// selection, the names and the levels that reach an in-memory driver. The fixture patches the
// lights and rebuilds the channel layout before a test touches the mimic, the object through which
// tests select channels and set levels. Tests usually queue a menu choice, and any work on a
// dialog, before the right click, because the menu and its dialogs run inside that one call.
// Levels change through engine passes, so they are read after Settle has stepped the clock. Two
// tests open the real menu instead and work it from events that arrive while it is up.
DWORD MenuDimmer()
{
    // The static registers the type on the first call; later calls, from other tests in the same
    // process too, get the same type number back.
    static const DWORD type = RegisterPatchType("Menu dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

// Intensity, red, green and blue on four dimmers from the light's start.
DWORD MenuColourLight()
{
    static const DWORD type =
        RegisterPatchType("Menu colour light", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                {kAttributeRed, kImpl8, {1, 0, 0, 0}},
                                                {kAttributeGreen, kImpl8, {2, 0, 0, 0}},
                                                {kAttributeBlue, kImpl8, {3, 0, 0, 0}}});
    return type;
}

// Intensity, pan and tilt on three dimmers from the light's start.
DWORD MenuMover()
{
    static const DWORD type = RegisterPatchType("Menu mover", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                               {kAttributePan, kImpl8, {1, 0, 0, 0}},
                                                               {kAttributeTilt, kImpl8, {2, 0, 0, 0}}});
    return type;
}

// Channels 1 to 6 dimmers at DMX 1 to 6, channels 7 to 9 colour lights at DMX 11, 15 and 19, channels 10
// and 11 movers at DMX 31 and 34.
constexpr DWORD kDimmers = 6;
// These constants count from zero while the comment above counts from one: index 6 is channel 7,
// and dimmer 10 is DMX 11.
constexpr DWORD kFirstColour = 6;
constexpr DWORD kColours = 3;
constexpr DWORD kColourDimmer = 10;
constexpr DWORD kFirstMover = 9;
constexpr DWORD kMoverDimmer = 30;

// A colour light takes four dimmers, so green (offset 2) of the light at index 7 is 10 + 1 * 4 + 2
// = 16, which is DMX 17. The subtraction is unsigned: a channel below kFirstColour would wrap
// round.
DWORD ColourDimmer(DWORD channel, DWORD offset)
{
    return kColourDimmer + (channel - kFirstColour) * 4 + offset;
}
// A mover takes three dimmers: pan (offset 1) of the mover at index 10 is 30 + 1 * 3 + 1 = 34,
// which is DMX 35. The channel must not be below kFirstMover.
DWORD MoverDimmer(DWORD channel, DWORD offset)
{
    return kMoverDimmer + (channel - kFirstMover) * 3 + offset;
}

class ChannelMenuOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        show = NewShow();
        ASSERT_TRUE(show);
        engine = show->GetLightingEngine();
        ASSERT_TRUE(engine);
        for (DWORD c = 0; c < kDimmers; ++c)
            Patch(MenuDimmer(), c, c);
        for (DWORD c = kFirstColour; c < kFirstColour + kColours; ++c)
            Patch(MenuColourLight(), ColourDimmer(c, 0), c);
        for (DWORD c = kFirstMover; c < kFirstMover + 2; ++c)
            Patch(MenuMover(), MoverDimmer(c, 0), c);
        // Comes after all the patching, so that the layout takes in all the new channels. A test
        // that patches another light later has to call it again before it uses the mimic.
        engine->Edits().RebuildChannelLayout();
        mimic = show->GetChannelMimic();
        ASSERT_TRUE(mimic);
        ASSERT_TRUE(owner.Create());
    }
    void TearDown() override
    {
        // The test lets go of its compartments first, while the show they are patched into has not
        // yet been shut down.
        lights.clear();
        Shutdown();
    }
    // The dimmer is the first one of the light and the channel counts from zero. The compartment
    // is kept in lights, so the test holds it until TearDown.
    void Patch(DWORD type, DWORD dimmer, DWORD channel)
    {
        lights.emplace_back(new PatchedCompartment(type, dimmer));
        ASSERT_NE(engine->Channels().PatchToNewChannel(lights.back().get(), channel), kNoIndex);
    }
    // Two seconds of engine passes: every fade has ended.
    void Settle()
    {
        // 200 passes of 10'000 clock units make the two seconds, so a unit is a microsecond and
        // passes lie 10 ms apart. The clock is a fake one, so no real time is waited for.
        for (int pass = 0; pass < 200; ++pass)
        {
            clock.Advance(10'000);
            engine->Pass().RunPass();
            // No event loop runs here, so events posted during a pass would otherwise stay queued.
            QCoreApplication::sendPostedEvents();
        }
    }
    // Nothing selected, nothing held, every level from the tree (dark).
    void Reset()
    {
        // Both calls are needed: a channel that is merely unselected keeps the level the mimic
        // gave it, and would carry it into the next case.
        mimic->UnselectAll();
        mimic->ReleaseAll();
        Settle();
    }
    // Replaces the selection rather than adding to it; an empty list leaves nothing selected. The
    // ranges exclude their end, so each call takes one channel and its intensity alone.
    void Select(const std::vector<DWORD> &channels)
    {
        mimic->UnselectAll();
        for (DWORD c : channels)
            mimic->SelectRange(c, c + 1, kAttributeIntensity, kAttributeIntensity + 1, true);
    }
    std::vector<DWORD> Selected()
    {
        std::vector<DWORD> channels;
        mimic->GetSelectedChannels(&channels);
        return channels;
    }
    // Reads the driver by channel number, which works because SetUp puts the first six channels on
    // the dimmers of the same index. Lights patched elsewhere do not show up here and are read by
    // their own dimmer.
    std::vector<BYTE> DimmerLevels()
    {
        std::vector<BYTE> levels;
        for (DWORD c = 0; c < kDimmers; ++c)
            levels.push_back(driver.Level(c));
        return levels;
    }
    // The menu of the channel, answered by the script.
    void RightClick(DWORD channel) { ShowChannelContextMenu(show, channel, &owner, 40, 60); }

    KestraneDocument *show = nullptr;
    LightingEngine *engine = nullptr;
    IChannelMimic *mimic = nullptr;
    std::vector<COMPtr<PatchedCompartment>> lights;
    TWindow owner;
    // Answers menus and dialogs while a ScopedModalResponder holds it. It lives for the whole
    // test, so a check of its surprises after a loop covers all the cases of that loop.
    ScriptedModalResponder script;
};

// One expected menu line. A null text stands for a separator, and its id is then not compared.
struct Entry
{
    UINT id;
    const char *text;
};

} // namespace

TEST_F(ChannelMenuOnScreenTest, TheMenuListsItsEntriesWithTheStatesOfTheClickedChannel)
{
    // The order matters, as the menu is compared with this list position by position. The five
    // fixed levels have the plain ids 4 to 8, which later tests use as choices.
    const Entry entries[] = {
        {ChannelMenuId::Properties, "Properties"},
        {0, nullptr},
        {ChannelMenuId::AddFixtures, "Add Fixtures..."},
        {ChannelMenuId::CopyAttributes, "Copy Attributes..."},
        {ChannelMenuId::Rename, "Rename Channels..."},
        {0, nullptr},
        {ChannelMenuId::RemDim, "Rem Dim"},
        {4, "Set to 0%"},
        {5, "Set to 25%"},
        {6, "Set to 50%"},
        {7, "Set to 75%"},
        {8, "Set to 100%"},
        {0, nullptr},
        {ChannelMenuId::Home, "Home"},
        {0, nullptr},
        {ChannelMenuId::RecordEnabled, "Record Enabled"},
        {ChannelMenuId::SimpleChase, "Create Simple Chase..."},
    };
    struct Case
    {
        const char *name;
        DWORD channel;
        bool recordEnabled;
        bool prompt;  // the window layer's text prompt is there
        bool palette; // and its fixture pallete
        bool copyEnabled;
        bool renameEnabled;
        // Whether Record Enabled is expected to carry a tick. It can differ from recordEnabled:
        // the eleven channels end at index 10, so switching recording on for channel 40 leaves no
        // tick.
        bool checked;
    };
    const Case cases[] = {
        {"a patched channel, recording", 2, true, true, true, true, true, true},
        {"a patched channel, not recording", 2, false, true, true, true, true, false},
        {"a colour light, recording", 7, true, true, true, true, true, true},
        {"a channel nothing is patched on", 40, true, true, true, false, true, false},
        {"without the text prompt", 3, true, false, true, true, false, true},
        {"without the fixture pallete", 3, true, true, false, true, true, true},
    };
    for (const Case &c : cases)
    {
        // Starts again from the basic openers, so that a prompt or a palette installed by the case
        // before does not leak into this one.
        showClass->windowOpeners = OperatorWindowOpeners();
        if (c.prompt)
            InstallShowCommandWindows(showClass->windowOpeners);
        // The opener's presence is what enables Add Fixtures. The entry is not chosen in this
        // test, so returning null is enough.
        if (c.palette)
            showClass->windowOpeners.fixturePalette = [](HWND, IUnknown *, const ORX::String &, bool, bool,
                                                         LONG) -> IFixtureClass * { return nullptr; };
        engine->Face().SetRecordEnabled(c.channel, c.recordEnabled ? 1 : 0);
        // A new responder for each case, so that the first recorded menu below is the one this
        // case opened.
        ScriptedModalResponder menus;
        {
            ScopedModalResponder scope(menus);
            // A choice of 0 dismisses the menu without picking an entry; the menu is still
            // recorded.
            menus.ChooseMenuItem(0);
            RightClick(c.channel);
        }
        ASSERT_EQ(menus.PopupMenus().size(), 1u) << c.name;
        const auto &items = menus.PopupMenus()[0].GetItems();
        // Stops the test on a difference, because the loop below uses one index for both lists.
        ASSERT_EQ(items.size(), std::size(entries)) << c.name;
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            const std::string at = std::string(c.name) + ", entry " + std::to_string(i + 1);
            if (!entries[i].text)
            {
                EXPECT_TRUE(items[i].IsSeparator()) << at;
                continue;
            }
            EXPECT_EQ(items[i].id, entries[i].id) << at;
            EXPECT_EQ(items[i].text.narrow(), entries[i].text) << at;
            // Three entries may be greyed by the case. The rest must be enabled even on a channel
            // that nothing is patched on.
            bool enabled = true;
            if (items[i].id == ChannelMenuId::CopyAttributes)
                enabled = c.copyEnabled;
            if (items[i].id == ChannelMenuId::Rename)
                enabled = c.renameEnabled;
            if (items[i].id == ChannelMenuId::AddFixtures)
                enabled = c.palette;
            EXPECT_EQ(items[i].IsEnabled(), enabled) << at;
            // Also checks that no other entry carries a tick, whatever the state of recording.
            EXPECT_EQ(items[i].IsChecked(), items[i].id == ChannelMenuId::RecordEnabled && c.checked) << at;
        }
        EXPECT_TRUE(menus.Surprises().empty()) << c.name;
    }
}

TEST_F(ChannelMenuOnScreenTest, EveryChoiceAndTheDismissedMenuSelectTheClickedChannelFirst)
{
    // With eleven channels this is index 13, clear of the last valid index, 10.
    const DWORD pastTheEnd = mimic->GetChannelCount() + 2;
    // Half of 255 is 127.5, which reaches the driver as 128.
    constexpr BYTE kHalf = 128;
    struct Case
    {
        const char *name;
        std::vector<DWORD> lit; // at full before the click
        std::vector<DWORD> selected;
        DWORD clicked;
        UINT choice;
        std::vector<DWORD> selectedAfter;
        std::vector<BYTE> levelsAfter; // channels 1 to 6
    };
    // The clicked channel joins the selection before the choice acts. For 50%, channels 2 and 5
    // are selected and 3 is clicked, so indices 2, 3 and 5 all end at 128. Rem Dim differs: it
    // replaces the selection, so of 0 and 5 lit, 4 selected and 2 clicked, only 2 stays selected
    // and lit. Clicking a channel that is already selected leaves it selected.
    const Case cases[] = {
        {"dismissed", {}, {1, 4}, 2, 0, {1, 2, 4}, {0, 0, 0, 0, 0, 0}},
        {"dismissed on a selected channel", {}, {1, 4}, 4, 0, {1, 4}, {0, 0, 0, 0, 0, 0}},
        {"properties", {}, {}, 0, ChannelMenuId::Properties, {0}, {0, 0, 0, 0, 0, 0}},
        {"set to 50%: channels 3 and 6 selected, 4 clicked",
         {},
         {2, 5},
         3,
         6,
         {2, 3, 5},
         {0, 0, kHalf, kHalf, 0, kHalf}},
        {"set to 100%", {}, {}, 1, 8, {1}, {0, 255, 0, 0, 0, 0}},
        {"set to 0% of the lit", {0, 1}, {0}, 1, 4, {0, 1}, {0, 0, 0, 0, 0, 0}},
        {"rem dim: the clicked channel alone at full",
         {0, 5},
         {4},
         2,
         ChannelMenuId::RemDim,
         {2},
         {0, 0, 255, 0, 0, 0}},
        {"a channel past the end selects nothing", {}, {3}, pastTheEnd, 0, {3}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases)
    {
        Reset();
        Select(c.lit);
        // The value is a percentage: 100 arrives at the driver as 255. When lit is empty nothing
        // is selected, and the dimmers stay dark.
        mimic->SetToValue(100, false);
        Settle();
        // Changing the selection does not darken the lit channels, so a case can have lit channels
        // that are not selected when the menu opens.
        Select(c.selected);
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(c.choice);
            RightClick(c.clicked);
        }
        Settle();
        // The expected lists are in channel order, not in the order of selecting: 2 and 5 selected
        // and then 3 clicked reads back as 2, 3, 5.
        EXPECT_EQ(Selected(), c.selectedAfter) << c.name;
        EXPECT_EQ(DimmerLevels(), c.levelsAfter) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// Rem Dim on channel 3, then at once (before a pass has raised channel 3's output) on channel 12, which has
// no light: channel 3 goes dark with every other lit channel, and nothing comes up.
TEST_F(ChannelMenuOnScreenTest, RemDimOnAChannelWithoutALightDarkensTheChannelJustBroughtUp)
{
    // A dimmer outside the ranges of the other lights. It is patched to index 12, which leaves
    // index 11 as a channel without a light.
    constexpr DWORD kLastDimmer = 40;
    Patch(MenuDimmer(), kLastDimmer, 12);
    engine->Edits().RebuildChannelLayout();
    // The count runs to the highest patched index plus one, so it includes the gap at index 11.
    // Without this the second click would fall past the end and test something else.
    ASSERT_EQ(mimic->GetChannelCount(), 13u);
    Select({0, 5, 12});
    mimic->SetToValue(100, false);
    Settle();
    ASSERT_EQ(DimmerLevels(), (std::vector<BYTE>{255, 0, 0, 0, 0, 255}));
    // The two clicks must stay in one loop without a Settle between them: a pass in between would
    // raise channel 3's output first, and the case of a channel just brought up would be gone.
    for (DWORD clicked : {2u, 11u})
    {
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(ChannelMenuId::RemDim);
        RightClick(clicked);
    }
    Settle();
    EXPECT_EQ(DimmerLevels(), (std::vector<BYTE>{0, 0, 0, 0, 0, 0}));
    // This light lies outside the six that DimmerLevels reads, so it needs its own check.
    EXPECT_EQ(driver.Level(kLastDimmer), 0);
    EXPECT_TRUE(Selected().empty()) << "a channel without a light has nothing to select";
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(ChannelMenuOnScreenTest, HomeAndRecordActOnTheClickedChannelAloneAndTheChaseIsAskedOfTheShow)
{
    // The show asks the chase's name with the window layer's prompt.
    std::vector<std::string> prompts;
    // Stands in for the real prompt: it notes that it was asked, fills in a name and returns 1 to
    // accept it. A second request would show up in the size of prompts.
    showClass->windowOpeners.textPrompt = [&](HWND, const ORX::String &, const ORX::String &prompt,
                                              ORX::String &text, DWORD, DWORD) {
        prompts.push_back(prompt.narrow());
        text = ORX::String("Menu chase");
        return 1;
    };
    auto effectCount = [&] {
        DWORD count = 0;
        show->GetEffects()->GetCount(&count);
        return count;
    };
    // Counted beforehand so that the check is for one effect more, whatever the new show already
    // holds.
    const DWORD effectsBefore = effectCount();

    // Both movers' pan and tilt at 0, held by the mimic, both selected.
    mimic->SelectRange(kFirstMover, kFirstMover + 2, kAttributePan, kAttributeTilt + 1, true);
    mimic->SetToValue(0, false);
    Settle();
    // Pan has to be at the bottom before Home is chosen, or a high level afterwards would prove
    // nothing.
    ASSERT_EQ(driver.Level(MoverDimmer(kFirstMover, 1)), 0);
    struct Case
    {
        const char *name;
        DWORD clicked;
        UINT choice;
        std::function<void()> check;
    };
    // The cases run in order on one show and build on each other: the second record case switches
    // back on what the first switched off. Both movers are selected when the first is sent home,
    // so the second staying at 0 shows that Home follows the click and not the selection.
    const Case cases[] = {
        {"home the first mover", kFirstMover, ChannelMenuId::Home,
         [&] {
             EXPECT_GT(driver.Level(MoverDimmer(kFirstMover, 1)), 100) << "its pan at home";
             EXPECT_GT(driver.Level(MoverDimmer(kFirstMover, 2)), 100) << "its tilt at home";
             EXPECT_EQ(driver.Level(MoverDimmer(kFirstMover + 1, 1)), 0) << "the other mover's pan";
             EXPECT_EQ(driver.Level(MoverDimmer(kFirstMover + 1, 2)), 0) << "the other mover's tilt";
         }},
        {"record off", 3, ChannelMenuId::RecordEnabled,
         [&] {
             EXPECT_EQ(engine->Face().IsRecordEnabled(3), 0);
             EXPECT_NE(engine->Face().IsRecordEnabled(4), 0) << "another channel";
         }},
        {"record on again", 3, ChannelMenuId::RecordEnabled,
         [&] { EXPECT_NE(engine->Face().IsRecordEnabled(3), 0); }},
        {"a simple chase", 1, ChannelMenuId::SimpleChase,
         [&] {
             EXPECT_EQ(prompts.size(), 1u) << "the show asked the name";
             EXPECT_EQ(effectCount(), effectsBefore + 1) << "the chase among the show's effects";
         }},
    };
    // Gives both channels a known state, since the entry toggles: the first choice must turn
    // channel index 3 off, and index 4 is there to show that its neighbour is left alone.
    engine->Face().SetRecordEnabled(3, 1);
    engine->Face().SetRecordEnabled(4, 1);
    for (const Case &c : cases)
    {
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(c.choice);
            RightClick(c.clicked);
        }
        Settle();
        SCOPED_TRACE(c.name);
        c.check();
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(ChannelMenuOnScreenTest, RenamingGivesTheSelectedChannelsSuccessiveNamesOfThePattern)
{
    InstallShowCommandWindows(showClass->windowOpeners);
    // What the channel map calls a channel nobody has named.
    const std::string kUnnamed = "Un-named";
    // Gives an empty string when there is no such channel, which differs from the name of a
    // channel nobody has named.
    auto nameOf = [&](DWORD channel) {
        ORX::String name;
        if (IChannel *found = engine->Channels().GetChannel(channel))
            found->GetName(&name);
        return name.narrow();
    };
    struct Case
    {
        const char *name;
        std::vector<DWORD> selected;
        DWORD clicked;
        const char *typed;
        bool ok;
        std::vector<std::string> names; // channels 1 to 6
    };
    // Names are handed out in channel order: 1 and 5 selected and 3 clicked gives indices 1, 3 and
    // 5 the names Wash 1, 2 and 3. Names are not reset between cases, so the last case still
    // expects Wash 2 and Wash 3 on the channels it leaves out. Its pattern yields two names for
    // three channels, so the third gets Bar A again.
    const Case cases[] = {
        {"three selected, the clicked one among them",
         {1, 5},
         3,
         "Wash $(1..9)",
         true,
         {kUnnamed, "Wash 1", kUnnamed, "Wash 2", kUnnamed, "Wash 3"}},
        {"cancelled",
         {0, 2},
         4,
         "Spot $(1..9)",
         false,
         {kUnnamed, "Wash 1", kUnnamed, "Wash 2", kUnnamed, "Wash 3"}},
        {"more channels than names start again",
         {0, 1, 2},
         2,
         "Bar $(A..B)",
         true,
         {"Bar A", "Bar B", "Bar A", "Wash 2", kUnnamed, "Wash 3"}},
    };
    for (const Case &c : cases)
    {
        Select(c.selected);
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(ChannelMenuId::Rename);
            // Queued before the click, because the prompt opens and closes inside RightClick. The
            // captures by reference stay valid for that reason.
            script.WorkDialog([&](TDialog &dialog) {
                auto *prompt = qobject_cast<QLabel *>(dialog.GetDlgItemWidget(TextStringDialogId::Prompt));
                auto *answer = qobject_cast<QLineEdit *>(dialog.GetDlgItemWidget(TextStringDialogId::Answer));
                ASSERT_NE(answer, nullptr);
                ASSERT_NE(prompt, nullptr);
                EXPECT_EQ(prompt->text().toStdString(), "Enter new channel name:");
                EXPECT_EQ(answer->text().toStdString(), "") << "the name starts empty";
                answer->setFocus();
                QTest::keyClicks(answer, c.typed);
                auto *button = qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(c.ok ? IDOK : IDCANCEL));
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton);
            });
            RightClick(c.clicked);
        }
        std::vector<std::string> names;
        for (DWORD channel = 0; channel < kDimmers; ++channel)
            names.push_back(nameOf(channel));
        EXPECT_EQ(names, c.names) << c.name;
        EXPECT_EQ(script.Dialogs().back().narrow(), "Kestrane") << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(ChannelMenuOnScreenTest, ARealMenuDismissedWithEscapeStillSelectsTheChannel)
{
    InstallShowCommandWindows(showClass->windowOpeners);
    Select({1});
    QImage picture;
    QTimer work;
    // The call that shows the menu does not return while the menu is open, so this timer works it
    // from inside the menu's own event loop. It does nothing until a visible popup is found.
    QObject::connect(&work, &QTimer::timeout, [&] {
        auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!open || !open->isVisible())
            return;
        // Stopped before the picture and the key, so that a further tick cannot work the menu
        // twice.
        work.stop();
        picture = open->grab().toImage();
        QTest::keyClick(open, Qt::Key_Escape);
    });
    work.start(20);
    // Set up before the blocking call, since nothing after that call runs if the menu stays open.
    HangGuard guard(20000, HangGuard::kPopup);
    ShowChannelContextMenu(show, 4, &owner, 50, 50);
    EXPECT_FALSE(picture.isNull()) << "the menu was never shown";
    // Escape picks no entry, yet the clicked channel 4 has already joined channel 1.
    EXPECT_EQ(Selected(), (std::vector<DWORD>{1, 4}));
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/channel-menu.png"));
}

// "Rename Channels..." chosen in the real menu with the pointer, and a pattern that does not parse typed into
// the real prompt: a box tells the pattern's fault and no channel is renamed (every selected channel once
// took the text read before the fault, "Spot").
TEST_F(ChannelMenuOnScreenTest, APatternThatDoesNotParseIsToldAndNamesNoChannel)
{
    InstallShowCommandWindows(showClass->windowOpeners);
    const auto names = [&] {
        std::vector<std::string> all;
        for (DWORD channel = 0; channel < kDimmers; ++channel)
        {
            ORX::String name;
            if (IChannel *found = engine->Channels().GetChannel(channel))
                found->GetName(&name);
            all.push_back(name.narrow());
        }
        return all;
    };
    // The names are compared with this copy, so the test does not depend on what an unnamed
    // channel is called.
    const std::vector<std::string> before = names();
    Select({1, 5});
    // The first answer is for the prompt and has a hyphen where the pattern wants two dots. The
    // empty second answer is for the box that reports the fault, which has nothing to type into.
    MenuAndDialogHand hand("Rename Channels...", {"Spot $(1-9)", ""}, "channel-rename-pattern-refused");
    HangGuard guard(60000);
    RightClick(3);
    EXPECT_TRUE(RunUntil([&] { return hand.Finished(); }));
    // Both counts stop the test on a difference, because the checks below index into the lists.
    ASSERT_EQ(hand.menus.size(), 1u);
    ASSERT_EQ(hand.dialogs.size(), 2u);
    EXPECT_EQ(hand.dialogs[0].title, "Kestrane");
    EXPECT_NE(
        std::find(hand.dialogs[0].texts.begin(), hand.dialogs[0].texts.end(), "Enter new channel name:"),
        hand.dialogs[0].texts.end());
    EXPECT_EQ(hand.dialogs[1].title, "Kestrane");
    // Compared as a whole list: the box holds this one text and no other. The prompt above is
    // merely searched, as it may hold further texts.
    EXPECT_EQ(hand.dialogs[1].texts, std::vector<std::string>{"Error in format of name, Expecting .."});
    EXPECT_EQ(names(), before);
}

TEST_F(ChannelMenuOnScreenTest, TheCopyDialogCopiesTheTickedTypesOfTheChosenSourceIntoTheClickedChannel)
{
    constexpr DWORD kSource = kFirstColour;
    constexpr DWORD kTarget = kFirstColour + 1;
    // The source lit at full with red at full and green at half; the target dark.
    mimic->SelectRange(kSource, kSource + 1, kAttributeIntensity, kAttributeRed + 1, true);
    mimic->SetToValue(100, false);
    // Without this the intensity and red selected above would drop to 50% along with green.
    mimic->UnselectAll();
    mimic->SelectRange(kSource, kSource + 1, kAttributeGreen, kAttributeGreen + 1, true);
    mimic->SetToValue(50, false);
    Settle();
    std::vector<BYTE> source;
    for (DWORD offset = 0; offset < 4; ++offset)
        source.push_back(driver.Level(ColourDimmer(kSource, offset)));
    // Checks the starting point: 100% gives 255, 50% gives 128, and blue was not raised. A target
    // that ends with these four values has taken over the whole source.
    ASSERT_EQ(source, (std::vector<BYTE>{255, 255, 128, 0}));
    // Reads the four dimmers of the target, indices 14 to 17, in the order intensity, red, green,
    // blue.
    auto targetLevels = [&] {
        std::vector<BYTE> levels;
        for (DWORD offset = 0; offset < 4; ++offset)
            levels.push_back(driver.Level(ColourDimmer(kTarget, offset)));
        return levels;
    };
    const std::vector<BYTE> dark{0, 0, 0, 0};
    struct Case
    {
        const char *name;
        int source; // row of the source list clicked, -1 none
        bool unselectAll;
        int ticked; // row of the type list ticked with the space bar, -1 none
        int button;
        std::vector<BYTE> after;
    };
    // Types start ticked, so the first case copies all four. Green alone clears the ticks and then
    // sets row 2, which gives 128 on the third dimmer and leaves the others dark. In the last case
    // row 1 is the target itself, and copying its own dark levels changes nothing.
    const Case cases[] = {
        {"every type of the source", 0, false, -1, IDOK, {255, 255, 128, 0}},
        {"green alone", 0, true, 2, IDOK, {0, 0, 128, 0}},
        {"no type ticked", 0, true, -1, IDOK, dark},
        {"no source chosen", -1, false, -1, IDOK, dark},
        {"cancelled", 0, false, -1, IDCANCEL, dark},
        {"the target itself", 1, false, -1, IDOK, dark},
    };
    for (const Case &c : cases)
    {
        // Clears what the case before copied in, over all four attributes. The selection is
        // dropped again afterwards, so the menu opens with nothing selected.
        mimic->UnselectAll();
        mimic->SelectRange(kTarget, kTarget + 1, kAttributeIntensity, kAttributeBlue + 1, true);
        mimic->SetToValue(0, false);
        mimic->UnselectAll();
        Settle();
        ASSERT_EQ(targetLevels(), dark) << c.name;
        // Filled while the dialog is open and compared after it has closed, when its lists can no
        // longer be read.
        std::vector<std::string> sources, types;
        std::vector<bool> ticks;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(ChannelMenuId::CopyAttributes);
            script.WorkDialog([&](TDialog &dialog) {
                auto *sourceList =
                    qobject_cast<QListWidget *>(dialog.GetDlgItemWidget(CopyAttributesDialogId::Sources));
                auto *typeList =
                    qobject_cast<QListWidget *>(dialog.GetDlgItemWidget(CopyAttributesDialogId::Types));
                ASSERT_NE(sourceList, nullptr);
                ASSERT_NE(typeList, nullptr);
                for (int i = 0; i < sourceList->count(); ++i)
                    sources.push_back(sourceList->item(i)->text().toStdString());
                for (int i = 0; i < typeList->count(); ++i)
                {
                    types.push_back(typeList->item(i)->text().toStdString());
                    ticks.push_back(typeList->item(i)->checkState() == Qt::Checked);
                }
                EXPECT_EQ(sourceList->currentRow(), -1) << "no source chosen at first";
                if (c.source >= 0)
                {
                    // The item's rectangle is in the coordinates of the viewport, so the click
                    // goes to the viewport and not to the list widget.
                    const QRect row = sourceList->visualItemRect(sourceList->item(c.source));
                    QTest::mouseClick(sourceList->viewport(), Qt::LeftButton, {}, row.center());
                }
                auto click = [&](int id) {
                    auto *button = qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(id));
                    ASSERT_NE(button, nullptr);
                    QTest::mouseClick(button, Qt::LeftButton);
                };
                if (c.unselectAll)
                    click(CopyAttributesDialogId::UnselectAll);
                if (c.ticked >= 0)
                {
                    typeList->setFocus();
                    // The space bar toggles the current row, so the row is set first. It ticks the
                    // row because the ticks were cleared just before; on a ticked row it would
                    // remove the tick.
                    typeList->setCurrentRow(c.ticked);
                    QTest::keyClick(typeList, Qt::Key_Space);
                }
                // True for the green case alone, so the picture is taken once, with a source
                // chosen and a single type ticked.
                if (c.source == 0 && c.ticked >= 0)
                {
                    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
                    EXPECT_TRUE(dialog.GetWidget()->grab().save(QString(KESTRANE_ARTIFACT_DIR) +
                                                                "/copy-attributes.png"));
                }
                // Comes last, as OK or Cancel ends the dialog.
                click(c.button);
            });
            RightClick(kTarget);
        }
        Settle();
        // The list shows channel numbers counted from one. It holds the three colour lights, the
        // clicked channel 8 among them, but no dimmer or mover.
        EXPECT_EQ(sources, (std::vector<std::string>{"7", "8", "9"})) << c.name;
        EXPECT_EQ(types, (std::vector<std::string>{"Intensity", "Red", "Green", "Blue"})) << c.name;
        EXPECT_EQ(ticks, (std::vector<bool>{true, true, true, true}))
            << c.name << ": every type ticked at first";
        EXPECT_EQ(targetLevels(), c.after) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}
