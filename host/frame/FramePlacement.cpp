/*
 * Turns the frame's placement into a fixed 20-byte record and back, and keeps that record in the
 * registry. The bytes are placed one by one, so the layout depends neither on the machine's byte
 * order nor on the padding of the struct. Restoring gives the stored record or, failing that, the
 * caller's first-start placement, which FirstStartPlacement can derive from the work area.
 */
#include "host/frame/FramePlacement.h"

#include "platform/Registry.h"

#include <algorithm>

namespace {
// Writes the low byte first: 0x0102 with size 2 becomes 02 01. The size must not exceed 4, because
// a DWORD cannot be shifted by 32 bits or more.
void putWord(BYTE *at, DWORD value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        at[i] = static_cast<BYTE>(value >> (8 * i));
}

DWORD getWord(const BYTE *at, std::size_t size)
{
    DWORD value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<DWORD>(at[i]) << (8 * i);
    return value;
}

// The key of the registry root, made when missing; null when it cannot be had.
HKEY openRoot(const ORX::String &registryRoot)
{
    // RegCreateKeyExA opens the key if it is already there. The caller must close the key it gets.
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, registryRoot.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

bool writePlacement(HKEY key, const FramePlacement &placement)
{
    const std::array<BYTE, kFramePositionSize> record = EncodeFramePlacement(placement);
    return RegSetValueExA(key, kFramePositionValue, 0, REG_BINARY, record.data(),
                          static_cast<DWORD>(record.size())) == ERROR_SUCCESS;
}
} // namespace

std::array<BYTE, kFramePositionSize> EncodeFramePlacement(const FramePlacement &placement)
{
    std::array<BYTE, kFramePositionSize> record{};
    // Bytes 2 and 3 are padding and keep the zeros of the initialiser.
    putWord(&record[0], placement.maximized ? 1 : 0, 2);
    // The cast carries negative positions unchanged: -10 is stored as 0xFFFFFFF6 and cast back to
    // -10 when decoded.
    putWord(&record[4], static_cast<DWORD>(placement.x), 4);
    putWord(&record[8], static_cast<DWORD>(placement.y), 4);
    putWord(&record[12], static_cast<DWORD>(placement.w), 4);
    putWord(&record[16], static_cast<DWORD>(placement.h), 4);
    return record;
}

FramePlacement DecodeFramePlacement(const BYTE *bytes, std::size_t size)
{
    // The encoded defaults lie underneath, so a record of 8 bytes sets the maximised flag and X
    // and leaves Y, W and H at their defaults. Bytes beyond the twentieth are ignored.
    std::array<BYTE, kFramePositionSize> record = EncodeFramePlacement(FramePlacement());
    std::copy_n(bytes, std::min(size, record.size()), record.begin());
    FramePlacement placement;
    placement.maximized = getWord(&record[0], 2) != 0;
    placement.x = static_cast<int>(getWord(&record[4], 4));
    placement.y = static_cast<int>(getWord(&record[8], 4));
    placement.w = static_cast<int>(getWord(&record[12], 4));
    placement.h = static_cast<int>(getWord(&record[16], 4));
    return placement;
}

TRect DefaultFrameRect(const TRect &workArea)
{
    // A twentieth of the work area free on each side.
    const int marginX = workArea.Width() / 20;
    // A work area of 1920 by 1080 gives margins of 96 and 54, and so a frame of 1728 by 972.
    const int marginY = workArea.Height() / 20;
    return TRect(workArea.left + marginX, workArea.top + marginY, workArea.right - marginX,
                 workArea.bottom - marginY);
}

FramePlacement FirstStartPlacement(const TRect &workArea)
{
    const TRect rect = DefaultFrameRect(workArea);
    FramePlacement placement;
    placement.maximized = false;
    placement.x = rect.left;
    placement.y = rect.top;
    placement.w = rect.Width();
    placement.h = rect.Height();
    return placement;
}

FramePlacement RestoreFramePlacement(const ORX::String &registryRoot, const FramePlacement &firstStart)
{
    HKEY key = openRoot(registryRoot);
    if (!key)
        return firstStart;
    std::array<BYTE, kFramePositionSize> record{};
    // Goes in as the room in the buffer and comes back as the number of bytes read, which tells
    // the decoder how much of the record is there. A longer value makes the query fail and is
    // replaced by the first-start placement.
    DWORD size = static_cast<DWORD>(record.size());
    DWORD type = 0;
    FramePlacement placement = firstStart;
    if (RegQueryValueExA(key, kFramePositionValue, nullptr, &type, record.data(), &size) == ERROR_SUCCESS)
        placement = DecodeFramePlacement(record.data(), size);
    else
        writePlacement(key, placement);
    RegCloseKey(key);
    return placement;
}

bool StoreFramePlacement(const ORX::String &registryRoot, const FramePlacement &placement)
{
    HKEY key = openRoot(registryRoot);
    if (!key)
        return false;
    const bool written = writePlacement(key, placement);
    RegCloseKey(key);
    return written;
}
