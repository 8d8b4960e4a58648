/*
 * Exercises the number text helpers: choosing an engineering prefix, writing a value to a given
 * resolution, parsing text back, and snapping a value to a step. The resolution is a power of ten,
 * so an exponent of -3 means thousandths of the unprefixed unit, and the prefix chosen shifts how
 * many decimals that needs. Writers follow the locale of the stream they are given, while the
 * process's C locale must affect neither writing nor parsing. Most tests walk a table of cases and
 * name the failing row in the message.
 */
#include "kscore/lib/util/EngineeringText.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <sstream>
#include <string>

namespace {
// The micro sign as the writers put it on a narrow stream.
const std::string kMicroUtf8 = "\xC2\xB5";

// Takes a plain function pointer, so only lambdas without captures can be passed.
std::string Written(void (*write)(std::ostream &))
{
    std::ostringstream stream;
    write(stream);
    return stream.str();
}

// Switches the process's C locale for one test and restores it afterwards.
class ScopedCLocale
{
public:
    // Calling setlocale with a null name only queries. The name is copied into a string because a
    // later setlocale call may overwrite the buffer it points to.
    explicit ScopedCLocale(const char *name) : mOld(std::setlocale(LC_ALL, nullptr))
    {
        // A locale that is not installed gives null and leaves the current one in place; the tests
        // check Active() before relying on it.
        mActive = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedCLocale() { std::setlocale(LC_ALL, mOld.c_str()); }
    bool Active() const { return mActive; }

private:
    std::string mOld;
    bool mActive = false;
};

TEST(EngineeringText, PrefixLettersHaveTheirExponents)
{
    struct Case
    {
        char16_t ch;
        int exponent;
        bool isPrefix;
    };
    // A zero character counts as the empty prefix with exponent 0. Case matters: K is kilo, while
    // k is no prefix and also reports 0, so only IsPrefixChar tells the two apart.
    const Case cases[] = {
        {0, 0, true},           {u'K', 3, true},  {u'M', 6, true},  {u'G', 9, true},   {u'm', -3, true},
        {kMicroSign, -6, true}, {u'u', -6, true}, {u'n', -9, true}, {u'p', -12, true}, {u'f', -15, true},
        {u'a', -18, true},      {u'k', 0, false}, {u'x', 0, false}, {u'E', 0, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "prefix " << int(c.ch));
        EXPECT_EQ(PrefixExponent(c.ch), c.exponent);
        EXPECT_EQ(IsPrefixChar(c.ch), c.isPrefix);
        EXPECT_DOUBLE_EQ(PrefixMultiplier(c.ch), std::stod("1e" + std::to_string(c.exponent)));
    }
}

TEST(EngineeringText, DecimalExponentIsTheFloorOfTheLogarithm)
{
    struct Case
    {
        double x;
        int exponent;
    };
    // The floor matters for fractions: the logarithm of 0.005 is about -2.3, which gives -3. The
    // sign is ignored, and zero, which has no logarithm, gives INT_MIN.
    const Case cases[] = {{0.001, -3}, {0.005, -3},  {1, 0},    {250, 2},
                          {-250, 2},   {999.999, 2}, {1000, 3}, {0, INT_MIN}};
    for (const Case &c : cases)
        EXPECT_EQ(DecimalExponent(c.x), c.exponent) << "x " << c.x;
}

TEST(EngineeringText, ChoosePrefixKeepsThreeIntegerDigitsWithinTheRange)
{
    struct Case
    {
        double value;
        int minExp;
        int maxExp;
        char16_t prefix;
        double scale;
    };
    // The decimal exponent is taken down to a multiple of three: 0.5 has exponent -1, goes to -3
    // and reads as 500 m. Values past the largest prefix keep it, so 7e12 stays in G as 7000 G.
    // Zero takes no prefix and a scale of 1.
    const Case cases[] = {
        {0.5, -18, 9, u'm', 1e-3},
        {0.0005, -18, 9, kMicroSign, 1e-6},
        {0.001, -18, 9, u'm', 1e-3},
        {1, -18, 9, 0, 1},
        {999, -18, 9, 0, 1},
        {999.999, -18, 9, 0, 1},
        {1000, -18, 9, u'K', 1e3},
        {2.5e9, -18, 9, u'G', 1e9},
        {7e12, -18, 9, u'G', 1e9},
        {0, -18, 9, 0, 1},
        {-1500, -18, 9, u'K', 1e3},
        {-0.0005, -18, 9, kMicroSign, 1e-6},
        {1e-20, -18, 9, u'a', 1e-18},
        // The fixture type's power range: none to K.
        {1.5e7, 0, 3, u'K', 1e3},
        {0.0005, 0, 3, u'm', 1e-3},
        {0.0005, -3, 3, kMicroSign, 1e-6},
        // Ranges that exclude the unprefixed unit never index outside the prefix lists.
        {1500, -3, -3, 0, 1},
        {0.0005, 3, 3, u'm', 1e-3},
    };
    for (const Case &c : cases)
    {
        double scale = 0;
        EXPECT_EQ(ChoosePrefix(c.value, c.minExp, c.maxExp, &scale), c.prefix)
            << "value " << c.value << " range " << c.minExp << ".." << c.maxExp;
        EXPECT_DOUBLE_EQ(scale, c.scale) << "value " << c.value;
    }
}

TEST(EngineeringText, PlainWriterWritesTheDecimalsOfTheResolution)
{
    struct Case
    {
        double value;
        int exp;
        const char *text;
    };
    // A negative exponent sets the number of decimals, and the last one is rounded: 12.3456 at -2
    // gives 12.35. A positive exponent takes the value down to a multiple of that power: 1234 at 2
    // gives 1200, and -1234 at 1 goes to -1240, away from zero. Zero stays in fixed notation
    // although it is below a millionth.
    const Case cases[] = {
        {12.3456, -2, "12.35"},
        {0.5, -3, "0.500"},
        {1234, 2, "1200"},
        {7, 0, "7"},
        {0, -3, "0.000"},
        {-1234, 1, "-1240"},
        {999999, -3, "999999.000"},
        // Beyond a million and below a millionth: general notation, the decimals as significant
        // digits with their trailing zeros.
        {2000000, -3, "2.00e+06"},
        {1e-7, -9, "1.00000000e-07"},
        {2000000, 0, "2e+06"},
    };
    for (const Case &c : cases)
    {
        std::ostringstream stream;
        WriteRounded(stream, c.value, c.exp);
        EXPECT_EQ(stream.str(), c.text) << "value " << c.value << " e " << c.exp;
    }
}

TEST(EngineeringText, StepWritersTakeTheStepsExponent)
{
    EXPECT_EQ(Written([](std::ostream &s) { WriteToStep(s, 2.5, 0.001); }), "2.500");
    EXPECT_EQ(Written([](std::ostream &s) { WriteToStep(s, 1234, 100); }), "1200");
    // The step 0.001 has exponent -3; in K that becomes -6, hence six decimals.
    EXPECT_EQ(Written([](std::ostream &s) { WriteEngineeringToStep(s, 1500, 0.001, -18, 9); }), "1.500000 K");
    EXPECT_EQ(Written([](std::ostream &s) { WriteEngineeringToStep(s, 2500, 100, -18, 9); }), "2.5 K");
}

TEST(EngineeringText, EngineeringWriterScalesToThePrefix)
{
    struct Case
    {
        double value;
        int exp;
        int minExp;
        int maxExp;
        std::string text;
    };
    // The decimals come from the resolution less the prefix's exponent: 0.0125 at -4 in m leaves
    // -1, so one decimal. When none remain the number is taken down to a whole one, so 3.5 gives 3
    // and 2500 at 3 gives 2 K. The space after the number is written even when no prefix follows.
    const Case cases[] = {
        {1500, -3, -18, 9, "1.500000 K"},
        {0.0125, -4, -18, 9, "12.5 m"},
        {42, 0, -18, 9, "42 "},
        {2500, 2, -18, 9, "2.5 K"},
        {2500, 3, -18, 9, "2 K"},
        {3.5, 0, -18, 9, "3 "},
        {0.001, -3, -18, 9, "1 m"},
        {1000, -3, -18, 9, "1.000000 K"},
        {999.999, -3, -18, 9, "999.999 "},
        {0, -3, -18, 9, "0.000 "},
        {-1500, -3, -18, 9, "-1.500000 K"},
        {0.00025, -7, -18, 9, "250.0 " + kMicroUtf8},
        {2.5e9, 6, -18, 9, "2.500 G"},
        {1.5e7, 0, 0, 3, "15000.000 K"},
    };
    for (const Case &c : cases)
    {
        std::ostringstream stream;
        WriteEngineering(stream, c.value, c.exp, c.minExp, c.maxExp);
        EXPECT_EQ(stream.str(), c.text) << "value " << c.value << " e " << c.exp;
    }
}

TEST(EngineeringText, FixedEngineeringWriterTakesTheDecimalsGiven)
{
    EXPECT_EQ(Written([](std::ostream &s) { WriteEngineeringFixed(s, 1500, 2, -18, 9); }), "1.50 K");
    EXPECT_EQ(Written([](std::ostream &s) { WriteEngineeringFixed(s, 0.0125, 3, -18, 9); }), "12.500 m");
    // The decimals apply to the scaled number, and here it is rounded: 2.999 with none becomes 3.
    EXPECT_EQ(Written([](std::ostream &s) { WriteEngineeringFixed(s, 2999, 0, -18, 9); }), "3 K");
}

TEST(EngineeringText, WritersUseTheStreamsDecimalMarkAndKeepItsFormat)
{
    std::ostringstream user;
    user.imbue(DecimalSeparatorLocale(','));
    // Resolution -3 in M leaves -9, so nine decimals follow the comma.
    WriteEngineering(user, 1234567, -3, -18, 9);
    user << '|';
    WriteRounded(user, 12.3456, -2);
    EXPECT_EQ(user.str(), "1,234567000 M|12,35");

    std::ostringstream plain;
    plain.precision(3);
    WriteRounded(plain, 2000000, -3);
    // Written after the writer's general notation to show that the caller's own precision of 3 is
    // in force again.
    plain << ' ' << 2.25;
    EXPECT_EQ(plain.str(), "2.00e+06 2.25");
    EXPECT_EQ(plain.precision(), 3);
    EXPECT_EQ(plain.flags() & (std::ios_base::floatfield | std::ios_base::showpoint),
              std::ios_base::fmtflags());
}

TEST(EngineeringText, WritersIgnoreTheProcessLocale)
{
    // German uses a decimal comma, so formatting that followed the C locale would show up as
    // "1,500000 K".
    ScopedCLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Active()) << "the de_DE.UTF-8 locale is not installed";
    EXPECT_EQ(Written([](std::ostream &s) { WriteEngineering(s, 1500, -3, -18, 9); }), "1.500000 K");
}

TEST(EngineeringText, ParseReadsNumbersPrefixesAndDefaults)
{
    struct Case
    {
        const char *text;
        char16_t defaultPrefix;
        bool prefixAllowed;
        double value;
    };
    // A prefix in the text replaces the default, and the default applies when only blanks follow
    // the number. Another character there cancels it, so "5 V" is 5 and not 0.005. With prefixes
    // not allowed the letter is ignored, but the default still scales a bare number. Point and
    // comma are both decimal marks, and a second mark ends the number: "1,234.5" is 1.234. Text
    // without a number gives 0.
    const Case cases[] = {
        {"5m", 0, true, 0.005},      {"2,5 K", 0, true, 2500},     {"5", u'm', true, 0.005},
        {"5 ", u'm', true, 0.005},   {"5 V", u'm', true, 5},       {"5m", 0, false, 5},
        {"5", u'm', false, 0.005},   {"abc", 0, true, 0},          {"", u'K', true, 0},
        {"1.5", 0, true, 1.5},       {"1,5", 0, true, 1.5},        {"1 . 5", 0, true, 1.5},
        {"1,234.5", 0, true, 1.234}, {"5\xC2\xB5", 0, true, 5e-6}, {"5u", 0, true, 5e-6},
        {"3MW", 0, true, 3e6},       {"-2.5k", 0, true, -2.5},     {"1.5e3 m", 0, true, 1.5},
        {"+4 G", 0, true, 4e9},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ParseEngineering(c.text, c.defaultPrefix, c.prefixAllowed), c.value)
            << "text " << c.text;
}

TEST(EngineeringText, ParseGivesTheSameUnderEveryLocale)
{
    const char *const texts[] = {"1.5", "1,5", "2,5 K", "0.125m", "1e-3", "7.25 G"};
    double inC[std::size(texts)] = {};
    {
        // This scope must close before the German one opens, so that the first guard has put the
        // old locale back before the second saves it.
        ScopedCLocale c("C.UTF-8");
        ASSERT_TRUE(c.Active());
        for (std::size_t i = 0; i < std::size(texts); ++i)
            inC[i] = ParseEngineering(texts[i], 0, true);
    }
    ScopedCLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Active()) << "the de_DE.UTF-8 locale is not installed";
    // Compared exactly, as the same text must give the same double in both locales.
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(ParseEngineering(texts[i], 0, true), inC[i]) << "text " << texts[i];
    // Fixed values make sure the two locales do not merely agree on a wrong result.
    EXPECT_DOUBLE_EQ(inC[0], 1.5);
    EXPECT_DOUBLE_EQ(inC[2], 2500);
}

