#pragma once
// A DMX level from a percentage, rounded to the nearest level: (p x 255 + 50) / 100, the division
// truncating toward zero, then held to 0..255.

#include "platform/Types.h"

BYTE PercentToLevel(long percent);
