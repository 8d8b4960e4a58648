/*
 * Streams DMX levels to a USB interface and collects the levels it sends back. Callers write the
 * first half of mUniverses; Run() repeats Pass(), which connects if necessary, sends one slice of
 * the array and reads at most one packet, which store() puts in the second half and publishes
 * through mInputFrame. A failed transfer goes through lost(), which drops the transport so that
 * the next pass turns to connect() again. The concrete types differ in the identity, bus and
 * firmware path they hand to this shared machinery.
 */
#include "kscore/devices/UsbDMXDriver.h"

#include "kscore/devices/LibUsb0Bus.h"
#include "kscore/devices/LibUsb1Bus.h"
#include "kscore/lib/util/NumberScan.h"
#include "kscore/lib/util/TextFields.h"
#include "kscore/lib/util/UserSettingsKey.h"
#include "platform/Module.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {
constexpr std::uint16_t kEZUSBVendor = 0x0547;
constexpr std::uint16_t kEZUSBProduct = 0x2131;
constexpr std::uint16_t kKSv2Vendor = 0x03EB;
constexpr std::uint16_t kKSv2Product = 0x2423;
constexpr std::uint8_t kEZUSBInEndpoint = 0x82;
constexpr std::uint8_t kKSv2InEndpoint = 0x81;
constexpr std::uint8_t kEZUSBRequest = 0xA0;
constexpr std::uint16_t kEZUSBCpuControl = 0x7F92;
constexpr unsigned kControlTimeoutMillis = 1000;
constexpr const char *kUsbKey = "SOFTWARE\\Kestrane\\USB";
constexpr const char *kWinUsbValue = "WinUSBDevice";

// One flag per type, set while a driver of that type is inside connect(); drivers of different
// types do not hold each other up.
std::atomic<bool> kestraneConnecting{false};
std::atomic<bool> winUsbConnecting{false};
std::atomic<bool> ksv2Connecting{false};

// The EZ-USB download requests over a transport.
class TransportEZUSB final : public EZUSBDevice
{
public:
    explicit TransportEZUSB(IUsbTransport &transport) : mTransport(transport) {}
    bool HoldReset() override { return cpu(1); }
    bool ReleaseReset() override { return cpu(0); }
    // Succeeds only if the whole block moved: a short count fails just as a negative error does.
    bool WriteRAM(const std::uint8_t *data, std::size_t length) override
    {
        return mTransport.VendorOut(kEZUSBRequest, 0, 0, data, length, kControlTimeoutMillis) ==
               static_cast<int>(length);
    }

private:
    // Writes one byte to the CPU control address, 1 to hold the processor in reset and 0 to let it
    // run.
    bool cpu(std::uint8_t reset)
    {
        return mTransport.VendorOut(kEZUSBRequest, kEZUSBCpuControl, 0, &reset, 1, kControlTimeoutMillis) ==
               1;
    }
    IUsbTransport &mTransport;
};

// The process's buses, made on first use.
std::shared_ptr<IUsbBus> libUsb1()
{
    // Built by the first caller, with the language guarding against two threads building it; later
    // callers share it, so drivers using libusb-1.0 have one bus between them.
    static const std::shared_ptr<IUsbBus> bus = std::make_shared<LibUsb1Bus>();
    return bus;
}

std::shared_ptr<IUsbBus> libUsb0()
{
    static const std::shared_ptr<IUsbBus> bus = std::make_shared<LibUsb0Bus>();
    return bus;
}

UsbDMXServices usbServices(std::shared_ptr<IUsbBus> bus, bool firmware)
{
    UsbDMXServices result;
    result.bus = std::move(bus);
    // Without firmware the path stays empty, which is what makes connect() skip the download.
    if (firmware)
        result.firmwarePath = UsbDMXDriver::DefaultFirmwarePath();
    return result;
}
} // namespace

UsbDMXDriver::UsbDMXDriver(const Identity &identity, unsigned deviceIndex, UsbDMXServices services)
    : mIdentity(identity), mDeviceIndex(deviceIndex), mServices(std::move(services))
{
}

UsbDMXDriver::~UsbDMXDriver() = default;

// Turns the user's one-based number into an index: "3" gives 2, while 1, 0 and negative numbers
// give 0.
unsigned UsbDMXDriver::DeviceIndexFrom(const ORX::String &parameters)
{
    const int number = LeadingInt(GetCommaField(parameters, 0).narrow());
    return number > 1 ? static_cast<unsigned>(number - 1) : 0;
}

std::string UsbDMXDriver::DefaultFirmwarePath()
{
    return ProgramFolder() + "/USBDMX.hex";
}

void UsbDMXDriver::GetStatusText(std::uint32_t, ORX::String &text) const
{
    text.clear();
}

void UsbDMXDriver::SetOutput(std::uint16_t channel, std::uint8_t level)
{
    // The bound matters because the input universe follows directly: channel 512 would overwrite
    // its first slot.
    if (channel < kDMXUniverseSize)
        mUniverses[channel] = level;
}

