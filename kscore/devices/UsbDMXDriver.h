#pragma once
// The Kestrane USB DMX interfaces: one thread per driver streams the output universe to the device in
// 34-byte packets (slot offset low and high byte, then 32 levels) and stores what the device sends back
// in the input universe, handing each received packet's frame to the engine whole. Seventeen packets make
// a cycle: offsets 0, 32 ... 480 and then 512, whose levels are the first 32 of the input universe as
// received (the thread keeps it right after the output universe). A received packet is used when its
// offset is a multiple of 16 below 512, its bytes past slot 512 dropped.
//
// While disconnected the thread tries to connect at most once a second and otherwise waits 500 ms; a
// transfer failure disconnects, and the next pass connects again (reloading the firmware where the type
// needs it), so an unplugged interface works on once it is back. Only one connect attempt of a type runs
// at a time in the process. The log says once that the interface has gone (a transfer failed, as every
// transfer does at once when it is unplugged) and once that it is connected again.
//
// The USB bus, the clock and the firmware's waits are handed in, so tests drive the passes with a fake
// transport and a fake clock.

#include "kscore/devices/DMXDriver.h"
#include "kscore/devices/DMXInputFrame.h"
#include "kscore/devices/DMXTypes.h"
#include "kscore/devices/EZUSBFirmware.h"
#include "kscore/devices/UsbTransport.h"
#include "kscore/devices/WorkerThread.h"
#include "platform/Clock.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>

inline constexpr std::size_t kUsbPacketSize = 34;
inline constexpr std::uint8_t kUsbOutEndpoint = 0x02;

// What the driver of one type is given.
struct UsbDMXServices
{
    std::shared_ptr<IUsbBus> bus;
    const IClock *clock = &MonotonicClock::Instance();
    // The firmware image loaded at each connection; empty for a type without one.
    std::string firmwarePath;
    MillisecondWait firmwareWait = SleepingWait();
    RemoteLog log = DiagnosticsLog();
};

class UsbDMXDriver : public DMXDriver, public WorkerThread
{
public:
    static constexpr std::int64_t kRetryMicros = 1'000'000;
    static constexpr std::int64_t kIdleWaitMicros = 500'000;
    static constexpr unsigned kWriteTimeoutMillis = 1000;
    static constexpr unsigned kReadTimeoutMillis = 1;

    ~UsbDMXDriver() override;

    unsigned GetOutputChannelCount() const override { return kDMXUniverseSize; }
    void GetStatusText(std::uint32_t unused, ORX::String &text) const override;
    void SetOutput(std::uint16_t channel, std::uint8_t level) override;
    void GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end) override;
    bool GetInputBuffer(std::uint8_t *levels) override;
    void Flush() override {}
    void Start() override { WorkerThread::Start(); }
    // The key, ", " and the device number (the index plus 1).
    void GetSpecString(ORX::String &spec) const override;
    void Stop() override { Shutdown(); }

    unsigned DeviceIndex() const { return mDeviceIndex; }
    bool IsConnected() const { return mConnected; }
    // One pass of the thread; answers how long to wait before the next (0: at once).
    std::int64_t Pass();
    unsigned Run() override;

    // The zero-based device index of a spec parameter: the first comma field minus 1, at least 0.
    static unsigned DeviceIndexFrom(const ORX::String &parameters);
    // The firmware file beside the program, "USBDMX.hex".
    static std::string DefaultFirmwarePath();

protected:
    struct Identity
    {
        const char *typeKey;
        std::uint16_t vendor;
        std::uint16_t product;
        std::uint8_t inEndpoint;
        // Only the first device of the vendor and product is used, whatever the index.
        bool firstDeviceOnly;
        // The process-wide guard of this type's connect attempts.
        std::atomic<bool> *connectGuard;
    };
    UsbDMXDriver(const Identity &identity, unsigned deviceIndex, UsbDMXServices services);

