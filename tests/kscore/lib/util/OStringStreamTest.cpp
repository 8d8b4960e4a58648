/*
 * Checks a string stream that takes narrow UTF-8 input, hands its content out as an ORX::String
 * and can be read back. Taking the string does not empty the stream, so later output is appended.
 */
#include "kscore/lib/util/OStringStream.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

namespace {
TEST(OStringStream, GetStringReturnsEverythingWrittenSoFar)
{
    ORX::OStringStream stream;
    EXPECT_EQ(stream.GetString(), "");
    stream << "Level " << 50;
    EXPECT_EQ(stream.GetString(), "Level 50");
    stream << " % \xE2\x82\xAC";
    EXPECT_EQ(stream.GetString(), ORX::String(u"Level 50 % \u20AC"));
}

TEST(OStringStream, ReadsBackWhatWasWritten)
{
    ORX::OStringStream stream;
    stream << 12 << ' ' << 3.5;
    int whole = 0;
    double fraction = 0;
    stream >> whole >> fraction;
    EXPECT_EQ(whole, 12);
    EXPECT_EQ(fraction, 3.5);
}

TEST(OStringStream, NumbersIgnoreTheProcessLocales)
{
    const std::string old = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    // The global C++ locale is changed before the stream is made, because a standard stream takes
    // it on at construction.
    const std::locale oldGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    ORX::OStringStream stream;
    stream << 1234.5;
    // Both locales are restored before the check, so a failure leaves neither behind.
    std::locale::global(oldGlobal);
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_EQ(stream.GetString(), "1234.5");
}
} // namespace
