#pragma once
// A firmware image read from an Intel HEX file: 64 KiB of data with a flag per address that a data
// record wrote. Lines may be of any length. Reading stops at the end-of-file record or at a line without
// a ':'; extended-address records are not needed by the controller's 64 KiB and are passed over. A bad
// hex digit, a record longer than its line or a wrong checksum refuses the whole file (Valid() is false,
// and the image is empty), so nothing of a damaged file reaches a device.

#include <array>
#include <bitset>
#include <cstdint>
#include <istream>
#include <string>

class HexImage
{
public:
    static constexpr std::size_t kSize = 0x10000;

    HexImage() = default;
    // A file that cannot be opened gives an empty, invalid image.
    explicit HexImage(const std::string &path);
    static HexImage FromStream(std::istream &in);

    bool Valid() const { return mValid; }
    // Why the file was refused ("line 3: wrong checksum"); empty for a valid one.
    const std::string &Error() const { return mError; }
    bool Empty() const { return mWritten.none(); }
    std::uint32_t HighestAddress() const { return mHighest; }
    const std::uint8_t *Data() const { return mData.data(); }
    bool Written(std::uint32_t address) const { return address < kSize && mWritten[address]; }

    // From the cursor: the next run of consecutive written addresses up to the highest address; false when
    // none is left. The cursor moves past it.
    bool NextBlock(const std::uint8_t *&data, std::size_t &length, std::uint32_t &start);
    void SetCursor(std::uint32_t address) { mCursor = address; }

private:
    bool readLine(const std::string &line, bool &ended);
    void refuse(std::size_t lineNumber, std::string why);

    std::array<std::uint8_t, kSize> mData{};
    std::bitset<kSize> mWritten;
    std::uint32_t mHighest = 0;
    std::uint32_t mCursor = 0;
    bool mValid = false;
    std::string mError;
};
