// The Intel HEX reader and the EZ-USB firmware loader: HEX files made by srec_cat from known bytes, and
// the exact requests the loader makes of a recording device.

#include "kscore/devices/EZUSBFirmware.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/devices/HexBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {
// What the loader asked, in order: "hold", "release", or "write " and the bytes.
class RecordingEZUSB : public EZUSBDevice
{
public:
    bool HoldReset() override { return record("hold"); }
    bool ReleaseReset() override { return record("release"); }
    bool WriteRAM(const std::uint8_t *data, std::size_t length) override
    {
        return record("write " + ToHex(data, length));
    }
    std::vector<std::string> calls;
    // The request of that number (from 0) fails.
    int failAt = -1;

private:
    // Logs the request before deciding its result, so a refused request still appears in calls.
    // The newest request has index size - 1, which is never negative, so the default failAt of -1
    // refuses nothing.
    bool record(const std::string &call)
    {
        calls.push_back(call);
        return static_cast<int>(calls.size()) - 1 != failAt;
    }
};

// Bytes placed at addresses, written as a HEX file by srec_cat.
struct Placed
{
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
};

// Consecutive byte values from first, wrapping past 255: counting(500, 7) reaches 0 at index 249.
// A misplaced or shifted block therefore shows up in the comparison.
std::vector<std::uint8_t> counting(std::size_t count, std::uint8_t first = 1)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

class EZUSBFirmware : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so without srec_cat all tests of
    // this fixture fail, including those that parse HEX text from memory.
    void SetUp() override
    {
        std::string version;
        ASSERT_EQ(RunCommand("srec_cat -version 2>&1", version), 0)
            << "srec_cat is not installed (Debian package srecord, installed by scripts/install-deps)";
    }
    // The HEX file of the pieces; lowerCase turns its digits to lower case.
    std::string hexFile(const std::vector<Placed> &pieces, bool lowerCase = false)
    {
        // File names are the same on each call, so a second call in one test overwrites the HEX
        // file whose path the first returned.
        std::string command = "srec_cat";
        for (std::size_t i = 0; i < pieces.size(); ++i)
        {
            const std::string bin = dir.file("piece" + std::to_string(i) + ".bin");
            // The stream is a temporary: it is flushed and closed at the end of this statement,
            // before srec_cat opens the file.
            std::ofstream(bin, std::ios::binary)
                .write(reinterpret_cast<const char *>(pieces[i].bytes.data()),
                       static_cast<std::streamsize>(pieces[i].bytes.size()));
            // An offset applies to the input named before it, so each piece carries its own.
            // Addresses go out in decimal: 0x300 becomes 768.
            command += " " + bin + " -binary -offset " + std::to_string(pieces[i].address);
        }
        const std::string hex = dir.file("USBDMX.hex");
        // The sed step runs only if srec_cat succeeded, and changes A to F in place; the colons
        // and decimal digits stay.
        command += " -o " + hex + " -intel" + (lowerCase ? " && sed -i 'y/ABCDEF/abcdef/' " + hex : "");
        std::string output;
        EXPECT_EQ(RunCommand(command + " 2>&1", output), 0) << output;
        return hex;
    }
    TempDir dir{"ezusb"};
};

