// Choosing an interface: the registered types offered in order, the settings each type asks for, the
// record that a confirmed choice fills, and the answers that leave the record alone.

#include "kscore/devices/InterfaceChoice.h"

#include "tests/kscore/devices/ScriptedChooser.h"

#include <gtest/gtest.h>

namespace {
// A class object that only names its type; the choice never makes a driver.
class NamedTypeClass : public DMXDriverClass
{
public:
    explicit NamedTypeClass(std::uint32_t typeId) : mTypeId(typeId) {}
    std::unique_ptr<DMXDriver> Create(const ORX::String &, const DMXDriverServices &) const override
    {
        return nullptr;
    }
    void GetDisplayName(ORX::String &name) const override { name = DMXTypeDisplayName(mTypeId); }
    void GetTypeKey(ORX::String &key) const override { key = DMXTypeKey(mTypeId); }
    std::uint32_t GetTypeId() const override { return mTypeId; }
    void GetChannelCounts(unsigned &inputs, unsigned &outputs) const override { inputs = outputs = 0; }

private:
    std::uint32_t mTypeId;
};

class InterfaceChoiceTest : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the addresses registered here belong to finished
    // objects.
    InterfaceChoiceTest()
    {
        // The order the show document class registers them in.
        for (const NamedTypeClass &type : types)
            registry.RegisterClass(&type);
    }

    // Declared before registry, so these objects are also destroyed after it and outlive the
    // pointers handed to RegisterClass. The array order is what the first test expects to see
    // offered.
    const NamedTypeClass types[7] = {NamedTypeClass(kDMXTypeKestrane), NamedTypeClass(kDMXTypeEnttecOut),
                                     NamedTypeClass(kDMXTypeEnttecIn), NamedTypeClass(kDMXTypeRemote),
                                     NamedTypeClass(kDMXTypeWinUSB),   NamedTypeClass(kDMXTypeLibUSB),
                                     NamedTypeClass(kDMXTypeArtNet)};
    DMXDriverRegistry registry;
};

TEST_F(InterfaceChoiceTest, TheTypesAreOfferedInRegistrationOrderByDisplayName)
{
    // No type is scripted, so the choice ends at the type list, which the chooser has recorded by
    // then.
    ScriptedChooser chooser;
    DMXInterfaceSpec record("KESTRANE, 9", 4);
    EXPECT_FALSE(ChooseInterface(chooser, record, registry));
    std::vector<std::string> shown;
    for (const InterfaceTypeEntry &entry : chooser.shownTypes)
        shown.push_back(entry.displayName.narrow() + "=" + std::to_string(entry.typeId));
    // Type 7 stands before type 5, so sorting the list by id would fail here, as would sorting it
    // by name.
    EXPECT_EQ(shown, (std::vector<std::string>{"Kestrane Interface=0", "Enttec USB interface - Out Node=1",
                                               "Enttec USB interface - In Node=2", "Kestrane Remote Mode=3",
                                               "Kestrane Interface (WinUSB)=4",
                                               "Kestrane v2 / RadarAvivez interface (LibUSB)=7",
                                               "ART-NET Output=5"}));
    EXPECT_EQ(record.FormatSpecString().narrow(), "KESTRANE, 9") << "a cancelled choice changes nothing";
    EXPECT_EQ(record.GetIndex(), 4u);
}

