// The field a dialog of the running program gives the keyboard as it opens, worked on the X server of the
// test run as a user works it: what the user types at once replaces the text the field shows. A table of
// the dialogs whose first field holds a text: the Rename Position prompt of Setup, Positions..., Add; the
// number of channels to insert that Setup, Organize, Channels..., Insert... asks; Channel Test's channel;
// the plan's point dialog (Lighting Plan, Move, Absolute) and its grid spacing (Grid Setup of the plan's
// tool bar); the period of Step Source Properties (Setup, Event Sources..., a row's "..."). Each value is
// read back where the program keeps it: the show file it saves, the DMX it sends, or the dialog opened again.
// Pictures: build/artifacts/first-field-*.png.

#include "kscore/document/KestraneDocument.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/model/IKSModel.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "tests/kscore/document/class/ProgramDriver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace first_field {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace program_driver;

class FirstFieldProgramOnScreen : public ProgramOnScreen
{
protected:
    // In the 1280 x 900 frame: the main view's Lighting Plan tab, the menu bar's Lighting Plan title that
    // the plan brings, the Grid Setup button of the plan's tool bar, and a point of the plan's pane, whose
    // ground is pale yellow.
    static constexpr int kPlanTabX = 245;
    static constexpr int kPlanTitle = 251;
    static constexpr int kGridSetupX = 16;
    static constexpr int kGridSetupY = 440;
    static constexpr int kPlanX = 500;
    static constexpr int kPlanY = 400;
    static constexpr QRgb kPlanGround = 0xFFFFFFE6;

    // One more window of that caption shown than before, given the keyboard as a window manager gives it to
    // a window that opens (the newest of that caption: a prompt captioned as the main window is).
    static bool awaitDialog(const std::string &caption, std::ptrdiff_t before = 0)
    {
        return within(20s, [&] { return visibleNamed(caption) == before + 1; }) &&
               run("xdotool search --onlyvisible --name '^" + caption +
                   "$' | tail -1 | xargs -I{} xdotool "
                   "windowfocus --sync {}")
                   .ok;
    }
    // A click of the left button at that point of the window of that caption, the point given as a part of
    // its width and height (from its left and top) and pixels added.
    static bool clickIn(const std::string &caption, double across, double down, int dx, int dy)
    {
        const QRect place = windowRect(caption);
        if (place.isEmpty())
            return false;
        const int x = place.left() + static_cast<int>(across * place.width()) + dx;
        const int y = place.top() + static_cast<int>(down * place.height()) + dy;
        return run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1").ok;
    }
    // Keys to the main window, given the keyboard first: without a window manager nothing hands it back
    // when a dialog over it goes.
    bool mainKey(const std::string &keys)
    {
        return run("xdotool windowfocus --sync " + window).ok && focusedKey(keys);
    }
    // The Lighting Plan tab shown, its pane's ground filling most of the square about the plan's point.
    bool showPlan()
    {
        const QRect around(geometry["X"] + kPlanX - 50, geometry["Y"] + kPlanY - 50, 100, 100);
        return click(kPlanTabX, kTabStripY) && within(60s, [&] {
                   return countPixels(screen(), around, [](QRgb p) { return p == kPlanGround; }) >
                          100 * 100 / 2;
               });
    }
    // File, Save (Ctrl+S) of the show, done once the file is written anew.
    bool save(const std::string &path)
    {
        const auto before = fs::last_write_time(path);
        return mainKey("ctrl+s") && within(20s, [&] { return fs::last_write_time(path) != before; });
    }
};

