#pragma once
// The framework's stream class objects, through which the module opens its input and output streams.
// Fetched once from the object factory and kept without a reference (the registry keeps them alive while
// the framework lives); null while the framework cannot be reached, and asked for again on the next call.

#include "zaf/interfaces/IBinStream.h"

IBinOutStreamClass *GetBinOutStreamClass();
IBinInStreamClass *GetBinInStreamClass();
