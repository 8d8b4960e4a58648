// The Art-Net output on the engine thread: one pass of 8 universes sent by 8 ART-NET-OUTPUT drivers through
// one manager, each universe to both networks (16 datagrams a pass). Over in-memory sockets (the cost of
// building the packets and the manager's bookkeeping) and over real UDP sockets to a receiver on loopback
// (the system calls as well). Reported as passes per second (items processed). The engine's own figures
// (CPU share at 100 passes a second, the interval per universe at the receiver) need the engine.

#include "kscore/devices/ARTNETDriver.h"
#include "kscore/devices/ArtNetManager.h"
#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/devices/DMXDriverPool.h"
#include "platform/FakeUdpSocket.h"
#include "platform/UdpSocket.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
constexpr int kUniverses = 8;

// A sink that keeps nothing, so the in-memory run measures the sending side only.
class NullSocket : public FakeUdpSocket
{
public:
    using IUdpSocket::SendTo;
    bool SendTo(const SocketAddress &, const std::uint8_t *, std::size_t) override { return true; }
};

void runPasses(benchmark::State &state, ArtNetSockets sockets, const ArtNetSettings &settings)
{
    ArtNetManager manager(settings, std::move(sockets));
    DMXDriverRegistry registry;
    RegisterDMXDriverClasses(registry);
    DMXDriverPool pool(registry);
    std::vector<DMXDriver *> drivers;
    for (int universe = 0; universe < kUniverses; ++universe)
        drivers.push_back(pool.GetDriver(("ART-NET-OUTPUT, 0, 0, " + std::to_string(universe)).c_str()));
    std::uint8_t level = 0;
    for (auto _ : state)
    {
        ++level;
        for (DMXDriver *driver : drivers)
        {
            for (std::uint16_t channel = 0; channel < kDMXUniverseSize; ++channel)
                driver->SetOutput(channel, level);
            driver->Transmit();
        }
    }
    state.SetItemsProcessed(state.iterations());
    std::uint64_t failed = 0;
    for (DMXDriver *driver : drivers)
        failed += static_cast<ARTNETDriver *>(driver)->DatagramsFailed();
    state.counters["failed datagrams"] = static_cast<double>(failed);
}

void InMemory(benchmark::State &state)
{
    ArtNetSockets sockets;
    sockets.firstOutput = std::make_unique<NullSocket>();
    sockets.secondOutput = std::make_unique<NullSocket>();
    sockets.poll = std::make_unique<NullSocket>();
    sockets.receive = std::make_unique<NullSocket>();
    runPasses(state, std::move(sockets), ArtNetSettings{});
}

void OverLoopback(benchmark::State &state)
{
    // The receiver never reads: loopback drops what its buffer cannot hold, as a slow node would.
    UdpSocket receiver;
    receiver.Bind({0x7F000002, 0});
    ArtNetSettings settings;
    settings.port = receiver.LocalAddress().port;
    settings.pollIp = settings.firstOutputIp = settings.secondOutputIp = 0x7F000002;
    settings.listenIp = 0x7F000001;
    runPasses(state, ArtNetSockets::Open(), settings);
}
} // namespace

BENCHMARK(InMemory);
BENCHMARK(OverLoopback);
BENCHMARK_MAIN();
