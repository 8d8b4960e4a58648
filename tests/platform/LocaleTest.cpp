/*
 * Checks that GetLocaleInfoA takes separators, day-half marks and the clock format from the locale
 * that LC_ALL names. A scope guard sets the variable for each test, and a helper turns a failed
 * query into a marker string. The German and American tests first require that the system has
 * those locales.
 */
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {
class LcAll
{
public:
    explicit LcAll(const char *value)
    {
        const char *old = std::getenv("LC_ALL");
        // An unset LC_ALL differs from an empty one, so the destructor must know which to restore.
        mHad = old != nullptr;
        // Copied before setenv, which may invalidate the pointer from getenv.
        if (old)
            mOld = old;
        setenv("LC_ALL", value, 1);
    }
    ~LcAll()
    {
        if (mHad)
            setenv("LC_ALL", mOld.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

private:
    bool mHad = false;
    std::string mOld;
};

std::string Info(LCTYPE type)
{
    char buffer[32] = "unchanged";
    int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
    // The marker keeps a failure apart from a valid empty answer, such as the C locale's thousands
    // separator.
    return n ? std::string(buffer) : std::string("<failed>");
}

bool Installed(const char *name)
{
    locale_t loc = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    if (loc)
        freelocale(loc);
    return loc != static_cast<locale_t>(0);
}

TEST(Locale, TheCLocale)
{
    LcAll c("C");
    EXPECT_EQ(Info(LOCALE_SDECIMAL), ".");
    EXPECT_EQ(Info(LOCALE_STHOUSAND), "");
    EXPECT_EQ(Info(LOCALE_STIME), ":");
    EXPECT_EQ(Info(LOCALE_SDATE), "/");
    EXPECT_EQ(Info(LOCALE_SLIST), ",");
    EXPECT_EQ(Info(LOCALE_S1159), "AM");
    EXPECT_EQ(Info(LOCALE_S2359), "PM");
    EXPECT_EQ(Info(LOCALE_ITIME), "1");
}

TEST(Locale, AGermanUser)
{
    ASSERT_TRUE(Installed("de_DE.UTF-8")) << "the de_DE.UTF-8 locale is not installed";
    LcAll de("de_DE.UTF-8");
    EXPECT_EQ(Info(LOCALE_SDECIMAL), ",");
    EXPECT_EQ(Info(LOCALE_STHOUSAND), ".");
    EXPECT_EQ(Info(LOCALE_SDATE), ".");
    EXPECT_EQ(Info(LOCALE_STIME), ":");
    EXPECT_EQ(Info(LOCALE_SLIST), ";");
    EXPECT_EQ(Info(LOCALE_ITIME), "1");
}

TEST(Locale, AnAmericanUserHasATwelveHourClock)
{
    ASSERT_TRUE(Installed("en_US.UTF-8")) << "the en_US.UTF-8 locale is not installed";
    LcAll us("en_US.UTF-8");
    EXPECT_EQ(Info(LOCALE_ITIME), "0");
    EXPECT_EQ(Info(LOCALE_SDECIMAL), ".");
}

TEST(Locale, ALocaleThatIsNotInstalledReadsAsC)
{
    LcAll none("xx_NO.NOPE");
    EXPECT_EQ(Info(LOCALE_SDECIMAL), ".");
}

TEST(Locale, SizesAndUnknownTypes)
{
    LcAll c("C");
    // A zero size asks for the space needed: "." and its terminator make 2.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 0), 2);
    char small[1];
    // "AM" needs three bytes, so one byte fails.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_S1159, small, 1), 0);
    char buffer[8];
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x7777, buffer, 8), 0);
}
} // namespace
