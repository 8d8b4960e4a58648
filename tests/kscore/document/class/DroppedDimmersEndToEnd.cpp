// A show built from nothing in the running program on the X server of the test run, as a user builds it,
// driven with xdotool: the fixture library written beforehand beside the program (an installation's starting
// copy, which the program copies to the user's data folder) holds a dimmer type; File New makes an empty
// show; Window, Tabbed View opens a frame of its own whose "New tab" page opens the Fixture Library view; the
// dimmer type's row is dragged with the real pointer onto the main view's Fixtures tab twelve times, each
// drop a light on the next channel; the twelve rows selected and the Fixtures view's "1:1" give each light
// its channel's dimmer; channels 1 to 6 at 70 % and 7 to 12 at 40 % in the mimic are recorded as Q1, and once
// the mimic has let them go Load First and Go put exactly those levels, and nothing on the other 500 slots,
// in the ArtDmx datagram the test reads on 127.0.0.1. Pictures of the library beside the filled Fixtures
// view, of the patched rows, the Record dialog and the design view after Go are left in build/artifacts/.

#include "tests/kscore/document/class/LibraryOnScreen.h"

#include "kscore/devices/ArtNetPackets.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace dropped_dimmers {
using namespace std::chrono_literals;
using namespace program_driver;

constexpr int kLights = 12;
// 70 % and 40 % of 255, rounded.
constexpr BYTE kSeventy = 179;
constexpr BYTE kForty = 102;

class DroppedDimmersEndToEnd : public LibraryOnScreen
{
protected:
    // The Fixtures view's grid: the Channel and Dimmer columns, and the tool bar's "1:1".
    static constexpr int kChannelLeft = 38;
    static constexpr int kChannelRight = 115;
    static constexpr int kDimmerLeft = 927;
    static constexpr int kDimmerRight = 1002;
    static constexpr int kOneToOneX = 89;
    static constexpr int kOneToOneY = 72;

    // How many shows the program has made new, as its log tells.
    int newShows() const { return logCount("KestraneDocument::InitNew"); }
    // File, New, Kestrane Show; chosen again when keys that reached a menu still being rebuilt made nothing.
    bool fileNew()
    {
        const int before = newShows();
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (!clickMenu(kFileTitle) || !key("Down Right") || !key("Return"))
                return false;
            if (within(20s, [&] { return newShows() > before; }))
                return newShows() == before + 1;
            key("Escape Escape Escape");
        }
        return false;
    }

    // A cell of the Fixtures grid on the screen (row 0 the first).
    QRect cell(int row, int left, int right) const
    {
        return QRect(geometry.at("X") + left, geometry.at("Y") + kFirstRowTop + row * kRowHeight + 3,
                     right - left, kRowHeight - 5);
    }
    // Pixels of the cell that differ from its most frequent one: its text's, on a selected row too.
    int textPixels(const QImage &shot, int row, int left, int right) const
    {
        const QRect area = cell(row, left, right);
        std::map<QRgb, int> counts;
        countPixels(shot, area, [&](QRgb pixel) { return ++counts[pixel] > 0; });
        const auto background = std::max_element(
            counts.begin(), counts.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
        return background == counts.end() ? 0 : area.width() * area.height() - background->second;
    }
    // How many rows from the first show a channel.
    int rowsShown() const
    {
        const QImage shot = screen();
        int rows = 0;
        while (rows < 40 && textPixels(shot, rows, kChannelLeft, kChannelRight) > 5)
            ++rows;
        return rows;
    }

    // The library's type dragged with the real pointer onto the middle of the first empty row of the
    // Fixtures grid: a press on the type's row, a move past the drag's start, the way over and the release.
    // A drag the loaded machine lost adds nothing: it is tried again once the row stays empty long enough.
    bool dropType(int rows)
    {
        const int x = geometry.at("X") + 300;
        const int y = geometry.at("Y") + kFirstRowTop + rows * kRowHeight + kRowHeight / 2;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            releaseModifiers();
            const bool moved = pointer(kSideX + kTypeRowX, kTypeRowY) && run("xdotool mousedown 1").ok &&
                               pointer(kSideX + kTypeRowX, kTypeRowY + 12) &&
                               pointer(kSideX + kTypeRowX - 300, kTypeRowY + 40) &&
                               pointer((x + kSideX) / 2, y) && pointer(x, y) && pointer(x + 1, y);
            run("xdotool mouseup 1");
            if (!moved)
                return false;
            if (within(15s, [&] { return rowsShown() > rows; }))
                return rowsShown() == rows + 1;
        }
        picture("dropped-dimmers-drop-" + std::to_string(rows + 1) + "-lost");
        return false;
    }

    // Whether every one of the first rows shows a dimmer ("1:k"), none "Unpatched", whose text runs past
    // the short one's.
    bool patchedRows(int rows) const
    {
        const QImage shot = screen();
        for (int row = 0; row < rows; ++row)
            if (textPixels(shot, row, kDimmerLeft, kDimmerLeft + 30) < 5 ||
                textPixels(shot, row, kDimmerLeft + 35, kDimmerRight) > 0)
                return false;
        return true;
    }

    // The first slots of the next ArtDmx datagram once they are the wanted ones.
    std::vector<BYTE> awaitLevels(const std::vector<BYTE> &wanted) { return awaitDmx(output, wanted, 20s); }
    static std::vector<BYTE> levels(BYTE first6, BYTE last6)
    {
        std::vector<BYTE> bytes(kLights, last6);
        std::fill(bytes.begin(), bytes.begin() + 6, first6);
        return bytes;
    }
    // The next whole ArtDmx datagram.
    std::vector<BYTE> nextArtDmx()
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline)
        {
            Datagram datagram;
            if (output.Receive(datagram, 100'000) == ReceiveResult::Received && !dmxSlotsOf(datagram).empty())
                return datagram.bytes;
        }
        return {};
    }
};

