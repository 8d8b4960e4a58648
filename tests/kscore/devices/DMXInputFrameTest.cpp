// The input frame between a driver's thread and the engine threads: every reader copies the newest whole
// frame, never a half-written one, without waiting and without allocating, also with several reading at once
// (two shows whose interface lists name one input interface).

#include "kscore/devices/DMXInputFrame.h"

#include "bench/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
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

// No frame copied.
constexpr long long kNone = -2;

// The number of the frame, -1 when its slots are not one numbered frame.
long long NumberOf(const DMXInputFrame::Levels &levels)
{
    const std::uint32_t n = levels[0] | levels[1] << 8 | levels[2] << 16 | std::uint32_t(levels[3]) << 24;
    return levels == Numbered(n) ? n : -1;
}

// The number of the frame a reader copies now, kNone when it copies none (and its block is untouched).
long long Copied(const DMXInputFrame &frame)
{
    DMXInputFrame::Levels levels;
    levels.fill(0xEE);
    if (frame.CopyNewest(levels.data()))
        return NumberOf(levels);
    return std::count(levels.begin(), levels.end(), 0xEE) == 512 ? kNone : -1;
}

// What one reader saw while a driver published frames 1 to kFrames.
struct ReaderLooks
{
    int looks = 0;
    int torn = 0;
    int backwards = 0;
    long long last = 0;
};

// Looks until a look made after the driver's last frame; every frame copied is counted.
ReaderLooks LookUntilDone(const DMXInputFrame &frame, const std::atomic<bool> &done)
{
    ReaderLooks seen;
    for (bool last = false; !last; ++seen.looks)
    {
        last = done.load();
        const long long n = Copied(frame);
        if (n == kNone)
            continue;
        if (n < 0)
            ++seen.torn;
        else if (n < seen.last)
            ++seen.backwards;
        else
            seen.last = n;
    }
    return seen;
}
} // namespace

TEST(DMXInputFrame, AReaderCopiesTheNewestFrameAndTheSameAgainUntilANewerOne)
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
        {"more frames than slots: the last", {41, 42, 43, 44, 45, 46, 47}, 47},
        {"one more", {50}, 50},
    };
    for (const Case &c : cases)
    {
        for (std::uint32_t n : c.published)
            frame.Publish(Numbered(n).data());
        EXPECT_EQ(Copied(frame), c.taken) << c.name;
        EXPECT_EQ(Copied(frame), c.taken) << c.name << ": a second reader copies the same";
    }
    const DMXInputFrame::Levels sixty = Numbered(60);
    const long before = ThreadAllocationCount();
    frame.Publish(sixty.data());
    EXPECT_EQ(Copied(frame), 60);
    EXPECT_EQ(ThreadAllocationCount(), before) << "neither side allocates";
}

TEST(DMXInputFrame, FramesWrittenOnAnotherThreadArriveWholeAndInOrderAtEveryReader)
{
    // One reader, as for one show, and several at once, as for shows that share the interface: each reads
    // while the driver writes, every frame it copies is one whole published frame, the frames it sees
    // follow the driver's order, and its last look, made after the last frame, copies that frame.
    for (int readers : {1, 2, 3})
    {
        DMXInputFrame frame;
        constexpr std::uint32_t kFrames = 20000;
        std::atomic<bool> done{false};
        std::vector<ReaderLooks> seen(static_cast<std::size_t>(readers));
        std::vector<std::thread> threads;
        for (int r = 0; r < readers; ++r)
            threads.emplace_back([&, r] { seen[static_cast<std::size_t>(r)] = LookUntilDone(frame, done); });
        for (std::uint32_t n = 1; n <= kFrames; ++n)
            frame.Publish(Numbered(n).data());
        done = true;
        for (std::thread &thread : threads)
            thread.join();
        for (int r = 0; r < readers; ++r)
        {
            const ReaderLooks &s = seen[static_cast<std::size_t>(r)];
            const std::string who = std::to_string(readers) + " readers, reader " + std::to_string(r);
            EXPECT_EQ(s.torn, 0) << who << ", of " << s.looks << " looks";
            EXPECT_EQ(s.backwards, 0) << who;
            EXPECT_EQ(s.last, kFrames) << who << ": the last frame published";
        }
    }
}

TEST(DMXInputFrame, ReadersNeitherAllocateNorChangeWhatAnotherCopies)
{
    // Two readers copying in turn into blocks of their own: each block holds the frame of its last copy
    // until its reader copies again, whatever the other does.
    DMXInputFrame frame;
    DMXInputFrame::Levels first;
    DMXInputFrame::Levels second;
    frame.Publish(Numbered(1).data());
    const long before = ThreadAllocationCount();
    ASSERT_TRUE(frame.CopyNewest(first.data()));
    frame.Publish(Numbered(2).data());
    ASSERT_TRUE(frame.CopyNewest(second.data()));
    for (std::uint32_t n = 3; n < 20; ++n)
        frame.Publish(Numbered(n).data());
    EXPECT_EQ(ThreadAllocationCount(), before);
    EXPECT_EQ(NumberOf(first), 1);
    EXPECT_EQ(NumberOf(second), 2);
    ASSERT_TRUE(frame.CopyNewest(first.data()));
    EXPECT_EQ(NumberOf(first), 19);
    EXPECT_EQ(NumberOf(second), 2);
}
