/*
 * Runs the check of the user's regional settings against a fake system and a prompt that records
 * what it is shown. The check reads the separators and the clock format into a record, switches
 * the numeric locale to the user's, and returns a warning text that also goes to the prompt. The
 * fake's numeric locale name carries state from one check to the next: once it is switched, later
 * checks still fill their record but stay silent. A message raised with no prompt is held until
 * one is installed, so the test that installs one removes it again at its end. The last test looks
 * at the record describing the machine the tests run on.
 */
#include "kscore/lib/util/RegionalSettings.h"
#include "kscore/lib/util/SystemInfo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
// The user's settings as a test wants them; the numeric locale switches once, like the C library's.
class FakeSystem : public RegionalSystem
{
public:
    // Takes the three separators that the warnings compare; the other settings get harmless
    // values, which a test can change or erase through the public map.
    FakeSystem(std::string decimal, std::string date, std::string list)
    {
        values = {{LOCALE_SDECIMAL, decimal}, {LOCALE_STHOUSAND, " "}, {LOCALE_STIME, ":"},
                  {LOCALE_SDATE, date},       {LOCALE_SLIST, list},    {LOCALE_S1159, "AM"},
                  {LOCALE_S2359, "PM"},       {LOCALE_ITIME, "1"}};
    }

    int GetLocaleInfo(LCTYPE type, char *buffer, int size) override
    {
        // Noted before the lookup, so a reading that fails is in the list too.
        reads.push_back(type);
        auto it = values.find(type);
        // As with the Windows function, the size includes the closing zero and a result of 0 means
        // failure. "." needs a buffer of 2 bytes and returns 2.
        if (it == values.end() || static_cast<int>(it->second.size()) + 1 > size)
            return 0;
        std::memcpy(buffer, it->second.c_str(), it->second.size() + 1);
        return static_cast<int>(it->second.size()) + 1;
    }
    std::string NumericLocaleName() override { return numericName; }
    bool SwitchNumericLocaleToUser() override
    {
        // Counts attempts, including those that fail.
        ++switches;
        if (!switchWorks)
            return false;
        // Any name other than the starting "C" will do here, since it stands for a locale that has
        // already been switched.
        numericName = "xx_XX.UTF-8";
        return true;
    }
    DWORD LastError() override { return lastError; }
    bool IsNtFamily() override { return nt; }
    int AnsiMaxCharSize() override { return maxCharSize; }

    std::map<LCTYPE, std::string> values;
    std::vector<LCTYPE> reads;
    std::string numericName = "C";
    bool switchWorks = true;
    int switches = 0;
    DWORD lastError = 0;
    bool nt = true;
    int maxCharSize = 1;
};

// Keeps titles and texts in step, so the same index in both lists belongs to one message.
class RecordingPrompt : public IRegionalSettingsPrompt
{
public:
    void ShowMessage(const std::string &title, const std::string &text) override
    {
        titles.push_back(title);
        texts.push_back(text);
    }
    std::vector<std::string> titles;
    std::vector<std::string> texts;
};

// The expected texts are written out in full, so a change of wording in the check has to be made
// here as well.
const std::string kDatesWarning =
    "Warning: your current Regional Settings specify the same separator for dates\n"
    "as for the decimal point. This will cause the Tabulix to interpret times "
    "incorrectly.";
const std::string kListsWarning =
    "Warning: your current Regional Settings specify the same separator for lists\n"
    "as for the decimal symbol. This may cause problems for the arithmetic "
    "extension.";
// The check appends the separator itself and then its bytes in hex: for ".," the message ends in
// "., < 2e 2c >".
const std::string kInvalidPrefix =
    "Warning: your current Regional Settings specify an invalid decimal point "
    "separator.\nThis may cause problems with the Tabulix.\nDecimal point separator = ";

