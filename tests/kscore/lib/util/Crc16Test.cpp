/*
 * Checks one byte-swapped CRC-16/USB function and two CCITT functions, using known check values,
 * empty input and byte runs of growing length. The two CCITT functions are held against each
 * other, while the USB one is compared with a bitwise reference kept here.
 */
#include "kscore/lib/util/Crc16.h"

#include <gtest/gtest.h>

#include <string>

namespace {
TEST(Crc16, CheckValuesOfTheStandardText)
{
    const std::string check = "123456789";
    // The standard CRC-16/USB check value is 0xB4C8; the function returns its two bytes exchanged.
    EXPECT_EQ(Crc16UsbSwapped(check.data(), check.size()), 0xC8B4);
    EXPECT_EQ(Crc16Ccitt(check.data(), check.size()), 0x29B1);
    EXPECT_EQ(Crc16CcittFast(check.data(), check.size()), 0x29B1);
}

TEST(Crc16, EmptyBlocksGiveTheInitialRegister)
{
    // The USB form inverts its 0xFFFF start at the end, giving 0; the CCITT forms have no final
    // inversion.
    EXPECT_EQ(Crc16UsbSwapped(nullptr, 0), 0x0000);
    EXPECT_EQ(Crc16Ccitt(nullptr, 0), 0xFFFF);
    EXPECT_EQ(Crc16CcittFast(nullptr, 0), 0xFFFF);
}

TEST(Crc16, BothCcittFormsAgreeOnEveryByteValue)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    // Steps of 17 from 1 end exactly at 256, so the last run covers all byte values.
    for (std::size_t length = 1; length <= bytes.size(); length += 17)
        EXPECT_EQ(Crc16Ccitt(bytes.data(), length), Crc16CcittFast(bytes.data(), length))
            << "length " << length;
}

// CRC-16/USB a bit at a time, the textbook form, for comparison with the table-driven one.
WORD BitwiseCrc16Usb(const std::string &bytes, std::size_t length)
{
    WORD crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i)
    {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<WORD>((crc >> 1) ^ 0xA001) : static_cast<WORD>(crc >> 1);
    }
    return static_cast<WORD>(crc ^ 0xFFFF);
}

TEST(Crc16, UsbTableFormMatchesTheBitwiseFormSwapped)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(255 - i));
    for (std::size_t length = 1; length <= bytes.size(); length += 5)
    {
        const WORD expected = BitwiseCrc16Usb(bytes, length);
        EXPECT_EQ(Crc16UsbSwapped(bytes.data(), length), static_cast<WORD>(expected << 8 | expected >> 8))
            << "length " << length;
    }
    const unsigned char zero = 0;
    // Worked by hand: the register ends at 0x40BF, inversion gives 0xBF40, and swapping gives
    // 0x40BF again.
    EXPECT_EQ(Crc16UsbSwapped(&zero, 1), 0x40BF);
}
} // namespace
