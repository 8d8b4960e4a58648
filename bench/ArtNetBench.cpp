// The Art-Net output on the engine thread: one pass of 8 universes sent by 8 ART-NET-OUTPUT drivers through
// one manager, each universe to both networks (16 datagrams a pass). Over in-memory sockets (the cost of
// building the packets and the manager's bookkeeping) and over real UDP sockets to a receiver on loopback
// (the system calls as well). Reported as passes per second (items processed).
//
// EngineToLoopbackReceiver: the engine's own thread at 100 passes a second for the argument's seconds (30),
// 4096 dimmers patched to eight ART-NET-OUTPUT universes and a timed fade running on every one of them the
// whole time, the manager's poll and receive threads running; a receiver on loopback takes both networks.
// Counters: datagrams a second at the receiver (1600 expected), the interval between datagrams of one
// universe on one network (p50 10 ms; targets p99 at most 10.5 ms, maximum at most 12 ms), datagrams
// missing or failed, and the CPU share of one core that the process spent apart from the receiver (target
// at most 6.5 %).

#include "kscore/devices/ARTNETDriver.h"
#include "kscore/devices/ArtNetManager.h"
#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/devices/DMXDriverPool.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "platform/FakeUdpSocket.h"
#include "platform/ThreadTiming.h"
#include "platform/UdpSocket.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <ctime>
#include <map>
#include <string>
#include <thread>

namespace {
constexpr int kUniverses = 8;

// A sink that keeps nothing, so the in-memory run measures the sending side only.
class NullSocket : public FakeUdpSocket
{
public:
    using IUdpSocket::SendTo;
    bool SendTo(const SocketAddress &, const std::uint8_t *, std::size_t) override { return true; }
};

void runPasses(benchmark::State &state, std::unique_ptr<IUdpSocket> socket, const ArtNetSettings &settings)
{
    ArtNetManager manager(settings, std::move(socket));
    DMXDriverRegistry registry;
    RegisterDMXDriverClasses(registry);
    DMXDriverPool pool(registry);
    pool.SetServices({&manager});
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
    runPasses(state, std::make_unique<NullSocket>(), ArtNetSettings{});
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
    runPasses(state, ArtNetManager::OpenSocket(), settings);
}

std::int64_t cpuMicros(clockid_t clock)
{
    timespec cpu{};
    clock_gettime(clock, &cpu);
    return cpu.tv_sec * 1'000'000LL + cpu.tv_nsec / 1'000;
}

// One network's end of the receiver: a socket of its own on its own thread, recording when each ArtDmx
// came and for which port address.
class LoopbackReceiver
{
public:
    struct Arrival
    {
        std::int64_t micros;
        std::uint16_t portAddress;
    };

    bool Bind(const SocketAddress &local) { return mSocket.Bind(local); }
    std::uint16_t Port() const { return mSocket.LocalAddress().port; }
    void Start(std::size_t capacity)
    {
        arrivals.reserve(capacity);
        mThread = std::thread([this] { run(); });
    }
    void Stop()
    {
        mStop = true;
        mThread.join();
    }

    std::vector<Arrival> arrivals;
    std::int64_t cpuMicros = 0;

private:
    void run()
    {
        // The receiver stands for a node on the network, which has its own processor: at the engine's
        // scheduling class its wake-ups do not add this machine's run-queue delays to the gaps it measures.
        RaiseCurrentThreadTiming(40);
        const IClock &clock = MonotonicClock::Instance();
        Datagram datagram;
        while (!mStop)
        {
            if (mSocket.Receive(datagram, 50'000) != ReceiveResult::Received ||
                !IsArtNetPacket(datagram.bytes.data(), datagram.bytes.size(), kArtNetOpDmx) ||
                datagram.bytes.size() < kArtDmxSize || arrivals.size() == arrivals.capacity())
                continue;
            arrivals.push_back({clock.NowMicros(),
                                static_cast<std::uint16_t>(datagram.bytes[15] << 8 | datagram.bytes[14])});
        }
        cpuMicros = ::cpuMicros(CLOCK_THREAD_CPUTIME_ID);
    }

    UdpSocket mSocket;
    std::thread mThread;
    std::atomic<bool> mStop{false};
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * double(values.size())))];
}

