#include "platform/SystemText.h"
#include "platform/HResult.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {
// size is the capacity reported to the call and must not exceed the 512 bytes of buffer.
std::string Text(DWORD code, DWORD size = 512)
{
    char buffer[512] = "unchanged";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                             LANG_USER_DEFAULT, buffer, size, nullptr);
    return n ? std::string(buffer, n) : std::string("<none>");
}

TEST(SystemText, ErrnoValuesHaveStrerrorsTextAndALineBreak)
{
    std::string denied = std::string(std::strerror(EACCES)) + "\n";
    EXPECT_EQ(Text(EACCES), denied);
    // An errno value wrapped in an HRESULT has to give the same text as the bare one.
    EXPECT_EQ(Text(static_cast<DWORD>(HResultFromErrno(EACCES))), denied);
    EXPECT_EQ(Text(ENOENT), std::string(std::strerror(ENOENT)) + "\n");
}

TEST(SystemText, ComResultsHaveTheirTexts)
{
    EXPECT_EQ(Text(static_cast<DWORD>(E_FAIL)), "Unspecified error\n");
    EXPECT_EQ(Text(static_cast<DWORD>(E_NOTIMPL)), "Not implemented\n");
    EXPECT_EQ(Text(static_cast<DWORD>(REGDB_E_CLASSNOTREG)), "Class not registered\n");
}

TEST(SystemText, NoTextAndSmallBuffers)
{
    EXPECT_EQ(Text(0x12345678), "<none>");
    EXPECT_EQ(Text(0xFFF0), "<none>");
    // A text that does not fit yields nothing, not a shortened text.
    EXPECT_EQ(Text(EACCES, 4), "<none>");
    char buffer[64];
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_STRING, "x", 0, 0, buffer, sizeof buffer, nullptr), 0u);
}
} // namespace
