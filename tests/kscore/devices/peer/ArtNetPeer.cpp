// The ends of the network-namespace tests, each run by them inside a namespace of its own with
// `ip netns exec`, so the Art-Net settings keep their defaults (the 10.x and 2.x broadcast networks, port
// 6454) and nothing of it can leave the namespaces' veth pair.
//     ArtNetPeer send <passes>                 an ART-NET-OUTPUT, 0, 1, 5 driver with channel 1 at 128
//     ArtNetPeer engine-send <passes>          the engine's own thread driving that interface, dimmer 1
//                                              patched to channel 1 and channel 1 set to 50 %
//     ArtNetPeer receive <count> <seconds>     prints "ready", then one line per ArtDmx datagram:
//                                              "<size> <byte 14> <byte 15> <byte 18> <byte 12>
//                                               <first byte of the sender's address> <arrival in µs>"

#include "kscore/devices/ArtNetManager.h"
#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/devices/DMXDriverPool.h"
#include "kscore/devices/DMXInterfaceSpec.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "platform/ClockTimer.h"
#include "platform/UdpSocket.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr const char *kSpec = "ART-NET-OUTPUT, 0, 1, 5";

int printStatus(const DMXDriver &driver)
{
    ORX::String status;
    driver.GetStatusText(0, status);
    std::printf("status '%s'\n", status.c_str());
    return status.empty() ? 0 : 1;
}

int send(int passes)
{
    ArtNetManager manager(ArtNetSettings{}, ArtNetManager::OpenSocket());
    DMXDriverRegistry registry;
    RegisterDMXDriverClasses(registry);
    DMXDriverPool pool(registry);
    pool.SetServices({&manager});
    DMXDriver *driver = pool.GetDriver(kSpec);
    if (!driver)
        return 2;
    driver->SetOutput(0, 128);
    // At the engine's rate: one pass every 10 ms.
    PeriodicTimer pass(MonotonicClock::Instance(), 10'000, [driver] { driver->Transmit(); });
    driver->Transmit();
    for (int sent = 1; sent < passes;)
    {
        if (pass.Poll())
            ++sent;
    }
    return printStatus(*driver);
}

int engineSend(int passes)
{
    ArtNetManager manager(ArtNetSettings{}, ArtNetManager::OpenSocket());
    DMXDriverRegistry registry;
    RegisterDMXDriverClasses(registry);
    // Declared before the engine, so the engine lets go of its driver before the pool deletes it.
    DMXDriverPool pool(registry);
    pool.SetServices({&manager});
    DMXDriverRef driver = DMXInterfaceSpec(kSpec, 0).AcquireDriver(pool);
    if (!driver)
        return 2;
    DMXDriver *const output = driver.get();
    LightingEngine engine;
    const DWORD dimmerType = RegisterPatchType("Peer dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    COMPtr<PatchedCompartment> light(new PatchedCompartment(dimmerType, 0, 255));
    if (engine.Channels().PatchToNewChannel(light.get(), 0) == kNoIndex)
        return 2;
    engine.Edits().RebuildChannelLayout();
    engine.Tree().GetMimic().SelectChannel(0);
    engine.Tree().GetMimic().SetToValue(50, false);
    // The level is in the engine's output before the universe is handed to the driver, so every datagram
    // carries it.
    if (!engine.Tree().GetMimic().WaitForRefresh(5'000))
        return 3;
    DriverList drivers;
    drivers.push_back(std::make_unique<DriverEntry>());
    drivers.back()->driver = std::move(driver);
    drivers.back()->universe = 0;
    engine.Pass().SetDrivers(std::move(drivers));
    const bool ran =
        engine.Pass().WaitForPasses(engine.Pass().PassCount() + static_cast<std::uint64_t>(passes), 60'000);
    engine.Shutdown();
    const int status = printStatus(*output);
    return ran ? status : 4;
}

int receive(int count, int seconds)
{
    UdpSocket socket;
    if (!socket.Bind({0, kArtNetPort}))
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    const IClock &clock = MonotonicClock::Instance();
    const Deadline deadline(clock, std::int64_t(seconds) * 1'000'000);
    Datagram datagram;
    for (int got = 0; got < count && !deadline.Expired();)
    {
        if (socket.Receive(datagram, deadline.RemainingMicros()) != ReceiveResult::Received ||
            !IsArtNetPacket(datagram.bytes.data(), datagram.bytes.size(), kArtNetOpDmx))
            continue;
        const long long arrival = static_cast<long long>(clock.NowMicros());
        const auto byte = [&](std::size_t at) {
            return at < datagram.bytes.size() ? datagram.bytes[at] : -1;
        };
        std::printf("%zu %d %d %d %d %u %lld\n", datagram.bytes.size(), byte(14), byte(15), byte(18),
                    byte(12), unsigned(datagram.peer.ip >> 24), arrival);
        std::fflush(stdout);
        ++got;
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "send") == 0)
        return send(std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "engine-send") == 0)
        return engineSend(std::atoi(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "receive") == 0)
        return receive(std::atoi(argv[2]), std::atoi(argv[3]));
    std::fprintf(stderr,
                 "usage: ArtNetPeer send <passes> | engine-send <passes> | receive <count> <seconds>\n");
    return 2;
}