TEST_F(InterfaceChoiceTest, EachTypeAsksForItsSettingsAndFillsTheRecordWithTheirText)
{
    struct Case
    {
        const char *name;
        // A plain function pointer is enough, since the scripts capture nothing and work only on
        // the chooser they are given.
        void (*script)(ScriptedChooser &);
        // The prompts in order, each ended by a space. Their numbers do not come from the old
        // record: the COM port case expects port:1 although the record starts as ENTEC-IN, 2.
        const char *asked;
        const char *spec;
        const char *display;
    };
    // The interface number is a selection counted from 0 and the record stores it plus one: 2
    // becomes "3", and -1, nothing selected, becomes "0". A COM port is stored as given.
    const Case cases[] = {
        {"interface number 3",
         [](ScriptedChooser &c) { c.type = "Kestrane Interface", c.interfaceNumber = 2; }, "type number:0 ",
         "KESTRANE, 3", "Kestrane Interface, 3"},
        {"no number selected",
         [](ScriptedChooser &c) { c.type = "Kestrane Interface (WinUSB)", c.interfaceNumber = -1; },
         "type number:0 ", "KESTRANE-WINUSB, 0", "Kestrane Interface (WinUSB), 0"},
        {"COM port 4", [](ScriptedChooser &c) { c.type = "Enttec USB interface - Out Node", c.comPort = 4; },
         "type port:1 ", "ENTEC-OUT, 4", "Enttec USB interface - Out Node, 4"},
        {"remote node",
         [](ScriptedChooser &c) {
             // The address is one number with its highest byte first: 0A 00 00 05 is 10.0.0.5.
             c.type = "Kestrane Remote Mode", c.remoteNode = {{0x0A000005, 6000}};
         },
         "type remote:0:0 ", "KESTRANE-REMDMX, 10.0.0.5:6000", "Kestrane Remote Mode, 10.0.0.5:6000"},
        {"remote port 0",
         [](ScriptedChooser &c) {
             // Port 0 is accepted and written out, not dropped as if it were unset.
             c.type = "Kestrane Remote Mode", c.remoteNode = {{0xC0A80001, 0}};
         },
         "type remote:0:0 ", "KESTRANE-REMDMX, 192.168.0.1:0", "Kestrane Remote Mode, 192.168.0.1:0"},
        {"highest Art-Net address",
         [](ScriptedChooser &c) {
             // The top of each range: net 127, sub-net 15, universe 15. The next test goes one
             // past the first two.
             c.type = "ART-NET Output", c.artNet = {{127, 15, 15}};
         },
         "type art-net:0,0,0 ", "ART-NET-OUTPUT, 127, 15, 15", "ART-NET Output, 127, 15, 15"},
        {"lowest Art-Net address",
         [](ScriptedChooser &c) {
             c.type = "ART-NET Output", c.artNet = {{0, 0, 0}};
         },
         "type art-net:0,0,0 ", "ART-NET-OUTPUT, 0, 0, 0", "ART-NET Output, 0, 0, 0"},
        {"no settings", [](ScriptedChooser &c) { c.type = "Kestrane v2 / RadarAvivez interface (LibUSB)"; },
         "type ", "KSv2-LibUSB", "Kestrane v2 / RadarAvivez interface (LibUSB)"},
    };
    for (const Case &c : cases)
    {
        ScriptedChooser chooser;
        c.script(chooser);
        // Starts with another type, a parameter and a nonzero index, so anything left over from
        // the old choice would show.
        DMXInterfaceSpec record("ENTEC-IN, 2", 6);
        ASSERT_TRUE(ChooseInterface(chooser, record, registry)) << c.name;
        EXPECT_EQ(chooser.asked, c.asked) << c.name;
        EXPECT_EQ(record.FormatSpecString().narrow(), c.spec) << c.name;
        EXPECT_EQ(record.GetDisplayText().narrow(), c.display) << c.name;
        // Even the three Art-Net numbers are kept together as one text; they are not spread over
        // parameters 1 and 2.
        EXPECT_TRUE(record.Parameter(1).empty() && record.Parameter(2).empty()) << c.name;
        // A confirmed choice also resets the index, here from 6 to 0.
        EXPECT_EQ(record.GetIndex(), 0u) << c.name;
    }
}

TEST_F(InterfaceChoiceTest, CancelledOrOutOfRangeSettingsLeaveTheRecordAsItWas)
{
    struct Case
    {
        const char *name;
        void (*script)(ScriptedChooser &);
    };
    // Two ways to end without a choice: a prompt left unanswered, or an answer just outside its
    // range. Interface 32 counts from 0 and so means number 33, and 65536 is one more than a
    // 16-bit port can hold. "typed text" matches none of the registered display names.
    const Case cases[] = {
        {"settings cancelled", [](ScriptedChooser &c) { c.type = "ART-NET Output"; }},
        {"Art-Net net 128",
         [](ScriptedChooser &c) {
             c.type = "ART-NET Output", c.artNet = {{128, 0, 0}};
         }},
        {"Art-Net sub-net 16",
         [](ScriptedChooser &c) {
             c.type = "ART-NET Output", c.artNet = {{0, 16, 0}};
         }},
        {"Art-Net universe -1",
         [](ScriptedChooser &c) {
             c.type = "ART-NET Output", c.artNet = {{0, 0, -1}};
         }},
        {"interface number 33",
         [](ScriptedChooser &c) { c.type = "Kestrane Interface", c.interfaceNumber = 32; }},
        {"remote port past UDP",
         [](ScriptedChooser &c) {
             c.type = "Kestrane Remote Mode", c.remoteNode = {{1, 65536}};
         }},
        {"COM port cancelled", [](ScriptedChooser &c) { c.type = "Enttec USB interface - In Node"; }},
        {"no type selected", [](ScriptedChooser &c) { c.type = "typed text"; }},
    };
    for (const Case &c : cases)
    {
        ScriptedChooser chooser;
        c.script(chooser);
        // These values differ from what the scripts enter, so a record filled before the range
        // check would be noticed.
        DMXInterfaceSpec record("ART-NET-OUTPUT, 0, 1, 5", 3);
        EXPECT_FALSE(ChooseInterface(chooser, record, registry)) << c.name;
        EXPECT_EQ(record.FormatSpecString().narrow(), "ART-NET-OUTPUT, 0, 1, 5") << c.name;
        EXPECT_EQ(record.GetIndex(), 3u) << c.name;
    }
}

// Does not use the fixture, whose constructor would register the seven types.
TEST(InterfaceChoiceEmptyTest, WithNoRegisteredTypeNothingIsAsked)
{
    DMXDriverRegistry empty;
    ScriptedChooser chooser;
    // A valid type is scripted, so the empty prompt log below comes from the empty registry and
    // not from a cancelled type list.
    chooser.type = "ART-NET Output";
    DMXInterfaceSpec record("KESTRANE", 0);
    EXPECT_FALSE(ChooseInterface(chooser, record, empty));
    EXPECT_EQ(chooser.asked, "");
}
} // namespace
