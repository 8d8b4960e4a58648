/*
 * Gets an entry's spec string by asking its live driver.
 */
#include "kscore/devices/DMXInterfaceEntry.h"

ORX::String GetDriverSpec(const DMXInterfaceEntry &entry)
{
    ORX::String spec;
    if (entry.driver)
        entry.driver->GetSpecString(spec);
    return spec;
}
