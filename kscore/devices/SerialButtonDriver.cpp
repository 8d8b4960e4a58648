/*
 * Polls a serial port on a worker thread and passes the bytes it reads to one attached wing
 * object. Run repeats ReadOnce, which opens the port when there is none, reads, and calls Decode
 * on the wing. All of that happens under mLock, which SetPort, Attach and Detach also take, so
 * neither the port nor the wing can change in the middle of a read. The chosen port number is kept
 * in the user's settings, with 0 for no port.
 */
#include "kscore/devices/SerialButtonDriver.h"

#include "kscore/devices/ProxySerialButtonDriver.h"
#include "kscore/lib/util/SerialPort.h"
#include "kscore/lib/util/UserSettingsKey.h"

namespace {
constexpr const char *kWingKey = "SOFTWARE\\Kestrane\\Remote Wing";
constexpr const char *kPortValue = "Port";
} // namespace

std::unique_ptr<ISerialPort> SerialButtonDriver::OpenWingPort(int portNumber)
{
    auto port = std::make_unique<SerialPort>();
    if (!port->Open(portNumber, WingSettings()))
        return nullptr;
    return port;
}

SerialSettings SerialButtonDriver::WingSettings()
{
    SerialSettings settings;
    settings.baud = kBaud;
    return settings;
}

int SerialButtonDriver::StoredPort()
{
    DWORD port = 0;
    const bool read = UserSettingsKey::ForReading(kWingKey).ReadNumber(kPortValue, port);
    // A value above 255 counts as no choice, like a failed read: 255 is returned as it is, 256
    // gives 0.
    return read && port <= 255 ? static_cast<int>(port) : 0;
}

bool SerialButtonDriver::StorePort(int portNumber)
{
    // Zero and negative numbers are stored as 0; cast directly, -1 would become 4294967295.
    return UserSettingsKey::ForWriting(kWingKey).WriteNumber(
        kPortValue, portNumber > 0 ? static_cast<DWORD>(portNumber) : 0);
}

SerialButtonDriver::SerialButtonDriver(int portNumber, PortOpener opener, RemoteLog log)
    : mOpener(std::move(opener)), mLog(std::move(log)), mPortNumber(portNumber)
{
}

SerialButtonDriver::~SerialButtonDriver()
{
    Shutdown();
}

void SerialButtonDriver::SetPort(int portNumber)
{
    std::lock_guard<std::mutex> lock(mLock);
    // The old port goes first, because open() returns early while mPort is set.
    mPort.reset();
    mPortNumber = portNumber;
    // Forgets the old port's failure, so that a failure of the new one is logged.
    mAway = false;
    open();
}

int SerialButtonDriver::Port() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mPortNumber;
}

bool SerialButtonDriver::IsPortOpen() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mPort && mPort->IsOpen();
}

COMPtr<IKestraneDevice> SerialButtonDriver::CreateWing()
{
    return COMPtr<IKestraneDevice>(new ProxySerialButtonDriver(*this));
}

void SerialButtonDriver::Attach(Version1RemoteWing *wing)
{
    std::lock_guard<std::mutex> lock(mLock);
    mWing = wing;
}

void SerialButtonDriver::Detach(Version1RemoteWing *wing)
{
    std::lock_guard<std::mutex> lock(mLock);
    // A wing that detaches after another has attached leaves the newer one in place.
    if (mWing == wing)
        mWing = nullptr;
}

void SerialButtonDriver::open()
{
    // The caller holds the lock.
    if (mPortNumber <= 0 || mPort)
        return;
    mPort = mOpener(mPortNumber);
    // A read answers with what came within 20 ms.
    COMMTIMEOUTS timeouts;
    timeouts.ReadTotalTimeoutConstant = kReadTimeoutMillis;
    timeouts.WriteTotalTimeoutConstant = kReadTimeoutMillis;
    // A port that opens but refuses the settings or time-outs is dropped and counts as not opened.
    if (mPort && (!mPort->ApplySettings(WingSettings()) || !mPort->SetTimeouts(timeouts)))
        mPort.reset();
    // Here mAway still holds the outcome of the previous try, so only a change is logged: three
    // failures and then a success give one "does not open" and one "is open again".
    if (mLog && !mPort && !mAway)
        mLog("Serial buttons: COM" + std::to_string(mPortNumber) + " does not open");
    if (mLog && mPort && mAway)
        mLog("Serial buttons: COM" + std::to_string(mPortNumber) + " is open again");
    mAway = !mPort;
}

bool SerialButtonDriver::ReadOnce()
{
    std::lock_guard<std::mutex> lock(mLock);
    open();
    if (!mPort)
        return false;
    std::uint8_t bytes[kReadSize];
    DWORD done = 0;
    if (!mPort->Read(bytes, kReadSize, done))
    {
        // A port that has gone (a device unplugged) is opened again on a later pass.
        mPort.reset();
        if (mLog)
            mLog("Serial buttons: COM" + std::to_string(mPortNumber) +
                 " has gone (a read failed); the port is closed and opened again every 100 ms");
        mAway = true;
        return false;
    }
    // A read of no bytes is still a success, so Run reads again without a pause. Bytes that come
    // while no wing is attached are dropped. Decode runs with mLock held, and the lock is not
    // recursive, so it must not call back into this driver's locking methods.
    if (done > 0 && mWing)
        mWing->Decode(bytes, done);
    return true;
}

unsigned SerialButtonDriver::Run()
{
    while (IsRunning())
    {
        // A read waits at most 20 ms; without a port the thread waits 100 ms between tries.
        if (!ReadOnce() && WaitForStop(kIdleWaitMicros))
            break;
    }
    return 0;
}
