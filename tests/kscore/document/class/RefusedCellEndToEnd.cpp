// A dimmer text the Fixtures tab refuses, in the running program on the X server of the test run, driven with
// xdotool as a user drives it and read on the Art-Net output the test receives on 127.0.0.1: the refusal box
// answered with its OK leaves the editor on the light the text was typed for, whichever key was to move on
// (Return, Tab), so the mend the box asks for, typed next, patches that light and no other. The show: ten
// dimmers on DMX 1 to 10, lit from the mimic (light 8 at 40 %, the others at 70 %). And the user who leaves
// the refused cell instead, in the Fixtures tab and in the Patch tab, for the other tab or the command
// window: the refused text goes without another box and the keys typed next go where the user went. Pictures:
// build/artifacts/refused-cell-*.png.

#include "tests/kscore/document/class/ProgramDriver.h"

#include "kscore/document/KestraneDocument.h"
#include "kscore/model/ChannelLayout.h"
#include "kscore/model/IKSModel.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QRect>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace refused_cell_end_to_end {
using namespace std::chrono_literals;
using namespace program_driver;

constexpr int kLights = 10;
// 70 % and 40 % of 255, rounded.
constexpr BYTE kSeventy = 179;
constexpr BYTE kForty = 102;

class RefusedCellEndToEnd : public ProgramOnScreen
{
protected:
    // The Fixtures view's Dimmer column's right edge once the show fills a 1280 x 900 frame.
    static constexpr int kDimmerRight = 1002;
    // The Patch tab, whose grid has its rows where the Fixtures grid has them, and its Dimmer column's right
    // edge.
    static constexpr int kPatchTabX = 178;
    static constexpr int kPatchDimmerRight = 194;

    // The refusal box that stands beside the main window (both are named "Kestrane"), where the X server
    // shows it; empty while none shows.
    QRect refusalBox() const
    {
        std::istringstream ids(run("xdotool search --onlyvisible --name '^Kestrane$'").out);
        for (std::string id; ids >> id;)
            if (id != window)
            {
                std::map<std::string, int> at = geometryOf(id);
                return QRect(at["X"], at["Y"], at["WIDTH"], at["HEIGHT"]);
            }
        return {};
    }
    // Where a message box with a warning icon and its one OK has that button's centre, from its bottom right
    // corner: read from a box of this process, which runs the same Qt with the same style and fonts on the
    // same X server as the program, laid out but never shown (it would take the keyboard from the program).
    static QPoint okFromCorner()
    {
        QMessageBox probe(QMessageBox::Warning, "Kestrane", "Probe", QMessageBox::Ok);
        probe.setAttribute(Qt::WA_DontShowOnScreen);
        probe.show();
        const QAbstractButton *ok = probe.button(QMessageBox::Ok);
        QPoint from;
        if (ok)
        {
            const QPoint centre = ok->mapTo(&probe, ok->rect().center());
            from = QPoint(probe.width() - centre.x(), probe.height() - centre.y());
        }
        probe.hide();
        return from;
    }
    // The box once it stands where it stays (a slow program may lay it out twice), then a click where it has
    // its OK, given again when it came before the program took it; whether the box went.
    bool answerOk(const QPoint &fromCorner)
    {
        QRect box;
        within(30s, [&] {
            const QRect first = refusalBox();
            std::this_thread::sleep_for(300ms);
            box = refusalBox();
            return !box.isEmpty() && box == first;
        });
        if (box.isEmpty())
            return false;
        const QPoint ok = box.bottomRight() + QPoint(1, 1) - fromCorner;
        return sendUntil([&] { return refusalBox().isEmpty(); },
                         [&] {
                             settle();
                             return run("xdotool mousemove " + std::to_string(ok.x()) + " " +
                                        std::to_string(ok.y()) + " click 1")
                                 .ok;
                         });
    }
    // A click on light 8's Dimmer cell (row 7), that far left of its right edge, until its editor holds
    // the light's dimmer text: the click opens the cell's editor.
    bool editLightEight(int left, const std::string &holds)
    {
        return editDimmer(kDimmerRight, 8, left, holds);
    }
    // The same for the light's Dimmer cell in the grid whose Dimmer column ends there.
    bool editDimmer(int dimmerRight, int light, int left, const std::string &holds)
    {
        const int y = kFirstRowTop + (light - 1) * kRowHeight + kRowHeight / 2;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            releaseModifiers();
            if (!click(dimmerRight - left - 6 * attempt, y))
                return false;
            if (within(10s, [&] { return fieldHolds(holds); }))
                return true;
        }
        return false;
    }
    // The first 48 slots: every light on its own dimmer at its level, light 8 on that one.
    static std::vector<BYTE> wire(int lightEight)
    {
        std::vector<BYTE> levels(48, 0);
        for (int light = 1; light <= kLights; ++light)
            if (light != 8)
                levels[static_cast<std::size_t>(light - 1)] = kSeventy;
        levels[static_cast<std::size_t>(lightEight - 1)] = kForty;
        return levels;
    }
    static std::string text(const std::vector<BYTE> &levels)
    {
        std::string out;
        for (std::size_t slot = 0; slot < levels.size(); ++slot)
            if (levels[slot] != 0)
                out += std::to_string(slot + 1) + "=" + std::to_string(levels[slot]) + " ";
        return out;
    }
};

