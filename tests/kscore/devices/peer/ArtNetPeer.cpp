// The ends of the network-namespace tests, each run by them inside a namespace of its own with
// `ip netns exec`, so the Art-Net settings keep their defaults (the 10.x and 2.x broadcast networks, port
// 6454) and nothing of it can leave the namespaces' veth pair.
//     ArtNetPeer send <passes>                 an ART-NET-OUTPUT, 0, 1, 5 driver with channel 1 at 128
//     ArtNetPeer engine-send <passes>          the engine's own thread driving that interface, dimmer 1
//                                              patched to channel 1 and channel 1 set to 50 %
//     ArtNetPeer receive <count> <seconds>     prints "ready", then one line per ArtDmx datagram:
//                                              "<size> <byte 14> <byte 15> <byte 18> <byte 12>
//                                               <first byte of the sender's address> <kernel arrival in µs>"

#include "kscore/devices/ArtNetManager.h"
#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/devices/DMXDriverPool.h"
#include "kscore/devices/DMXInterfaceSpec.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "platform/ClockTimer.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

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

// The arrival time is the kernel's receive stamp of the datagram, not the moment this process read it: on a
// loaded machine the receiver is scheduled late and reads several datagrams at once, which would make the
// sender's even passes look bunched.
long long kernelArrivalMicros(msghdr &message)
{
    for (cmsghdr *control = CMSG_FIRSTHDR(&message); control; control = CMSG_NXTHDR(&message, control))
    {
        if (control->cmsg_level == SOL_SOCKET && control->cmsg_type == SCM_TIMESTAMPNS)
        {
            timespec stamp{};
            std::memcpy(&stamp, CMSG_DATA(control), sizeof stamp);
            return static_cast<long long>(stamp.tv_sec) * 1'000'000 + stamp.tv_nsec / 1'000;
        }
    }
    return -1;
}

int receive(int count, int seconds)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(kArtNetPort);
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0)
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    const IClock &clock = MonotonicClock::Instance();
    const Deadline deadline(clock, std::int64_t(seconds) * 1'000'000);
    std::vector<unsigned char> bytes(2048); // an ArtDmx datagram is at most 530 bytes
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(timespec))];
    for (int got = 0; got < count && !deadline.Expired();)
    {
        pollfd watched{fd, POLLIN, 0};
        if (poll(&watched, 1, static_cast<int>(deadline.RemainingMicros() / 1000) + 1) <= 0)
            continue;
        sockaddr_in peer{};
        iovec data{bytes.data(), bytes.size()};
        msghdr message{};
        message.msg_name = &peer;
        message.msg_namelen = sizeof peer;
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t size = recvmsg(fd, &message, 0);
        if (size <= 0 || !IsArtNetPacket(bytes.data(), std::size_t(size), kArtNetOpDmx))
            continue;
        const auto byte = [&](std::size_t at) { return at < std::size_t(size) ? bytes[at] : -1; };
        std::printf("%zd %d %d %d %d %u %lld\n", size, byte(14), byte(15), byte(18), byte(12),
                    unsigned(ntohl(peer.sin_addr.s_addr) >> 24), kernelArrivalMicros(message));
        std::fflush(stdout);
        ++got;
    }
    close(fd);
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
