#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowFileExercise.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class ShowMainExerciseTest : public ShowTest
{
protected:
    void SetUp() override { PrepareShowFileExercise(); }
};

Bytes Cut(const Bytes &stream, std::size_t length)
{
    return Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length));
}

Bytes Flipped(Bytes stream, std::size_t at)
{
    stream[at] ^= 0xFF;
    return stream;
}

// Each stream is read into the show kept for "Main" streams exactly as File Open reads a file of a new
// show holding it, and the show is left as it was for the next: cut streams that read part of a show before
// failing come before whole shows, in both orders.
TEST_F(ShowMainExerciseTest, EachStreamReadsAsFileOpenReadsItAndLeavesTheShowAsItWas)
{
    KestraneDocument *fresh = NewShow();
    KestraneDocument *small = NewShow();
    ASSERT_TRUE(fresh && small);
    ASSERT_TRUE(BuildLargeShow(*small, kSmallShowSize));
    const Bytes freshMain = SavedMainStream(*fresh);
    const Bytes smallMain = SavedMainStream(*small);
    ASSERT_GT(smallMain.size(), freshMain.size());
    ASSERT_GT(freshMain.size(), 100u);

    const std::vector<std::pair<std::string, Bytes>> streams{
        {"half a small show", Cut(smallMain, smallMain.size() / 2)},
        {"a new show", freshMain},
        {"a small show but its last byte", Cut(smallMain, smallMain.size() - 1)},
        {"nothing", {}},
        {"a small show with a byte flipped in its middle", Flipped(smallMain, smallMain.size() / 2)},
        {"a small show", smallMain},
        // Refused only at its end, after the engine, the cue list and the plan were read into the show.
        {"a small show with the last byte of its data flipped", Flipped(smallMain, DataEnd(smallMain) - 1)},
        {"a version alone", {1, 0, 0, 0}},
        {"a newer version", {0xFF, 0xFF, 0, 0}},
        {"a third of a new show", Cut(freshMain, freshMain.size() / 3)},
        {"a new show with a byte flipped in its first quarter", Flipped(freshMain, freshMain.size() / 4)},
    };
    const Bytes kept = SavedShowMainReader();
    std::size_t read = 0;
    std::size_t refused = 0;
    auto exercise = [&](const std::pair<std::string, Bytes> &stream) {
        SCOPED_TRACE(stream.first);
        const ShowReadOutcome inPlace = ExerciseShowMain(stream.second);
        const ShowReadOutcome opened = ExerciseShowStream(u"Main", stream.second);
        EXPECT_TRUE(inPlace.attempted && opened.attempted);
        EXPECT_EQ(inPlace.read, opened.read);
        EXPECT_EQ(inPlace.notices, opened.notices);
        EXPECT_EQ(inPlace.notices, inPlace.read ? 0u : 1u);
        EXPECT_TRUE(SavedShowMainReader() == kept);
        ++(inPlace.read ? read : refused);
    };
    for (const auto &stream : streams)
        exercise(stream);
    for (auto stream = streams.rbegin(); stream != streams.rend(); ++stream)
        exercise(*stream);
    EXPECT_GE(read, 2u);
    EXPECT_GE(refused, 10u);
}

} // namespace
