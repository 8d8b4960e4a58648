// The input frame between a driver's thread and the engine thread: the engine takes the newest whole frame,
// never a half-written one, without waiting and without allocating.

#include "kscore/devices/DMXInputFrame.h"

#include "bench/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
// Frame n: slot i holds byte i % 4 of n, so a frame mixed from two frames shows.
DMXInputFrame::Levels Numbered(std::uint32_t n)
{
    DMXInputFrame::Levels frame;
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(n >> (8 * (i % 4)));
    return frame;
}

// No frame taken.
constexpr long long kNone = -2;

// The number of the frame, -1 when its slots are not one numbered frame, kNone for none.
long long NumberOf(const DMXInputFrame::Levels *frame)
{
    if (!frame)
        return kNone;
    const DMXInputFrame::Levels &levels = *frame;
    const std::uint32_t n = levels[0] | levels[1] << 8 | levels[2] << 16 | std::uint32_t(levels[3]) << 24;
    return levels == Numbered(n) ? n : -1;
}
} // namespace

TEST(DMXInputFrame, TheEngineTakesTheNewestFrameAndKeepsItUntilANewerOne)
{
    DMXInputFrame frame;
    struct Case
    {
        const char *name;
        std::vector<std::uint32_t> published;
        long long taken;
    };
    const Case cases[] = {
        {"nothing published yet: no frame, not one of zeros", {}, kNone},
        {"still nothing", {}, kNone},
        {"one frame", {10}, 10},
        {"nothing new: the same frame again", {}, 10},
        {"three frames between two looks: the last", {20, 30, 40}, 40},
        {"and again", {}, 40},
        {"one more", {50}, 50},
    };
    for (const Case &c : cases)
    {
        for (std::uint32_t n : c.published)
            frame.Publish(Numbered(n).data());
        EXPECT_EQ(NumberOf(frame.Take()), c.taken) << c.name;
    }
    const DMXInputFrame::Levels sixty = Numbered(60);
    const long before = ThreadAllocationCount();
    frame.Publish(sixty.data());
    EXPECT_EQ(NumberOf(frame.Take()), 60);
    EXPECT_EQ(ThreadAllocationCount(), before) << "neither side allocates";
}

TEST(DMXInputFrame, FramesWrittenOnAnotherThreadArriveWholeAndInOrder)
{
    DMXInputFrame frame;
    constexpr std::uint32_t kFrames = 20000;
    std::atomic<bool> done{false};
    std::thread driver([&] {
        for (std::uint32_t n = 1; n <= kFrames; ++n)
            frame.Publish(Numbered(n).data());
        done = true;
    });
    // The engine looks while the driver writes: every frame it takes is one whole published frame, and
    // the frames it sees follow the driver's order. It ends on a look made after the last frame.
    int torn = 0;
    int backwards = 0;
    long long previous = 0;
    int looks = 0;
    for (bool last = false; !last; ++looks)
    {
        last = done.load();
        const long long n = NumberOf(frame.Take());
        if (n == kNone)
            continue;
        if (n < 0)
            ++torn;
        else if (n < previous)
            ++backwards;
        else
            previous = n;
    }
    driver.join();
    EXPECT_EQ(torn, 0) << "of " << looks << " looks";
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(previous, kFrames) << "the last frame published";
}
