// What a show keeps of its windows, in the running program on the X server of the test run, driven with
// xdotool as a user drives it, through the real show file: a show saved with a Tabbed View and a Macro View
// open reopens with exactly those windows, each once, however often it is saved and opened again, and
// without the one closed before its last save; and a layout changed in the design view (the split between
// the cue list and the mimic dragged, the mimic's button bar switched off in the view's Properties, a tile
// border dragged) is a change of the show: File, Close asks whether to save it, and the saved file keeps the
// layout as it was left. Pictures are left in build/artifacts/ under show-layout-*.png.

#include "tests/kscore/document/class/TwoShowsOnScreen.h"
#include "tests/platform/owl/ServerInput.h"

#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/lib/keys/SettingsKey.h"
#include "kscore/views/DesignView.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/IRootDocument.h"
#include "zaf/interfaces/ISettingsRegistrar.h"
#include "zaf/interfaces/ZafIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace show_layout {
using namespace std::chrono_literals;
using namespace program_driver;

// The view classes whose windows the show keeps, by their names in the tests' messages.
enum class Kept
{
    Main,
    Tabbed,
    Macro,
};

class ShowLayoutEndToEnd : public TwoShowsOnScreen
{
protected:
    // Tools, Macros, Macro View... (the last entry of the submenu).
    static constexpr const char *kMacroViewKeys = "Down Right Up Return";
    // The design view's tab, clicked nearer its left end.
    static constexpr int kDesignTabX = 40;

    // The show of the test: one patched dimmer and one macro, whose view the Macro View shows.
    void writeShowWithMacro(const std::string &path)
    {
        writeShow(path, 1, true, {}, [](KestraneDocument &made) {
            COMPtr<IContainer> macros;
            if (COMPtr<IRootDocument> root = QueryAs<IRootDocument>(made.GetRootDocument()))
                root->GetMacros(macros.put());
            ASSERT_TRUE(macros);
            COMPtr<IModifyMacro> macro;
            ASSERT_EQ(GetObjectFactory()->CreateInstance(nullptr, ZafClass::Macro, IModifyMacro::iid,
                                                         macro.putVoid()),
                      S_OK);
            ORX::String name("Hold");
            ORX::String path("Show|Hold");
            macro->SetName(&name);
            macro->SetMenuPath(&path);
            ASSERT_EQ(macros->Append(macro.get()), S_OK);
        });
    }

    // How many windows of each kept class the show file records as open, as the program reads it.
    std::map<Kept, int> openWindowsIn(const std::string &path)
    {
        std::map<Kept, int> open;
        readShow(path, [&](KestraneDocument &made) {
            WORD category = 0;
            GetKestraneIdCategory(&category);
            const std::map<Kept, DWORD> classes = {
                {Kept::Main, (static_cast<DWORD>(category) << 16) | 30},
                {Kept::Tabbed, (static_cast<DWORD>(category) << 16) | 31},
                {Kept::Macro, ZafClass::MacroView},
            };
            COMPtr<IWindowPositions> positions = QueryAs<IWindowPositions>(made.GetRootDocument());
            ASSERT_TRUE(positions);
            for (const auto &[kept, viewClass] : classes)
                for (DWORD number = 0; number < 64; ++number)
                {
                    WindowPositionEntry entry;
                    if (positions->GetPosition(viewClass, number, &entry) == S_OK &&
                        (entry.flags & WindowPositionEntry::kOpen))
                        ++open[kept];
                }
        });
        return open;
    }