void EngineToLoopbackReceiver(benchmark::State &state)
{
    const auto seconds = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // Both networks on loopback addresses of their own, at one port the first socket picks.
        LoopbackReceiver first;
        LoopbackReceiver second;
        if (!first.Bind({0x7F000002, 0}) || !second.Bind({0x7F000003, first.Port()}))
        {
            state.SkipWithError("the loopback receiver could not bind");
            return;
        }
        ArtNetSettings settings;
        settings.port = first.Port();
        settings.firstOutputIp = 0x7F000002;
        settings.secondOutputIp = 0x7F000003;
        settings.pollIp = 0x7F000004;
        settings.listenIp = 0x7F000001;
        const std::size_t expected = static_cast<std::size_t>(seconds) * 100 * kUniverses;
        first.Start(expected + expected / 2);
        second.Start(expected + expected / 2);

        ArtNetManager manager(settings, ArtNetManager::OpenSocket());
        manager.Start();
        DMXDriverRegistry registry;
        RegisterDMXDriverClasses(registry);
        DMXDriverPool pool(registry);
        pool.SetServices({&manager});
        std::vector<DMXDriver *> drivers;
        {
            LightingEngine engine;
            const DWORD dimmer =
                RegisterPatchType("Bench Art-Net dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
            std::vector<COMPtr<PatchedCompartment>> lights;
            for (DWORD d = 0; d < EnginePass::kOutputBytes; ++d)
            {
                lights.emplace_back(new PatchedCompartment(dimmer, d, 255));
                engine.Channels().PatchToNewChannel(lights.back().get(), d);
            }
            engine.Edits().RebuildChannelLayout();
            DriverList list;
            for (int universe = 0; universe < kUniverses; ++universe)
            {
                list.push_back(std::make_unique<DriverEntry>());
                list.back()->driver =
                    pool.AcquireDriver(("ART-NET-OUTPUT, 0, 0, " + std::to_string(universe)).c_str());
                list.back()->universe = static_cast<DWORD>(universe);
                drivers.push_back(list.back()->driver.get());
            }
            engine.Pass().SetDrivers(std::move(list));

            std::vector<TimedFadeList::Target> fades(EnginePass::kOutputBytes);
            const std::int64_t cpuBefore = cpuMicros(CLOCK_PROCESS_CPUTIME_ID);
            const std::int64_t start = MonotonicClock::Instance().NowMicros();
            // A full fade takes a second; turning every dimmer round each half second keeps all of them
            // fading for the whole run.
            for (int half = 0; half < 2 * seconds; ++half)
            {
                for (DWORD d = 0; d < EnginePass::kOutputBytes; ++d)
                    fades[d] = {d, static_cast<BYTE>(half % 2 ? 0 : 255)};
                engine.Pass().Fades().Add(fades.data(), fades.size());
                engine.Pass().WaitForPasses(engine.Pass().PassCount() + 50, 5'000);
            }
            const double span = double(MonotonicClock::Instance().NowMicros() - start) / 1e6;
            engine.Shutdown();
            manager.Stop();
            first.Stop();
            second.Stop();
            const std::int64_t cpu =
                cpuMicros(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore - first.cpuMicros - second.cpuMicros;
            state.counters["cpu_pct"] = 100.0 * double(cpu) / 1e6 / span;
            state.counters["seconds"] = span;
            state.counters["datagrams_per_s"] = double(first.arrivals.size() + second.arrivals.size()) / span;
        }

        std::vector<double> gaps;
        std::size_t received = 0;
        for (const LoopbackReceiver *network : {&first, &second})
        {
            std::map<std::uint16_t, std::int64_t> last;
            for (const LoopbackReceiver::Arrival &arrival : network->arrivals)
            {
                auto it = last.find(arrival.portAddress);
                if (it != last.end())
                    gaps.push_back(double(arrival.micros - it->second) / 1000.0);
                last[arrival.portAddress] = arrival.micros;
            }
            received += network->arrivals.size();
        }
        std::uint64_t sent = 0;
        std::uint64_t failed = 0;
        for (DMXDriver *driver : drivers)
        {
            sent += static_cast<ARTNETDriver *>(driver)->DatagramsSent();
            failed += static_cast<ARTNETDriver *>(driver)->DatagramsFailed();
        }
        state.counters["gap_p50_ms"] = percentile(gaps, 0.5);
        state.counters["gap_p99_ms"] = percentile(gaps, 0.99);
        state.counters["gap_max_ms"] = gaps.empty() ? 0.0 : *std::max_element(gaps.begin(), gaps.end());
        state.counters["missing"] = double(sent - std::min<std::uint64_t>(sent, received));
        state.counters["failed"] = double(failed);
    }
}
} // namespace

BENCHMARK(InMemory);
BENCHMARK(OverLoopback);
// Seconds of the run; one iteration.
BENCHMARK(EngineToLoopbackReceiver)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
