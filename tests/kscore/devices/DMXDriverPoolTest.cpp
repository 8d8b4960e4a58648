#include "kscore/devices/DMXDriverPool.h"
#include "kscore/devices/DMXInterfaceSpec.h"
#include "kscore/devices/DMXTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {
// What the recording drivers saw, shared by the test and its class objects.
struct Journal
{
    std::vector<std::string> created; // "<key>|<parameter text>"
    int started = 0;
    int stopped = 0;
    int destroyed = 0;
};

// A driver without inputs or real output that counts its starts, stops and deletion. It keeps a
// reference to the journal, which must therefore outlive every driver.
class RecordingDriver : public DMXDriver
{
public:
    RecordingDriver(Journal &journal, std::string spec) : mJournal(journal), mSpec(std::move(spec)) {}
    ~RecordingDriver() override { ++mJournal.destroyed; }
    unsigned GetInputChannelCount() const override { return 0; }
    unsigned GetOutputChannelCount() const override { return kDMXUniverseSize; }
    void GetStatusText(std::uint32_t, ORX::String &text) const override { text.clear(); }
    void SetOutput(std::uint16_t channel, std::uint8_t level) override
    {
        if (channel < mUniverse.size())
            mUniverse[channel] = level;
    }
    void GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end) override
    {
        *begin = mUniverse.data();
        *end = mUniverse.data() + mUniverse.size();
    }
    bool GetInputBuffer(std::uint8_t *) override { return false; }
    void Flush() override {}
    void Start() override { ++mJournal.started; }
    void GetSpecString(ORX::String &spec) const override { spec = mSpec; }
    void Stop() override { ++mJournal.stopped; }

private:
    Journal &mJournal;
    std::string mSpec;
    std::array<std::uint8_t, kDMXUniverseSize> mUniverse{};
};

// A class object for any key; parameters starting with "fail" make no driver.
class RecordingClass : public DMXDriverClass
{
public:
    RecordingClass(Journal &journal, const char *key, std::uint32_t typeId)
        : mJournal(journal), mKey(key), mTypeId(typeId)
    {
    }
    std::unique_ptr<DMXDriver> Create(const ORX::String &parameters, const DMXDriverServices &) const override
    {
        // Recorded before the failure check, so refused attempts count too; that is how the tests
        // see whether a failed spec is tried again.
        mJournal.created.push_back(std::string(mKey) + "|" + parameters.narrow());
        if (parameters.StartsWith("fail"))
            return nullptr;
        auto driver =
            std::make_unique<RecordingDriver>(mJournal, std::string(mKey) + ", " + parameters.narrow());
        // The class starts its driver before handing it over, so a second start by the pool would
        // show as a count of 2.
        driver->Start();
        return driver;
    }
    void GetDisplayName(ORX::String &name) const override { name = std::string("Class ") + mKey; }
    void GetTypeKey(ORX::String &key) const override { key = mKey; }
    std::uint32_t GetTypeId() const override { return mTypeId; }
    void GetChannelCounts(unsigned &inputs, unsigned &outputs) const override
    {
        inputs = 0;
        outputs = kDMXUniverseSize;
    }

private:
    Journal &mJournal;
    const char *mKey;
    std::uint32_t mTypeId;
};

class DMXDriverPoolTest : public ::testing::Test
{
protected:
    DMXDriverPoolTest()
    {
        registry.RegisterClass(&kestrane);
        registry.RegisterClass(&artNet);
    }
    // Members are built in this order and destroyed in reverse: the journal comes first because
    // both classes refer to it, and the registry last because it is given their addresses. The
    // constructor body runs once all of them exist.
    Journal journal;
    RecordingClass kestrane{journal, "KESTRANE", kDMXTypeKestrane};
    RecordingClass artNet{journal, "ART-NET-OUTPUT", kDMXTypeArtNet};
    DMXDriverRegistry registry;
};

TEST_F(DMXDriverPoolTest, SpecStringsThatDifferOnlyInSpacesShareOneDriver)
{
    DMXDriverPool pool(registry);
    DMXDriver *first = pool.GetDriver("ART-NET-OUTPUT, 0, 1, 5");
    ASSERT_NE(first, nullptr);
    for (const char *spec : {"ART-NET-OUTPUT,0,1,5", "ART-NET-OUTPUT , 0 , 1 , 5", " ART-NET-OUTPUT,0, 1,5 "})
        EXPECT_EQ(pool.GetDriver(spec), first) << spec;
    EXPECT_EQ(pool.EntryCount(), 1u);
    // The class is handed the parameter text of the key, spaces gone, and starts the driver once.
    EXPECT_EQ(journal.created, (std::vector<std::string>{"ART-NET-OUTPUT|0,1,5"}));
    EXPECT_EQ(journal.started, 1);
    EXPECT_EQ(first->RefCount(), 0); // GetDriver does not count
}

TEST_F(DMXDriverPoolTest, ASpecWithoutParametersHandsItsClassTheWholeText)
{
    // With no comma the class gets the whole text, here the key itself. With one it gets
    // everything after the first comma, and the leading space stays because the registry is called
    // directly, not through the pool.
    EXPECT_NE(registry.CreateDriver("KESTRANE"), nullptr);
    EXPECT_NE(registry.CreateDriver("KESTRANE, 2, x"), nullptr);
    EXPECT_EQ(journal.created, (std::vector<std::string>{"KESTRANE|KESTRANE", "KESTRANE| 2, x"}));
}

