// The stream form of ShortcutKey, against the framework's real binary streams.

#include "zaf/client/ShortcutKey.h"

#include "tests/zafcore/messages/MessageTestSupport.h"

TEST(ShortcutKeyStream, WritesTheModifierWordThenTheKeyWord)
{
    TestFramework();
    COMPtr<IBinOutStream> stream = NewMemoryStream();
    // Ctrl is 1 and FunctionKey is 8, so the modifier word on the stream is 9, followed by key 4.
    ASSERT_EQ(ShortcutKey(ShortcutKey::Ctrl | ShortcutKey::FunctionKey, 4).Write(stream.get()), S_OK);
    EXPECT_BYTES(DataBytes(stream.get()), U32(9) + U32(4));
}

TEST(ShortcutKeyStream, ReadsBothWordsOrNothing)
{
    TestFramework();
    struct Case
    {
        const char *name;
        Bytes data;
        bool reads;
        ShortcutKey expected;
    };
    const Case cases[] = {
        {"both words", U32(3) + U32(0x41), true, ShortcutKey(3, 0x41)},
        {"only the modifier word", U32(3) + Hex("4100"), false, ShortcutKey(1, 2)},
        {"nothing", Bytes(), false, ShortcutKey(1, 2)},
    };
    // In the second case the modifier word 3 is complete but the key word has two of its four
    // bytes. Read must then keep both old words, since storing the 3 alone would leave a key that
    // nobody chose.
    for (const Case &c : cases)
    {
        const Bytes bytes = StreamOf(c.data);
        COMPtr<IBinInStream> in = InputStream(bytes);
        ASSERT_TRUE(in) << c.name;
        // Starting from (1, 2) makes a half-finished read visible, because neither value occurs in
        // the test data.
        ShortcutKey key(1, 2);
        EXPECT_EQ(SUCCEEDED(key.Read(in.get())), c.reads) << c.name;
        EXPECT_EQ(key, c.expected) << c.name;
    }
}
