#pragma once
// The class objects of the driver types built so far, registered in the order the interface dialogs list
// them. The show document class calls this once at start-up on the process's registry.

#include "kscore/devices/DMXDriverRegistry.h"

void RegisterDMXDriverClasses(DMXDriverRegistry &registry = DMXDriverRegistry::Global());
