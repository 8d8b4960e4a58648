/*
 * Checks the short helpers that write and read numbers and strings on binary streams. What they
 * write is compared byte for byte and also read back, and reading a number is tried on input that
 * has too little left.
 */
#include "kscore/lib/naming/StreamShorthands.h"

#include "tests/zafcore/messages/MessageTestSupport.h"

TEST(StreamShorthands, WriteTheNumberAndTheTextInTheStreamsForms)
{
    TestFramework();
    COMPtr<IBinOutStream> stream = NewMemoryStream();
    EXPECT_EQ(WriteUInt32(stream.get(), 0x01020304), S_OK);
    EXPECT_EQ(WriteString(stream.get(), "Cue 1"), S_OK);

    ORX::String text = "Cue 1";
    COMPtr<IBinOutStream> stringOnly = NewMemoryStream();
    stringOnly->WriteString(&text);
    // The number is stored with its lowest byte first, so 0x01020304 becomes 04 03 02 01, with the
    // string right behind it.
    EXPECT_BYTES(DataBytes(stream.get()), Hex("04030201") + DataBytes(stringOnly.get()));
}

TEST(StreamShorthands, WhatTheyWriteReadsBack)
{
    TestFramework();
    const Bytes bytes = CompleteStream([](IBinOutStream *out) {
        WriteUInt32(out, 5);
        WriteString(out, "Übergang");
    });
    COMPtr<IBinInStream> in = InputStream(bytes);
    ASSERT_TRUE(in);
    BinInStreamReader context(in.get());
    EXPECT_EQ(ReadUInt32(context), 5u);
    EXPECT_EQ(context.ReadString(), "Übergang");
}

TEST(StreamShorthands, ReadUInt32GivesTheValueOrZero)
{
    TestFramework();
    const Bytes bytes = StreamOf(U32(77) + Hex("0102"));
    COMPtr<IBinInStream> in = InputStream(bytes);
    ASSERT_TRUE(in);
    BinInStreamReader context(in.get());
    EXPECT_EQ(ReadUInt32(context), 77u);
    // Only two bytes follow the 77, too few for a number of four, so the result is 0.
    EXPECT_EQ(ReadUInt32(context), 0u);
    EXPECT_EQ(ReadUInt32(BinInStreamReader()), 0u);
}