TEST_F(DroppedDimmersEndToEnd, TwelveDimmersDroppedFromTheLibraryArePatchedOneToOneLitRecordedAndPlayed)
{
    writeLibrary({"Dimmer 2k"});
    start();
    // The library beside the program is an installation's starting copy: the user's first start works on a
    // copy of it in the user's data folder.
    EXPECT_EQ(readLibrary(userLibrary()), std::vector<std::string>{"Dimmer 2k"});

    // File, Close: the show made at start goes; File, New: the empty show the test builds.
    ASSERT_TRUE(closeShow()) << ReadFile(bootLog());
    ASSERT_TRUE(fileNew()) << ReadFile(bootLog());
    ASSERT_TRUE(enlargeShow()) << "the new show's window does not fill the frame\n" << ReadFile(bootLog());

    // The library beside the main frame, the main view on its Fixtures tab: an empty grid.
    ASSERT_TRUE(openLibraryBeside("Untitled 2", "dropped-dimmers")) << ReadFile(bootLog());
    ASSERT_TRUE(click(kFixturesTabX, kTabStripY));
    const bool empty = within(10s, [&] { return rowsShown() == 0; });
    picture("dropped-dimmers-library-beside-fixtures");
    ASSERT_TRUE(empty);

    // Twelve drops, each one more light on the next channel.
    for (int rows = 0; rows < kLights; ++rows)
        ASSERT_TRUE(dropType(rows)) << "drop " << rows + 1 << "\n" << ReadFile(bootLog());
    settle();
    EXPECT_EQ(rowsShown(), kLights);
    picture("dropped-dimmers-twelve-dropped");
    EXPECT_FALSE(patchedRows(kLights)) << "dropped lights come unpatched";

    // The rows 1 to 12 selected by their numbers (the first clicked, the last with the left Shift key),
    // then "1:1": each light takes its channel's dimmer.
    bool patched = false;
    for (int attempt = 0; attempt < 3 && !patched; ++attempt)
    {
        releaseModifiers();
        ASSERT_TRUE(click(kRowNumberX, kFirstRowTop + kRowHeight / 2));
        ASSERT_TRUE(
            click(kRowNumberX, kFirstRowTop + (kLights - 1) * kRowHeight + kRowHeight / 2, "Shift_L"));
        ASSERT_TRUE(click(kOneToOneX, kOneToOneY));
        patched = within(10s, [&] { return patchedRows(kLights); });
    }
    picture("dropped-dimmers-patched-one-to-one");
    ASSERT_TRUE(patched) << ReadFile(bootLog());

    // The design view: 1 to 6 at 70 %, 7 to 12 at 40 %; the live output follows the mimic.
    ASSERT_TRUE(click(kDesignTabX, kTabStripY));
    // The keys go to the main frame, not to the library's beside it.
    ASSERT_TRUE(run("xdotool windowfocus --sync " + window).ok);
    settle();
    ASSERT_TRUE(selectChannels(1, 6, kLights));
    ASSERT_TRUE(focusedKey("7"));
    ASSERT_TRUE(selectChannels(7, 12, kLights));
    ASSERT_TRUE(focusedKey("4"));
    EXPECT_EQ(awaitLevels(levels(kSeventy, kForty)), levels(kSeventy, kForty)) << ReadFile(bootLog());
    ASSERT_TRUE(record("", "dropped-dimmers-record"));

    // Rel All: dark until the cue plays. Load First (Shift+Home) and Go (F1): Q1.
    ASSERT_TRUE(releaseAll());
    EXPECT_EQ(awaitLevels(levels(0, 0)), levels(0, 0));
    ASSERT_TRUE(key("shift+Home"));
    ASSERT_TRUE(key("F1"));
    ASSERT_EQ(awaitLevels(levels(kSeventy, kForty)), levels(kSeventy, kForty)) << ReadFile(bootLog());
    picture("dropped-dimmers-played");

    // The whole datagram: the ArtDmx header of universe 0 and 512 slots, the twelve levels, then zeros.
    const std::vector<BYTE> datagram = nextArtDmx();
    ASSERT_EQ(datagram.size(), kArtDmxSize);
    std::vector<BYTE> wanted = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0, 14};
    // The sequence and physical port bytes as sent; then the port address (0) and the length, 512.
    wanted.push_back(datagram[12]);
    wanted.push_back(datagram[13]);
    for (BYTE b : std::initializer_list<BYTE>{0, 0, 0x02, 0x00})
        wanted.push_back(b);
    const std::vector<BYTE> lit = levels(kSeventy, kForty);
    wanted.insert(wanted.end(), lit.begin(), lit.end());
    wanted.resize(kArtDmxSize, 0);
    EXPECT_EQ(datagram, wanted);

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace dropped_dimmers
