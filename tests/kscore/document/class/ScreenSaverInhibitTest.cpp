// The screen saver on a desktop session: while the show document class exists the desktop's screen saver
// service holds an inhibit request of the program's, released with its own cookie when the class goes. The
// session bus is a private dbus-daemon of the test, its screen saver service a fake that answers on a
// thread of its own.

#include "kscore/document/class/KestraneDocumentClass.h"

#include "platform/ScreenSaverInhibit.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/zaf/client/TstDocument.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// The desktop's screen saver service: answers Inhibit with the cookie 42 and notes every call.
class FakeScreenSaver final : public QDBusVirtualObject
{
public:
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        std::string call = message.member().toStdString();
        for (const QVariant &argument : message.arguments())
            call += " " + argument.toString().toStdString();
        {
            std::lock_guard<std::mutex> guard(lock);
            calls.push_back(call);
        }
        if (message.member() == "Inhibit")
            return connection.send(message.createReply(QVariant::fromValue(42u)));
        if (message.member() == "UnInhibit")
            return connection.send(message.createReply());
        return false;
    }
    QString introspect(const QString &) const override { return {}; }

    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> guard(lock);
        return calls;
    }

private:
    std::mutex lock;
    std::vector<std::string> calls;
};

// The service's own connection and event loop.
class ServiceThread final : public QThread
{
public:
    // The service answers on this thread.
    explicit ServiceThread(std::string address) : mAddress(std::move(address)) { service.moveToThread(this); }
    FakeScreenSaver service;
    std::atomic<bool> ready{false};

protected:
    void run() override
    {
        {
            QDBusConnection connection =
                QDBusConnection::connectToBus(QString::fromStdString(mAddress), "kestrane-test-screensaver");
            if (connection.registerService(ScreenSaverInhibit::kService) &&
                connection.registerVirtualObject(ScreenSaverInhibit::kPath, &service))
                ready = true;
            exec();
            connection.unregisterObject(ScreenSaverInhibit::kPath);
        }
        QDBusConnection::disconnectFromBus("kestrane-test-screensaver");
    }

private:
    std::string mAddress;
};

// A session bus of the test's own: dbus-daemon with the session configuration, ended with the test.
class PrivateBus
{
public:
    PrivateBus()
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const char *argv[] = {"dbus-daemon", "--session",         "--nofork",
                              "--nopidfile", "--print-address=1", nullptr};
        if (posix_spawnp(&mPid, "dbus-daemon", &actions, nullptr, const_cast<char **>(argv), environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        FILE *reader = fdopen(out[0], "r");
        char line[1024] = {};
        if (reader && std::fgets(line, sizeof line, reader))
            mAddress = std::string(line, std::strcspn(line, "\n"));
        if (reader)
            std::fclose(reader);
    }
    ~PrivateBus()
    {
        if (mPid > 0)
        {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    const std::string &Address() const { return mAddress; }

private:
    pid_t mPid = -1;
    std::string mAddress;
};

class ScreenSaverOnABusTest : public OwlTest
{
};

TEST_F(ScreenSaverOnABusTest, WhileTheShowClassLivesTheDesktopsScreenSaverIsInhibitedAndReleasedAfter)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    ServiceThread service(bus.Address());
    service.start();
    ASSERT_TRUE(RunUntil([&] { return service.ready.load(); }));
    const char *old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::optional<std::string> kept = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);

    // The request on its own: held with the service's cookie, released with it.
    {
        ScreenSaverInhibit inhibit("Kestrane", "test", {});
        EXPECT_TRUE(inhibit.IsHeld());
        EXPECT_EQ(inhibit.Cookie(), 42u);
    }
    EXPECT_EQ(service.service.Calls(), (std::vector<std::string>{"Inhibit Kestrane test", "UnInhibit 42"}));

    // The show document class holds it from when it is made until the program's document manager, going,
    // lets it go.
    COMPtr<ZafCoreDocManager> manager = tstdoc::NewManager();
    KestraneDocumentClass::Setup setup;
    setup.runEngineThreads = false;
    COMPtr<KestraneDocumentClass> shows(new KestraneDocumentClass(std::move(setup)));
    ASSERT_EQ(manager->RegisterDocumentClass(shows->GetFrameworkDocClass()), S_OK);
    EXPECT_EQ(service.service.Calls().back(), "Inhibit Kestrane Shows are played live");
    manager->Shutdown();
    tstdoc::Application().manager.reset();
    manager.reset();
    shows.reset();
    EXPECT_EQ(service.service.Calls().back(), "UnInhibit 42");
    EXPECT_EQ(service.service.Calls().size(), 4u);

    if (kept)
        setenv("DBUS_SESSION_BUS_ADDRESS", kept->c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    service.quit();
    service.wait();
}

} // namespace
