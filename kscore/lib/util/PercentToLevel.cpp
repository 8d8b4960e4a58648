#include "kscore/lib/util/PercentToLevel.h"

BYTE PercentToLevel(long percent)
{
    // Beyond 0..100 the formula only leaves the range, so those are answered before it could overflow.
    if (percent <= 0)
        return 0;
    if (percent >= 100)
        return 255;
    return static_cast<BYTE>((percent * 255 + 50) / 100);
}
