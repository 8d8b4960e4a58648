#pragma once
// The menu of a channel tag on the plan: moving the tag's channel to an unused number, renaming it,
// patching and un-patching the channels of the selected channel tags, and dimming the rest of the show.
// The menu is built, tracked and acted on in one call; afterwards the tag is repainted.

#include "platform/OrxString.h"
#include "platform/owl/Geometry.h"

struct IChannelMap;
class ChannelTag;
class Drawing;

namespace ChannelTagMenuId {
inline constexpr UINT MoveChannel = 1;
inline constexpr UINT RenameChannel = 2;
inline constexpr UINT RemDim = 3;
inline constexpr UINT Patch = 4;
inline constexpr UINT Unpatch = 5;
} // namespace ChannelTagMenuId

// What a typed new channel number is: digits only, a channel 1 to 513, not allocated. The number's index
// (number - 1) when it is good, else the message that says why not.
struct NewChannelCheck
{
    bool ok = false;
    DWORD index = 0;
    const char *message = nullptr;
};
NewChannelCheck CheckNewChannelNumber(const ORX::String &text, IChannelMap *map);

// Shows the menu at the screen point, owned by the window, and carries the chosen entry out on the tag's
// show; the drawing is told the tag changed. True: the right click was the tag's.
bool ShowChannelTagMenu(ChannelTag &tag, HWND owner, const TPoint &screen, Drawing *drawing);