TEST_F(FirstFieldProgramOnScreen, WhatIsTypedAsADialogOpensReplacesTheTextOfItsFirstField)
{
    const std::string path = shows.file("first-field.ksshow");
    const auto positions = [&] {
        std::string names;
        readShow(path, [&](KestraneDocument &show) {
            IContainer *container = show.GetPositions();
            DWORD count = 0;
            container->GetCount(&count);
            for (DWORD i = 0; i < count; ++i)
            {
                COMPtr<INameableObject> position;
                container->GetItemAs(i, INameableObject::iid, position.putVoid());
                const IAutoORXString *name = position ? position->GetName() : nullptr;
                names += (names.empty() ? "" : ", ") + (name ? name->narrow() : std::string("(none)"));
            }
        });
        return names;
    };
    const auto channels = [&] {
        std::string count;
        readShow(path, [&](KestraneDocument &show) {
            count = std::to_string(show.GetChannelMap()->GetChannelCount());
        });
        return count;
    };
    // Where the show's plan holds its first item (its dimmers all stand together), "3, 4".
    const auto placed = [&] {
        std::string at;
        readShow(path, [&](KestraneDocument &show) {
            const auto &items = show.Drawing()->Items();
            if (items.empty())
                return;
            char text[64];
            std::snprintf(text, sizeof text, "%g, %g", items.front()->Position().x,
                          items.front()->Position().y);
            at = text;
        });
        return at;
    };
    // The grid spacing that Grid Setup shows when opened again, copied from its field.
    std::string spacing;
    const auto shownAgain = [&] {
        spacing.clear();
        // The clipboard emptied first, so what it holds next is the field's copy, which reaches this process
        // through the X server, late on a loaded machine.
        QGuiApplication::clipboard()->clear();
        // The first click on the tool bar right after the dialog closed can be lost on the test's X server,
        // which has no window manager to hand the frame back: the button is clicked again, a few times at
        // most.
        bool opened = false;
        if (within(10s, [] { return visibleNamed("Grid Setup") == 0; }))
            for (int attempt = 0; attempt < 3 && !opened; ++attempt)
                opened = click(kGridSetupX, kGridSetupY) &&
                         within(5s, [] { return visibleNamed("Grid Setup") == 1; });
        if (opened && awaitDialog("Grid Setup") && focusedKey("ctrl+a ctrl+c") &&
            within(20s, [] { return !QGuiApplication::clipboard()->text().isEmpty(); }))
            spacing = QGuiApplication::clipboard()->text().toStdString();
        return keysUntilGone("Grid Setup", "Escape");
    };
    // The period of the show's first step source in milliseconds.
    const auto period = [&] {
        std::string milliseconds;
        readShow(path, [&](KestraneDocument &show) {
            COMPtr<IStepSource> source;
            show.GetLightingEngine()
                ->Containers()
                .Get(EngineContainers::kStepSources)
                ->GetItemAs(0, IStepSource::iid, source.putVoid());
            if (source)
                milliseconds = std::to_string(static_cast<PeriodicStepSource *>(source.get())->PeriodMs());
        });
        return milliseconds;
    };
    // The channels the program's output lights, "3" or "3 13".
    const auto lit = [&] {
        std::string numbers;
        const std::vector<BYTE> levels = currentDmx(output, 10s);
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (levels[i] != 0)
                numbers += (numbers.empty() ? "" : " ") + std::to_string(i + 1);
        return numbers;
    };
    struct Case
    {
        const char *name;
        // Brings up the dialog from the main window.
        std::function<bool()> open;
        const char *caption;
        const char *typed;
        // The key that leaves the field, and what then ends the dialogs and saves the show.
        const char *leave;
        std::function<bool()> finish;
        std::function<std::string()> kept;
        const char *expected;
        // The dialog left open to read the value, closed after it.
        const char *openAfter;
    };
    // One show throughout, of 16 dimmers on DMX 1 to 16: the test lights a channel of it before channels
    // are inserted among them.
    const Case cases[] = {
        {"Tools, Channel Test", [&] { return clickMenu(kToolsTitle) && key("Down Down Return"); },
         "Channel Test", "3", "Tab", [] { return true; }, lit, "3", "Channel Test"},
        {"Setup, Positions..., Add",
         [&] {
             return clickMenu(kSetupTitle) && key("Down Down Down Return") && awaitDialog("Positions") &&
                    focusedKey("alt+a");
         },
         "Rename Position", "Bar Q8", "Return",
         [&] { return awaitDialog("Positions") && keysUntilGone("Positions", "Return") && save(path); },
         positions, "Bar Q8", nullptr},
        // A row chosen by a click on its label, the grid's left edge 10 pixels in, two fifths down among
        // the 16 rows; Insert..., at the top right 10 pixels in, asks in a prompt captioned as the main
        // window. Back in the organizer, the keyboard is on Insert...: two Tabs on, OK.
        {"Setup, Organize, Channels..., Insert...",
         [&] {
             return clickMenu(kSetupTitle) && key("Up Up Up Right Return") &&
                    awaitDialog("Channel Organizer") && clickIn("Channel Organizer", 0, 0.4, 15, 0) &&
                    clickIn("Channel Organizer", 1, 0, -15, 15);
         },
         "Kestrane", "3", "Return",
         [&] { return keysUntilGone("Channel Organizer", "Tab Tab space") && save(path); }, channels, "19",
         nullptr},
        // Every item of the plan selected (Edit, Select All), then moved to the point typed: X, and Y after
        // a Tab. The submenu's entry is reached before Return chooses it: keys sent together with the
        // submenu still opening chose nothing.
        {"Lighting Plan, Move, Absolute",
         [&] {
             return showPlan() && clickMenu(kEditTitle) && chooseUntilMenusGone("Down Return") &&
                    clickMenu(kPlanTitle) && key("Down Down Right Down") && key("Return");
         },
         "Point", "3", "Tab 4 Return", [&] { return save(path); }, placed, "3, 4", nullptr},
        {"the plan's Grid Setup", [&] { return click(kGridSetupX, kGridSetupY); }, "Grid Setup", "2",
         "Return", shownAgain, [&] { return spacing; }, "2", nullptr},
        // Event Sources opens with the keyboard on its first row's "...", which Space presses.
        {"Setup, Event Sources..., the first row's ...",
         [&] {
             return clickMenu(kSetupTitle) && key("Down Down Down Down Down Return") &&
                    awaitDialog("Event Sources") && focusedKey("space");
         },
         "Step Source Properties", "00:04.000", "Return",
         [&] { return keysUntilGone("Event Sources", "Escape") && save(path); }, period, "4000", nullptr},
    };
    writeShow(path, 16, true, {});
    start({path});
    ASSERT_TRUE(enlargeShow());
    for (const Case &c : cases)
    {
        const std::ptrdiff_t before = visibleNamed(c.caption);
        ASSERT_TRUE(c.open()) << c.name;
        ASSERT_TRUE(awaitDialog(c.caption, before)) << c.name;
        picture("first-field-opened");
        ASSERT_TRUE(type(c.typed)) << c.name;
        picture("first-field-typed");
        ASSERT_TRUE(focusedKey(c.leave)) << c.name;
        ASSERT_TRUE(c.finish()) << c.name;
        // The output follows the dialog within a few of its 10 ms frames.
        within(10s, [&] { return c.kept() == c.expected; });
        EXPECT_EQ(c.kept(), c.expected) << c.name;
        if (c.openAfter)
        {
            ASSERT_TRUE(keysUntilGone(c.openAfter, "Escape")) << c.name;
        }
    }
}
} // namespace first_field
