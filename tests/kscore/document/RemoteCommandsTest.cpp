// The show's command server end to end: lines a peer sends over loopback are posted to the show's engine
// through its line sink and play the cue list from the event loop.

#include "kscore/devices/RemoteServerRecord.h"
#include "kscore/document/EngineLineSink.h"
#include "platform/ClockTimer.h"
#include "tests/kscore/document/CueTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
class RemoteCommandsTest : public CueShow
{
protected:
    void SetUp() override
    {
        CueShow::SetUp();
        engine.Commands().SetCueCommands(manager.get());
    }
    void TearDown() override
    {
        engine.Commands().SetCueCommands(nullptr);
        CueShow::TearDown();
    }
    // Runs the posted lines until the cue list shows the state, at most ten seconds.
    bool playsTo(std::pair<LONG, LONG> liveAndLoaded)
    {
        const Deadline deadline(MonotonicClock::Instance(), 10'000'000);
        while (LiveAndLoaded() != liveAndLoaded && !deadline.Expired())
        {
            QCoreApplication::sendPostedEvents();
            Passes(1);
        }
        return LiveAndLoaded() == liveAndLoaded;
    }
};

TEST_F(RemoteCommandsTest, CrLfLinesFromAPeerPlayTheCueList)
{
    AddScenes({100, 200, 300});
    EngineLineSink sink(engine.Face());
    std::vector<std::string> log;
    RemoteServerList servers(RemoteSettings{}, [&log](const std::string &line) { log.push_back(line); });
    RemoteServerRecord record(servers, sink);
    ASSERT_TRUE(record.Configure(true, 0, "Stage"));

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(record.ListeningPort());
    server.sin_addr.s_addr = htonl(0x7F000001);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&server), sizeof server), 0);
    struct Case
    {
        const char *bytes;
        std::pair<LONG, LONG> liveAndLoaded;
    };
    // Each line ends in CR LF; the LF does not start the next line, so every word is recognised.
    const Case cases[] = {
        {"Go\r\n", {0, 1}}, {"Go\r\n", {1, 2}}, {"Q1 Go\r\n", {0, 1}}, {"Q3 Go\r\n", {2, 0}}};
    for (const Case &c : cases)
    {
        const std::string bytes = c.bytes;
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        EXPECT_TRUE(playsTo(c.liveAndLoaded))
            << c.bytes << ": live " << LiveAndLoaded().first << ", loaded " << LiveAndLoaded().second;
    }
    ::close(fd);
    DWORD recorded = 0;
    engine.Commands().GetCommandHistory()->GetCount(&recorded);
    EXPECT_EQ(recorded, 0u) << "remote lines are never recorded";
    EXPECT_TRUE(log.empty());
}
} // namespace
