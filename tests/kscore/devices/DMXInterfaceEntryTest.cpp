// The engine's output entries and the small operations the interface dialogs share over entries,
// records and the driver registry: counted driver references, the primary entry known by address, the
// driver classes in registration order, and records compared by their spec strings.

#include "kscore/devices/DMXInterfaceEntry.h"
#include "kscore/devices/DMXDriverRegistry.h"
#include "kscore/devices/DMXInterfaceSpec.h"
#include "kscore/devices/DMXTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Driver double that only carries its spec string; the other overrides do the least their
// signatures allow. The tests keep these on the stack and read RefCount() after the last reference
// has gone, so they rely on a release that reaches 0 leaving the object alive.
class SpecDriver : public DMXDriver
{
public:
    explicit SpecDriver(std::string spec) : mSpec(std::move(spec)) {}
    unsigned GetInputChannelCount() const override { return 0; }
    unsigned GetOutputChannelCount() const override { return kDMXUniverseSize; }
    void GetStatusText(std::uint32_t, ORX::String &text) const override { text.clear(); }
    void SetOutput(std::uint16_t, std::uint8_t) override {}
    // Two null pointers make an empty range, so a loop from begin to end writes nothing.
    void GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end) override { *begin = *end = nullptr; }
    bool GetInputBuffer(std::uint8_t *) override { return false; }
    void Flush() override {}
    void Start() override {}
    void GetSpecString(ORX::String &spec) const override { spec = mSpec; }
    void Stop() override {}

private:
    std::string mSpec;
};

// Registry double told apart by its address and type id. Create gives no driver because the tests
// below only register and look up classes. The key is kept as a bare pointer, so it has to outlive
// the object; the string literals passed here do.
class NamedClass : public DMXDriverClass
{
public:
    NamedClass(const char *key, std::uint32_t typeId) : mKey(key), mTypeId(typeId) {}
    std::unique_ptr<DMXDriver> Create(const ORX::String &, const DMXDriverServices &) const override
    {
        return nullptr;
    }
    void GetDisplayName(ORX::String &name) const override { name = std::string("Class ") + mKey; }
    void GetTypeKey(ORX::String &key) const override { key = mKey; }
    std::uint32_t GetTypeId() const override { return mTypeId; }
    void GetChannelCounts(unsigned &inputs, unsigned &outputs) const override { inputs = outputs = 0; }

private:
    const char *mKey;
    std::uint32_t mTypeId;
};

// Adopt takes over a reference that is already counted, hence the AddRef before it. With one entry
// from Hold and one copied from its reference the tests expect a count of 2; if Adopt counted as
// well it would be 3, and without the AddRef the releases would outnumber the references.
DMXDriverRef Hold(DMXDriver &driver)
{
    driver.AddRef();
    return DMXDriverRef::Adopt(&driver);
}

TEST(DMXInterfaceEntry, EntriesCountTheirDriverAndTheLastMadePrimaryIsIt)
{
    SpecDriver driver("ART-NET-OUTPUT, 0, 1, 15");
    {
        // The inner block ends this entry before the final count is read, while the driver itself
        // is still in scope.
        DMXInterfaceEntry first(Hold(driver), 0);
        auto second = std::make_unique<DMXInterfaceEntry>(first.driver, 3);
        EXPECT_EQ(driver.RefCount(), 2);
        EXPECT_EQ(second->GetUniverse(), 3u);
        EXPECT_FALSE(first.IsPrimary()) << "a new entry is nobody's primary";
        EXPECT_EQ(first.MakePrimary(), &driver);
        EXPECT_TRUE(first.IsPrimary());
        // Nothing is called on the first entry here, yet it stops being primary: there is one
        // primary at a time, and making another replaces it.
        EXPECT_EQ(second->MakePrimary(), &driver);
        EXPECT_FALSE(first.IsPrimary());
        EXPECT_TRUE(second->IsPrimary());
        second.reset();
        EXPECT_EQ(driver.RefCount(), 1) << "dropping an entry takes one off";
        EXPECT_EQ(GetDriverSpec(first), "ART-NET-OUTPUT, 0, 1, 15");
    }
    EXPECT_EQ(driver.RefCount(), 0);
}

TEST(DMXInterfaceEntry, ACopyOfThePrimaryEntryIsPrimaryOnlyOnceMadeSo)
{
    // Declared before the entries, so it is destroyed after them and their references are released
    // on a living driver.
    SpecDriver driver("KESTRANE, 1");
    DMXInterfaceEntry original(Hold(driver), 2);
    original.MakePrimary();
    // The copy takes the universe and a second reference to the same driver (count 2), but it
    // lives at another address, so the primary mark stays with the original.
    const DMXInterfaceEntry copy = original;
    EXPECT_TRUE(original.IsPrimary());
    EXPECT_FALSE(copy.IsPrimary());
    EXPECT_EQ(copy.GetUniverse(), 2u);
    EXPECT_EQ(driver.RefCount(), 2);
    DMXInterfaceEntry taker = copy;
    taker.MakePrimary();
    EXPECT_TRUE(taker.IsPrimary());
    EXPECT_FALSE(original.IsPrimary());
}

