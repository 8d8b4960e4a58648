#pragma once
// The fixture library's dialogs in the running program, as a user works them with xdotool: Setup, Fixture
// Library... with New..., the "New Fixture Type" dialog and the "Edit Light" sheet; Setup, Fixture Pallette
// adding lights of a type from a channel; Setup, Patch... Default; the Fixture Library view in a Tabbed View
// beside the main frame. Places in the dialogs are pixels from
// their top left corner, as they stand on the test run's X server (which puts no frame around them).

#include "tests/kscore/document/class/ProgramDriver.h"

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace program_driver {

class LibraryOnScreen : public ProgramOnScreen
{
protected:
    // The entries of the Setup menu, counted from its top with the Down key; the window each opens.
    static constexpr int kFixturePalletteEntry = 1;
    static constexpr int kFixtureLibraryEntry = 2;
    static constexpr int kPatchEntry = 6;
    // Places in the dialogs, in pixels from their top left corner (the X server puts no frame around them).
    // The "Fixture Library" dialog: the first line of its group list (the lines stand 13 pixels apart) and of
    // its type list, and Close.
    static constexpr QPoint kLibraryGroup{42, 63};
    static constexpr int kLineStep = 13;
    static constexpr QRect kLibraryTypeLine{210, 28, 180, 13};
    static constexpr QPoint kLibraryClose{482, 270};
    // The "Edit Light" sheet: the name field, the category's field (the text part of its list) and OK.
    static constexpr QPoint kSheetName{219, 52};
    static constexpr QPoint kSheetCategory{219, 79};
    static constexpr QPoint kSheetOk{304, 323};
    // The "Fixture Pallete": the first line of the group list and of the type list, the number and channel
    // fields, Add and Close.
    static constexpr QPoint kPaletteGroup{58, 62};
    static constexpr QPoint kPaletteType{227, 36};
    static constexpr QPoint kPaletteNumber{327, 254};
    static constexpr QPoint kPaletteChannel{101, 283};
    static constexpr QPoint kPaletteAdd{441, 283};
    static constexpr QPoint kPaletteClose{536, 283};
    // The "Setup Patch" window's Default and OK, from its foot and its sides.
    static constexpr int kPatchButtonsFromFoot = 22;
    static constexpr int kPatchButtonsFromSide = 135;

    // The frame of a Tabbed View stands right of the 1280 pixels wide main frame, over the screen's height,
    // so that neither hides the other.
    static constexpr int kSideX = 1280;
    static constexpr int kSideWidth = 320;
    static constexpr int kSideHeight = 1000;
    // The "New tab" page offers the show's views by class, the Fixture Library the eighth; its links stand
    // 70 pixels apart from 90 pixels under the page's top, which is the tab strip's height down the frame.
    static constexpr int kLibraryLinkX = 110;
    static constexpr int kLibraryLinkY = 20 + 90 + 7 * 70 + 12;
    // The library grid's first row in that frame, under the tab strip and the column titles.
    static constexpr int kTypeRowX = 60;
    static constexpr int kTypeRowY = 51;
    // The Tabbed View's frame made wide enough to show the library's Manuf. column, right of the 40
    // characters of the Fixture column, and that column's cells.
    static constexpr int kWideSideX = 600;
    static constexpr int kWideSideWidth = 680;
    static constexpr int kManufacturerX = kWideSideX + 430;

    // The show's Tabbed View frame beside the main frame made that wide.
    static bool widenLibrary(const std::string &show)
    {
        run("xdotool search --onlyvisible --name 'Tabbed View$' windowmove --sync " +
            std::to_string(kWideSideX) + " 0 windowsize --sync " + std::to_string(kWideSideWidth) + " " +
            std::to_string(kSideHeight));
        return within(10s, [&] {
            return windowRect(show + ": Tabbed View") == QRect(kWideSideX, 0, kWideSideWidth, kSideHeight);
        });
    }

    // Where the window of that title stands once it has come to rest (a dialog shows, then comes to stand
    // centred over its owner); empty when it does not show within the time.
    static QRect settled(const std::string &title)
    {
        if (!windowShows(title, 200))
            return {};
        QRect last = windowRect(title);
        within(10s, [&] {
            std::this_thread::sleep_for(200ms);
            const QRect now = windowRect(title);
            const bool still = now == last && !now.isEmpty();
            last = now;
            return still;
        });
        return last;
    }
    // The top left corner of a window's place, as the test's messages show it.
    static std::pair<int, int> corner(const QRect &place) { return {place.left(), place.top()}; }
    static std::pair<int, int> corner(QPoint point) { return {point.x(), point.y()}; }
    // The window of that title moved by the X server, as a user drags it, to the point; where it stands then.
    static QRect moveWindow(const std::string &title, QPoint to)
    {
        run("xdotool search --onlyvisible --name '^" + title + "' windowmove --sync " +
            std::to_string(to.x()) + " " + std::to_string(to.y()));
        within(10s, [&] { return windowRect(title).topLeft() == to; });
        return windowRect(title);
    }
    // A click at a point of a window that stands at the place given.
    bool clickAt(const QRect &window, QPoint at)
    {
        const bool ok = run("xdotool mousemove --sync " + std::to_string(window.left() + at.x()) + " " +
                            std::to_string(window.top() + at.y()) + " click 1")
                            .ok;
        settle();
        return ok;
    }
    static bool gone(const std::string &title)
    {
        return within(20s, [&] { return !windowShows(title, 1); });
    }

    // Window, Tabbed View of the show of that name (clicked, as the greyed entry above it takes no keys), its
    // frame set beside the main frame, and the Fixture Library link of its page clicked: the library's first
    // type shows in the first row. A step that fails leaves a picture named for it after the prefix.
    bool openLibraryBeside(const std::string &show, const std::string &pictureName)
    {
        const std::string title = show + ": Tabbed View";
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt)
        {
            if (!clickMenu(kWindowTitle) || !click(265, 117))
                return false;
            shown = windowShows(title, 200);
        }
        if (!shown)
        {
            picture(pictureName + "-tabbed-view-unshown");
            return false;
        }
        run("xdotool search --onlyvisible --name 'Tabbed View$' windowmove --sync " + std::to_string(kSideX) +
            " 0 windowsize --sync " + std::to_string(kSideWidth) + " " + std::to_string(kSideHeight));
        if (!within(10s, [&] { return windowRect(title) == side(); }))
            return false;
        const auto typeShown = [] { return DarkPixels(screen(), typeCell()) > 20; };
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (!pointer(kSideX + kLibraryLinkX, kLibraryLinkY, "click 1"))
                return false;
            if (within(10s, typeShown))
                return true;
        }
        picture(pictureName + "-library-unshown");
        return false;
    }
    static QRect side() { return QRect(kSideX, 0, kSideWidth, kSideHeight); }
    static QRect typeCell() { return QRect(kSideX + 30, kTypeRowY - 8, 250, 16); }

    // The pointer moved to a point of the screen, then the xdotool actions given; once the program has
    // handled them.
    bool pointer(int x, int y, const std::string &then = {})
    {
        const bool ok =
            run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " " + then).ok;
        settle();
        return ok;
    }

    // Setup and the entry that many steps down its menu, until the window of that title shows: keys that
    // reached a menu still being rebuilt choose nothing, and the menu is opened again. A window of that title
    // that showed before (the command brings it in front, or puts one of its own in its place) tells nothing
    // by showing: the menu's going does, and a menu left up would take the next click meant for the window.
    // Where the window stands once at rest; empty when it never showed.
    QRect setupCommand(int downSteps, const std::string &title)
    {
        const bool shownBefore = windowShows(title, 1);
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (!clickMenu(kSetupTitle))
                break;
            std::string keys;
            for (int k = 0; k < downSteps; ++k)
                keys += "Down ";
            if (!key(keys + "Return"))
                break;
            const bool chosen =
                !shownBefore || within(20s, [&] { return visibleWindows() <= windowsBeforeMenu; });
            if (chosen && windowShows(title, 100))
                return settled(title);
            closeMenus();
        }
        picture("first-show-" + std::to_string(downSteps) + "-unopened");
        return {};
    }

    // Whether the library dialog at that place lists a type in its group of that line (0 the first) once the
    // group is clicked.
    bool groupListsAType(const QRect &library, int group)
    {
        if (!clickAt(library, kLibraryGroup + QPoint(0, group * kLineStep)))
            return false;
        const QRect typeLine = kLibraryTypeLine.translated(library.topLeft());
        return within(10s, [&] { return DarkPixels(screen(), typeLine) > 20; });
    }

    // Setup, Fixture Library..., New...: a "Plain Old Light" of that name and category made in the "Edit
    // Light" sheet; the library dialog then shows it in the category's group (that line of the group list),
    // and Close ends the dialog.
    bool makePlainLight(const std::string &name, const std::string &category, int group,
                        const std::string &pictureName)
    {
        // A step that fails leaves a picture of the screen as it stood, named for the step.
        const auto failed = [&](const std::string &step) {
            picture(pictureName + "-failed-" + step);
            return false;
        };
        const QRect library = setupCommand(kFixtureLibraryEntry, "Fixture Library");
        if (library.isEmpty())
            return false;
        // New... (Alt+N) once the library has the keyboard; a key a loaded machine delivered before the
        // library was focused went elsewhere and opened nothing, and is sent again.
        bool asked = false;
        for (int attempt = 0; attempt < 3 && !asked; ++attempt)
        {
            focusWindow("Fixture Library");
            if (!focusedKey("alt+n"))
                return failed("new");
            asked = windowShows("New Fixture Type", 100);
        }
        if (!asked || settled("New Fixture Type").isEmpty())
            return failed("new");
        picture(pictureName + "-new-type");
        // Plain Old Light (Alt+P), and OK, the default button.
        if (!keysUntilGone("New Fixture Type", "alt+p Return"))
            return failed("new-type");
        const QRect sheet = settled("Edit Light");
        if (sheet.isEmpty())
            return failed("edit-light");
        focusWindow("Edit Light");
        // Each field is clicked before it is typed into: a Tab that a loaded server lost would leave the
        // category to be typed over the name, and reading the text back could not tell.
        if (!clickAt(sheet, kSheetName) || !typeChecked(name))
            return failed("name");
        if (!clickAt(sheet, kSheetCategory) || !typeChecked(category))
            return failed("category");
        picture(pictureName + "-edit-light");
        if (!clickAt(sheet, kSheetOk) || !gone("Edit Light"))
            return failed("ok");
        const bool listed = groupListsAType(library, group);
        picture(pictureName);
        return listed && clickAt(library, kLibraryClose) && gone("Fixture Library");
    }

    // Setup, Fixture Pallette: the first group's first type chosen, that many added from the channel (Add
    // logs "Executing Add fixtures" when the show has them), and Close.
    bool addFromPalette(int number, int channel, const std::string &pictureName)
    {
        const QRect palette = setupCommand(kFixturePalletteEntry, "Fixture Pallete");
        if (palette.isEmpty())
            return false;
        focusWindow("Fixture Pallete");
        const int added = logCount("Executing Add fixtures");
        if (!clickAt(palette, kPaletteGroup) || !clickAt(palette, kPaletteType) ||
            !clickAt(palette, kPaletteNumber) || !typeChecked(std::to_string(number)) ||
            !clickAt(palette, kPaletteChannel) || !typeChecked(std::to_string(channel)))
            return false;
        picture(pictureName);
        if (!clickAt(palette, kPaletteAdd) ||
            !within(20s, [&] { return logCount("Executing Add fixtures") > added; }))
            return false;
        return clickAt(palette, kPaletteClose) && gone("Fixture Pallete");
    }

    // Setup, Patch...: Default patches channel k to DMX k; OK keeps it.
    bool patchDefault()
    {
        const QRect patch = setupCommand(kPatchEntry, "Setup Patch");
        if (patch.isEmpty())
            return false;
        const int y = patch.bottom() - kPatchButtonsFromFoot;
        if (!clickAt(patch, QPoint(kPatchButtonsFromSide, y - patch.top())))
            return false;
        picture("first-show-patch-window");
        return clickAt(patch, QPoint(patch.width() - kPatchButtonsFromSide, y - patch.top())) &&
               gone("Setup Patch");
    }

    // The names of the files in the program's folder.
    std::vector<std::string> programFiles() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The program ended as a user ends it, and whether it ended well.
    bool endProgram()
    {
        program->Signal(SIGTERM);
        return program->Wait() == 0;
    }
};

} // namespace program_driver