// The expected text of one write through the copy routine: the routine's bytes, the target
// address, the data length, then the data. The length takes a single byte, so data must stay at or
// below 255 bytes.
std::string record(std::uint32_t address, const std::vector<std::uint8_t> &data)
{
    std::vector<std::uint8_t> bytes(kEZUSBCopyRoutine.begin(), kEZUSBCopyRoutine.end());
    // Low address byte first: 78 bytes for 0x4A6 put a6 04 4e between the routine and the data.
    bytes.push_back(static_cast<std::uint8_t>(address & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(address >> 8));
    bytes.push_back(static_cast<std::uint8_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return "write " + ToHex(bytes);
}

TEST_F(EZUSBFirmware, LoadsWhatSrecCatWrote)
{
    const std::vector<std::uint8_t> high = counting(500, 7);
    const std::vector<std::uint8_t> across = counting(32, 0x80);
    // A low image starts at address 0 and ends with its last placed byte, here 0x150 + 20 = 356
    // bytes. The gap from 100 to 0x14F is expected as zeros.
    std::vector<std::uint8_t> lowImage(0x150 + 20, 0);
    std::copy_n(counting(100).begin(), 100, lowImage.begin());
    std::copy_n(counting(20, 0x40).begin(), 20, lowImage.begin() + 0x150);
    // Of the 32 bytes at 0x1F0, the first 16 fill 0x1F0 to 0x1FF, the end of this image; the other
    // 16 start at 0x200 and go through the routine.
    std::vector<std::uint8_t> acrossLow(0x200, 0);
    std::copy_n(across.begin(), 16, acrossLow.begin() + 0x1F0);
    const auto slice = [](const std::vector<std::uint8_t> &bytes, std::size_t from, std::size_t count) {
        return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
    };
    struct Case
    {
        const char *name;
        std::vector<Placed> pieces;
        bool lowerCase;
        std::vector<std::string> calls;
    };
    // Each routine write sits between its own hold and release. After the last one comes an extra
    // hold, then the low part's own hold, which explains the two in a row. With nothing below
    // 0x200 that last part has no write. Addresses advance by 211 (0xD3): 0x300, 0x3D3, 0x4A6, and
    // 211 + 211 + 78 = 500.
    const Case cases[] = {
        {"all below 0x200: one write, no routine",
         {{0, counting(100)}, {0x150, counting(20, 0x40)}},
         false,
         {"hold", "write " + ToHex(lowImage), "release"}},
        {"500 bytes at 0x300: routine writes of 211, 211 and 78 bytes",
         {{0x300, high}},
         false,
         {"hold", record(0x300, slice(high, 0, 211)), "release", "hold", record(0x3D3, slice(high, 211, 211)),
          "release", "hold", record(0x4A6, slice(high, 422, 78)), "release", "hold", "hold", "release"}},
        {"a block across 0x200: its high part by the routine, its low part with the rest",
         {{0x1F0, across}},
         false,
         {"hold", record(0x200, slice(across, 16, 16)), "release", "hold", "hold",
          "write " + ToHex(acrossLow), "release"}},
        {"lower-case digits",
         {{0, counting(100)}, {0x150, counting(20, 0x40)}},
         true,
         {"hold", "write " + ToHex(lowImage), "release"}},
    };
    for (const Case &c : cases)
    {
        HexImage image(hexFile(c.pieces, c.lowerCase));
        ASSERT_TRUE(image.Valid()) << c.name << ": " << image.Error();
        RecordingEZUSB device;
        std::vector<int> waits;
        std::vector<std::string> log;
        EXPECT_TRUE(LoadFirmware(
            device, image, [&waits](int ms) { waits.push_back(ms); },
            [&log](const std::string &line) { log.push_back(line); }))
            << c.name;
        // Must be fatal: the loop below indexes device.calls by the expected count.
        ASSERT_EQ(device.calls.size(), c.calls.size()) << c.name;
        for (std::size_t i = 0; i < c.calls.size(); ++i)
            EXPECT_EQ(device.calls[i], c.calls[i]) << c.name << ", request " << i;
        EXPECT_EQ(waits.back(), 2000) << c.name;
        // The same three lines are expected however many writes a case needs.
        EXPECT_EQ(log, (std::vector<std::string>{"2", "3", "4"})) << c.name;
    }
}

TEST_F(EZUSBFirmware, ADamagedFileIsRefusedAndNothingReachesTheDevice)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool valid;
        std::string error;
    };
    // A record's bytes, checksum included, add up to 0 modulo 256: 03+00+00+00+01+02+03 is 09, so
    // F7 is right and F8 is wrong. The long line holds 0x40 bytes of 0x11, with the sum 0x480 and
    // so the checksum 80. It also shows that a file without an end record is valid.
    const Case cases[] = {
        {"good", ":03000000010203F7\n:00000001FF\n", true, ""},
        {"good, CR LF", ":03000000010203F7\r\n:00000001FF\r\n", true, ""},
        {"a long line", ":" + std::string("40000000") + std::string(128, '1') + "80\n", true, ""},
        {"wrong checksum", ":03000000010203F8\n", false, "line 1: wrong checksum"},
        {"bad digit", ":03000000010G03F7\n", false, "line 1: bad hex digit"},
        {"record longer than its line", ":0400000001020304\n", false, "line 1: record longer than its line"},
        {"second line bad", ":03000000010203F7\n:0300030001020XF3\n", false, "line 2: bad hex digit"},
        {"short header", ":0300\n", false, "line 1: record shorter than its header"},
    };
    for (const Case &c : cases)
    {
        std::istringstream in(c.text);
        HexImage image = HexImage::FromStream(in);
        EXPECT_EQ(image.Valid(), c.valid) << c.name;
        EXPECT_EQ(image.Error(), c.error) << c.name;
        RecordingEZUSB device;
        // The log callback may be null; the good cases load without one.
        EXPECT_EQ(LoadFirmware(
                      device, image, [](int) {}, nullptr),
                  c.valid)
            << c.name;
        if (!c.valid)
        {
            // The whole image is judged before the first request, so a good first line followed by
            // a bad second one sends nothing either.
            EXPECT_TRUE(device.calls.empty()) << c.name;
        }
    }
}

