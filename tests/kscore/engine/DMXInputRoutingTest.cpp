// The DMX-in routing on its own: which input channels reach which fader of the fader array, what is copied
// into the mimic's floor, and when the frame of the first driver is taken.

#include "kscore/engine/DMXInputRouting.h"
#include "kscore/engine/Mimic.h"
#include "kscore/engine/Scene.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The engine's fader array: 256 input faders and 5 manual step sources.
constexpr DWORD kFaderEntries = 261;

// Feed takes a frame of input levels and passes it on in two ways, to faders in the array and to
// the mimic's floor. The fixture supplies both targets and a frame in which no level is 0, so a
// channel that arrived can be told from one that did not.
class DMXInputRoutingTest : public ::testing::Test
{
protected:
    DMXInputRoutingTest()
    {
        for (DWORD i = 0; i < kFaderEntries; ++i)
        {
            faders.emplace_back(new TestFader);
            array.Add(faders.back().get());
        }
        // Channel c gets the level c % 200 + 1, so every channel is told apart from an unset fader.
        for (DWORD c = 0; c < DMXInputRouting::kInputChannels; ++c)
            frame[c] = static_cast<BYTE>(c % 200 + 1);
    }
    // The faders that were set, each as {fader, level}.
    std::vector<std::pair<DWORD, BYTE>> Fed()
    {
        // A fader is listed when it was set, whatever level it got, and the list runs in fader
        // order, so the order in which Feed sets the faders does not matter to a comparison.
        std::vector<std::pair<DWORD, BYTE>> fed;
        for (DWORD i = 0; i < kFaderEntries; ++i)
            if (faders[i]->sets > 0)
                fed.emplace_back(i, faders[i]->Level());
        return fed;
    }
    std::vector<COMPtr<TestFader>> faders;
    InterfaceArray<IFader> array{256};
    std::array<BYTE, DMXInputRouting::kInputChannels> frame{};
    COMPtr<FakeChannelMap> map = MakeDimmerMap(DMXInputRouting::kInputChannels);
    COMPtr<Scene> root{CreateScene(map.get())};
    Mimic mimic{map.get(), static_cast<ILightSource *>(root.get())};
};

// Faders first..last fed from channels from..
std::vector<std::pair<DWORD, BYTE>> FedRun(DWORD first, DWORD last, DWORD from)
{
    // Fader f takes channel from + f - first, at the level the fixture gave that channel.
    // FedRun(2, 3, 510) gives fader 2 the level 510 % 200 + 1 = 111 and fader 3 the level 112.
    std::vector<std::pair<DWORD, BYTE>> fed;
    for (DWORD f = first; f <= last; ++f)
        fed.emplace_back(f, static_cast<BYTE>((from + f - first) % 200 + 1));
    return fed;
}

// The pair goes to faders 0 and 1, and the run starts at fader 2 even when the pair is off. Both
// stop at the end of the frame, and the run also stops at the last fader of the array.
TEST_F(DMXInputRoutingTest, ThePairAndTheRunFeedTheirFadersAndNothingElse)
{
    struct Case
    {
        const char *name;
        DMXInputRouting routing;
        std::vector<std::pair<DWORD, BYTE>> expected;
    };
    // Fields not named here keep their defaults, which leave the run enabled.
    const auto routing = [](DWORD runStart, DWORD runCount, bool pair) {
        DMXInputRouting r;
        r.runStart = runStart;
        r.runCount = runCount;
        r.pairEnabled = pair;
        return r;
    };
    // A run from channel 500 has 12 channels left in the frame and so ends at fader 13. A run of
    // 400 from channel 0 ends at fader 260, the last of 261, which takes channel 258. For the
    // start 0xFFFFFFFF, start + 8 wraps to 7 in 32 bits, so a bounds check on that sum alone would
    // let the run through.
    std::vector<Case> cases = {
        {"defaults: channels 0 and 1 to faders 0 and 1, 2 to 9 to faders 2 to 9", DMXInputRouting{},
         FedRun(0, 9, 0)},
        {"a run ending at the frame's end", routing(510, 8, false), FedRun(2, 3, 510)},
        {"a long run clipped at the frame", routing(500, 100, false), FedRun(2, 13, 500)},
        {"a run past the input faders reaches the step sources", routing(0, 400, false), FedRun(2, 260, 0)},
        {"a run starting past the frame", routing(512, 8, false), {}},
        {"a start that would wrap round", routing(0xFFFFFFFF, 8, false), {}},
    };
    DMXInputRouting lastOnly;
    // The pair's second channel would be 512, one past the frame, so fader 1 must stay unset while
    // fader 0 gets 112.
    lastOnly.pairStart = 511;
    lastOnly.runEnabled = false;
    cases.push_back({"a pair at the last channel feeds fader 0 alone", lastOnly, {{0, 511 % 200 + 1}}});
    DMXInputRouting none;
    none.pairEnabled = none.runEnabled = false;
    cases.push_back({"pair and run disabled", none, {}});

    for (const Case &c : cases)
    {
        // Only the counters are reset. The old levels stay in the faders, but Fed ignores a fader
        // whose count is 0.
        for (const COMPtr<TestFader> &fader : faders)
            fader->sets = 0;
        c.routing.Feed(frame.data(), array, mimic);
        EXPECT_EQ(Fed(), c.expected) << c.name;
    }
}