void UsbDMXDriver::GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end)
{
    *begin = mUniverses.data();
    *end = mUniverses.data() + kDMXUniverseSize;
}

bool UsbDMXDriver::GetInputBuffer(std::uint8_t *levels)
{
    // Reads the published frame and not mUniverses, whose second half the driver's thread may be
    // changing.
    return mInputFrame.CopyNewest(levels);
}

void UsbDMXDriver::GetSpecString(ORX::String &spec) const
{
    // Undoes the subtraction in DeviceIndexFrom(): index 2 of the first type reads "KESTRANE, 3".
    spec = ORX::String(std::string(mIdentity.typeKey) + ", " + std::to_string(mDeviceIndex + 1));
}

bool UsbDMXDriver::connect()
{
    // Recorded before the guard is tried, so an attempt refused by the guard also waits out the
    // retry time.
    mAttempted = true;
    mLastAttemptMillis = nowMillis();
    // Another driver of the type is connecting: this one tries again at its next attempt.
    if (mIdentity.connectGuard->exchange(true))
        return false;
    mTransport.reset();
    bool connected = false;
    mTransport = mServices.bus->Open(mIdentity.vendor, mIdentity.product,
                                     mIdentity.firstDeviceOnly ? 0 : mDeviceIndex);
    if (mTransport && !mServices.firmwarePath.empty())
    {
        HexImage image(mServices.firmwarePath);
        TransportEZUSB device(*mTransport);
        connected = LoadFirmware(device, image, mServices.firmwareWait, mServices.log);
        if (!image.Valid() && mServices.log)
            mServices.log(std::string(mIdentity.typeKey) + ": firmware not loaded: " + image.Error());
        // The alternate setting is chosen only after the firmware has loaded.
        if (connected)
            mTransport->SetAltSetting(0, 1);
    }
    else if (mTransport)
    {
        // Configuration 0 would unconfigure the device: only the alternate setting is chosen.
        mTransport->SetAltSetting(0, 1);
        connected = true;
    }
    // Lets go of a device whose firmware did not load, so the next attempt opens it anew.
    if (!connected)
        mTransport.reset();
    // Logged only after a loss; a first connection stays silent. mLost survives failed attempts,
    // so the message still comes when one finally succeeds.
    if (connected && mLost && mServices.log)
        mServices.log(specText() + ": connected again");
    mLost = mLost && !connected;
    mConnected = connected;
    // There is no return between taking the guard and this line; a guard left set would stop this
    // type from connecting for the rest of the process.
    mIdentity.connectGuard->store(false);
    return connected;
}

void UsbDMXDriver::lost(int result)
{
    // The transport is gone after this, so Pass() must not touch it again before reconnecting.
    mTransport.reset();
    mConnected = false;
    if (!mLost && mServices.log)
        mServices.log(specText() + ": the interface has gone (a transfer answered " + std::to_string(result) +
                      "); connecting again every second");
    mLost = true;
}

std::string UsbDMXDriver::specText() const
{
    ORX::String spec;
    GetSpecString(spec);
    return spec.narrow();
}

void UsbDMXDriver::store(const std::uint8_t *packet)
{
    // Low byte first: E0 01 is 480, and F0 01 is 496.
    const std::size_t offset = packet[0] | std::size_t(packet[1]) << 8;
    if (offset % 16 != 0 || offset >= kDMXUniverseSize)
        return;
    // At offset 480 all 32 levels fit; at 496 only 512 - 496 = 16 are taken.
    const std::size_t count = std::min<std::size_t>(kUsbPacketSize - 2, kDMXUniverseSize - offset);
    std::uint8_t *input = mUniverses.data() + kDMXUniverseSize;
    std::copy_n(packet + 2, count, input + offset);
    // Publishes all 512 slots, so those outside this packet keep the levels received earlier.
    mInputFrame.Publish(input);
}

