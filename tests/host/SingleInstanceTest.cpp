// The first instance's side of the hand-off, in this process: its socket served on a Qt event loop of the
// test's own, later starts played by a second SingleInstance on a thread and by a bare socket.

#include "host/SingleInstance.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Sees a local socket of the hand-off being deleted by the event loop.
class SocketDeletionWatch final : public QObject
{
public:
    int socketsGone = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DeferredDelete && qobject_cast<QLocalSocket *>(watched))
            ++socketsGone;
        return false;
    }
};

// Runs the event loop until the condition holds or 20 s have passed; answers the condition.
template <typename Condition> bool spinUntil(Condition condition)
{
    const QDeadlineTimer deadline(20'000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return condition();
}

// A later start that sends one file's record and goes without waiting for the answer, as one whose
// answer time ran out does.
bool sendAndGo(const std::string &socketPath, const std::string &file)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return false;
    std::string record(4, '\0');
    for (int i = 0; i < 4; ++i)
        record[i] = static_cast<char>((file.size() >> (8 * i)) & 0xFF);
    record += file;
    const bool sent = send(fd, record.data(), record.size(), MSG_NOSIGNAL) == ssize_t(record.size());
    close(fd);
    return sent;
}

class SingleInstanceHandOff : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const char *old = std::getenv("XDG_RUNTIME_DIR"))
            oldRuntime = old;
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        application.installEventFilter(&deletions);
    }
    void TearDown() override { setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1); }

    int argc = 1;
    char name[16] = "handoff-test";
    char *argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    SocketDeletionWatch deletions;
    TempDir runtime{"runtime"};
    std::string oldRuntime;
};

// Opening a handed file can keep a message box up past the later start's answer time: the later start
// goes inside the box's event loop. Its connection stays until the handler that runs the box has returned
// (the socket's own signal is still on the stack beneath it), nothing is written to it, and the next start
// is served as usual.
TEST_F(SingleInstanceHandOff, AFileWhoseOpeningOutlastsTheLaterStartLeavesTheNextStartServed)
{
    SingleInstance first("handoff");
    ASSERT_TRUE(first.IsFirst());
    std::vector<std::string> opened;
    bool boxClosed = false;
    bool laterStartGone = false;
    int socketsGoneUnderTheBox = -1;
    ASSERT_TRUE(first.Listen(
        [&](const std::string &path) {
            opened.push_back(path);
            if (path != "damaged.ksshow")
                return true;
            // The box's own event loop, up until the later start has gone.
            const int before = deletions.socketsGone;
            QEventLoop box;
            QTimer look;
            QObject::connect(&look, &QTimer::timeout, [&] {
                if (laterStartGone)
                    box.quit();
            });
            look.start(10);
            QTimer::singleShot(20'000, &box, &QEventLoop::quit);
            box.exec();
            EXPECT_TRUE(laterStartGone) << "the later start's going was never seen";
            socketsGoneUnderTheBox = deletions.socketsGone - before;
            boxClosed = true;
            return false;
        },
        [] {}, [&] { laterStartGone = true; }))
        << first.ListenError();

    ASSERT_TRUE(sendAndGo(first.SocketPath(), "damaged.ksshow"));
    ASSERT_TRUE(spinUntil([&] { return boxClosed; }));
    EXPECT_EQ(socketsGoneUnderTheBox, 0) << "the connection was deleted under the handler";
    // Once the handler has returned, the connection that went is let go.
    EXPECT_TRUE(spinUntil([&] { return deletions.socketsGone == 1; }));

    SingleInstance later("handoff");
    ASSERT_EQ(later.GetRole(), SingleInstance::Role::Second);
    std::atomic<int> status{-1};
    std::thread start([&] { status = later.HandOff({"next.ksshow"}); });
    const bool answered = spinUntil([&] { return status != -1; });
    start.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(opened, (std::vector<std::string>{"damaged.ksshow", "next.ksshow"}));
}

// A first instance busy with a handed file past the answer time (its box waits for the user) has taken the
// file: the later start says it gave up waiting, not that the file was refused, and ends with 1.
TEST_F(SingleInstanceHandOff, ALaterStartWhoseFirstIsBusySaysItGaveUpWaiting)
{
    SingleInstance first("handoff");
    ASSERT_TRUE(first.IsFirst());
    std::atomic<int> status{-1};
    std::vector<std::string> opened;
    ASSERT_TRUE(first.Listen(
        [&](const std::string &path) {
            opened.push_back(path);
            EXPECT_TRUE(spinUntil([&] { return status != -1; })) << "the later start never gave up";
            return true;
        },
        [] {}))
        << first.ListenError();

    SingleInstance later("handoff");
    ASSERT_EQ(later.GetRole(), SingleInstance::Role::Second);
    testing::internal::CaptureStderr();
    std::thread start([&] { status = later.HandOff({"busy.ksshow"}); });
    const bool answered = spinUntil([&] { return status != -1; });
    start.join();
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(answered);
    EXPECT_EQ(status, 1);
    EXPECT_NE(told.find("gave up waiting for the running Kestrane after 10 s"), std::string::npos) << told;
    EXPECT_NE(told.find("may still open the files"), std::string::npos) << told;
    EXPECT_EQ(told.find("did not take"), std::string::npos) << told;
    EXPECT_EQ(opened, std::vector<std::string>{"busy.ksshow"});
}

} // namespace
