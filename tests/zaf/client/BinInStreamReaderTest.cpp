// The reading context of a Load: its object map, its stream, string reads and version words.

#include "FakeFramework.h"
#include "StreamFakes.h"

#include "zaf/client/BinInStreamReader.h"

#include <gtest/gtest.h>

namespace {
class BinInStreamReaderTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // Readers create their own map from the class registered here; FakeObjectMap::alive counts
        // those maps.
        RegisterFakeObjectMapClass(fw);
    }
    FakeInStream stream;
};

TEST_F(BinInStreamReaderTest, ANewReaderHasAnEmptyMapOfItsOwnAndNoStream)
{
    {
        BinInStreamReader reader;
        ASSERT_TRUE(reader.ObjectMap());
        EXPECT_EQ(FakeObjectMap::alive, 1);
        EXPECT_EQ(reader.Stream(), nullptr);
        // Without a stream the answer is an empty string, not an error.
        EXPECT_TRUE(reader.ReadString().empty());
    }
    EXPECT_EQ(FakeObjectMap::alive, 0);
}

TEST_F(BinInStreamReaderTest, AReaderHoldsItsStreamWhileItLives)
{
    {
        BinInStreamReader reader(&stream);
        EXPECT_EQ(reader.Stream(), &stream);
        EXPECT_EQ(stream.refs, 1u);
        EXPECT_EQ(FakeObjectMap::alive, 1);
    }
    EXPECT_EQ(stream.refs, 0u);
    EXPECT_EQ(FakeObjectMap::alive, 0);
}

TEST_F(BinInStreamReaderTest, ReadersOnAStreamWithItsOwnMapShareThatMap)
{
    COMPtr<IObjectMap> own(new FakeObjectMap);
    stream.map = own.get();
    {
        BinInStreamReader first(&stream);
        BinInStreamReader second(&stream);
        EXPECT_EQ(first.ObjectMap(), own.get());
        EXPECT_EQ(second.ObjectMap(), own.get());
        // The maps the readers made for themselves are gone again.
        EXPECT_EQ(FakeObjectMap::alive, 1);
        // AddRef answers the new count: one for own, one for each of the two readers, and this one
        // makes 4. The plain pointer in stream.map adds none.
        EXPECT_EQ(own->AddRef(), 4u);
        own->Release();
    }
    // Both readers have let go, so only own's reference stands before this AddRef.
    EXPECT_EQ(own->AddRef(), 2u);
    own->Release();
}

TEST_F(BinInStreamReaderTest, WithoutAFrameworkTheReaderHasNoMapButReadsItsStream)
{
    // The framework must go before the reader is built, because a reader gets its map at
    // construction.
    fw.Revoke();
    fw.Reset();
    stream.strings = {ORX::String("kept")};
    BinInStreamReader reader(&stream);
    EXPECT_EQ(reader.ObjectMap(), nullptr);
    EXPECT_EQ(reader.ReadString(), "kept");
}

TEST_F(BinInStreamReaderTest, ReadStringHandsTheStreamAnEmptyStringAndGivesEmptyOnFailure)
{
    stream.strings = {ORX::String("Spot 1")};
    BinInStreamReader reader(&stream);
    EXPECT_EQ(reader.ReadString(), "Spot 1");
    // The list held one string, so this second read finds nothing and the reader answers with an
    // empty text.
    EXPECT_TRUE(reader.ReadString().empty());
    ASSERT_EQ(stream.handedIn.size(), 2u);
    EXPECT_TRUE(stream.handedIn[0].empty());
    // Still empty after "Spot 1" was read: an earlier result is not handed back in.
    EXPECT_TRUE(stream.handedIn[1].empty());
}

TEST_F(BinInStreamReaderTest, AReaderOfVersionOneAcceptsZeroAndOneAndRefusesTwo)
{
    struct Case
    {
        DWORD stored;
        bool accepted;
    };
    // 0xFFFFFFFF guards the unsigned comparison: taken as a signed -1 it would pass as "not above
    // 1".
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {0xFFFFFFFF, false}};
    for (const Case &c : cases)
    {
        // The word behind the version shows how far the read went: one word left means that just
        // the version was taken.
        stream.words = {c.stored, 0x1234};
        BinInStreamReader reader(&stream);
        if (c.accepted)
        {
            EXPECT_EQ(ReadVersion(reader, 1), c.stored) << c.stored;
            EXPECT_EQ(stream.words.size(), 1u) << c.stored;
        }
        else
            EXPECT_THROW(ReadVersion(reader, 1), NeedAppUpdate) << c.stored;
    }
    // With no word left to read, the version comes out as 0 and nothing is thrown.
    stream.words.clear();
    BinInStreamReader reader(&stream);
    EXPECT_EQ(ReadVersion(reader, 1), 0u);
}
} // namespace