std::int64_t UsbDMXDriver::Pass()
{
    if (!mConnected)
    {
        // The first pass tries at once whatever the clock reads; later ones need more than 1000 ms
        // since the last attempt. A device lost after a longer connection is therefore retried on
        // the very next pass.
        if (!mAttempted || nowMillis() - mLastAttemptMillis > kRetryMicros / 1000)
            connect();
        if (!mConnected)
            return kIdleWaitMicros;
        // Each connection starts its cycle at slot 0 and gives reading another chance.
        mOffset = 0;
        mReadAllowed = true;
    }
    std::array<std::uint8_t, kUsbPacketSize> packet{};
    // Offset 512 becomes 00 02. Its copy below reads elements 512 to 543, still inside the array
    // of 1024.
    packet[0] = static_cast<std::uint8_t>(mOffset & 0xFF);
    packet[1] = static_cast<std::uint8_t>(mOffset >> 8);
    std::copy_n(mUniverses.begin() + static_cast<std::ptrdiff_t>(mOffset), kUsbPacketSize - 2,
                packet.begin() + 2);
    const int sent =
        mTransport->BulkWrite(kUsbOutEndpoint, packet.data(), packet.size(), kWriteTimeoutMillis);
    // A partly sent packet counts as a loss too, not only a negative result.
    if (sent != static_cast<int>(kUsbPacketSize))
    {
        lost(sent);
        return 0;
    }
    // The position passes the end after the packet at 512, not at it: 17 packets a cycle.
    mOffset += kUsbPacketSize - 2;
    if (mOffset > kDMXUniverseSize)
        mOffset = 0;
    if (!mReadAllowed)
        return 0;
    std::array<std::uint8_t, kUsbPacketSize> received{};
    const int got =
        mTransport->BulkRead(mIdentity.inEndpoint, received.data(), received.size(), kReadTimeoutMillis);
    // Four outcomes: a full packet is stored; a time-out means nothing to read and changes
    // nothing; a shorter count, even 0, stops reading until the next connection while output goes
    // on; any other negative result is a loss.
    if (got == static_cast<int>(kUsbPacketSize))
        store(received.data());
    else if (got != kUsbTimedOut && got >= 0)
        mReadAllowed = false;
    else if (got != kUsbTimedOut)
        lost(got);
    return 0;
}

unsigned UsbDMXDriver::Run()
{
    while (IsRunning())
    {
        const std::int64_t wait = Pass();
        // A wait of 0 goes straight to the next pass; the idle wait ends early on a stop or a
        // wake.
        if (wait > 0 && WaitForStop(wait))
            break;
    }
    return 0;
}

KestraneDMXDriver::KestraneDMXDriver(unsigned deviceIndex, UsbDMXServices services)
    : UsbDMXDriver({kTypeKey, kEZUSBVendor, kEZUSBProduct, kEZUSBInEndpoint, false, &kestraneConnecting},
                   deviceIndex, std::move(services))
{
}

std::unique_ptr<KestraneDMXDriver> KestraneDMXDriver::FromParameters(const ORX::String &parameters)
{
    return std::make_unique<KestraneDMXDriver>(DeviceIndexFrom(parameters), usbServices(libUsb1(), true));
}

KestraneDMXDriverViaWinUSB::KestraneDMXDriverViaWinUSB(unsigned deviceIndex, std::uint16_t vendor,
                                                       std::uint16_t product, UsbDMXServices services)
    : UsbDMXDriver({kTypeKey, vendor, product, kEZUSBInEndpoint, false, &winUsbConnecting}, deviceIndex,
                   std::move(services))
{
}

std::unique_ptr<KestraneDMXDriverViaWinUSB>
KestraneDMXDriverViaWinUSB::FromParameters(const ORX::String &parameters)
{
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    // Read each time a driver is made, so a changed setting reaches only drivers made afterwards.
    StoredIdentity(vendor, product);
    return std::make_unique<KestraneDMXDriverViaWinUSB>(DeviceIndexFrom(parameters), vendor, product,
                                                        usbServices(libUsb1(), true));
}

void KestraneDMXDriverViaWinUSB::StoredIdentity(std::uint16_t &vendor, std::uint16_t &product)
{
    // The defaults go in first, so a missing or malformed value leaves them as the answer.
    vendor = kEZUSBVendor;
    product = kEZUSBProduct;
    std::string text;
    if (!UserSettingsKey::ForReading(kUsbKey).ReadText(kWinUsbValue, text))
        return;
    unsigned v = 0;
    unsigned p = 0;
    char rest = 0;
    // The trailing %c catches leftovers: "0547:2131" converts 2 fields and is accepted,
    // "0547:21319" converts 3 and is refused. Both numbers are stored only after the whole text
    // has passed.
    if (std::sscanf(text.c_str(), "%4x:%4x%c", &v, &p, &rest) == 2)
    {
        vendor = static_cast<std::uint16_t>(v);
        product = static_cast<std::uint16_t>(p);
    }
}

bool KestraneDMXDriverViaWinUSB::StoreIdentity(std::uint16_t vendor, std::uint16_t product)
{
    // Four digits, a colon, four digits and the terminator take 10 of the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "%04x:%04x", vendor, product);
    return UserSettingsKey::ForWriting(kUsbKey).WriteText(kWinUsbValue, text);
}

// With firstDeviceOnly set, connect() opens device 0; the index still appears in the spec string.
KSv2DMXDriverViaLibUSB::KSv2DMXDriverViaLibUSB(unsigned deviceIndex, UsbDMXServices services)
    : UsbDMXDriver({kTypeKey, kKSv2Vendor, kKSv2Product, kKSv2InEndpoint, true, &ksv2Connecting}, deviceIndex,
                   std::move(services))
{
}

std::unique_ptr<KSv2DMXDriverViaLibUSB> KSv2DMXDriverViaLibUSB::FromParameters(const ORX::String &parameters)
{
    return std::make_unique<KSv2DMXDriverViaLibUSB>(DeviceIndexFrom(parameters),
                                                    usbServices(libUsb0(), false));
}
