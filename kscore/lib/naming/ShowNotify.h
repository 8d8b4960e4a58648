#pragma once
// Show notifications: the events that the show's objects send to the engine and the views through their
// subjects. Each id is (the show-notification category << 16) | its number; the category is the dynamic
// id that the framework gives the show-notification GUID, so ids differ between frameworks but never
// collide with another family's.

#include "platform/Types.h"

// The category of the framework the module reaches, asked for once and kept until the module forgets its
// framework services; 0 (asked again next time) while no framework answers. Written to *category, which
// is answered.
WORD *GetShowNotifyCategory(WORD *category);
// (category << 16) | number.
DWORD ShowNotifyId(WORD number);
