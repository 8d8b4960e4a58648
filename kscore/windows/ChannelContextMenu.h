#pragma once
// The menu of one channel, opened by a right click on its tile (or its tag on the plan): the channel's
// properties, adding fixtures from it on, copying attribute values into it, renaming the selected channels
// by a naming pattern, remainder dim, fixed levels for the selection, homing, the channel's record switch
// and a simple chase of the selection. The menu is built, tracked and acted on in one call and keeps
// nothing. Whatever is chosen, and also when the menu is dismissed, the clicked channel's intensity joins
// the mimic's selection first, so a right click that chooses nothing still selects the channel; only
// "Add Fixtures..." leaves the selection alone.

#include "platform/Types.h"

struct IKestraneDocument;
class TWindow;

namespace ChannelMenuId {
inline constexpr UINT Properties = 1;
inline constexpr UINT AddFixtures = 2;
inline constexpr UINT CopyAttributes = 3;
// "Set to 0%" to "Set to 100%" in steps of 25.
inline constexpr UINT SetTo0 = 4;
inline constexpr UINT SetTo100 = 8;
inline constexpr UINT Rename = 9;
inline constexpr UINT RemDim = 10;
inline constexpr UINT Home = 11;
inline constexpr UINT SimpleChase = 13;
inline constexpr UINT RecordEnabled = 14;
} // namespace ChannelMenuId

// The messages the menu sends the show, {uint32 channel} for the first two, nothing for the chase.
namespace ChannelMenuMessage {
inline constexpr DWORD RemDim = 0x8011002C;
inline constexpr DWORD HomeChannel = 0x80110032;
inline constexpr DWORD CreateSimpleChase = 0x8011003A;
} // namespace ChannelMenuMessage

// Shows the menu of the channel (0-based) at the screen point, owned by the parent, and carries out the
// chosen item before it returns.
void ShowChannelContextMenu(IKestraneDocument *show, DWORD channel, TWindow *parent, int x, int y);
