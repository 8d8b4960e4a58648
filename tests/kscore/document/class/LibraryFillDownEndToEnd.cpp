// Fill down over several rows of the Fixture Library view (Window, Tabbed View, its page's Fixture Library
// link), whose rows are sorted by name, in the running program on the X server of the test run, driven with
// xdotool: the text lands on the types the user chose and only on those, though the first change moves its
// row, and the user's library file holds it at once and after the program ends. Pictures are left in
// build/artifacts/.

#include "tests/kscore/document/class/LibraryOnScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace program_driver;

class LibraryFillDownEndToEnd : public LibraryOnScreen
{
protected:
    // In the widened library frame: the row-number pane at its left, the Fixture and Category cells; the
    // rows' height.
    static constexpr int kRowNumbersX = kWideSideX + 12;
    static constexpr int kFixtureX = kWideSideX + 80;
    static constexpr int kCategoryX = kWideSideX + 540;
    static constexpr int kRowHeight = 19;

    // The middle of a library row (0 the first) on the screen.
    static int libraryRowY(int row) { return kTypeRowY + row * kRowHeight; }
    // Whether the library row's number shows as selected: its button filled dark.
    static bool librarySelected(int row)
    {
        return DarkPixels(screen(), QRect(kWideSideX + 4, libraryRowY(row) - 4, 16, 8)) > 100;
    }
    // Whether the library row shows as selected, whichever window has the focus: its number's button filled
    // (black or grey) and its empty Category cell not white.
    static bool libraryShownSelected(int row)
    {
        const QImage shown = screen();
        const auto count = [&shown](const QRect &area, int below) {
            int pixels = 0;
            const QRect inside = area & shown.rect();
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    pixels += qGray(shown.pixel(x, y)) < below;
            return pixels;
        };
        return count(QRect(kWideSideX + 4, libraryRowY(row) - 4, 16, 8), 160) > 64 &&
               count(QRect(kCategoryX, libraryRowY(row) - 4, 40, 8), 235) > 300;
    }
    // The library file's types as name and manufacturer, in sorted order.
    std::vector<std::pair<std::string, std::string>> libraryTypes() const
    {
        const std::vector<std::string> names = readLibrary(userLibrary());
        const std::vector<std::string> makers = readLibraryManufacturers(userLibrary());
        std::vector<std::pair<std::string, std::string>> types;
        for (std::size_t k = 0; k < names.size() && k < makers.size(); ++k)
            types.emplace_back(names[k], makers[k]);
        std::sort(types.begin(), types.end());
        return types;
    }
    // The library rows from the first to the last chosen by their numbers (the first clicked, the last with
    // Shift), Fill down taken from the menu of the cell at x on the first, and the text typed into its prompt
    // (nothing typed for an empty text), the prompt ended with Return.
    bool fillDown(int first, int last, int x, const std::string &text)
    {
        const auto failed = [this](const char *why) {
            picture("library-fill-down-failed");
            ADD_FAILURE() << why;
            return false;
        };
        if (!pointer(kRowNumbersX, libraryRowY(first), "click 1") || !run("xdotool keydown Shift_L").ok)
            return failed("the first row not clicked");
        const bool shifted = pointer(kRowNumbersX, libraryRowY(last), "click 1");
        if (!run("xdotool keyup Shift_L").ok || !shifted || !within(10s, [&] {
                for (int row = first; row <= last; ++row)
                    if (!librarySelected(row))
                        return false;
                return true;
            }))
            return failed("the rows do not show as selected");
        windowsBeforeMenu = visibleWindows();
        if (!pointer(x, libraryRowY(first), "click 3") ||
            !within(10s, [&] { return visibleWindows() > windowsBeforeMenu; }))
            return failed("no menu");
        if (!key("Down Return") || !windowShows("Fill Down", 100))
            return failed("no prompt");
        focusWindow("Fill Down");
        if (!text.empty() && !typeChecked(text))
            return failed("the text not typed");
        return keysUntilGone("Fill Down", "Return") || failed("the prompt stays");
    }
};

