// The show document class's devices: the driver types registered once, the Art-Net manager running, the
// default interface read, or asked for once and stored, and every driver gone at shut-down.

#include "kscore/document/ShowDeviceServices.h"

#include "kscore/devices/ARTNETDriver.h"
#include "kscore/document/DefaultInterface.h"
#include "platform/FakeUdpSocket.h"
#include "platform/Registry.h"
#include "tests/kscore/devices/ScriptedChooser.h"

#include <gtest/gtest.h>

namespace {
// The text is compared character for character with what the services, the driver and the stored
// value give back, so order and spacing count. The second test gets the same text from a chooser
// that answers 0, 1 and 5.
constexpr const char *kArtNetSpec = "ART-NET-OUTPUT, 0, 1, 5";

// Deletes the one value and leaves the key in place. A key that cannot be opened is passed over,
// and the result of the delete is ignored because the value is often absent already.
void forgetDefaultInterface()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Kestrane", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS)
    {
        RegDeleteValueA(key, "DefInterface");
        RegCloseKey(key);
    }
}

class ShowDeviceServicesTest : public ::testing::Test
{
protected:
    // The stored value outlives a fixture, so it is cleared before the test, against leftovers,
    // and again after it, so that no later test starts with a default.
    void SetUp() override { forgetDefaultInterface(); }
    void TearDown() override { forgetDefaultInterface(); }

    // Services over the test's registry and pool, on a fake Art-Net socket.
    std::unique_ptr<ShowDeviceServices> start(IInterfaceChooser *chooser)
    {
        // The raw pointer is taken before the move, since owned is null afterwards. From then on
        // the socket belongs to the services, so artNetSocket may be used only while the services
        // of the latest start are alive.
        auto owned = std::make_unique<FakeUdpSocket>();
        artNetSocket = owned.get();
        return std::make_unique<ShowDeviceServices>(registry, pool, ArtNetSettings{}, std::move(owned),
                                                    chooser);
    }
    // The ArtDmx datagrams sent so far (the running poll thread sends its polls on the same socket).
    std::vector<Datagram> sentDmx() const
    {
        // Without this filter the count of two expected after one Transmit would depend on how
        // many polls the thread had sent by then.
        std::vector<Datagram> dmx;
        for (const Datagram &datagram : artNetSocket->Sent())
            if (IsArtNetPacket(datagram.bytes.data(), datagram.bytes.size(), kArtNetOpDmx))
                dmx.push_back(datagram);
        return dmx;
    }

    // The pool is built on the registry, so the registry is declared first and destroyed last.
    DMXDriverRegistry registry;
    DMXDriverPool pool{registry};
    FakeUdpSocket *artNetSocket = nullptr;
};

TEST_F(ShowDeviceServicesTest, StartUpGivesTheStoredDefaultDriverAndShutDownDeletesEveryDriver)
{
    // Stored before the start, because the services settle the default interface while they are
    // constructed.
    ASSERT_TRUE(DefaultInterface::Store(DMXInterfaceSpec(kArtNetSpec, 0)));
    ScriptedChooser chooser;
    auto services = start(&chooser);
    EXPECT_EQ(chooser.asked, "") << "a stored default interface is not asked for";
    ASSERT_NE(registry.FindClass(kDMXTypeArtNet), nullptr);
    EXPECT_EQ(pool.Services().artNet, &services->ArtNet()) << "the pool's drivers send through it";
    EXPECT_EQ(services->DefaultInterfaceSpec().narrow(), kArtNetSpec);
    {
        // The reference ends with this block, yet the pool still counts one entry after it. It is
        // the services going, not the last reference, that empties the pool.
        DMXDriverRef driver = services->AcquireDefaultDriver();
        ASSERT_TRUE(driver);
        ORX::String spec;
        driver->GetSpecString(spec);
        EXPECT_EQ(spec.narrow(), kArtNetSpec);
        driver->Transmit();
        const std::vector<Datagram> sent = sentDmx();
        ASSERT_EQ(sent.size(), 2u) << "one to each Art-Net network";
        EXPECT_EQ(sent[0].bytes.size(), kArtDmxSize);
    }
    EXPECT_EQ(pool.EntryCount(), 1u);
    // Taken while the first services live; a type registered twice would make the count after the
    // second start larger.
    const std::size_t classes = registry.GetClasses().size();
    services.reset();
    EXPECT_EQ(pool.EntryCount(), 0u);
    EXPECT_EQ(pool.Services().artNet, nullptr) << "no driver made later reaches the manager gone";

    // A second start in the same process lists each type once.
    services = start(&chooser);
    EXPECT_EQ(registry.GetClasses().size(), classes);
}

TEST_F(ShowDeviceServicesTest, AMissingDefaultIsAskedForOnceAndACancelAsksAgainNextTime)
{
    // With no type scripted the chooser cancels at the first question, so the log holds "type "
    // alone and nothing is stored.
    ScriptedChooser cancelling;
    auto services = start(&cancelling);
    EXPECT_EQ(cancelling.asked, "type ");
    EXPECT_TRUE(services->DefaultInterfaceSpec().empty());
    EXPECT_FALSE(services->AcquireDefaultDriver());
    // Reset before the next start, because a plain assignment would construct the new services
    // first and only then destroy the old ones, whose shut-down clears the pool they share.
    services.reset();

    ScriptedChooser choosing;
    choosing.type = "ARTNET Output Node";
    choosing.artNet = {{0, 1, 5}};
    services = start(&choosing);
    EXPECT_EQ(choosing.asked, "type art-net:0,0,0 ");
    EXPECT_EQ(services->DefaultInterfaceSpec().narrow(), kArtNetSpec);
    // An absent value turns into empty text here, so a failed store shows as a mismatch instead of
    // an access to an empty optional.
    EXPECT_EQ(DefaultInterface::Read().value_or(ORX::String()).narrow(), kArtNetSpec);
    services.reset();

    ScriptedChooser unused;
    services = start(&unused);
    EXPECT_EQ(unused.asked, "");
    EXPECT_EQ(services->DefaultInterfaceSpec().narrow(), kArtNetSpec);

    // Choosing again replaces the stored interface.
    ScriptedChooser again;
    again.type = "ARTNET Output Node";
    again.artNet = {{1, 2, 3}};
    // Asks although a default is stored, and asks the chooser passed in, not the one given at the
    // start. Both the spec in memory and the stored value must change.
    ASSERT_TRUE(services->ChooseDefaultInterface(again));
    EXPECT_EQ(services->DefaultInterfaceSpec().narrow(), "ART-NET-OUTPUT, 1, 2, 3");
    EXPECT_EQ(DefaultInterface::Read().value_or(ORX::String()).narrow(), "ART-NET-OUTPUT, 1, 2, 3");
}

TEST_F(ShowDeviceServicesTest, AStoredValueIsReadWholeUpTo255CharactersAndNotBeyond)
{
    struct Case
    {
        std::size_t length;
        bool read;
    };
    // The limit is tested on both sides. An empty value still counts as present, and one that is
    // too long gives no value at all, not its first 255 characters.
    const Case cases[] = {{0, true}, {1, true}, {255, true}, {256, false}, {1000, false}};
    for (const Case &c : cases)
    {
        const std::string value(c.length, '7');
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Kestrane", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, "DefInterface", 0, REG_SZ,
                                 reinterpret_cast<const BYTE *>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        const std::optional<ORX::String> read = DefaultInterface::Read();
        ASSERT_EQ(read.has_value(), c.read) << c.length << " characters";
        if (read)
        {
            EXPECT_EQ(read->narrow(), value) << c.length << " characters";
        }
    }
}
} // namespace
