// One end of the remote-control namespace test, run inside a network namespace of the test's own with
// `ip netns exec`: the beacon goes to the namespace pair's 10.255.255.255, the server listens on every
// address and the allow list is the pair's network, so nothing of it can leave the veth pair.
//     RemotePeer <own name> <other name> <seconds>
// serves under its own name, waits until the other's beacon names it, sends it "Go" and waits for the
// other's line. Prints "found <address>" and "received <line>" (an LF written as \n); exits 0 when both
// happened and its own send went out within the time.

#include "kscore/devices/RemoteControl.h"
#include "platform/ClockTimer.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {
class PrintingSink : public ICommandLineSink
{
public:
    bool PostLine(const ORX::String &line) override
    {
        std::string shown;
        for (char c : line.narrow())
            shown += c == '\n' ? std::string("\\n") : std::string(1, c);
        std::lock_guard<std::mutex> guard(lock);
        std::printf("received %s\n", shown.c_str());
        std::fflush(stdout);
        received = true;
        return true;
    }
    std::mutex lock;
    bool received = false;
};
} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    RemoteSettings settings;
    settings.serverAddress = "0.0.0.0";
    settings.allowedPeers = "10.0.0.0/8";
    settings.beaconIp = 0x0AFFFFFF;
    bool sendFailed = false;
    const RemoteLog log = [&sendFailed](const std::string &line) {
        std::printf("log %s\n", line.c_str());
        std::fflush(stdout);
        sendFailed = sendFailed || line.find("not sent") != std::string::npos;
    };
    RemoteControl control(settings, RemoteSockets::Open(settings), log);
    PrintingSink sink;
    RemoteServerRecord record(control.Servers(), sink);
    if (!record.Configure(true, RemoteServerRecord::kDefaultPort, argv[1]))
        return 3;
    control.Start();
    const Deadline deadline(MonotonicClock::Instance(), std::atoll(argv[3]) * 1'000'000LL);
    SocketAddress other;
    while (!control.Map().FindServer(argv[2], other) && !deadline.Expired())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (deadline.Expired())
        return 4;
    std::printf("found %s\n", other.ToText().c_str());
    std::fflush(stdout);
    if (!control.SendRemoteCommand(argv[2], "Go"))
        return 5;
    const auto done = [&] {
        std::lock_guard<std::mutex> guard(sink.lock);
        return sink.received && control.Sender().InFlight() == 0;
    };
    while (!done() && !deadline.Expired())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done() && !sendFailed ? 0 : 6;
}
