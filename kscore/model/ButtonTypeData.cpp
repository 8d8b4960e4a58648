/*
 * Fills the choice list, pairing each label with its enum value.
 */
#include "kscore/model/ButtonTypeData.h"

ButtonTypeData::ButtonTypeData()
{
    AddItem("Momentary", kMomentary);
    AddItem("Toggle", kToggle);
}
