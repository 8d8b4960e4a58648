#pragma once
// The engine's notifications to the observers of its subject (ISubject of the engine), show notifications
// by number.

#include "platform/Types.h"

// After fixtures were added, deleted or reorganised (no data).
DWORD FixturesChangedMsgId();
// After a submaster page, or one entry of it, was loaded into the live submasters (the data: the entry's
// scene cue after a reload of one entry, else none).
DWORD SubMasterPageChangedMsgId();
// After the properties of a submaster's entry were changed, undone or redone (no data that receivers use).
DWORD SubMasterChangedMsgId();
// After another button page was chosen (no data).
DWORD ButtonsChangedMsgId();
// After the properties of one button were changed, undone or redone; the data: two DWORDs, the button's page
// and its index on the page.
DWORD ButtonChangedMsgId();
// After the channel map was laid out again (no data).
DWORD ChannelLayoutChangedMsgId();
// After dimmer profiles changed; the data: two DWORDs, the first and the last dimmer of the edit's list.
DWORD DimmerProfilesChangedMsgId();