TEST_F(DMXDriverPoolTest, AFailedSpecStaysNullAndUnknownKeysMakeNothing)
{
    DMXDriverPool pool(registry);
    EXPECT_EQ(pool.GetDriver("KESTRANE, fail"), nullptr);
    // Without its space this is the same spec as the line above, so the remembered failure answers
    // and the class is not asked again.
    EXPECT_EQ(pool.GetDriver("KESTRANE,fail"), nullptr);
    EXPECT_EQ(journal.created.size(), 1u) << "a failed spec string is not tried again";
    // No registered class has any of these keys, so no Create call is recorded. The last one shows
    // that keys are matched by case.
    for (const char *spec : {"QT-ENTEC-OUT, 3", "RA-DMX, 1", "KESTRANE-WINUSB, 2", "", "kestrane, 1"})
    {
        EXPECT_EQ(pool.GetDriver(spec), nullptr) << spec;
        EXPECT_EQ(pool.GetDriver(spec), nullptr) << spec;
    }
    EXPECT_EQ(journal.created.size(), 1u);
}

TEST_F(DMXDriverPoolTest, HoldersCountButOnlyThePoolDeletes)
{
    DMXDriverPool pool(registry);
    {
        DMXDriverRef held = pool.AcquireDriver("KESTRANE, 1");
        ASSERT_TRUE(held);
        EXPECT_EQ(held->RefCount(), 1);
        DMXDriverRef copy = held;
        EXPECT_EQ(held->RefCount(), 2);
        // Moving hands over the count that copy held, so the total stays at 2. All holders are
        // gone at the end of the block, which brings it to 0.
        DMXDriverRef moved = std::move(copy);
        EXPECT_EQ(held->RefCount(), 2);
        EXPECT_FALSE(pool.AcquireDriver("KESTRANE, fail"));
    }
    // The driver made for "KESTRANE, 1" is still in the pool with no holders, and asking for it
    // this way adds none.
    DMXDriver *driver = pool.GetDriver("KESTRANE,1");
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->RefCount(), 0);
    EXPECT_EQ(journal.destroyed, 0) << "reaching 0 does not delete";

    pool.DestroyAll();
    EXPECT_EQ(journal.stopped, 1);
    EXPECT_EQ(journal.destroyed, 1);
    EXPECT_EQ(pool.EntryCount(), 0u);
    // After DestroyAll a spec is made afresh, failed ones too.
    EXPECT_NE(pool.GetDriver("KESTRANE, 1"), nullptr);
    EXPECT_EQ(pool.GetDriver("KESTRANE, fail"), nullptr);
    // Two creations came before DestroyAll, one good and one failed, and the same two again after
    // it.
    EXPECT_EQ(journal.created.size(), 4u);
}

TEST_F(DMXDriverPoolTest, RegistryFindsClassesByIdInOrderAndKeysByTheLatest)
{
    // A journal of its own shows which of the two classes with the same key was asked to create.
    Journal secondJournal;
    RecordingClass second{secondJournal, "ART-NET-OUTPUT", kDMXTypeArtNet};
    registry.RegisterClass(&second);
    EXPECT_EQ(registry.FindClass(kDMXTypeArtNet), &artNet) << "the first of that id in registration order";
    EXPECT_EQ(registry.FindClass(kDMXTypeKestrane), &kestrane);
    EXPECT_EQ(registry.FindClass(kDMXTypeWinUSB), nullptr);
    EXPECT_EQ(registry.GetClasses(), (std::vector<const DMXDriverClass *>{&kestrane, &artNet, &second}));

    // The key now names the later class.
    EXPECT_NE(registry.CreateDriver("ART-NET-OUTPUT, 1"), nullptr);
    // The earlier class with this key was not asked at all, although a search by type id still
    // finds it first.
    EXPECT_TRUE(journal.created.empty());
    EXPECT_EQ(secondJournal.created, (std::vector<std::string>{"ART-NET-OUTPUT| 1"}));
}

TEST_F(DMXDriverPoolTest, AnInterfaceSpecAcquiresTheDriverOfItsFormattedText)
{
    DMXDriverPool pool(registry);
    // The odd spacing is deliberate: the spec must reach the same pool entry as the evenly spaced
    // text below.
    const DMXInterfaceSpec spec("ART-NET-OUTPUT,0 ,1,5", 0);
    DMXDriverRef ref = spec.AcquireDriver(pool);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref.get(), pool.GetDriver("ART-NET-OUTPUT, 0, 1, 5"));
    // Only ref is counted; the GetDriver call above returned the same driver without adding to it.
    EXPECT_EQ(ref->RefCount(), 1);
    // No class of this type is registered in the fixture, so the reference comes back empty.
    EXPECT_FALSE(DMXInterfaceSpec(kDMXTypeQtEnttecOut, "3", "", "", 0).AcquireDriver(pool));
}
} // namespace
