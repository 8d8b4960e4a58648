/*
 * Checks that text put on the clipboard reads back unchanged, line ends and non-ASCII characters
 * included, and that without a GUI application setting fails and reading gives empty text.
 */
#include "platform/owl/Clipboard.h"
#include "tests/platform/owl/OwlTestSupport.h"

using ClipboardTest = OwlTest;

TEST_F(ClipboardTest, TextPutOnTheClipboardComesBackWhole)
{
    ORX::String text(u"--------- System\r\nCaf\u00e9 \u263a\r\n");
    ASSERT_TRUE(SetClipboardText(text));
    EXPECT_EQ(GetClipboardText(), text);
    ASSERT_TRUE(SetClipboardText(""));
    EXPECT_TRUE(GetClipboardText().empty());
}

TEST(ClipboardWithoutApplicationTest, WithoutAGuiApplicationThereIsNoClipboard)
{
    EXPECT_FALSE(SetClipboardText("text"));
    EXPECT_TRUE(GetClipboardText().empty());
}