TEST(EngineeringText, ClampToStepClampsAndSnaps)
{
    struct Case
    {
        const char *name;
        double minimum;
        double maximum;
        double step;
        double value;
        double result;
    };
    // The maximum is applied before the minimum, so with 5 and 3 reversed, 4 goes to 3 and then up
    // to 5. Steps are counted from the minimum: 2.5 lies 2.25 steps above 0.25, rounds to 2 and
    // gives 2.25. Where the nearest step would pass the maximum, as 11 does for 10.6, the step
    // below is taken. The row from -1e6 needs about 2e10 steps.
    const Case cases[] = {
        {"nearest step up", 0, 10, 0.5, 3.3, 3.5},
        {"nearest step down", 0, 10, 0.5, 3.2, 3.0},
        {"half rounds up", 0, 10, 1, 2.5, 3},
        {"steps count from the minimum", 0.25, 10, 1, 2.5, 2.25},
        {"above the maximum", 0, 10, 1, 12, 10},
        {"snapping never passes the maximum", 0, 10.6, 1, 10.6, 10},
        {"below the minimum", 0, 10, 1, -3, 0},
        {"maximum applied first", 5, 3, 1, 4, 5},
        {"near zero is zero", -1, 1, 0.1, 0.04, 0},
        {"more steps than a 32-bit count", -1e6, 1e6, 1e-4, 999999.5, 999999.5},
        {"zero step only clamps", 0, 10, 0, 12, 10},
    };
    for (const Case &c : cases)
    {
        double value = c.value;
        ClampToStep(c.minimum, c.maximum, c.step, value);
        EXPECT_NEAR(value, c.result, 1e-9) << c.name;
    }
    double nearZero = 0.04;
    ClampToStep(-1, 1, 0.1, nearZero);
    // The tolerance in the table would let a tiny rounding residue through; this asks for exactly
    // zero.
    EXPECT_EQ(nearZero, 0.0);
}

TEST(EngineeringText, NumberCharactersIncludeTheUsersDecimalSeparator)
{
    for (char16_t c : std::u16string(u"0123456789+-EeFGMKmunpfa,\u00B5"))
        EXPECT_TRUE(IsNumberChar(c, ",")) << "char " << int(c);
    EXPECT_TRUE(IsNumberChar(u'.', "."));
    EXPECT_FALSE(IsNumberChar(u'.', ","));
    EXPECT_FALSE(IsNumberChar(u'k', "."));
    EXPECT_FALSE(IsNumberChar(u'x', "."));
    EXPECT_FALSE(IsNumberChar(0, "."));
    // U+066B takes two bytes in UTF-8, so the separator has to be decoded and not compared by its
    // first byte.
    EXPECT_TRUE(IsNumberChar(u'\u066B', "\xD9\xAB"));
}
} // namespace
