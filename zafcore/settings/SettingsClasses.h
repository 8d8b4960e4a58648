#pragma once
// The settings classes that the framework's Initialize registers with its object factory.

#include "zaf/interfaces/IObjectFactory.h"

// Registers, in this order: the value classes (uint32 0x8000000B, int32 0x8000000C, double 0x8000000D),
// the key class (0x8000000A) and the registrar's class (0x80000001). Results are ignored.
void RegisterSettingsClasses(IObjectFactory *factory);