// Channel j of the floor takes input channel start + j, so the copy always lands on the first
// channels wherever it reads from. The number copied is the smaller of the count and what is left
// of the frame: from 500 it is 512 - 500 = 12, from 512 nothing.
TEST_F(DMXInputRoutingTest, TheCopyLiftsTheFloorOfTheFirstChannelsFromItsStart)
{
    struct Case
    {
        DWORD start;
        DWORD count;
        DWORD copied;
    };
    const Case cases[] = {{0, 128, 128}, {500, 128, 12}, {400, 128, 112}, {512, 128, 0}};
    for (const Case &c : cases)
    {
        const std::string name = "copy start " + std::to_string(c.start);
        // Each case gets its own map, scene and mimic, so a floor lifted by one case cannot show
        // in the next.
        COMPtr<FakeChannelMap> fresh = MakeDimmerMap(DMXInputRouting::kInputChannels);
        COMPtr<Scene> tree(CreateScene(fresh.get()));
        Mimic floor(fresh.get(), static_cast<ILightSource *>(tree.get()));
        DMXInputRouting routing;
        // With the pair and the run off, the copy is the only path left, and the check on Fed at
        // the end shows that it sets no fader.
        routing.pairEnabled = routing.runEnabled = false;
        routing.copyEnabled = true;
        routing.copyStart = c.start;
        routing.copyCount = c.count;
        routing.Feed(frame.data(), array, floor);
        SceneDataPtr block(SceneData::Create(fresh.get()));
        floor.Render(*block);
        for (DWORD j = 0; j < DMXInputRouting::kInputChannels; ++j)
        {
            // The comparison with copied comes first and also keeps start + j inside the frame.
            const BYTE expected = j < c.copied ? frame[c.start + j] : 0;
            ASSERT_EQ(block->Values()[j], expected) << name << ", channel " << j;
        }
        EXPECT_TRUE(Fed().empty()) << name;
    }
}

// The block is filled with a marker value beforehand, so an untouched block can be told from one
// that was written. The second driver always has a frame of nines ready, and a 9 in the block
// would mean that it was read.
TEST_F(DMXInputRoutingTest, OnlyTheFirstDriversFrameIsTaken)
{
    MemoryDriver first;
    MemoryDriver second;
    second.input.assign(512, 9);
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&first, 0));
    drivers.push_back(MakeDriverEntry(&second, 1));
    std::array<BYTE, DMXInputRouting::kInputChannels> block{};
    block.fill(3);

    struct Case
    {
        const char *name;
        std::size_t length;
        BYTE expected;
    };
    // The first driver delivers no frame, then one: the second driver's frame is never read.
    const Case cases[] = {{"no frame", 0, 3}, {"one universe", 512, 77}};
    // The order of the cases matters: the block is not refilled between them, so the case without
    // a frame must come first to find the 3 still there.
    for (const Case &c : cases)
    {
        first.input.assign(c.length, 77);
        // ReadInput reports whether a frame was taken, which here is the case exactly when the
        // block is expected to hold 77.
        EXPECT_EQ(DMXInputRouting::ReadInput(drivers, block.data()), c.expected == 77) << c.name;
        EXPECT_EQ(block[0], c.expected) << c.name;
        EXPECT_EQ(block[511], c.expected) << c.name;
    }
    block.fill(5);
    EXPECT_FALSE(DMXInputRouting::ReadInput(DriverList{}, block.data()));
    EXPECT_EQ(block[0], 5) << "no driver reads nothing";
}

