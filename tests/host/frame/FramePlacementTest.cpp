// The main frame's placement in the registry value "Position": the record's bytes, the defaults of a
// first start, which are written at once, and records that are too short or too long.

#include "host/frame/FramePlacement.h"
#include "platform/Registry.h"
#include "platform/owl/WindowMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Reads the value's raw bytes without the code under test. A missing key, a missing value and a
// value of another type all give an empty vector.
std::vector<BYTE> StoredRecord(const char *root)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, root, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    // The buffer is larger than the 20-byte record, so a stored record that is too long still
    // shows its real length. The size goes in as the capacity and comes back as the stored count,
    // hence the resize at the end.
    std::vector<BYTE> bytes(64);
    DWORD size = static_cast<DWORD>(bytes.size());
    DWORD type = 0;
    const LONG result = RegQueryValueExA(key, kFramePositionValue, nullptr, &type, bytes.data(), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_BINARY)
        return {};
    bytes.resize(size);
    return bytes;
}

// Writes any bytes past the encoder, so that records of a wrong length can be stored. It returns
// void because the ASSERT macros need that; a failure in it leaves only this helper, not the
// calling test.
void StoreRaw(const char *root, const std::vector<BYTE> &bytes)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, root, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, kFramePositionValue, 0, REG_BINARY, bytes.data(),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(FramePlacementTest, TheRecordIsLittleEndianWithThePaddingAfterTheMaximisedWord)
{
    FramePlacement placement;
    placement.maximized = false;
    placement.x = 10;
    placement.y = -20;
    placement.w = 0x0304;
    placement.h = 0x01020304;
    // The maximised word and its padding take four bytes, then x, y, w and h take four each, which
    // makes 20. The y of -20 is 0xFFFFFFEC and is stored as EC FF FF FF.
    const std::array<BYTE, kFramePositionSize> expected = {0,    0,    0, 0, 10, 0, 0, 0, 0xEC, 0xFF,
                                                           0xFF, 0xFF, 4, 3, 0,  0, 4, 3, 2,    1};
    EXPECT_EQ(EncodeFramePlacement(placement), expected);
    EXPECT_EQ(DecodeFramePlacement(expected.data(), expected.size()), placement);
}

TEST(FramePlacementTest, AFirstStartWritesTheDefaultsAndOpensMaximised)
{
    const char *root = "SOFTWARE\\Frame Tests\\First";
    // The defaults are written only when nothing is stored, so the test first makes sure that the
    // value is absent.
    EXPECT_TRUE(StoredRecord(root).empty());
    const FramePlacement placement = RestoreFramePlacement(root);
    EXPECT_EQ(placement, FramePlacement());
    EXPECT_TRUE(placement.maximized);
    EXPECT_EQ(placement.w, CW_USEDEFAULT);
    const std::array<BYTE, kFramePositionSize> defaults = EncodeFramePlacement(FramePlacement());
    // Read straight from the registry, which proves that restoring also stored the defaults.
    EXPECT_EQ(StoredRecord(root), std::vector<BYTE>(defaults.begin(), defaults.end()));
    EXPECT_EQ(StoredRecord(root)[0], 1);
}

TEST(FramePlacementTest, AStoredPlacementComesBack)
{
    const char *root = "SOFTWARE\\Frame Tests\\Stored";
    FramePlacement placement;
    placement.maximized = false;
    placement.x = 40;
    placement.y = 50;
    placement.w = 800;
    placement.h = 600;
    ASSERT_TRUE(StoreFramePlacement(root, placement));
    EXPECT_EQ(RestoreFramePlacement(root), placement);
}

TEST(FramePlacementTest, AShortRecordFillsOnlyItsBytes)
{
    const char *root = "SOFTWARE\\Frame Tests\\Short";
    // Eight bytes cover the maximised word with its padding and x = 7; y, w and h keep their
    // defaults.
    StoreRaw(root, {0, 0, 0, 0, 7, 0, 0, 0});
    FramePlacement expected;
    expected.maximized = false;
    expected.x = 7;
    EXPECT_EQ(RestoreFramePlacement(root), expected);
}

TEST(FramePlacementTest, ARecordLongerThanTwentyBytesIsReplacedByTheDefaults)
{
    const char *root = "SOFTWARE\\Frame Tests\\Long";
    // Had the first 20 of these 24 bytes been decoded, x would read 0x09090909 instead of its
    // default.
    StoreRaw(root, std::vector<BYTE>(24, 9));
    EXPECT_EQ(RestoreFramePlacement(root), FramePlacement());
    // The stored value itself shrinks from 24 to 20 bytes, so the long record is overwritten and
    // not just ignored.
    EXPECT_EQ(StoredRecord(root).size(), kFramePositionSize);
}
} // namespace
