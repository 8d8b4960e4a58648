// The USB DMX drivers on a fake bus and a fake clock: the packets of a cycle, what a received packet
// fills, the reconnection after a failure (with the firmware loaded again) and which device each type
// opens.

#include "kscore/devices/UsbDMXDriver.h"
#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/devices/DMXDriverPool.h"
#include "kscore/devices/LibUsb0Bus.h"
#include "kscore/devices/LibUsb1Bus.h"
#include "platform/FakeClock.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/devices/HexBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <fstream>
#include <mutex>

namespace {
// What every transport the fake bus opened was asked, and what it answers.
struct FakeUsbRecord
{
    std::mutex lock;
    std::vector<std::string> opens; // "vvvv:pppp #index"
    std::vector<std::vector<std::uint8_t>> written;
    std::vector<std::string> requests; // vendor requests and alternate settings
    std::deque<std::vector<std::uint8_t>> toRead;
    bool present = true;
    int failWritesFrom = -1; // the write of that number (from 0) and later ones fail
    // Unplugged under an open transport: its transfers fail at once as libusb's do, with
    // LIBUSB_ERROR_NO_DEVICE.
    bool writesGone = false;
    bool readsGone = false;
};

constexpr int kNoDevice = -4;

class FakeTransport : public IUsbTransport
{
public:
    explicit FakeTransport(FakeUsbRecord &record) : mRecord(record) {}
    int VendorOut(std::uint8_t request, std::uint16_t value, std::uint16_t index, const std::uint8_t *data,
                  std::size_t length, unsigned) override
    {
        std::lock_guard<std::mutex> lock(mRecord.lock);
        char text[64];
        std::snprintf(text, sizeof text, "vendor %02x %04x %u ", request, value, index);
        mRecord.requests.push_back(text + ToHex(data, length));
        return static_cast<int>(length);
    }
    int BulkWrite(std::uint8_t endpoint, const std::uint8_t *data, std::size_t length, unsigned) override
    {
        std::lock_guard<std::mutex> lock(mRecord.lock);
        if (endpoint != 0x02)
            return -1;
        if (mRecord.writesGone)
            return kNoDevice;
        if (mRecord.failWritesFrom >= 0 && static_cast<int>(mRecord.written.size()) >= mRecord.failWritesFrom)
            return -4;
        mRecord.written.emplace_back(data, data + length);
        return static_cast<int>(length);
    }
    int BulkRead(std::uint8_t endpoint, std::uint8_t *data, std::size_t length, unsigned) override
    {
        std::lock_guard<std::mutex> lock(mRecord.lock);
        mEndpoint = endpoint;
        if (mRecord.readsGone)
            return kNoDevice;
        if (mRecord.toRead.empty())
            return kUsbTimedOut;
        const std::vector<std::uint8_t> packet = mRecord.toRead.front();
        mRecord.toRead.pop_front();
        const std::size_t count = std::min(length, packet.size());
        std::copy_n(packet.begin(), count, data);
        return static_cast<int>(count);
    }
    bool SetAltSetting(int interfaceNumber, int alternate) override
    {
        std::lock_guard<std::mutex> lock(mRecord.lock);
        mRecord.requests.push_back("alt " + std::to_string(interfaceNumber) + " " +
                                   std::to_string(alternate));
        return true;
    }
    std::uint8_t mEndpoint = 0;

private:
    FakeUsbRecord &mRecord;
};

class FakeBus : public IUsbBus
{
public:
    explicit FakeBus(FakeUsbRecord &record) : mRecord(record) {}
    std::unique_ptr<IUsbTransport> Open(std::uint16_t vendor, std::uint16_t product, unsigned index) override
    {
        std::lock_guard<std::mutex> lock(mRecord.lock);
        char text[32];
        std::snprintf(text, sizeof text, "%04x:%04x #%u", vendor, product, index);
        mRecord.opens.push_back(text);
        return mRecord.present ? std::make_unique<FakeTransport>(mRecord) : nullptr;
    }

private:
    FakeUsbRecord &mRecord;
};

std::vector<std::uint8_t> packet(std::size_t offset, std::uint8_t fill)
{
    std::vector<std::uint8_t> bytes(34, fill);
    bytes[0] = static_cast<std::uint8_t>(offset & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(offset >> 8);
    return bytes;
}

class UsbDMX : public ::testing::Test
{
protected:
    UsbDMXServices services(bool firmware)
    {
        UsbDMXServices result;
        result.bus = std::make_shared<FakeBus>(record);
        result.clock = &clock;
        if (firmware)
        {
            result.firmwarePath = dir.file("USBDMX.hex");
            std::ofstream(result.firmwarePath) << ":03000000010203F7\n:00000001FF\n";
        }
        result.firmwareWait = [](int) {};
        result.log = [this](const std::string &line) { log.push_back(line); };
        return result;
    }
    // The lines of the log that the driver wrote itself, not the firmware loader's.
    std::vector<std::string> driverLines() const
    {
        std::vector<std::string> lines;
        for (const std::string &line : log)
            if (line.starts_with("KESTRANE"))
                lines.push_back(line);
        return lines;
    }
    std::vector<std::size_t> writtenOffsets()
    {
        std::vector<std::size_t> offsets;
        for (const auto &bytes : record.written)
            offsets.push_back(bytes[0] | std::size_t(bytes[1]) << 8);
        return offsets;
    }
    FakeUsbRecord record;
    FakeClock clock{10'000'000};
    TempDir dir{"usbdmx"};
    std::vector<std::string> log;
};

TEST_F(UsbDMX, ACycleSendsOffsets0To512AndThe17thCarriesInputBytes)
{
    KestraneDMXDriver driver(0, services(true));
    std::uint8_t *output = nullptr;
    std::uint8_t *end = nullptr;
    driver.GetOutputBuffer(&output, &end);
    for (std::size_t slot = 0; slot < 512; ++slot)
        driver.SetOutput(static_cast<std::uint16_t>(slot), static_cast<std::uint8_t>(slot));
    // The device sends the first 32 input levels back at the first pass.
    std::vector<std::uint8_t> received = packet(0, 0);
    for (std::size_t i = 0; i < 32; ++i)
        received[2 + i] = static_cast<std::uint8_t>(0xC0 + i);
    record.toRead.push_back(received);

    for (int pass = 0; pass < 2 * 17 + 1; ++pass)
        EXPECT_EQ(driver.Pass(), 0) << pass;
    std::vector<std::size_t> expected;
    for (int cycle = 0; cycle < 2; ++cycle)
        for (std::size_t offset = 0; offset <= 512; offset += 32)
            expected.push_back(offset);
    expected.push_back(0);
    EXPECT_EQ(writtenOffsets(), expected);
    ASSERT_EQ(record.written.size(), 35u);
    for (std::size_t i = 0; i < 16; ++i)
    {
        std::vector<std::uint8_t> levels(32);
        for (std::size_t k = 0; k < 32; ++k)
            levels[k] = static_cast<std::uint8_t>(i * 32 + k);
        EXPECT_EQ(std::vector<std::uint8_t>(record.written[i].begin() + 2, record.written[i].end()), levels)
            << i;
    }
    std::vector<std::uint8_t> inputBytes(32);
    for (std::size_t i = 0; i < 32; ++i)
        inputBytes[i] = static_cast<std::uint8_t>(0xC0 + i);
    EXPECT_EQ(ToHex(record.written[16]),
              ToHex(std::vector<std::uint8_t>{0x00, 0x02}) + " " + ToHex(inputBytes));
}

TEST_F(UsbDMX, AReceivedPacketFillsTheInputUniverseWhenItsOffsetFits)
{
    struct Case
    {
        const char *name;
        std::size_t offset;
        std::size_t firstFilled; // from slot 0 of the input universe; 512: nothing
        std::size_t filled;
    };
    const Case cases[] = {
        {"offset 0", 0, 0, 32},
        {"offset 496 fills 496 to 511", 496, 496, 16},
        {"offset 16", 16, 16, 32},
        {"offset 8 is ignored", 8, 512, 0},
        {"offset 512 is ignored", 512, 512, 0},
        {"offset 4096 is ignored", 4096, 512, 0},
    };
    for (const Case &c : cases)
    {
        KestraneDMXDriverViaWinUSB driver(0, 0x0547, 0x2131, services(true));
        record.toRead.push_back(packet(c.offset, 0x77));
        driver.Pass();
        std::array<std::uint8_t, kDMXUniverseSize> input;
        input.fill(0xEE);
        const bool delivered = driver.GetInputBuffer(input.data());
        if (c.filled == 0)
        {
            // Nothing stored: the interface has delivered no frame, and the driver offers none.
            EXPECT_FALSE(delivered) << c.name;
            EXPECT_EQ(std::count(input.begin(), input.end(), 0xEE), 512) << c.name;
            continue;
        }
        ASSERT_TRUE(delivered) << c.name;
        for (std::size_t slot = 0; slot < 512; ++slot)
        {
            const bool filled = slot >= c.firstFilled && slot < c.firstFilled + c.filled;
            ASSERT_EQ(input[slot], filled ? 0x77 : 0) << c.name << ", slot " << slot;
        }
        EXPECT_EQ(driver.GetInputChannelCount(), 512u);
    }
}

TEST_F(UsbDMX, AfterAFailureTheDeviceIsBackWithinASecondWithItsFirmware)
{
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<UsbDMXDriver>(UsbDMXServices)> make;
        bool firmware;
        const char *open;
        const char *key;
    };
    const Case cases[] = {
        {"type 0", [](UsbDMXServices s) { return std::make_unique<KestraneDMXDriver>(1, std::move(s)); },
         true, "0547:2131 #1", "KESTRANE, 2"},
        {"type 4",
         [](UsbDMXServices s) {
             return std::make_unique<KestraneDMXDriverViaWinUSB>(2, 0x1234, 0xABCD, std::move(s));
         },
         true, "1234:abcd #2", "KESTRANE-WINUSB, 3"},
        {"type 7", [](UsbDMXServices s) { return std::make_unique<KSv2DMXDriverViaLibUSB>(4, std::move(s)); },
         false, "03eb:2423 #0", "KSv2-LibUSB, 5"},
    };
    for (const Case &c : cases)
    {
        record.opens.clear();
        record.requests.clear();
        record.written.clear();
        record.failWritesFrom = -1;
        record.present = false;
        std::unique_ptr<UsbDMXDriver> driver = c.make(services(c.firmware));
        ORX::String spec;
        driver->GetSpecString(spec);
        EXPECT_EQ(spec, c.key);

        // Absent: one attempt, then none until more than a second has passed; the thread waits 500 ms.
        EXPECT_EQ(driver->Pass(), UsbDMXDriver::kIdleWaitMicros) << c.name;
        clock.Advance(500'000);
        EXPECT_EQ(driver->Pass(), UsbDMXDriver::kIdleWaitMicros) << c.name;
        clock.Advance(500'000);
        driver->Pass();
        EXPECT_EQ(record.opens.size(), 1u) << c.name << ": not again within a second";
        clock.Advance(1'000);
        record.present = true;
        EXPECT_EQ(driver->Pass(), 0) << c.name;
        EXPECT_TRUE(driver->IsConnected()) << c.name;
        EXPECT_EQ(record.opens, (std::vector<std::string>{c.open, c.open})) << c.name;
        // Firmware: hold, the image below 0x200, release; then the alternate setting.
        const std::vector<std::string> withFirmware = {"vendor a0 7f92 0 01", "vendor a0 0000 0 01 02 03",
                                                       "vendor a0 7f92 0 00", "alt 0 1"};
        EXPECT_EQ(record.requests, c.firmware ? withFirmware : std::vector<std::string>{"alt 0 1"}) << c.name;

        // A transfer fails: disconnected, and the next pass connects again at once.
        record.failWritesFrom = static_cast<int>(record.written.size());
        clock.Advance(200'000);
        EXPECT_EQ(driver->Pass(), 0) << c.name;
        EXPECT_FALSE(driver->IsConnected()) << c.name;
        record.failWritesFrom = -1;
        record.requests.clear();
        clock.Advance(1'000'000);
        EXPECT_EQ(driver->Pass(), 0) << c.name;
        EXPECT_TRUE(driver->IsConnected()) << c.name;
        EXPECT_EQ(record.opens.size(), 3u) << c.name;
        EXPECT_EQ(record.requests, c.firmware ? withFirmware : std::vector<std::string>{"alt 0 1"})
            << c.name << ": the firmware is loaded again";
    }
}

// An interface unplugged while streaming: the first transfer that fails (a write, or for a type with input
// a read) lets it go and the log says so once; while it is away every pass asks for the 500 ms wait (no
// pass runs straight into the next) and it is looked for once a second, quietly; plugged in again it is
// taken back, said once, and what it sends reaches the input universe.
TEST_F(UsbDMX, AnInterfaceUnpluggedIsLetGoLoggedOnceAndTakenBack)
{
    struct Case
    {
        const char *name;
        bool writesGone;
        bool readsGone;
    };
    const Case cases[] = {{"a write fails", true, false}, {"a read fails", false, true}};
    for (const Case &c : cases)
    {
        record.opens.clear();
        record.written.clear();
        record.requests.clear();
        record.toRead.clear();
        record.present = true;
        log.clear();
        KestraneDMXDriver driver(0, services(true));
        EXPECT_EQ(driver.Pass(), 0) << c.name;
        ASSERT_TRUE(driver.IsConnected()) << c.name;

        record.writesGone = c.writesGone;
        record.readsGone = c.readsGone;
        record.present = false;
        // Streaming for a while: the last connect attempt lies well back.
        clock.Advance(UsbDMXDriver::kRetryMicros);
        EXPECT_EQ(driver.Pass(), 0) << c.name;
        EXPECT_FALSE(driver.IsConnected()) << c.name;
        const std::size_t opensAtLoss = record.opens.size();
        for (int pass = 0; pass < 8; ++pass)
        {
            EXPECT_EQ(driver.Pass(), UsbDMXDriver::kIdleWaitMicros) << c.name << ", pass " << pass;
            clock.Advance(UsbDMXDriver::kIdleWaitMicros);
        }
        EXPECT_LE(record.opens.size() - opensAtLoss, 4u) << c.name << ": about once a second";
        EXPECT_GE(record.opens.size() - opensAtLoss, 3u) << c.name;
        const std::string gone =
            "KESTRANE, 1: the interface has gone (a transfer answered -4); connecting again every second";
        EXPECT_EQ(driverLines(), std::vector<std::string>{gone}) << c.name;

        record.writesGone = record.readsGone = false;
        record.present = true;
        clock.Advance(UsbDMXDriver::kRetryMicros);
        record.toRead.push_back(packet(32, 0x5C));
        EXPECT_EQ(driver.Pass(), 0) << c.name;
        EXPECT_TRUE(driver.IsConnected()) << c.name;
        std::array<std::uint8_t, kDMXUniverseSize> input{};
        ASSERT_TRUE(driver.GetInputBuffer(input.data())) << c.name;
        EXPECT_EQ(std::count(input.begin() + 32, input.begin() + 64, 0x5C), 32) << c.name;
        EXPECT_EQ(driverLines(), (std::vector<std::string>{gone, "KESTRANE, 1: connected again"})) << c.name;
    }
}

TEST_F(UsbDMX, WithoutItsFirmwareFileTheInterfaceStaysDisconnected)
{
    UsbDMXServices without = services(false);
    without.firmwarePath = dir.file("absent.hex");
    KestraneDMXDriver driver(0, std::move(without));
    EXPECT_EQ(driver.Pass(), UsbDMXDriver::kIdleWaitMicros);
    EXPECT_FALSE(driver.IsConnected());
    EXPECT_TRUE(record.requests.empty()) << "nothing reached the device";
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("firmware not loaded"), std::string::npos) << log[0];
}

TEST_F(UsbDMX, TwoType7DriversUseTheFirstDevice)
{
    KSv2DMXDriverViaLibUSB first(0, services(false));
    KSv2DMXDriverViaLibUSB second(3, services(false));
    first.Pass();
    second.Pass();
    EXPECT_EQ(record.opens, (std::vector<std::string>{"03eb:2423 #0", "03eb:2423 #0"}));
    EXPECT_EQ(first.GetInputChannelCount(), 0u);
}

TEST_F(UsbDMX, TheWinUsbTypesVendorAndProductAreASetting)
{
    struct Case
    {
        const char *stored;
        std::uint16_t vendor;
        std::uint16_t product;
    };
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    KestraneDMXDriverViaWinUSB::StoredIdentity(vendor, product);
    EXPECT_EQ(vendor, 0x0547);
    EXPECT_EQ(product, 0x2131);
    ASSERT_TRUE(KestraneDMXDriverViaWinUSB::StoreIdentity(0x16C0, 0x05DC));
    KestraneDMXDriverViaWinUSB::StoredIdentity(vendor, product);
    EXPECT_EQ(vendor, 0x16C0);
    EXPECT_EQ(product, 0x05DC);
    ASSERT_TRUE(KestraneDMXDriverViaWinUSB::StoreIdentity(0x0547, 0x2131));
}

// The real libusb layers with no interface present: they find nothing and open nothing.
TEST(UsbBuses, TheRealLayersFindNoInterfaceHere)
{
    LibUsb1Bus usb1;
    if (usb1.Usable())
    {
        EXPECT_EQ(usb1.Count(0x0547, 0x2131), 0u);
        EXPECT_EQ(usb1.Open(0x0547, 0x2131, 0), nullptr);
    }
    LibUsb0Bus usb0;
    EXPECT_EQ(usb0.Open(0x03EB, 0x2423, 0), nullptr);
}

// The real libusb-1.0 layer against a device that umockdev presents: found, opened and claimed. Transfers
// need a recording of a real interface's answers, which umockdev replays; without one the first request
// fails and the driver stays disconnected.
TEST(UsbBuses, TheRealLayerFindsAndClaimsADeviceUmockdevPresents)
{
    std::string version;
    ASSERT_EQ(RunCommand("umockdev-run --version 2>&1", version), 0)
        << "umockdev-run is not installed (Debian package umockdev, installed by scripts/install-deps)";
    std::string output;
    const int status = RunCommand("umockdev-run --device " KESTRANE_USB_DATA_DIR
                                  "/ezusb.umockdev -- " KESTRANE_USB_PROBE " 2>&1",
                                  output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "count 1\nopened yes\nhold failed\nconnected no\n");
}
} // namespace