    // Window, Tabbed View: the show's second view in a frame of its own, moved off the main window's menus.
    bool openTabbedView()
    {
        if (!choose(kWindowTitle, kTabbedViewFromTop) ||
            !within(20s, [] { return visibleNamed(".*: Tabbed View") == 1; }))
            return false;
        return run("xdotool search --onlyvisible --name ': Tabbed View$' windowmove --sync 900 500").ok &&
               settle();
    }
    // Tools, Macros, Macro View...: the show's one macro in a view of its own, one entry more in the Window
    // menu.
    bool openMacroView(int windowMenu)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (!clickMenu(kToolsTitle) || !key(kMacroViewKeys))
                return false;
            if (within(20s, [&] { return menuHeight(kWindowTitle) > windowMenu; }))
                return true;
            closeMenus();
        }
        return false;
    }
    // The frame of the Tabbed View closed as a window manager closes a window on a click of its close box:
    // the program is asked to delete the window.
    static bool closeTabbedViewFrame()
    {
        // The window manager's close is asked again while the frame stays: on a loaded server a request that
        // came before the frame was ready for it was once left unanswered.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            std::istringstream ids(run("xdotool search --onlyvisible --name ': Tabbed View$'").out);
            std::string id;
            bool asked = false;
            while (ids >> id)
                asked = CloseThroughServer(static_cast<std::uint32_t>(std::stoul(id))) || asked;
            if (!asked)
                return visibleNamed(".*: Tabbed View") == 0 && attempt > 0;
            if (within(20s, [] { return visibleNamed(".*: Tabbed View") == 0; }))
                return true;
        }
        return false;
    }
    // A new start of the program with the show, once it is read whole (the last start's log goes first: the
    // new start's is the one waited on).
    void startAgain(const std::string &path)
    {
        program->Signal(SIGTERM);
        ASSERT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
        std::filesystem::remove(bootLog());
        start({path});
        ASSERT_TRUE(within(60s, [&] { return showsRead() >= 1; })) << ReadFile(bootLog());
        settle();
    }
    // A cue recorded, so that the show has something to save, and File, Save (Ctrl+S).
    void recordAndSave(const std::string &path, const std::string &pictureName)
    {
        ASSERT_TRUE(recordCue(pictureName + "-record")) << ReadFile(bootLog());
        ASSERT_TRUE(saveFront(path)) << ReadFile(bootLog());
        picture(pictureName);
    }

    // The design view's setting of the saved show, as the program reads it back; -1 when absent.
    double designSettingIn(const std::string &path, DesignView::Setting setting)
    {
        double value = -1;
        readShow(path, [&](KestraneDocument &made) {
            COMPtr<ISettingsRegistrar> settings = QueryAs<ISettingsRegistrar>(made.GetRootDocument());
            ASSERT_TRUE(settings);
            const SettingsKey key((static_cast<DWORD>(DesignView::SettingsCategory()) << 16) | setting,
                                  &kDesignViewCategoryGuid);
            ASSERT_TRUE(key);
            DWORD word = 0;
            double split = 0;
            if (setting == DesignView::kSplit && SUCCEEDED(settings->GetDouble(key.Get(), &split)))
                value = split;
            else if (setting != DesignView::kSplit && SUCCEEDED(settings->GetUint32(key.Get(), &word)))
                value = word;
        });
        return value;
    }
    static constexpr GUID kDesignViewCategoryGuid = MakeGuid("{69B8F3CF-0BB0-4128-94B8-611FDD9FFC94}");

    // Places in the design view once the show's window fills a 1280 x 900 frame, from the main window's top
    // left corner: the bar between the cue list and the mimic, and the border between the first two tiles.
    static constexpr QPoint kSplitBar{600, 390};
    static constexpr QPoint kTileBorder{163, 540};
    // The design view's tab in the show's window, whose menu ends with Properties...
    static constexpr QPoint kDesignTab{40, 54};

    // The left button pressed at one place of the main window, moved to another and let go, as a user drags.
    bool dragInWindow(QPoint from, QPoint to)
    {
        const auto at = [&](QPoint point) {
            return std::to_string(geometry["X"] + point.x()) + " " +
                   std::to_string(geometry["Y"] + point.y());
        };
        const bool ok = run("xdotool mousemove --sync " + at(from) + " mousedown 1 mousemove --sync " +
                            at((from + to) / 2) + " mousemove --sync " + at(to) + " mouseup 1")
                            .ok;
        return ok && settle();
    }
    // The design view's tab menu, Properties..., and on the sheet's "Mimic" page "Show Button Bar" clicked
    // off, then OK.
    bool buttonBarSwitchedOff()
    {
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt)
        {
            if (!rightClick(kDesignTab.x(), kDesignTab.y()) || !key("Up Return"))
                return false;
            shown = windowShows("Properties", 100);
        }
        const QRect sheet = shown ? settled("Properties") : QRect();
        if (sheet.isEmpty() || !clickAt(sheet, kShowButtonBar))
            return false;
        picture("show-layout-design-properties");
        return clickAt(sheet, kSheetOkButton) && gone("Properties");
    }
    // On the design view's Properties sheet: the "Show Button Bar" box and OK.
    static constexpr QPoint kShowButtonBar{27, 73};
    static constexpr QPoint kSheetOkButton{126, 173};
};

