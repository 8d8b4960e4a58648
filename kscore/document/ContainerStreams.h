#pragma once
// A framework container written to and read from a show's stream in its own form (u32 version 1, the count
// and the count negated, then each item as a shared object): the cue list and the cue palette are stored
// this way.

#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IContainer.h"

#include <vector>

// Saves the container through its IPersistObject face; the save's result, or the stream's failure.
HRESULT WriteContainer(IContainer *container, IBinOutStream *stream);
// Empties the container, then loads it through its IPersistObject face; the load's result, or the
// stream's failure. A container that does not read stays empty.
HRESULT ReadContainer(IContainer *container, IBinInStream *stream);
// The object's stored form, written through its IPersistObject face onto a stream in memory: two objects of
// one form store alike. Empty when it cannot be written.
std::vector<char> StoredForm(IUnknown *object);