TEST_F(EZUSBFirmware, ReadingEndsAtTheEndRecordOrALineWithoutAColon)
{
    // The third line is a well-formed record for address 1, so only the stop at the line before it
    // can leave that address unwritten. The stop is not an error.
    std::istringstream in(":0100000011EE\nnot a record\n:0100010022DC\n");
    HexImage image = HexImage::FromStream(in);
    ASSERT_TRUE(image.Valid());
    EXPECT_TRUE(image.Written(0));
    EXPECT_FALSE(image.Written(1));
    std::istringstream ended(":0100000011EE\n:00000001FF\n:0100010022DC\n");
    HexImage beforeEnd = HexImage::FromStream(ended);
    EXPECT_FALSE(beforeEnd.Written(1));
    // A file that cannot be opened gives an invalid image, not an exception.
    HexImage missing(dir.file("absent.hex"));
    EXPECT_FALSE(missing.Valid());
    RecordingEZUSB device;
    EXPECT_FALSE(LoadFirmware(
        device, missing, [](int) {}, nullptr));
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(EZUSBFirmware, AFailingRequestFailsTheLoad)
{
    // Data on both sides of 0x200, so that the failures below hit routine writes and the low write
    // alike. 300 bytes split into 211 and 89.
    HexImage image(hexFile({{0x300, counting(300)}, {0, counting(10)}}));
    ASSERT_TRUE(image.Valid());
    RecordingEZUSB whole;
    // A run without failures supplies the number of requests, so the loop follows the loader if
    // its sequence changes.
    ASSERT_TRUE(LoadFirmware(
        whole, image, [](int) {}, nullptr));
    for (int failing = 0; failing < static_cast<int>(whole.calls.size()); ++failing)
    {
        RecordingEZUSB device;
        device.failAt = failing;
        EXPECT_FALSE(LoadFirmware(
            device, image, [](int) {}, nullptr))
            << "request " << failing;
        // The refused request is itself recorded, hence failing + 1. Even a release sent to tidy
        // up after the failure would break this.
        EXPECT_EQ(device.calls.size(), static_cast<std::size_t>(failing + 1)) << "nothing after the failure";
    }
}
} // namespace
