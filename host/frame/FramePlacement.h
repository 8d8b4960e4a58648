#pragma once
// The main frame's placement between runs: the registry value "Position" (20 bytes, little-endian:
// u16 maximised, u16 padding, i32 X, Y, W, H of the normal placement) under HKEY_CURRENT_USER in the
// application's registry root.

#include "platform/OrxString.h"
#include "platform/Types.h"
#include "platform/owl/Geometry.h"

#include <array>

inline constexpr char kFramePositionValue[] = "Position";
inline constexpr std::size_t kFramePositionSize = 20;

struct FramePlacement
{
    // What a record too short to say more leaves: maximised at the system's default size.
    bool maximized = true;
    int x = 0;
    int y = 0;
    int w = static_cast<int>(0x80000000);
    int h = static_cast<int>(0x80000000);

    friend bool operator==(const FramePlacement &, const FramePlacement &) = default;
};

std::array<BYTE, kFramePositionSize> EncodeFramePlacement(const FramePlacement &placement);
// The record's first bytes over the defaults: a shorter record keeps the defaults of what it lacks.
FramePlacement DecodeFramePlacement(const BYTE *bytes, std::size_t size);

// The frame's rectangle where no placement of the user's says otherwise (a first start, or a record that
// left the size to the system): most of the work area, centred in it, so that the show's views have room
// from the start; the window system's own default is a small window.
TRect DefaultFrameRect(const TRect &workArea);
// The placement of a first start: not maximised (a desktop without a window manager would leave a
// maximised window at its small size), over DefaultFrameRect.
FramePlacement FirstStartPlacement(const TRect &workArea);

// The stored placement; when the value is missing or longer than a record, the first start's, which is
// written at once.
FramePlacement RestoreFramePlacement(const ORX::String &registryRoot,
                                     const FramePlacement &firstStart = FramePlacement());
// Writes the placement; false when the key could not be opened or the value not written.
bool StoreFramePlacement(const ORX::String &registryRoot, const FramePlacement &placement);
