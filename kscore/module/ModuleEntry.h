#pragma once
// The lighting core's entry, exported for the host's extension manager: with the framework published, it
// registers every class object of the module (the model's persistent classes among them) with the
// framework's object factory. A second call registers nothing new.

#include "platform/Types.h"

extern "C" __attribute__((visibility("default"))) HRESULT RegisterClasses();