// Six types Fa to Ff made by M1 to M6; the rows from the first to the last given selected (the first
// clicked, the last with Shift), Fill down chosen on a cell of the clicked row, the text typed: the types of
// the selected rows from the clicked one down take the text, whichever place in the order it moves them to,
// no other type changes, and the chosen types stay selected in their new places. The library's file holds it
// while the program runs and after it ends.
TEST_F(LibraryFillDownEndToEnd, FillDownInTheFixtureLibraryViewChangesTheTypesChosenAndOnlyThose)
{
    using Types = std::vector<std::pair<std::string, std::string>>;
    struct Case
    {
        const char *name;
        int first;
        int last;
        int clicked;
        int x;
        const char *text;
        Types after;
        // The rows selected afterwards: those the chosen types stand in now.
        std::vector<int> selectedAfter;
    };
    const Types start6 = {{"Fa", "M1"}, {"Fb", "M2"}, {"Fc", "M3"}, {"Fd", "M4"}, {"Fe", "M5"}, {"Ff", "M6"}};
    const auto with = [&](std::vector<std::pair<int, std::pair<std::string, std::string>>> changes) {
        Types types = start6;
        for (const auto &change : changes)
            types[static_cast<std::size_t>(change.first)] = change.second;
        std::sort(types.begin(), types.end());
        return types;
    };
    const Case cases[] = {
        {"a name sorting before the chosen types",
         0,
         1,
         0,
         kFixtureX,
         "Aa",
         with({{0, {"Aa", "M1"}}, {1, {"Aa", "M2"}}}),
         {0, 1}},
        {"a name sorting between the chosen types",
         0,
         1,
         0,
         kFixtureX,
         "Fab",
         with({{0, {"Fab", "M1"}}, {1, {"Fab", "M2"}}}),
         {0, 1}},
        {"a name sorting after the chosen types",
         0,
         1,
         0,
         kFixtureX,
         "Zz",
         with({{0, {"Zz", "M1"}}, {1, {"Zz", "M2"}}}),
         {4, 5}},
        {"a name sorting after them, from the second of three rows",
         0,
         2,
         1,
         kFixtureX,
         "Zz",
         with({{1, {"Zz", "M2"}}, {2, {"Zz", "M3"}}}),
         {0, 4, 5}},
        {"a manufacturer",
         0,
         1,
         0,
         kManufacturerX,
         "Zz",
         with({{0, {"Fa", "Zz"}}, {1, {"Fb", "Zz"}}}),
         {0, 1}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(userLibrary());
        writeLibrary({"Fa", "Fb", "Fc", "Fd", "Fe", "Ff"}, {"M1", "M2", "M3", "M4", "M5", "M6"});
        start();
        ASSERT_TRUE(within(10s, [&] { return libraryTypes() == start6; })) << ReadFile(bootLog());
        ASSERT_TRUE(enlargeShow());
        ASSERT_TRUE(openLibraryBeside("Untitled 1", "library-fill-down")) << ReadFile(bootLog());
        ASSERT_TRUE(widenLibrary("Untitled 1"));

        // The rows chosen by their numbers.
        ASSERT_TRUE(pointer(kRowNumbersX, libraryRowY(c.first), "click 1"));
        ASSERT_TRUE(run("xdotool keydown Shift_L").ok);
        const bool shifted = pointer(kRowNumbersX, libraryRowY(c.last), "click 1");
        ASSERT_TRUE(run("xdotool keyup Shift_L").ok);
        ASSERT_TRUE(shifted);
        ASSERT_TRUE(within(10s, [&] {
            for (int row = c.first; row <= c.last; ++row)
                if (!librarySelected(row))
                    return false;
            return true;
        })) << "the rows do not show as selected";

        // Fill down, the first entry of the cell's menu, and the text typed into its prompt.
        windowsBeforeMenu = visibleWindows();
        ASSERT_TRUE(pointer(c.x, libraryRowY(c.clicked), "click 3"));
        ASSERT_TRUE(within(10s, [&] { return visibleWindows() > windowsBeforeMenu; })) << "no menu";
        ASSERT_TRUE(key("Down Return"));
        ASSERT_TRUE(windowShows("Fill Down", 100)) << "no prompt";
        focusWindow("Fill Down");
        ASSERT_TRUE(typeChecked(c.text));
        ASSERT_TRUE(keysUntilGone("Fill Down", "Return"));
        picture("library-fill-down-" + std::to_string(&c - cases));

        EXPECT_TRUE(within(20s, [&] { return libraryTypes() == c.after; }))
            << "the library's file does not hold the fill down while the program runs";
        // The selection stays with the types chosen, wherever the text sorted them.
        EXPECT_TRUE(within(10s,
                           [&] {
                               for (int row = 0; row < 6; ++row)
                                   if (libraryShownSelected(row) !=
                                       (std::find(c.selectedAfter.begin(), c.selectedAfter.end(), row) !=
                                        c.selectedAfter.end()))
                                       return false;
                               return true;
                           }))
            << "the selection did not stay with the types chosen: rows shown selected " << [] {
                   std::string rows;
                   for (int row = 0; row < 6; ++row)
                       if (libraryShownSelected(row))
                           rows += std::to_string(row) + " ";
                   return rows;
               }();
        EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
        EXPECT_EQ(libraryTypes(), c.after);
    }
}

// A type's name follows the type editor's rule whichever window gives it: Fill down of an empty text or of
// blanks in the Fixture column is refused with the editor's words, no type changes and nothing is written to
// the library's file; Fill down in another column still fills, and the file holds it after the program ends.
TEST_F(LibraryFillDownEndToEnd, AFillDownOfANameThatShowsNothingIsRefusedAndAnotherColumnStillFills)
{
    using Types = std::vector<std::pair<std::string, std::string>>;
    const Types start3 = {{"Fa", "M1"}, {"Fb", "M2"}, {"Fc", "M3"}};
    fs::remove(userLibrary());
    writeLibrary({"Fa", "Fb", "Fc"}, {"M1", "M2", "M3"});
    start();
    ASSERT_TRUE(within(10s, [&] { return libraryTypes() == start3; })) << ReadFile(bootLog());
    ASSERT_TRUE(enlargeShow());
    ASSERT_TRUE(openLibraryBeside("Untitled 1", "library-fill-down-blank"));
    ASSERT_TRUE(widenLibrary("Untitled 1"));
    const std::string stored = ReadFile(userLibrary());
    const auto written = fs::last_write_time(userLibrary());

    for (const std::string text : {"   ", ""})
    {
        SCOPED_TRACE("\"" + text + "\"");
        ASSERT_TRUE(fillDown(0, 1, kFixtureX, text));
        ASSERT_TRUE(within(20s, [] { return visibleNamed("Kestrane") >= 2; })) << "no box";
        picture("library-fill-down-blank-refused");
        // The box's words are the in-process tests' (the window layer shows the text it is given). Its OK by
        // the keyboard, the box given it as a click would (a key a loaded server lost is sent again).
        bool gone = false;
        for (int attempt = 0; attempt < 3 && !gone; ++attempt)
        {
            run("xdotool search --onlyvisible --name '^Kestrane$' | grep -v '^" + window +
                "$' | tail -1 | xargs -I{} xdotool windowfocus --sync {}");
            focusedKey("Return");
            gone = within(10s, [] { return visibleNamed("Kestrane") == 1; });
        }
        ASSERT_TRUE(gone) << "the box stays";
        ASSERT_TRUE(settle());
        EXPECT_EQ(ReadFile(userLibrary()), stored) << "the library's file was written";
        EXPECT_EQ(fs::last_write_time(userLibrary()), written) << "the library's file was written";
    }

    ASSERT_TRUE(fillDown(0, 1, kManufacturerX, "Zz"));
    const Types filled = {{"Fa", "Zz"}, {"Fb", "Zz"}, {"Fc", "M3"}};
    EXPECT_TRUE(within(20s, [&] { return libraryTypes() == filled; }))
        << "the other column's fill down did not reach the library's file";
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
    EXPECT_EQ(libraryTypes(), filled);
}

// Types Fa to Ff, two of them (Fc and Fd) chosen in the Fixture Library view by their numbers; File, Import,
// Fixtures... then brings types from a text file: one that sorts before them all (Aa), then two more (Ab
// and Zz) at once. The chosen types stay selected in the rows they stand in after each import, and no
// other row shows as selected.
TEST_F(LibraryFillDownEndToEnd, AnImportKeepsTheChosenTypesSelectedInTheLibraryView)
{
    const std::string one = shows.file("one.txt");
    const std::string two = shows.file("two.txt");
    WriteFile(one, "[\r\nName = Aa\r\nCat = Profiles\r\n]\r\n");
    WriteFile(two, "[\r\nName = Ab\r\nCat = Profiles\r\n]\r\n[\r\nName = Zz\r\nCat = Profiles\r\n]\r\n");
    writeLibrary({"Fa", "Fb", "Fc", "Fd", "Fe", "Ff"}, {"M1", "M2", "M3", "M4", "M5", "M6"});
    start();
    ASSERT_TRUE(within(10s, [&] { return readLibrary(userLibrary()).size() == 6; })) << ReadFile(bootLog());
    ASSERT_TRUE(enlargeShow());
    ASSERT_TRUE(openLibraryBeside("Untitled 1", "library-import")) << ReadFile(bootLog());
    ASSERT_TRUE(widenLibrary("Untitled 1"));
    ASSERT_TRUE(pointer(kRowNumbersX, libraryRowY(2), "click 1"));
    ASSERT_TRUE(run("xdotool keydown Shift_L").ok);
    const bool shifted = pointer(kRowNumbersX, libraryRowY(3), "click 1");
    ASSERT_TRUE(run("xdotool keyup Shift_L").ok);
    ASSERT_TRUE(shifted);
    ASSERT_TRUE(within(10s, [&] { return librarySelected(2) && librarySelected(3); }))
        << "the rows do not show as selected";
    const auto shownSelected = [] {
        std::vector<int> rows;
        for (int row = 0; row < 9; ++row)
            if (libraryShownSelected(row))
                rows.push_back(row);
        return rows;
    };
    struct Case
    {
        const char *name;
        std::string file;
        std::size_t types;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"one type, sorting first", one, 7, {3, 4}},
        {"two types, one before and one after", two, 9, {4, 5}},
    };
    // File, Import, Fixtures...: the File menu's fourth entry opens Import, whose second entry it is.
    const std::string importFixtures = "Down Down Down Right Down";
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        fileDialogPicture = std::string("library-import-") + std::to_string(&c - cases);
        ASSERT_TRUE(fileDialog(importFixtures, {c.file})) << ReadFile(bootLog());
        ASSERT_TRUE(within(20s, [&] { return readLibrary(userLibrary()).size() == c.types; }))
            << "the import did not reach the library";
        std::vector<int> shown;
        EXPECT_TRUE(within(10s, [&] { return (shown = shownSelected()) == c.selected; }))
            << "rows shown selected: " << testing::PrintToString(shown);
        picture(std::string("library-import-selection-") + std::to_string(&c - cases));
    }
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
}

} // namespace
