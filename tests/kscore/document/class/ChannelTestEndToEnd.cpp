// Tools, Channel Test in the running program on the X server of the test run, driven with xdotool as a user
// drives it, read on the Art-Net output the test receives on 127.0.0.1: every move leaves the channel it
// went to alone lit at the test level. A number typed and left by a click on Next or Prev moves twice in
// one event, the second before the first channel's fade has raised its output; a move onto a channel
// without a light darkens the channel tested before. The show: channels 1 to 8 on DMX 1 to 8, channels 9 to
// 11 without a light, channel 12 a light that is not patched. Pictures: build/artifacts/channel-test-*.png.

#include "tests/kscore/document/class/ProgramDriver.h"

#include "kscore/document/KestraneDocument.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/IKSModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace channel_test_end_to_end {
using namespace std::chrono_literals;
using namespace program_driver;

class ChannelTestEndToEnd : public ProgramOnScreen
{
protected:
    static constexpr const char *kCaption = "Channel Test";
    // The dialog's layout in dialog units (its client area 187 x 59): the channel field's middle and the
    // middles of "<< Prev" and "Next >>".
    static constexpr double kWidth = 187, kHeight = 59;
    static constexpr double kChannelX = 62, kChannelY = 13;
    static constexpr double kPrevX = 32, kNextX = 87, kButtonY = 45;
    // The test level the dialog opens with, 80 %, as a DMX level.
    static constexpr BYTE kTestLevel = 204;

    // A click of the left button at that point of the dialog, in dialog units, scaled to the window the
    // screen shows (the pointer may already stand there: a move that waited to see it move would wait on).
    bool clickDialog(double x, double y)
    {
        const QRect place = windowRect(kCaption);
        if (place.isEmpty())
            return false;
        const int px = place.left() + static_cast<int>(x / kWidth * place.width());
        const int py = place.top() + static_cast<int>(y / kHeight * place.height());
        const bool ok =
            run("xdotool mousemove " + std::to_string(px) + " " + std::to_string(py) + " click 1").ok;
        return settle() && ok;
    }
    // The first 16 DMX slots with only that one (1 the first; 0 none) at the test level.
    static std::vector<BYTE> alone(int slot)
    {
        std::vector<BYTE> levels(16, 0);
        if (slot > 0)
            levels[static_cast<std::size_t>(slot - 1)] = kTestLevel;
        return levels;
    }
    static std::string text(const std::vector<BYTE> &levels)
    {
        std::string out;
        for (BYTE level : levels)
            out += std::to_string(level) + " ";
        return out;
    }
};

TEST_F(ChannelTestEndToEnd, EveryMoveLeavesTheNewChannelAloneLitOnTheWire)
{
    const std::string path = shows.file("channel-test.ksshow");
    writeShow(path, 8, true, {}, [](KestraneDocument &show) {
        COMPtr<FixtureClass> dimmer(new FixtureClass(0, 1));
        ASSERT_EQ(show.AddFixtures(11, false, 1, dimmer.get(), {{0.0, 0.0}}, ORX::String("Dimmer"), 0), S_OK);
        ASSERT_EQ(show.GetChannelMap()->GetChannelCount(), 12u);
        ASSERT_FALSE(show.GetChannelMap()->IsChannelAllocated(9));
    });
    start({path});
    ASSERT_TRUE(enlargeShow());
    ASSERT_EQ(awaitDmx(output, alone(0), 10s), alone(0)) << ReadFile(bootLog());

    // The channel field clicked into, its number selected and the new one typed over it.
    const auto typeChannel = [&](const std::string &number) {
        return clickDialog(kChannelX, kChannelY) && focusedKey("ctrl+a BackSpace") && type(number);
    };
    struct Step
    {
        const char *name;
        std::function<bool()> act;
        int lit; // the DMX slot lit alone at the test level afterwards; 0 none
    };
    const Step steps[] = {
        {"3 typed, then Next clicked", [&] { return typeChannel("3") && clickDialog(kNextX, kButtonY); }, 4},
        {"6 typed, then Prev clicked", [&] { return typeChannel("6") && clickDialog(kPrevX, kButtonY); }, 5},
        {"Next, then Next again",
         [&] { return clickDialog(kNextX, kButtonY) && clickDialog(kNextX, kButtonY); }, 7},
        {"10, a channel without a light, typed and left with Tab",
         [&] { return typeChannel("10") && focusedKey("Tab"); }, 0},
        {"2 typed and left with Tab", [&] { return typeChannel("2") && focusedKey("Tab"); }, 2},
        {"11, a channel without a light, typed, then Next clicked: 12, lit but not patched",
         [&] { return typeChannel("11") && clickDialog(kNextX, kButtonY); }, 0},
        {"Prev from 12 onto 8", [&] { return clickDialog(kPrevX, kButtonY); }, 8},
    };
    ASSERT_TRUE(clickMenu(kToolsTitle) && key("Down Down Return"));
    ASSERT_TRUE(within(20s, [] { return visibleNamed(kCaption) == 1; }));
    ASSERT_TRUE(run(std::string("xdotool search --onlyvisible --name '^") + kCaption +
                    "$' | tail -1 | xargs -I{} xdotool windowfocus --sync {}")
                    .ok);
    picture("channel-test-opened");
    for (const Step &step : steps)
    {
        ASSERT_TRUE(step.act()) << step.name;
        settle();
        // The fade of a move takes a second; what is lit then stays.
        EXPECT_EQ(text(awaitDmx(output, alone(step.lit), 10s)), text(alone(step.lit))) << step.name;
        std::vector<BYTE> now = currentDmx(output, 2s);
        now.resize(16);
        EXPECT_EQ(text(now), text(alone(step.lit))) << step.name << ": still so";
    }
    picture("channel-test-moved");
    ASSERT_TRUE(keysUntilGone(kCaption, "Escape"));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace channel_test_end_to_end