class DMXInputRoutingRecordTest : public ModelTest
{
protected:
    static HRESULT ReadInto(DMXInputRouting &routing, const Bytes &data)
    {
        const Bytes stream = StreamOf(data);
        COMPtr<IBinInStream> in = InputStream(stream);
        // A fatal assertion needs a function returning void, so a stream that could not be opened
        // is reported as a failure code.
        if (!in)
            return E_UNEXPECTED;
        BinInStreamReader reader(in.get());
        return routing.Read(reader);
    }
    // This is the order of the numbers in the record: the version, the pair's start, the run's
    // start and count, then the copy's start and count. The four flag bytes follow and are added
    // by the callers.
    static Bytes Numbers(DWORD version, DWORD pair, DWORD run, DWORD count, DWORD copy, DWORD copied)
    {
        return U32(version) + U32(pair) + U32(run) + U32(count) + U32(copy) + U32(copied);
    }
    static bool Same(const DMXInputRouting &a, const DMXInputRouting &b)
    {
        return a.pairStart == b.pairStart && a.runStart == b.runStart && a.runCount == b.runCount &&
               a.copyStart == b.copyStart && a.copyCount == b.copyCount && a.dmxInEnabled == b.dmxInEnabled &&
               a.runEnabled == b.runEnabled && a.pairEnabled == b.pairEnabled &&
               a.copyEnabled == b.copyEnabled;
    }
};

TEST_F(DMXInputRoutingRecordTest, TheRecordStoresTheCopyFlagBeforeThePairFlag)
{
    // The five numbers all differ, so two fields written in each other's place would show. The
    // flags are chosen the same way: with copy on and pair off, swapping the last two would give
    // 01 00 00 01.
    DMXInputRouting routing;
    routing.pairStart = 7;
    routing.runStart = 20;
    routing.runCount = 16;
    routing.copyStart = 300;
    routing.copyCount = 12;
    routing.dmxInEnabled = true;
    routing.runEnabled = false;
    routing.pairEnabled = false;
    routing.copyEnabled = true;
    COMPtr<IBinOutStream> out = NewMemoryStream();
    ASSERT_EQ(routing.Write(out.get()), S_OK);
    const Bytes written = DataBytes(out.get());
    // DMX-in on, run off, copy on, pair off.
    EXPECT_BYTES(written, Numbers(1, 7, 20, 16, 300, 12) + Hex("01 00 01 00"));

    DMXInputRouting back;
    ASSERT_EQ(ReadInto(back, written), S_OK);
    EXPECT_TRUE(Same(back, routing));
}

TEST_F(DMXInputRoutingRecordTest, OlderRecordsReadNewerOnesNeedAnUpdateAndShortOnesChangeNothing)
{
    struct Case
    {
        const char *name;
        Bytes data;
        HRESULT result; // S_FALSE: the read throws NeedAppUpdate
        bool changed;
    };
    // The flag bytes 00 02 00 01 mean DMX-in off, run on, copy off and pair on, since a flag byte
    // of 2 also reads as true.
    const Case cases[] = {
        {"version 0", Numbers(0, 1, 2, 3, 4, 5) + Hex("00 02 00 01"), S_OK, true},
        {"version 1", Numbers(1, 1, 2, 3, 4, 5) + Hex("00 02 00 01"), S_OK, true},
        {"version 2", Numbers(2, 1, 2, 3, 4, 5) + Hex("00 02 00 01"), S_FALSE, false},
        {"cut short in the flags", Numbers(1, 1, 2, 3, 4, 5) + Hex("00 02"), E_FAIL, false},
        {"cut short in the numbers", U32(1) + U32(1), E_FAIL, false},
    };
    DMXInputRouting expected;
    expected.pairStart = 1;
    expected.runStart = 2;
    expected.runCount = 3;
    expected.copyStart = 4;
    expected.copyCount = 5;
    expected.dmxInEnabled = false;
    expected.runEnabled = true;
    expected.copyEnabled = false;
    expected.pairEnabled = true;
    for (const Case &c : cases)
    {
        DMXInputRouting routing;
        if (c.result == S_FALSE)
            EXPECT_THROW(ReadInto(routing, c.data), NeedAppUpdate) << c.name;
        else if (c.result == S_OK)
            EXPECT_EQ(ReadInto(routing, c.data), S_OK) << c.name;
        else
            EXPECT_TRUE(FAILED(ReadInto(routing, c.data))) << c.name;
        // A failed read must leave the defaults whole. In the record cut short in the flags all
        // the numbers can be read, so they may be taken over only once the flags have been read
        // too.
        EXPECT_TRUE(Same(routing, c.changed ? expected : DMXInputRouting{})) << c.name;
    }
}

} // namespace
