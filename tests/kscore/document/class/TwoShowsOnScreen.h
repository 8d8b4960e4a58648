#pragma once
// Two shows (and a third) open in the running program, driven with xdotool as a user drives them: the shows
// a, b and c written beforehand with one patched dimmer each, the program started with some of them and
// their windows tiled side by side, a show brought in front by a click on its caption or from the Window
// menu, the entries of a menu chosen by where they stand (an entry greyed takes no click), Record (Ctrl+R)
// and File, Save (Ctrl+S) in the show in front, and what a saved show file holds read back as the program
// reads it.

#include "tests/kscore/document/class/LibraryOnScreen.h"

#include "kscore/document/KestraneDocument.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace program_driver {

class TwoShowsOnScreen : public LibraryOnScreen
{
protected:
    // Where the shows' captions stand once Window, Tile has put their windows side by side: the first show
    // on the left half of the frame, the second on the right.
    static constexpr int kCaptionY = 31;
    // Just below the menu bar, from the window's top: where a menu opened from the bar stands.
    static constexpr int kBelowMenuBar = 30;
    // Where a tiled window's caption is sampled, right of its left edge: left of the caption's text.
    static constexpr int kCaptionSample = 60;
    // A menu's entries: how far apart, and where the last one stands above the menu's foot.
    static constexpr int kMenuEntryHeight = 22;
    static constexpr int kMenuEntryFromFoot = 11;
    // Where entries stand in their menus, in pixels: the Window menu's from its top (Run Show, Command
    // Window, Palletes, Tabbed View, Tile, Close All), the File menu's Close from its top and Show
    // Properties... from its foot.
    static constexpr int kRunShowFromTop = 11;
    static constexpr int kCommandWindowFromTop = 33;
    static constexpr int kPalletesFromTop = 55;
    static constexpr int kTabbedViewFromTop = 98;
    static constexpr int kTileFromTop = 144;
    static constexpr int kCloseAllFromTop = 188;
    static constexpr int kCloseFromTop = 100;
    static constexpr int kShowPropertiesFromFoot = -35;
    // The Setup menu's entries counted with the Down key from its top.
    static constexpr int kEventSourcesEntry = 5;

    void SetUp() override
    {
        LibraryOnScreen::SetUp();
        for (const char *name : {"a", "b", "c"})
            writeShow(shows.file(std::string(name) + ".ksshow"), 1, true, {});
    }

    std::string show(const char *name) const { return shows.file(std::string(name) + ".ksshow"); }

    // Keys to the main window, given the keyboard first: a dialog that closed leaves no window active on an
    // X server without a window manager, and a window that is not active takes no shortcut.
    bool frameKey(const std::string &keys)
    {
        run("xdotool windowfocus --sync " + window);
        return key(keys);
    }

    // How many shows the program has read whole, as its log tells.
    int showsRead() const { return logCount("KestraneDocument::Read, CueManager read"); }

    // The program started with the shows, each read, their windows tiled side by side.
    void startWith(const std::vector<std::string> &files)
    {
        start(files);
        ASSERT_TRUE(within(60s, [&] { return showsRead() >= static_cast<int>(files.size()); }))
            << ReadFile(bootLog());
        ASSERT_TRUE(tile());
    }

    // Window, Tile: the shows' windows side by side.
    bool tile() { return choose(kWindowTitle, kTileFromTop + moreViewEntries * kMenuEntryHeight); }
    // How many more views' entries the Window menu lists above Tile than the show's own (an extension's
    // views).
    int moreViewEntries = 0;

