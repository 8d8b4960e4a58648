/*
 * Checks how clipboard format numbers map to MIME types: both text formats give plain text, a
 * registered format gives its name behind the program's prefix, and other numbers give an empty
 * string.
 */
#include "platform/owl/ClipboardMimeData.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipboardMimeTypeTest, TextFormatsArePlainTextAndRegisteredOnesOurOwn)
{
    // The number is assigned at run time, so it is obtained before the table is built.
    const UINT cues = RegisterClipboardFormat("SceneDataAttributes");
    ASSERT_NE(cues, 0u);
    struct Case
    {
        UINT format;
        QString expected;
    };
    const Case cases[] = {
        {CF_TEXT, QStringLiteral("text/plain")},
        {CF_UNICODETEXT, QStringLiteral("text/plain")},
        {cues, QStringLiteral("application/x-kestrane-SceneDataAttributes")},
        {2, QString()},      // predefined, no MIME type here
        {0xFFFF, QString()}, // not registered
        {0, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClipboardMimeType(c.format), c.expected) << "format " << c.format;
}

} // namespace
