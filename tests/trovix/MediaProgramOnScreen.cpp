// The running program with the media extension in its extensions folder, driven on the X server as a user
// drives it: the extension loads and registers its classes, the show's class takes the media document's in
// (which tells the boot log it was asked for its parent commands), the new show brings its media document,
// and the Window menu's "Media Output" opens the black output view in the show's frame. Keys typed in one
// show's Media Output window with another show in front act on the show of the window (see
// ShowWindowKeysOnScreen.h).

#include "tests/kscore/document/class/ProgramDriver.h"
#include "tests/kscore/document/class/ShowWindowKeysOnScreen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using namespace program_driver;

// The built extension put in the extensions folder of the program's copy.
void copyExtension(const TempDir &folder)
{
    fs::create_directories(folder.file("Extensions"));
    fs::copy_file(BinDir() + "/Extensions/libTrovix.so", folder.file("Extensions/libTrovix.so"));
}

class MediaProgramOnScreen : public ProgramOnScreen
{
protected:
    void SetUp() override
    {
        ProgramOnScreen::SetUp();
        copyExtension(folder);
    }

    // Window, and the entry that many enabled entries up from the menu's foot (Up first takes the last).
    bool windowCommandFromFoot(int upSteps)
    {
        if (!clickMenu(kWindowTitle))
            return false;
        std::string keys;
        for (int i = 0; i < upSteps; ++i)
            keys += "Up ";
        return key(keys + "Return");
    }
};

