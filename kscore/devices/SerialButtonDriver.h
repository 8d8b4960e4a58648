#pragma once
// The reader of the serial button wing: a thread that reads the wing's port (19200 baud, 8N1, each read
// ending after at most 20 ms) and hands every byte to the attached wing. No port is opened until the
// user has chosen one: the choice is a setting (HKCU "SOFTWARE\Kestrane\Remote Wing", "Port"; 0 or
// missing is none), so a device that happens to sit on some port never fires Go by itself. A read that
// fails (the wing hung up or was unplugged: its reads fail at once) closes the port, which is opened
// again every 100 ms; the boot log says once that the port does not open or has closed, and once that
// it is open again.
//
// The port is reached through an opener, so tests hand it a FakeSerialPort or a pseudo-terminal.

#include "kscore/devices/IKestraneDevice.h"
#include "kscore/devices/RemoteLog.h"
#include "kscore/devices/WorkerThread.h"
#include "kscore/lib/util/ISerialPort.h"
#include "platform/com/COMPtr.h"

#include <functional>
#include <memory>
#include <mutex>

class Version1RemoteWing;

class SerialButtonDriver : public WorkerThread
{
public:
    static constexpr DWORD kBaud = 19200;
    static constexpr DWORD kReadTimeoutMillis = 20;
    static constexpr std::int64_t kIdleWaitMicros = 100'000;
    static constexpr DWORD kReadSize = 2;

    // Opens the port of that number; null when it does not open. The reader applies the wing's settings
    // (19200 baud, 8N1) and time-outs to it.
    using PortOpener = std::function<std::unique_ptr<ISerialPort>(int portNumber)>;
    static std::unique_ptr<ISerialPort> OpenWingPort(int portNumber);
    static SerialSettings WingSettings();

    // The stored choice; 0 when none was made.
    static int StoredPort();
    static bool StorePort(int portNumber);

    explicit SerialButtonDriver(int portNumber = StoredPort(), PortOpener opener = OpenWingPort,
                                RemoteLog log = DiagnosticsLog());
    ~SerialButtonDriver();

    // Any thread: closes the port and opens the one of that number (0: none).
    void SetPort(int portNumber);
    int Port() const;
    bool IsPortOpen() const;

    // A new wing of this reader for a show's device container, not attached yet.
    COMPtr<IKestraneDevice> CreateWing();

    // The wing that receives the bytes; null detaches. Detach only removes the wing given.
    void Attach(Version1RemoteWing *wing);
    void Detach(Version1RemoteWing *wing);

    // One read of up to two bytes, handed to the attached wing; false without an open port.
    bool ReadOnce();
    unsigned Run() override;

private:
    void open();

    const PortOpener mOpener;
    const RemoteLog mLog;
    // Around every use of the port and of the attached wing.
    mutable std::mutex mLock;
    int mPortNumber;
    std::unique_ptr<ISerialPort> mPort;
    Version1RemoteWing *mWing = nullptr;
    // The port has failed to open or has closed, and the log has said so: quiet until it opens.
    bool mAway = false;
};
