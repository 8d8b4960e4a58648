#include "platform/ScreenSaverInhibit.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <cstdlib>
#include <sys/stat.h>

namespace {
// A desktop that does not answer at once is taken as one without a screen saver.
constexpr int kCallTimeoutMs = 2000;

// Whether the session names a bus: its address, or the user's bus socket in the runtime folder. Nothing is
// launched to find one.
bool sessionBusNamed()
{
    if (const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info
    {
    };
    return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &info) == 0 &&
           S_ISSOCK(info.st_mode);
}
} // namespace

ScreenSaverInhibit::ScreenSaverInhibit(const std::string &application, const std::string &reason,
                                       std::function<void(const std::string &line)> log)
    : mLog(std::move(log))
{
    if (!sessionBusNamed() || !QDBusConnection::sessionBus().isConnected())
    {
        if (mLog)
            mLog("Screen saver: no session bus, the screen saver and power saving stay as they are");
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Inhibit");
    call << QString::fromStdString(application) << QString::fromStdString(reason);
    const QDBusReply<std::uint32_t> reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid())
    {
        if (mLog)
            mLog("Screen saver: the desktop refused the inhibit request (" +
                 reply.error().message().toStdString() + ")");
        return;
    }
    mCookie = reply.value();
    mHeld = true;
}

ScreenSaverInhibit::~ScreenSaverInhibit()
{
    if (!mHeld)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "UnInhibit");
    call << mCookie;
    QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
}