TEST(RegionalSettings, SeparatorChecks)
{
    struct Case
    {
        const char *name;
        const char *decimal;
        const char *date;
        const char *list;
        std::string message;
    } cases[] = {
        {"comma decimal, dot dates, semicolon lists", ",", ".", ";", ""},
        {"dot decimal, slash dates", ".", "/", ",", ""},
        {"dates like the decimal point", ".", ".", ",", kDatesWarning},
        {"lists like the decimal point", ".", "/", ".", kListsWarning},
        {"both: the lists warning replaces the dates warning", ".", ".", ".", kListsWarning},
        {"two-character separator", ".,", "/", ";", kInvalidPrefix + ".," + " < 2e 2c >"},
        {"unusual separator", "'", "/", ";", kInvalidPrefix + "'" + " < 27 >"},
    };
    for (const Case &c : cases)
    {
        // A new system for each case, because a numeric locale switched by the case before would
        // silence the warning.
        FakeSystem system(c.decimal, c.date, c.list);
        RecordingPrompt prompt;
        RegionalSettings record;
        std::string message = CheckRegionalSettings(&record, system, &prompt);
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_STREQ(record.decimalSeparator, c.decimal) << c.name;
        EXPECT_STREQ(record.dateSeparator, c.date) << c.name;
        EXPECT_STREQ(record.listSeparator, c.list) << c.name;
        // The switch is made whether or not there is something to warn about.
        EXPECT_EQ(system.switches, 1) << c.name;
        if (c.message.empty())
            EXPECT_TRUE(prompt.texts.empty()) << c.name;
        else
        {
            // An assertion rather than an expectation, because the next lines index into the
            // lists.
            ASSERT_EQ(prompt.texts.size(), 1u) << c.name;
            EXPECT_EQ(prompt.texts[0], c.message) << c.name;
            EXPECT_EQ(prompt.titles[0], "Zorbel Locale") << c.name;
        }
    }
}

TEST(RegionalSettings, RecordFields)
{
    FakeSystem system(",", ".", ";");
    system.values[LOCALE_STHOUSAND] = ".";
    system.values[LOCALE_S1159] = "vm";
    system.values[LOCALE_S2359] = "nm";
    RecordingPrompt prompt;
    RegionalSettings record;
    CheckRegionalSettings(&record, system, &prompt);
    EXPECT_STREQ(record.thousandSeparator, ".");
    EXPECT_STREQ(record.timeSeparator, ":");
    EXPECT_STREQ(record.amDesignator, "vm");
    EXPECT_STREQ(record.pmDesignator, "nm");
    EXPECT_EQ(record.uses24HourClock, 1);
    // 0xB5 is the micro sign in Latin-1 and in Windows code page 1252.
    EXPECT_EQ(record.microChar, '\xB5');
    // The order matters: a failed reading ends the sequence, so it decides which fields are filled
    // by then.
    EXPECT_EQ(system.reads,
              (std::vector<LCTYPE>{LOCALE_SDECIMAL, LOCALE_STHOUSAND, LOCALE_STIME, LOCALE_SDATE,
                                   LOCALE_SLIST, LOCALE_S1159, LOCALE_S2359, LOCALE_ITIME}));

    // The numeric locale was switched by the first check, yet the same record is read afresh and
    // takes the new clock format.
    system.values[LOCALE_ITIME] = "0";
    CheckRegionalSettings(&record, system, &prompt);
    EXPECT_EQ(record.uses24HourClock, 0);

    // The plain 'u' replaces the micro sign on a system outside the NT family with two-byte
    // characters. The step after this shows that an NT system keeps the sign even with a character
    // size of 2.
    system.nt = false;
    system.maxCharSize = 2;
    CheckRegionalSettings(&record, system, &prompt);
    EXPECT_EQ(record.microChar, 'u');
    system.nt = true;
    CheckRegionalSettings(&record, system, &prompt);
    EXPECT_EQ(record.microChar, '\xB5');
}

TEST(RegionalSettings, AFailedReadingStopsTheReadingsAndWarns)
{
    FakeSystem system(".", "/", ",");
    // With its entry gone, GetLocaleInfo returns 0 for the date separator, the fourth setting to
    // be read.
    system.values.erase(LOCALE_SDATE);
    RecordingPrompt prompt;
    RegionalSettings record;
    std::string message = CheckRegionalSettings(&record, system, &prompt);
    EXPECT_EQ(message, "Error determining current Regional Settings. This could\n"
                       "cause the Tabulix to interpret times incorrectly.");
    // Decimal, thousands, time and the failing date reading. The list separator and what follows
    // it are not asked for.
    EXPECT_EQ(system.reads.size(), 4u);
    EXPECT_STREQ(record.decimalSeparator, ".");
    EXPECT_STREQ(record.dateSeparator, "");
    EXPECT_STREQ(record.listSeparator, "");
    // After a failed reading the numeric locale stays as it is, so a later check isn't silenced by
    // this one.
    EXPECT_EQ(system.switches, 0);
    EXPECT_EQ(prompt.texts.size(), 1u);
}

TEST(RegionalSettings, ALaterModuleAfterTheSwitchShowsNothing)
{
    FakeSystem system(".", ".", ",");
    RecordingPrompt prompt;
    RegionalSettings first, second;
    EXPECT_EQ(CheckRegionalSettings(&first, system, &prompt), kDatesWarning);
    // The settings still clash, but the first check has switched the numeric locale, and that is
    // what tells the second one to say nothing.
    EXPECT_EQ(CheckRegionalSettings(&second, system, &prompt), "");
    EXPECT_EQ(prompt.texts.size(), 1u);
    EXPECT_EQ(system.switches, 1);
    EXPECT_STREQ(second.dateSeparator, "."); // the record is filled all the same
}

