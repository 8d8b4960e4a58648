/*
 * Checks the text form of a DMX interface: a type key followed by up to three parameters separated
 * by commas. The first tests pin the tables between keys, type ids and display names, on which the
 * records rest. The later ones build records from text, from separate parameters or from a text
 * adjuster, and write them back as a spec string or as display text. Both outputs stop at the
 * first empty parameter and use one style of separator, so a text can come back shorter or spaced
 * differently than it went in.
 */
#include "kscore/devices/DMXInterfaceSpec.h"
#include "kscore/devices/DMXTypes.h"
#include "kscore/lib/adjust/StringAdjuster.h"

#include <gtest/gtest.h>

namespace {
// A key is found anywhere in the text, and some keys contain others: "KESTRANE-WINUSB" holds
// "KESTRANE" and "QT-ENTEC-OUT" holds "ENTEC-OUT". Trying the short ones first would give 0 and 1
// instead of 4 and 6.
TEST(DMXTypes, KeysAreRecognisedLongestFirst)
{
    struct Case
    {
        const char *text;
        std::uint32_t typeId;
    };
    // Unknown and empty texts give 0, which is also the id of "KESTRANE", so a result of 0 does
    // not prove that a key was there.
    const Case cases[] = {
        {"KESTRANE", 0},       {"KESTRANE-WINUSB", 4},    {"KESTRANE-REMDMX", 3}, {"QT-ENTEC-OUT", 6},
        {"ENTEC-OUT", 1},      {"ENTEC-IN", 2},           {"ART-NET-OUTPUT", 5},  {"KSv2-LibUSB", 7},
        {"RA-DMX", 8},         {"x ART-NET-OUTPUT y", 5}, {"nothing known", 0},   {"", 0},
        {"art-net-output", 0}, // keys are compared as they are written
    };
    for (const Case &c : cases)
        EXPECT_EQ(DMXTypeIdFromKey(c.text), c.typeId) << c.text;
}

TEST(DMXTypes, EveryIdHasItsKeyAndDisplayName)
{
    struct Case
    {
        std::uint32_t typeId;
        const char *key;
        const char *displayName;
    };
    // Id 8 has a key but an empty display name. Ids from 9 up have neither, and even the largest
    // value must give empty strings rather than index past a table.
    const Case cases[] = {
        {0, "KESTRANE", "Kestrane Interface"},
        {1, "ENTEC-OUT", "Enttec USB interface - Out Node"},
        {2, "ENTEC-IN", "Enttec USB interface - In Node"},
        {3, "KESTRANE-REMDMX", "Kestrane Remote Mode"},
        {4, "KESTRANE-WINUSB", "Kestrane Interface (WinUSB)"},
        {5, "ART-NET-OUTPUT", "ART-NET Output"},
        {6, "QT-ENTEC-OUT", "Qt Entec"},
        {7, "KSv2-LibUSB", "Kestrane v2 / RadarAvivez interface (LibUSB)"},
        {8, "RA-DMX", ""},
        {9, "", ""},
        {0xFFFFFFFF, "", ""},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(DMXTypeKey(c.typeId), c.key) << c.typeId;
        EXPECT_EQ(DMXTypeDisplayName(c.typeId), c.displayName) << c.typeId;
    }
}

TEST(DMXInterfaceSpec, ParsesAndFormatsSpecStrings)
{
    struct Case
    {
        const char *text;
        std::uint32_t typeId;
        const char *parameters[3];
        const char *formatted;
        const char *display;
    };
    // Spaces around a comma are dropped on parsing and ", " is written on formatting, so " , 0
    // ,1,5" returns as ", 0, 1, 5". The space after a comma inside quotes goes too: "a, b" is kept
    // as "a,b".
    const Case cases[] = {
        {"ART-NET-OUTPUT, 0, 1, 5", 5, {"0", "1", "5"}, "ART-NET-OUTPUT, 0, 1, 5", "ART-NET Output, 0, 1, 5"},
        {"ART-NET-OUTPUT , 0 ,1,5", 5, {"0", "1", "5"}, "ART-NET-OUTPUT, 0, 1, 5", "ART-NET Output, 0, 1, 5"},
        {"KESTRANE-WINUSB, 2", 4, {"2", "", ""}, "KESTRANE-WINUSB, 2", "Kestrane Interface (WinUSB), 2"},
        {"QT-ENTEC-OUT, 3", 6, {"3", "", ""}, "QT-ENTEC-OUT, 3", "Qt Entec, 3"},
        {"KESTRANE-REMDMX, 10.0.0.5:6000",
         3,
         {"10.0.0.5:6000", "", ""},
         "KESTRANE-REMDMX, 10.0.0.5:6000",
         "Kestrane Remote Mode, 10.0.0.5:6000"},
        {"KESTRANE", 0, {"", "", ""}, "KESTRANE", "Kestrane Interface"},
        // A fourth field is not kept; a quoted field keeps its comma and quotes.
        {"ENTEC-IN, 1, 2, 3, 4",
         2,
         {"1", "2", "3"},
         "ENTEC-IN, 1, 2, 3",
         "Enttec USB interface - In Node, 1, 2, 3"},
        {"KESTRANE-REMDMX, \"a, b\"",
         3,
         {"\"a,b\"", "", ""},
         "KESTRANE-REMDMX, \"a,b\"",
         "Kestrane Remote Mode, \"a,b\""},
    };
    for (const Case &c : cases)
    {
        const DMXInterfaceSpec spec(c.text, 7);
        EXPECT_EQ(spec.TypeId(), c.typeId) << c.text;
        // Parameters the text does not give read as empty strings, so all three may be asked for.
        for (std::size_t n = 0; n < 3; ++n)
            EXPECT_EQ(spec.Parameter(n), c.parameters[n]) << c.text << " parameter " << n;
        EXPECT_EQ(spec.FormatSpecString(), c.formatted) << c.text;
        EXPECT_EQ(spec.GetDisplayText(), c.display) << c.text;
        EXPECT_EQ(spec.GetIndex(), 7u);
    }
}

TEST(DMXInterfaceSpec, ParametersEndAtTheFirstEmptyOne)
{
    // The "3" after the gap is not written, since a reader of the string could not tell which
    // position it had.
    EXPECT_EQ(DMXInterfaceSpec(kDMXTypeArtNet, "1", "", "3", 0).FormatSpecString(), "ART-NET-OUTPUT, 1");
    EXPECT_EQ(DMXInterfaceSpec(kDMXTypeArtNet, "", "2", "3", 0).FormatSpecString(), "ART-NET-OUTPUT");
    // This type's display name is empty, so the text starts with the separator.
    EXPECT_EQ(DMXInterfaceSpec(kDMXTypeRaDmx, "1", "2", "", 0).GetDisplayText(), ", 1, 2");
    // Parsing keeps the gap between the two commas as an empty first parameter instead of moving 1
    // and 5 forward; formatting then ends at once.
    EXPECT_EQ(DMXInterfaceSpec("ART-NET-OUTPUT,,1,5", 0).FormatSpecString(), "ART-NET-OUTPUT");
}

TEST(DMXInterfaceSpec, ReadsTheSpecStringOfATextAdjuster)
{
    ADJ::StringAdjuster adjuster(1u);
    adjuster.SetText("ART-NET-OUTPUT, 1, 2, 3", true);
    // The adjuster's text is parsed like a plain string, and the index again comes from the
    // caller.
    const DMXInterfaceSpec spec(adjuster, 2);
    EXPECT_EQ(spec.TypeId(), kDMXTypeArtNet);
    EXPECT_EQ(spec.FormatSpecString(), "ART-NET-OUTPUT, 1, 2, 3");
    EXPECT_EQ(spec.GetIndex(), 2u);
}
} // namespace
