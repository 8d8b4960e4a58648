/*
 * Puts text values into a record under text keys and checks what each typed getter makes of them.
 * A getter with a default answers with it when the key is absent, the getters with an output
 * parameter return false and leave the output as it was, and the required ones give zero. A key
 * that is present is converted from its text, so the default no longer counts even when the text
 * holds no number. Most tests start from the same six-entry record and add to it or build a small
 * one of their own.
 */
#include "kscore/lib/util/PropertyRecord.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {
// The tests count on exactly six entries here, so a new one changes the Count expectations below.
// The leading space and trailing letters of " 12abc" are there for the number test, and "yes" is a
// value that doesn't count as true.
PropertyRecord Record()
{
    PropertyRecord record;
    record.Set("Name", "Spot 575");
    record.Set("Impl", "3");
    record.Set("DMX0", " 12abc");
    record.Set("Power", "575.5");
    record.Set("Inverted", "TRUE");
    record.Set("Mirror", "yes");
    return record;
}

TEST(PropertyRecord, BooleansAreTrueOnlyForTheWordTrue)
{
    struct Case
    {
        const char *value;
        bool result;
    };
    const Case cases[] = {{"true", true}, {"TRUE", true},   {"True", true}, {"yes", false},
                          {"1", false},   {"true ", false}, {"", false}};
    for (const Case &c : cases)
    {
        PropertyRecord record;
        record.Set("Flag", c.value);
        // The output and, further down, the default start as the opposite of the expected result,
        // so a getter that merely left them alone would fail.
        bool out = !c.result;
        EXPECT_TRUE(record.GetBool("Flag", &out)) << "value \"" << c.value << "\"";
        EXPECT_EQ(out, c.result) << "value \"" << c.value << "\"";
        EXPECT_EQ(record.GetBool("Flag", !c.result), c.result) << "value \"" << c.value << "\"";
    }
}

TEST(PropertyRecord, AbsentKeysGiveDefaultsAndLeaveOutputsAlone)
{
    const PropertyRecord record = Record();
    ORX::String text("unchanged");
    EXPECT_FALSE(record.GetString("Colour", text));
    EXPECT_EQ(text, "unchanged");
    bool flag = true;
    EXPECT_FALSE(record.GetBool("Colour", &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(record.GetBool("Colour", true));
    EXPECT_FALSE(record.GetBool("Colour"));
    EXPECT_EQ(record.GetInt("Compartments", 1), 1);
    EXPECT_EQ(record.GetDouble("Weight", 2.5), 2.5);
    EXPECT_EQ(record.GetRequiredInt("Missing"), 0);
    EXPECT_EQ(record.GetRequiredDouble("Missing"), 0.0);
    EXPECT_FALSE(record.Has("Missing"));
    EXPECT_EQ(record.Count(), 6u);
}

TEST(PropertyRecord, NumbersAreReadFromTheStartOfTheValue)
{
    const PropertyRecord record = Record();
    EXPECT_EQ(record.GetInt("Impl", 0), 3);
    EXPECT_EQ(record.GetRequiredInt("Impl"), 3);
    EXPECT_EQ(record.GetInt("DMX0", 0), 12);
    // The key is present but its text has no digits, so the answer is 0 and not the default 7.
    EXPECT_EQ(record.GetInt("Name", 7), 0);
    EXPECT_DOUBLE_EQ(record.GetDouble("Power", 0), 575.5);
    EXPECT_DOUBLE_EQ(record.GetRequiredDouble("Power"), 575.5);
    ORX::String name;
    EXPECT_TRUE(record.GetString("Name", name));
    EXPECT_EQ(name, "Spot 575");
}

TEST(PropertyRecord, ANumberOutsideItsRangeIsRefusedNotCut)
{
    PropertyRecord record;
    record.Set("Small", "-3");
    // This is 2 to the 32nd, whose low 32 bits are all zero: cut to 32 bits it would become 0 and
    // pass for a value in range.
    record.Set("Large", "4294967296");
    record.Set("Huge", "99999999999999999999999");
    record.Set("Edge", "2147483647");
    struct Case
    {
        const char *key;
        bool read;
        long long value;
    };
    // The allowed range is 0 to 0x7FFFFFFF with 5 as the default. An absent key counts as read and
    // gives 5, while a refused value returns false with the output at 0.
    const Case cases[] = {
        {"Small", false, 0},        {"Large", false, 0},  {"Huge", false, 0},
        {"Edge", true, 2147483647}, {"Missing", true, 5},
    };
    for (const Case &c : cases)
    {
        long long value = 0;
        EXPECT_EQ(record.GetIntInRange(c.key, 5, 0, 0x7FFFFFFF, &value), c.read) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST(PropertyRecord, DoublesReadTheSameUnderAGermanLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    const double power = Record().GetDouble("Power", 0);
    // The old locale is put back before the check, so the German one doesn't reach later tests.
    // With its decimal comma, a conversion that follows the locale would stop at the point and
    // give 575.
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_DOUBLE_EQ(power, 575.5);
}

TEST(PropertyRecord, KeysAreExactAndALaterValueReplaces)
{
    PropertyRecord record = Record();
    EXPECT_FALSE(record.Has("name"));
    record.Set("Name", "Wash");
    ORX::String name;
    record.GetString("Name", name);
    EXPECT_EQ(name, "Wash");
    EXPECT_EQ(record.Count(), 6u);
    EXPECT_FALSE(record.IsEmpty());
    EXPECT_TRUE(PropertyRecord().IsEmpty());
}
} // namespace