TEST(RegionalSettings, AFailedSwitchIsDescribed)
{
    FakeSystem system(",", ".", ";");
    system.switchWorks = false;
    // Two error values have a wording of their own. Others, such as ENOENT below, are described by
    // strerror, followed by a line feed before the closing bracket.
    system.lastError = 0x20000103;
    RecordingPrompt prompt;
    RegionalSettings record;
    EXPECT_EQ(CheckRegionalSettings(&record, system, &prompt),
              "Attempt to setting your Regional Settings failed with a \"Locale not installed\" message.");
    // The failed switch left the numeric locale name at "C", so the next check on the same system
    // tries again and reports again.
    system.lastError = 0x20000101;
    EXPECT_EQ(CheckRegionalSettings(&record, system, &prompt),
              "Attempt to setting your Regional Settings failed with an \"Invalid Locale\" message.");
    system.lastError = ENOENT;
    EXPECT_EQ(CheckRegionalSettings(&record, system, &prompt),
              std::string("Attempt to setting your Regional Settings failed with a <") +
                  std::strerror(ENOENT) + "\n> message.");
}

TEST(RegionalSettings, AMessageFromBeforeThePromptIsHandedToItOnce)
{
    FakeSystem system(".", ".", ",");
    RegionalSettings record;
    // No prompt is passed and none is installed, so the message is kept as the pending one.
    CheckRegionalSettings(&record, system, nullptr);
    EXPECT_EQ(PendingRegionalSettingsMessage(), kDatesWarning);
    RecordingPrompt prompt;
    SetRegionalSettingsPrompt(&prompt);
    ASSERT_EQ(prompt.texts.size(), 1u);
    EXPECT_EQ(prompt.texts[0], kDatesWarning);
    EXPECT_TRUE(PendingRegionalSettingsMessage().empty());
    // The pending message was emptied when it was handed over, so installing the prompt again
    // shows nothing.
    SetRegionalSettingsPrompt(&prompt);
    EXPECT_EQ(prompt.texts.size(), 1u);

    // With a prompt installed, a new message goes straight to it.
    FakeSystem again(".", "/", ".");
    // Passing null now means the installed prompt, which brings its count from one to two.
    CheckRegionalSettings(&record, again, nullptr);
    EXPECT_EQ(prompt.texts.size(), 2u);
    // The prompt is a local object, so it must be taken out before it goes or a later message
    // would be sent to a dead object.
    SetRegionalSettingsPrompt(nullptr);
}

TEST(RegionalSettings, TheModuleRecordWasFilledAtLoad)
{
    // No check is run in this test: the record must already hold its values, and each call must
    // give the same object.
    const RegionalSettings &r = GetRegionalSettings();
    EXPECT_EQ(&r, &GetRegionalSettings());
    EXPECT_EQ(std::strlen(r.decimalSeparator), 1u);
    // The value depends on the settings of the machine, so both usual decimal separators are
    // accepted.
    EXPECT_TRUE(std::strcmp(r.decimalSeparator, ".") == 0 || std::strcmp(r.decimalSeparator, ",") == 0);
}

TEST(SystemInfo, DescribesTheMachine)
{
    const SystemInfo &info = GetSystemInfoRecord();
    EXPECT_EQ(&info, &GetSystemInfoRecord());
    EXPECT_GT(info.systemInfo.dwPageSize, 0u);
    EXPECT_GT(info.systemInfo.dwNumberOfProcessors, 0u);
    // Five 32-bit fields and a 128-byte text: 20 + 128 = 148, the size of the ANSI version
    // structure.
    EXPECT_EQ(info.versionInfo.dwOSVersionInfoSize, 148u);
    // The granularity is a power of two, so this mask rounds an address down to its start. With
    // 0x10000 the mask clears the low 16 bits, and 0x12345 becomes 0x10000.
    EXPECT_EQ(info.allocationMask, ~(std::uintptr_t(info.systemInfo.dwAllocationGranularity) - 1));
    EXPECT_EQ(info.allocationMask & 0x12345, 0x12345u & ~(info.systemInfo.dwAllocationGranularity - 1));
    EXPECT_TRUE(IsWindowsNT());
    EXPECT_FALSE(IsWindows98OrMe());
    // A record made on its own fills itself, and must agree with the shared one.
    SystemInfo own;
    EXPECT_EQ(own.versionInfo.dwMajorVersion, info.versionInfo.dwMajorVersion);
}
} // namespace
