#pragma once
// The framework's own class objects that Initialize registers with the object factory.

#include "zaf/interfaces/IObjectFactory.h"

// Creates the framework's class objects in their fixed order and registers each (results ignored),
// then the settings classes.
void RegisterBuiltInClasses(IObjectFactory *factory);