TEST(DMXInterfaceEntry, ARecordOfAnEntryParsesItsDriversSpecString)
{
    SpecDriver driver("ENTEC-OUT, 4");
    const DMXInterfaceEntry entry(Hold(driver), 5);
    // Type and parameter come from the driver's text, "ENTEC-OUT, 4", while the index 5 comes from
    // the second argument and is no part of that text.
    const DMXInterfaceSpec record(entry, entry.GetUniverse());
    EXPECT_EQ(record.TypeId(), kDMXTypeEnttecOut);
    EXPECT_EQ(record.Parameter(0), "4");
    EXPECT_EQ(record.GetIndex(), 5u);
    EXPECT_EQ(GetDriverSpec(DMXInterfaceEntry()), "") << "an entry without a driver";
}

TEST(DMXInterfaceSpec, RecordsAreTheSameInterfaceByTheirSpecStrings)
{
    struct Case
    {
        const char *name;
        DMXInterfaceSpec a;
        DMXInterfaceSpec b;
        bool same;
    };
    // The index never counts: 0 and 6 still match. Formatting ends at the first empty parameter,
    // so {"", "x", "y"} is written as the bare key and equals a record with no parameters at all.
    const Case cases[] = {
        {"same type and parameters, other indexes",
         {kDMXTypeArtNet, "0", "1", "15", 0},
         {kDMXTypeArtNet, "0", "1", "15", 6},
         true},
        {"other parameters", {kDMXTypeEnttecOut, "1", "", "", 0}, {kDMXTypeEnttecOut, "2", "", "", 0}, false},
        {"other types", {kDMXTypeKestrane, "1", "", "", 0}, {kDMXTypeWinUSB, "1", "", "", 0}, false},
        {"an empty first parameter compares by the key alone",
         {kDMXTypeLibUSB, "", "x", "y", 0},
         {kDMXTypeLibUSB, "", "", "", 1},
         true},
        {"the default record is type 0's key alone", {}, {kDMXTypeKestrane, "", "", "", 0}, true},
    };
    // Compared from both sides, since the result must not depend on which record is asked.
    for (const Case &c : cases)
    {
        EXPECT_EQ(c.a.SameSpec(c.b), c.same) << c.name;
        EXPECT_EQ(c.b.SameSpec(c.a), c.same) << c.name;
    }
    // Type id 0 is a real type, not a mark for "none", so a default record formats as a valid spec
    // string and cannot be told from a Kestrane record without parameters.
    const DMXInterfaceSpec empty;
    EXPECT_EQ(empty.TypeId(), 0u);
    EXPECT_EQ(empty.GetIndex(), 0u);
    EXPECT_EQ(empty.FormatSpecString(), "KESTRANE");
    DMXInterfaceSpec record(kDMXTypeArtNet, "0", "0", "1", 0);
    record.IndexRef() = 7;
    EXPECT_EQ(record.GetIndex(), 7u);
}

TEST(DMXDriverRegistry, ClassesComeInRegistrationOrderAndAreFoundByTypeId)
{
    DMXDriverRegistry registry;
    EXPECT_TRUE(registry.GetClasses().empty());
    // 0 is a valid id that must not be found by default, and 9 lies past the last id that has a
    // key.
    for (std::uint32_t id : {0u, 5u, 9u})
        EXPECT_EQ(FindDriverClass(id, registry), nullptr) << "nothing registered: " << id;
    // Two classes share the Art-Net id on purpose: the registry lists both, and a lookup by id
    // returns the one registered earlier, so registration order decides which is used.
    const NamedClass artNet("ART-NET-OUTPUT", kDMXTypeArtNet);
    const NamedClass kestrane("KESTRANE", kDMXTypeKestrane);
    const NamedClass second("SECOND-ART-NET", kDMXTypeArtNet);
    registry.RegisterClass(&artNet);
    registry.RegisterClass(&kestrane);
    registry.RegisterClass(&second);
    const std::vector<const DMXDriverClass *> expected{&artNet, &kestrane, &second};
    EXPECT_EQ(registry.GetClasses(), expected);
    EXPECT_EQ(FindDriverClass(kDMXTypeArtNet, registry), &artNet) << "the first of the id";
    EXPECT_EQ(FindDriverClass(kDMXTypeKestrane, registry), &kestrane);
    EXPECT_EQ(FindDriverClass(kDMXTypeRemote, registry), nullptr);
    // A record finds its class by type id; the parameter "3" plays no part, and a type nobody
    // registered gives null.
    EXPECT_EQ(DMXInterfaceSpec(kDMXTypeKestrane, "3", "", "", 0).GetDriverClass(registry), &kestrane);
    EXPECT_EQ(DMXInterfaceSpec(kDMXTypeLibUSB, "", "", "", 0).GetDriverClass(registry), nullptr);
}
} // namespace