TEST_F(RefusedCellEndToEnd, TheMendTypedAfterTheRefusalBoxPatchesTheRefusedLightOnTheWire)
{
    const QPoint fromCorner = okFromCorner();
    ASSERT_FALSE(fromCorner.isNull()) << "no OK read from a message box";
    const std::string path = shows.file("refused-cell.ksshow");
    writeShow(path, kLights, true, {});
    start({path});
    ASSERT_TRUE(enlargeShow()) << "the show's window does not fill the frame\n" << ReadFile(bootLog());

    // The design view: every light at 70 %, then light 8 at 40 %; the live output follows the mimic.
    ASSERT_TRUE(selectChannels(1, kLights, kLights));
    ASSERT_TRUE(focusedKey("7"));
    ASSERT_TRUE(selectChannels(8, 8, kLights));
    ASSERT_TRUE(focusedKey("4"));
    ASSERT_EQ(text(awaitDmx(output, wire(8), 20s)), text(wire(8))) << ReadFile(bootLog());

    ASSERT_TRUE(click(kFixturesTabX, kTabStripY));
    struct Case
    {
        const char *key;  // the key that ends the refused text
        const char *mend; // the dimmer typed next, as the box asks
        int slot;         // where light 8 then shows on the wire
        const char *was;  // light 8's dimmer before
    };
    const Case cases[] = {{"Return", "1:48", 48, "1:8"}, {"Tab", "1:40", 40, "1:48"}};
    for (const Case &c : cases)
    {
        // Each case clicks a little further left: a click where the last one was is a double click.
        ASSERT_TRUE(editLightEight(10 + 12 * static_cast<int>(&c - cases), c.was)) << c.key;
        ASSERT_TRUE(type("9:1")) << c.key;
        ASSERT_TRUE(focusedKey(c.key)) << c.key;
        ASSERT_TRUE(within(30s, [&] { return !refusalBox().isEmpty(); })) << c.key << "\n"
                                                                          << ReadFile(bootLog());
        picture(std::string("refused-cell-box-") + c.key);
        ASSERT_TRUE(answerOk(fromCorner)) << c.key;
        // The editor stays on light 8's cell with the refused text, all of it, for the mend to be typed over.
        EXPECT_TRUE(fieldHolds("9:1")) << c.key << ": the editor left the refused cell";
        picture(std::string("refused-cell-kept-") + c.key);
        ASSERT_TRUE(type(c.mend)) << c.key;
        ASSERT_TRUE(focusedKey("Return")) << c.key;
        // Light 8 on its new dimmer and off its old one; light 9 still on 9.
        EXPECT_EQ(text(awaitDmx(output, wire(c.slot), 20s)), text(wire(c.slot))) << c.key;
        std::vector<BYTE> now = currentDmx(output, 2s);
        now.resize(48);
        EXPECT_EQ(text(now), text(wire(c.slot))) << c.key << ": still so";
        // Return moved the editor on to light 9's cell: left without a store.
        ASSERT_TRUE(focusedKey("Escape")) << c.key;
    }
    picture("refused-cell-mended");

    // File, Save As...: the file written holds light 8 on DMX 40 and light 9 still on DMX 9.
    const std::string saved = shows.file("refused-cell-saved.ksshow");
    ASSERT_TRUE(fileDialog(7, saved)) << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [&] { return std::filesystem::exists(saved); })) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
    readShow(saved, [](KestraneDocument &show) {
        const auto dimmerOf = [&](DWORD light) {
            COMPtr<IFixtureComp> comp;
            EXPECT_EQ(show.GetCompartments()->GetItemAs(light, IFixtureComp::iid, comp.putVoid()), S_OK);
            DWORD dimmer = kNoIndex;
            if (comp)
                comp->GetDimmer(&dimmer);
            return static_cast<LONG>(dimmer);
        };
        EXPECT_EQ(dimmerOf(7), 39) << "light 8";
        EXPECT_EQ(dimmerOf(8), 8) << "light 9";
        EXPECT_EQ(dimmerOf(6), 6) << "light 7";
    });
}