    // A click on the caption of the show's window, the first (0) or the second (1) of the tiled two.
    bool clickShow(int index)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const int quarter = geometry["WIDTH"] / 4;
            if (!click(quarter + index * 2 * quarter, kCaptionY))
                return false;
            if (within(10s, [&] { return inFront(index); }))
                return true;
        }
        picture("two-shows-click-not-in-front");
        return false;
    }
    // Whether the tiled show's window (0 the first) is the one in front: its caption, left of its text, in
    // the active window's blue.
    bool inFront(int index)
    {
        const QImage now = screen();
        const QRgb pixel = now.pixel(geometry["X"] + index * (geometry["WIDTH"] / 2) + kCaptionSample,
                                     geometry["Y"] + kCaptionY - 6);
        return qBlue(pixel) > qRed(pixel) + 40;
    }

    // Window, and the show's window by its number among the count the menu lists at its foot (1 the first
    // show's window).
    bool chooseFromWindowMenu(int number, int count)
    {
        return choose(kWindowTitle, -kMenuEntryFromFoot - kMenuEntryHeight * (count - number));
    }

    // Commands, Record (Ctrl+R) in the show in front and OK: one cue more. False when the Record dialog
    // never came (the command did nothing) or stayed.
    bool recordCue(const std::string &pictureName)
    {
        bool shown = false;
        for (int attempt = 0; attempt < 2 && !shown; ++attempt)
        {
            if (!frameKey("ctrl+r"))
                return false;
            shown = windowShows("Record", 100);
        }
        if (!shown)
        {
            picture(pictureName + "-no-record-dialog");
            return false;
        }
        return keysUntilGone("Record", "Return");
    }

    // File, Save (Ctrl+S) of the show in front, whose file is the path: true once the file was written anew.
    bool saveFront(const std::string &path)
    {
        const auto before = std::filesystem::last_write_time(path);
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (!frameKey("ctrl+s"))
                return false;
            if (within(20s, [&] { return std::filesystem::last_write_time(path) != before; }))
                return settle();
        }
        return false;
    }

    // The number of cues of the show file, read as the program reads it; -1 when it does not read.
    int cuesIn(const std::string &path) { return countsIn(path).first; }
    // The numbers of cues and of fixtures of the show file; -1 when it does not read.
    std::pair<int, int> countsIn(const std::string &path)
    {
        std::pair<int, int> counts{-1, -1};
        readShow(path, [&](KestraneDocument &made) {
            counts = {static_cast<int>(made.GetCounts().first), static_cast<int>(made.GetCounts().second)};
        });
        return counts;
    }
    // How many shows the program has closed, and let go of, as its log tells.
    int showsClosed() const { return logCount("KestraneDocument::Close\r\n"); }
    int showsGone() const { return logCount("KestraneDocument::~KestraneDocument"); }

    // The ids of the visible windows named as the main window is (the main window, the Run Show panels, the
    // program's questions).
    static std::vector<std::string> namedKestrane()
    {
        std::vector<std::string> ids;
        std::istringstream lines(run("xdotool search --onlyvisible --name '^Kestrane$'").out);
        for (std::string id; lines >> id;)
            ids.push_back(id);
        return ids;
    }
    // The question that came after the windows of that name were listed, answered with the keys once it has
    // the keyboard (a modeless window of the program may hold it: without a window manager nothing hands it
    // to the question); sent again while the question stays. Whether it went.
    bool answer(const std::vector<std::string> &before, const std::string &keys)
    {
        std::string question;
        within(20s, [&] {
            for (const std::string &id : namedKestrane())
                if (std::find(before.begin(), before.end(), id) == before.end())
                    question = id;
            return !question.empty();
        });
        if (question.empty())
            return false;
        const auto asking = [&] {
            const std::vector<std::string> now = namedKestrane();
            return std::find(now.begin(), now.end(), question) != now.end();
        };
        return sendUntil([&] { return !asking(); },
                         [&] {
                             run("xdotool windowfocus --sync " + question);
                             settle();
                             return focusedKey(keys);
                         });
    }

    // File, Close of the show in front and the answer to its question (named as the main window is): Return
    // answers its first button (Yes), Escape cancels. Whether the question came and went.
    bool closeFront(const std::string &keys)
    {
        const std::vector<std::string> before = namedKestrane();
        bool asked = false;
        for (int attempt = 0; attempt < 3 && !asked; ++attempt)
        {
            if (!choose(kFileTitle, kCloseFromTop))
                return false;
            asked = within(20s, [&] { return namedKestrane().size() > before.size(); });
        }
        if (!asked)
        {
            picture("two-shows-close-unasked");
            return false;
        }
        return answer(before, keys);
    }

    // A menu opened from the menu bar: its window and where it stands.
    struct OpenMenu
    {
        std::string id;
        QRect place;
    };
    // The menu of the menu bar's title that far right of the window's edge, opened; no id when it did not
    // open. The menu is the window that came with the click and stands under the title: a tool tip or
    // another window showing meanwhile is none.
    OpenMenu openMenu(int x)
    {
        const QPoint underTitle(geometry["X"] + x, geometry["Y"] + kBelowMenuBar);
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const std::vector<std::string> before = visibleIds();
            if (!clickMenu(x))
                break;
            for (const std::string &id : visibleIds())
                if (std::find(before.begin(), before.end(), id) == before.end())
                {
                    std::map<std::string, int> values;
                    std::istringstream lines(run("xdotool getwindowgeometry --shell " + id).out);
                    for (std::string line; std::getline(lines, line);)
                        if (auto eq = line.find('='); eq != std::string::npos)
                            values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
                    const QRect place(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
                    if (place.contains(underTitle))
                        return {id, place};
                }
            closeMenus();
        }
        picture("two-shows-menu-unopened");
        return {};
    }
    static bool stillShows(const OpenMenu &menu)
    {
        const std::vector<std::string> ids = visibleIds();
        return std::find(ids.begin(), ids.end(), menu.id) != ids.end();
    }
    // The entry of the menu of the menu bar's title that far right of the window's edge, that many pixels
    // below the menu's top (above its foot when negative), clicked.
    bool choose(int menuX, int y)
    {
        const OpenMenu menu = openMenu(menuX);
        return !menu.id.empty() && chooseAt(menu, y);
    }
    // How high the menu of the menu bar's title that far right of the window's edge stands: it grows with its
    // entries (the Window menu lists each view's window). 0 when it did not open, or stayed open.
    int menuHeight(int x)
    {
        const OpenMenu menu = openMenu(x);
        if (menu.id.empty())
            return 0;
        for (int attempt = 0; attempt < 5 && stillShows(menu); ++attempt)
        {
            run("xdotool key Escape");
            within(5s, [&] { return !stillShows(menu); });
        }
        // Escapes that never reached the menu (it had not taken the keyboard) leave it open: a click on its
        // title closes it, as a user closes it, so that the next step opens a menu of its own.
        for (int attempt = 0; attempt < 3 && stillShows(menu); ++attempt)
        {
            run("xdotool mousemove " + std::to_string(geometry["X"] + x) + " " +
                std::to_string(geometry["Y"] + 10) + " click 1");
            within(5s, [&] { return !stillShows(menu); });
        }
        return stillShows(menu) ? 0 : menu.place.height();
    }
    // A click on the entry of the open menu that stands that many pixels below its top (above its foot when
    // negative). An entry greyed takes no click: the menu is closed then.
    bool chooseAt(const OpenMenu &menu, int y)
    {
        const int at = y >= 0 ? menu.place.top() + y : menu.place.bottom() + 1 + y;
        if (!run("xdotool mousemove " + std::to_string(menu.place.left() + 40) + " " + std::to_string(at) +
                 " click 1")
                 .ok)
            return false;
        settle();
        for (int attempt = 0; attempt < 5 && stillShows(menu); ++attempt)
        {
            run("xdotool key Escape");
            within(5s, [&] { return !stillShows(menu); });
        }
        return !stillShows(menu);
    }
    // The menu's entry that opens the window of that title, chosen until the window shows; false when it
    // never did (the entry greyed, the command doing nothing).
    bool opensWindow(int menuX, int y, const std::string &title, const std::string &pictureName)
    {
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const OpenMenu menu = openMenu(menuX);
            if (menu.id.empty())
                return false;
            if (attempt == 0)
                picture(pictureName + "-menu");
            if (!chooseAt(menu, y))
                return false;
            if (windowShows(title, 100))
            {
                picture(pictureName);
                return true;
            }
        }
        picture(pictureName + "-not-shown");
        return false;
    }
    // File, Show Properties... (the entry above Exit) opens its dialog for the show in front; Escape closes
    // it.
    bool showPropertiesOpens()
    {
        return opensWindow(kFileTitle, kShowPropertiesFromFoot, "Show Properties",
                           "two-shows-show-properties") &&
               keysUntilGone("Show Properties", "Escape");
    }

    // File, Save of the show in front and the number of cues its file then holds.
    int savedCues(const std::string &path, const std::string &pictureName)
    {
        picture(pictureName);
        return saveFront(path) ? cuesIn(path) : -2;
    }
};

} // namespace program_driver