TEST_F(ShowLayoutEndToEnd, AShowReopensWithTheWindowsOfItsLastSaveEachOnce)
{
    const std::string path = shows.file("windows.ksshow");
    writeShowWithMacro(path);
    startWith({path});
    const int mainOnly = menuHeight(kWindowTitle);
    ASSERT_GT(mainOnly, 0);
    // The Macro View first: the show lists its windows in another order than they were opened in.
    ASSERT_TRUE(openMacroView(mainOnly)) << ReadFile(bootLog());
    const int withMacro = menuHeight(kWindowTitle);
    ASSERT_TRUE(openTabbedView()) << ReadFile(bootLog());
    const int withBoth = menuHeight(kWindowTitle);
    ASSERT_NO_FATAL_FAILURE(recordAndSave(path, "show-layout-windows-saved"));
    const std::map<Kept, int> each = {{Kept::Main, 1}, {Kept::Tabbed, 1}, {Kept::Macro, 1}};
    EXPECT_EQ(openWindowsIn(path), each);

    // Opened, saved and opened again, three times over: the same windows, each once.
    for (int cycle = 1; cycle <= 3; ++cycle)
    {
        ASSERT_NO_FATAL_FAILURE(startAgain(path));
        picture("show-layout-windows-reopened-" + std::to_string(cycle));
        EXPECT_EQ(visibleNamed(".*: Tabbed View"), 1) << "cycle " << cycle;
        EXPECT_EQ(menuHeight(kWindowTitle), withBoth) << "cycle " << cycle;
        ASSERT_NO_FATAL_FAILURE(recordAndSave(path, "show-layout-windows-saved-" + std::to_string(cycle)));
        EXPECT_EQ(openWindowsIn(path), each) << "cycle " << cycle;
    }

    // The Tabbed View closed before the last save stays closed; the Macro View comes back alone.
    ASSERT_TRUE(closeTabbedViewFrame()) << ReadFile(bootLog());
    ASSERT_NO_FATAL_FAILURE(recordAndSave(path, "show-layout-windows-tabbed-closed"));
    EXPECT_EQ(openWindowsIn(path), (std::map<Kept, int>{{Kept::Main, 1}, {Kept::Macro, 1}}));
    ASSERT_NO_FATAL_FAILURE(startAgain(path));
    picture("show-layout-windows-reopened-without-tabbed");
    EXPECT_EQ(visibleNamed(".*: Tabbed View"), 0);
    EXPECT_EQ(menuHeight(kWindowTitle), withMacro);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// Each change of the layout, made as a user makes it in the design view of a show that has nothing else to
// save: File, Close asks whether to save it (Return: Yes), and the saved file keeps the layout as it was
// left.
TEST_F(ShowLayoutEndToEnd, ADesignViewLayoutChangedIsAChangeOfTheShowThatItsFileKeeps)
{
    const struct
    {
        const char *name;
        DesignView::Setting setting;
        std::function<bool()> change;
        std::function<bool(double)> kept;
    } cases[] = {
        {"split", DesignView::kSplit, [this] { return dragInWindow(kSplitBar, kSplitBar - QPoint(0, 120)); },
         [](double split) { return split > 0.05 && split < 0.35; }},
        {"button-bar", DesignView::kButtonBarShown, [this] { return buttonBarSwitchedOff(); },
         [](double shown) { return shown == 0.0; }},
        {"tile-border", DesignView::kTileWidth,
         [this] { return dragInWindow(kTileBorder, kTileBorder + QPoint(30, 0)); },
         [](double width) { return width > 50.0; }},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = shows.file(std::string("layout-") + c.name + ".ksshow");
        writeShow(path, 24, true, {});
        // The show was never saved with a layout.
        ASSERT_EQ(designSettingIn(path, c.setting), -1.0);
        start({path});
        ASSERT_TRUE(within(60s, [&] { return showsRead() >= 1; })) << ReadFile(bootLog());
        ASSERT_TRUE(enlargeShow());
        settle();
        ASSERT_TRUE(c.change()) << ReadFile(bootLog());
        picture(std::string("show-layout-design-") + c.name);
        // The show asks whether to save the changed layout; Yes saves it.
        ASSERT_TRUE(closeFront("Return")) << "closing the show asked nothing";
        ASSERT_TRUE(within(20s, [&] { return showsClosed() >= 1; })) << ReadFile(bootLog());
        const double kept = designSettingIn(path, c.setting);
        EXPECT_TRUE(c.kept(kept)) << kept;
        program->Signal(SIGTERM);
        EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
        std::filesystem::remove(bootLog());
    }
}

} // namespace show_layout
