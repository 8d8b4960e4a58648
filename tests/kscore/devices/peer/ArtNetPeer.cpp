// The two ends of the network-namespace test, each run by it inside a namespace of its own with
// `ip netns exec`, so the Art-Net settings keep their defaults (the 10.x and 2.x broadcast networks, port
// 6454) and nothing of it can leave the namespaces' veth pair.
//     ArtNetPeer send <passes>                 an ART-NET-OUTPUT, 0, 1, 5 driver with channel 1 at 128
//     ArtNetPeer receive <count> <seconds>     prints "ready", then one line per ArtDmx datagram:
//                                              "<size> <byte 14> <byte 15> <byte 18>"

#include "kscore/devices/ArtNetManager.h"
#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/devices/DMXDriverPool.h"
#include "platform/ClockTimer.h"
#include "platform/UdpSocket.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
int send(int passes)
{
    ArtNetManager manager(ArtNetSettings{}, ArtNetSockets::Open());
    DMXDriverRegistry registry;
    RegisterDMXDriverClasses(registry);
    DMXDriverPool pool(registry);
    DMXDriver *driver = pool.GetDriver("ART-NET-OUTPUT, 0, 1, 5");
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
    ORX::String status;
    driver->GetStatusText(0, status);
    std::printf("status '%s'\n", status.c_str());
    return status.empty() ? 0 : 1;
}

int receive(int count, int seconds)
{
    UdpSocket socket;
    if (!socket.Bind({0, kArtNetPort}))
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    const Deadline deadline(MonotonicClock::Instance(), std::int64_t(seconds) * 1'000'000);
    Datagram datagram;
    for (int got = 0; got < count && !deadline.Expired();)
    {
        if (socket.Receive(datagram, deadline.RemainingMicros()) != ReceiveResult::Received ||
            !IsArtNetPacket(datagram.bytes.data(), datagram.bytes.size(), kArtNetOpDmx))
            continue;
        const auto byte = [&](std::size_t at) {
            return at < datagram.bytes.size() ? datagram.bytes[at] : -1;
        };
        std::printf("%zu %d %d %d\n", datagram.bytes.size(), byte(14), byte(15), byte(18));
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
    if (argc == 4 && std::strcmp(argv[1], "receive") == 0)
        return receive(std::atoi(argv[2]), std::atoi(argv[3]));
    std::fprintf(stderr, "usage: ArtNetPeer send <passes> | receive <count> <seconds>\n");
    return 2;
}