// The user leaves a refused dimmer rather than mend it, in the Fixtures tab and in the Patch tab: for the
// other tab, or with a click in the command window's line. The refused text goes with no other box, the keys
// typed next go where the user went (the other tab's dimmer cell, the command line), and back on the refused
// light its cell opens on the dimmer the light kept. After the refusal box the main window either stays
// without the keyboard (as on this X server, which has no window manager) or gets it back, as a window
// manager gives it back when a box over it goes. The show file saved then holds the dimmers typed in the
// other tabs and light 8 on its own.
TEST_F(RefusedCellEndToEnd, LeavingARefusedDimmerDropsItAndTheKeysTypedNextGoWhereTheUserWent)
{
    const QPoint fromCorner = okFromCorner();
    ASSERT_FALSE(fromCorner.isNull()) << "no OK read from a message box";
    const std::string path = shows.file("refused-leave.ksshow");
    writeShow(path, kLights, true, {});
    start({path});
    ASSERT_TRUE(enlargeShow()) << "the show's window does not fill the frame\n" << ReadFile(bootLog());
    // The command line: the bottom field of the command window, across its middle, once it is open.
    QPoint commandLine;
    const auto openCommandWindow = [&] {
        // Window, Command Window (its second entry), from the design view, whose menu bar has no Fixtures
        // menu.
        ASSERT_TRUE(click(kDesignTabX, kTabStripY));
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt)
        {
            ASSERT_TRUE(clickMenu(kWindowTitle));
            ASSERT_TRUE(key("Down Down Return"));
            shown = windowShows("Commands", 100);
            if (!shown)
                closeMenus();
        }
        ASSERT_TRUE(shown) << ReadFile(bootLog());
        const QRect commandWindow = windowRect("Commands");
        commandLine = QPoint(commandWindow.center().x(), commandWindow.bottom() - 22);
    };

    enum Leave
    {
        kOtherTab,
        kCommandLine,
    };
    struct Case
    {
        const char *tab;
        Leave leave;
        // Whether the main window gets the keyboard back after the refusal box, as a window manager gives it.
        bool windowManager;
        // The light whose dimmer is typed in the other tab (0: none) and the text typed where the user went.
        int light;
        const char *typed;
    };
    const Case cases[] = {
        {"Fixtures", kOtherTab, false, 3, "1:33"},  {"Patch", kOtherTab, false, 4, "1:44"},
        {"Fixtures", kOtherTab, true, 5, "1:55"},   {"Patch", kOtherTab, true, 6, "1:66"},
        {"Fixtures", kCommandLine, true, 0, "abc"}, {"Patch", kCommandLine, true, 0, "def"},
    };
    // Each click on a cell stands a little left of the last, so that no two make a double click.
    int shift = 0;
    const auto next = [&shift] { return 10 + 4 * (shift++ % 8); };
    for (const Case &c : cases)
    {
        // The command window opens once the cases that leave for the other tab are done: standing over the
        // main window, it would have the keys of those without a window manager, which go where the pointer
        // is once the refusal box has gone.
        if (c.leave == kCommandLine && commandLine.isNull())
        {
            ASSERT_TRUE(run("xdotool windowfocus --sync " + window).ok);
            openCommandWindow();
            ASSERT_FALSE(commandLine.isNull());
        }
        const bool fixtures = std::string(c.tab) == "Fixtures";
        const std::string name = std::string(c.tab) +
                                 (c.leave == kOtherTab ? ", other tab" : ", command line") +
                                 (c.windowManager ? ", window given back" : "");
        const int tabX = fixtures ? kFixturesTabX : kPatchTabX;
        const int dimmerRight = fixtures ? kDimmerRight : kPatchDimmerRight;
        const int otherTabX = fixtures ? kPatchTabX : kFixturesTabX;
        const int otherDimmerRight = fixtures ? kPatchDimmerRight : kDimmerRight;
        ASSERT_TRUE(run("xdotool windowfocus --sync " + window).ok) << name;
        ASSERT_TRUE(click(tabX, kTabStripY)) << name;
        ASSERT_TRUE(editDimmer(dimmerRight, 8, next(), "1:8")) << name;
        ASSERT_TRUE(type("9:1")) << name;
        ASSERT_TRUE(focusedKey("Return")) << name;
        ASSERT_TRUE(within(30s, [&] { return !refusalBox().isEmpty(); })) << name << "\n"
                                                                          << ReadFile(bootLog());
        ASSERT_TRUE(answerOk(fromCorner)) << name;
        if (c.windowManager)
            ASSERT_TRUE(run("xdotool windowfocus --sync " + window).ok) << name;
        EXPECT_TRUE(fieldHolds("9:1")) << name << ": the editor left the refused cell";

        if (c.leave == kOtherTab)
        {
            ASSERT_TRUE(click(otherTabX, kTabStripY)) << name;
            settle();
            const bool noBox = refusalBox().isEmpty();
            EXPECT_TRUE(noBox) << name << ": a box on leaving";
            if (!noBox)
                ASSERT_TRUE(answerOk(fromCorner)) << name;
            picture(std::string("refused-cell-left-for-") + (fixtures ? "patch" : "fixtures"));
            // The keys go into the other tab's dimmer cell: Return stores them there, with no box.
            ASSERT_TRUE(editDimmer(otherDimmerRight, c.light, next(), "1:" + std::to_string(c.light)))
                << name;
            ASSERT_TRUE(type(c.typed)) << name;
            ASSERT_TRUE(focusedKey("Return")) << name;
            EXPECT_TRUE(refusalBox().isEmpty()) << name << ": a box for " << c.typed;
            // Return opened the next light's cell: left without a store.
            ASSERT_TRUE(focusedKey("Escape")) << name;
            ASSERT_TRUE(click(tabX, kTabStripY)) << name;
        }
        else
        {
            // A window manager gives the window clicked the keyboard.
            focusWindow("Commands");
            ASSERT_TRUE(run("xdotool mousemove " + std::to_string(commandLine.x()) + " " +
                            std::to_string(commandLine.y()) + " click 1")
                            .ok)
                << name;
            settle();
            const bool noBox = refusalBox().isEmpty();
            EXPECT_TRUE(noBox) << name << ": a box on leaving";
            if (!noBox)
                ASSERT_TRUE(answerOk(fromCorner)) << name;
            ASSERT_TRUE(type(c.typed)) << name;
            EXPECT_TRUE(fieldHolds(c.typed)) << name << ": the keys did not reach the command line";
            picture(std::string("refused-cell-left-for-command-line-") + c.tab);
            ASSERT_TRUE(focusedKey("ctrl+a BackSpace")) << name;
            ASSERT_TRUE(run("xdotool windowfocus --sync " + window).ok) << name;
        }
        // Back on light 8: its cell opens on the dimmer it kept, and no box comes.
        EXPECT_TRUE(editDimmer(dimmerRight, 8, next(), "1:8")) << name << ": the refused text stayed";
        EXPECT_TRUE(refusalBox().isEmpty()) << name << ": a box on coming back";
        if (!refusalBox().isEmpty())
            ASSERT_TRUE(answerOk(fromCorner)) << name;
        ASSERT_TRUE(focusedKey("Escape")) << name;
    }
    picture("refused-cell-left");

    // File, Save As...: lights 3 to 6 on the dimmers typed in the other tabs, light 8 on DMX 8.
    const std::string saved = shows.file("refused-leave-saved.ksshow");
    ASSERT_TRUE(run("xdotool windowfocus --sync " + window).ok);
    ASSERT_TRUE(click(kFixturesTabX, kTabStripY));
    ASSERT_TRUE(fileDialog(7, saved)) << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [&] { return std::filesystem::exists(saved); })) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
    readShow(saved, [](KestraneDocument &show) {
        const auto dimmerOf = [&](DWORD light) {
            COMPtr<IFixtureComp> comp;
            EXPECT_EQ(show.GetCompartments()->GetItemAs(light, IFixtureComp::iid, comp.putVoid()), S_OK);
            DWORD dimmer = kNoIndex;
            if (comp)
                comp->GetDimmer(&dimmer);
            return static_cast<LONG>(dimmer);
        };
        const std::map<DWORD, LONG> expected = {{2, 32}, {3, 43}, {4, 54}, {5, 65}, {6, 6}, {7, 7}, {8, 8}};
        for (const auto &[light, dimmer] : expected)
            EXPECT_EQ(dimmerOf(light), dimmer) << "light " << light + 1;
    });
}

} // namespace refused_cell_end_to_end