TEST_F(MediaProgramOnScreen, TheExtensionLoadsAndTheWindowMenuOpensAMediaOutputView)
{
    start();
    // The new show's media document is made after the frame shows: its line comes last.
    within(60s,
           [&] { return ReadFile(bootLog()).find("MediaDocument::MediaDocument\r\n") != std::string::npos; });
    const std::string log = ReadFile(bootLog());
    for (const char *line : {"End Install: ", "Trovix module entry: class objects registered\r\n",
                             "DocumentClass::GetParentCommands \r\n", "MediaDocument::MediaDocument\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
    EXPECT_NE(log.find("Extensions/libTrovix.so Success"), std::string::npos) << log;

    ASSERT_TRUE(clickMenu(kWindowTitle));
    picture("media-program-window-menu");
    ASSERT_TRUE(key("Escape"));
    // From the foot: the show's one window, Close All, Arrange Icons, Tile, Cascade, then Media Output, the
    // last of the views (the media document's views follow the show's). Keys that reached a menu still
    // being rebuilt choose nothing: the menu is opened again.
    const std::string title = "Untitled 1: Media Output";
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt)
    {
        ASSERT_TRUE(windowCommandFromFoot(6));
        shown = windowShows(title, 100);
        if (!shown)
            key("Escape");
    }
    ASSERT_TRUE(shown) << "the output view's frame";
    const QRect output = windowRect(title);
    ASSERT_FALSE(output.isEmpty());
    picture("media-program-output-view");
    const auto black = [](QRgb pixel) { return qGray(pixel) < 8; };
    EXPECT_TRUE(within(
        10s, [&] { return countPixels(screen(), output, black) > output.width() * output.height() / 2; }))
        << "the view is black: " << countPixels(screen(), output, black) << " of " << output.width() << " x "
        << output.height();
    EXPECT_EQ(program->Wait(500ms), -1) << "the program runs on\n"
                                        << ReadFile(runtime.file("err")) << ReadFile(bootLog());
    EXPECT_FALSE(windowRect("Kestrane").isEmpty()) << "its main window shows";
}

// The new show saved under a name with its Media Output window open: the window's title and its entry in the
// Window menu follow the show's new name, as the show's own window's do. The entry is read from the screen:
// the menu's last line reaches as far right as the text with the new name does in the menu's font.
TEST_F(MediaProgramOnScreen, AfterSaveAsTheMediaOutputWindowIsNamedAfterTheShowsNewName)
{
    start();
    within(60s,
           [&] { return ReadFile(bootLog()).find("MediaDocument::MediaDocument\r\n") != std::string::npos; });
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt)
    {
        ASSERT_TRUE(windowCommandFromFoot(6));
        shown = windowShows("Untitled 1: Media Output", 100);
        if (!shown)
            key("Escape");
    }
    ASSERT_TRUE(shown) << "the output view's frame";
    // The window stands at the screen's right edge, off the main window's menu bar.
    const QRect aside(1280, 0, 320, 400);
    run("xdotool search --onlyvisible --name 'Media Output$' windowmove --sync " + std::to_string(aside.x()) +
        " " + std::to_string(aside.y()) + " windowsize --sync " + std::to_string(aside.width()) + " " +
        std::to_string(aside.height()));
    ASSERT_TRUE(
        within(10s, [&] { return windowRect("Untitled 1: Media Output").topLeft() == aside.topLeft(); }));
    const auto lastEntryReach = [&] {
        int reach = -1;
        const std::vector<std::string> before = visibleIds();
        if (!clickMenu(kWindowTitle))
            return reach;
        std::map<std::string, int> menu;
        for (const std::string &id : visibleIds())
            if (std::find(before.begin(), before.end(), id) == before.end())
                menu = geometryOf(id);
        picture("media-program-saved-window-menu");
        if (menu.empty())
            return reach;
        // The last entry's line, left of the menu's right edge.
        const QImage shot = screen();
        const QRect line(menu.at("X"), menu.at("Y") + menu.at("HEIGHT") - 20, menu.at("WIDTH") - 4, 18);
        for (int x = line.left(); x <= line.right(); ++x)
            for (int y = line.top(); y <= line.bottom(); ++y)
                if (qGray(shot.pixel(x, y)) < 100)
                    reach = x - line.left();
        closeMenus();
        return reach;
    };
    const int untitledReach = lastEntryReach();
    ASSERT_GT(untitledReach, 0);

    const std::string saved = runtime.file("saved media show.ksshow");
    ASSERT_TRUE(fileDialog(7, saved));
    ASSERT_TRUE(within(20s, [&] { return fs::exists(saved) && fs::file_size(saved) > 0; }))
        << ReadFile(bootLog());
    EXPECT_TRUE(windowShows(saved + ": Media Output", 100)) << "the window's title keeps the old name";
    const QFontMetrics metrics(QApplication::font("QMenu"));
    const int longer = metrics.horizontalAdvance(QString::fromStdString(saved)) -
                       metrics.horizontalAdvance(QStringLiteral("Untitled 1"));
    EXPECT_GE(lastEntryReach(), untitledReach + longer / 2) << "the Window menu's entry keeps the old name";
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

class MediaOutputKeysOnScreen : public ShowWindowKeysOnScreen
{
protected:
    // From the Window menu's foot: the two shows' windows, Close All, Arrange Icons, Tile and Cascade, then
    // Media Output.
    static constexpr int kMediaOutputFromFoot = 7;

    void SetUp() override
    {
        ShowWindowKeysOnScreen::SetUp();
        copyExtension(folder);
        // Media Output stands above Tile among the views' entries.
        moreViewEntries = 1;
    }

    // Window, Media Output of the show in front, its frame set beside the main frame: its title as xdotool
    // matches it; empty when it did not open. Keys that reached a menu still being rebuilt chose nothing: the
    // menu is closed and opened again.
    std::string openMediaOutput()
    {
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt)
        {
            if (!clickMenu(kWindowTitle))
                return {};
            std::string keys;
            for (int i = 0; i < kMediaOutputFromFoot; ++i)
                keys += "Up ";
            if (!key(keys + "Return"))
                return {};
            shown = within(20s, [] { return visibleNamed(".*: Media Output") == 1; });
            if (!shown)
                closeMenus();
        }
        if (!shown)
        {
            picture("media-output-keys-unshown");
            return {};
        }
        run("xdotool search --onlyvisible --name 'Media Output$' windowmove --sync " +
            std::to_string(kSideX) + " 0 windowsize --sync " + std::to_string(kSideWidth) + " 400");
        settle();
        return ".*: Media Output$";
    }
};

TEST_F(MediaOutputKeysOnScreen, KeysTypedInAShowsMediaOutputWindowActOnThatShow)
{
    keysActOnTheShowOfTheirWindow([&] { return openMediaOutput(); }, "media-output-keys");
}

} // namespace