private:
    bool connect();
    // A transfer failed: the device is let go and the log says so, once until it is back.
    void lost(int result);
    std::string specText() const;
    void store(const std::uint8_t *packet);
    std::int64_t nowMillis() const { return mServices.clock->NowMicros() / 1000; }

    const Identity mIdentity;
    const unsigned mDeviceIndex;
    UsbDMXServices mServices;
    // Output universe, then the input universe as the driver's thread receives it, back to back; the
    // input goes to the engine through the frame.
    std::array<std::uint8_t, 2 * kDMXUniverseSize> mUniverses{};
    DMXInputFrame mInputFrame;
    std::unique_ptr<IUsbTransport> mTransport;
    std::atomic<bool> mConnected{false};
    bool mAttempted = false;
    bool mLost = false;
    std::int64_t mLastAttemptMillis = 0;
    bool mReadAllowed = false;
    std::size_t mOffset = 0;
};

// Type 0: the index-th EZ-USB at its power-up identity 0547:2131, firmware loaded at each connection.
class KestraneDMXDriver : public UsbDMXDriver
{
public:
    static constexpr std::uint32_t kTypeId = kDMXTypeKestrane;
    static constexpr const char *kTypeKey = "KESTRANE";
    static constexpr const char *kClassDisplayName = "Kestrane DMX interface";
    static constexpr unsigned kClassInputs = kDMXUniverseSize;
    static constexpr unsigned kClassOutputs = kDMXUniverseSize;

    KestraneDMXDriver(unsigned deviceIndex, UsbDMXServices services);
    ~KestraneDMXDriver() override { Shutdown(); }
    static std::unique_ptr<KestraneDMXDriver> FromParameters(const ORX::String &parameters);
    unsigned GetInputChannelCount() const override { return kDMXUniverseSize; }
};

// Type 4: the same interface found by a vendor:product setting (HKCU "SOFTWARE\Kestrane\USB",
// "WinUSBDevice", default "0547:2131") instead of an interface class.
class KestraneDMXDriverViaWinUSB : public UsbDMXDriver
{
public:
    static constexpr std::uint32_t kTypeId = kDMXTypeWinUSB;
    static constexpr const char *kTypeKey = "KESTRANE-WINUSB";
    static constexpr const char *kClassDisplayName = "Kestrane DMX interface (WinUSB)";
    static constexpr unsigned kClassInputs = kDMXUniverseSize;
    static constexpr unsigned kClassOutputs = kDMXUniverseSize;

    KestraneDMXDriverViaWinUSB(unsigned deviceIndex, std::uint16_t vendor, std::uint16_t product,
                               UsbDMXServices services);
    ~KestraneDMXDriverViaWinUSB() override { Shutdown(); }
    static std::unique_ptr<KestraneDMXDriverViaWinUSB> FromParameters(const ORX::String &parameters);
    unsigned GetInputChannelCount() const override { return kDMXUniverseSize; }

    // The stored vendor and product; the default when the value is missing or not "vvvv:pppp" in hex.
    static void StoredIdentity(std::uint16_t &vendor, std::uint16_t &product);
    static bool StoreIdentity(std::uint16_t vendor, std::uint16_t product);
};

// Type 7: the first device 03EB:2423 over the libusb 0.1 interface, no firmware, no input.
class KSv2DMXDriverViaLibUSB : public UsbDMXDriver
{
public:
    static constexpr std::uint32_t kTypeId = kDMXTypeLibUSB;
    static constexpr const char *kTypeKey = "KSv2-LibUSB";
    static constexpr const char *kClassDisplayName = "Kestrane v2";
    static constexpr unsigned kClassInputs = 0;
    static constexpr unsigned kClassOutputs = kDMXUniverseSize;

    KSv2DMXDriverViaLibUSB(unsigned deviceIndex, UsbDMXServices services);
    ~KSv2DMXDriverViaLibUSB() override { Shutdown(); }
    static std::unique_ptr<KSv2DMXDriverViaLibUSB> FromParameters(const ORX::String &parameters);
    unsigned GetInputChannelCount() const override { return 0; }
};
