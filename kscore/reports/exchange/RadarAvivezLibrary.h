#pragma once
// The RadarAvivez library file (".rafixlib"): a framework versioned binary stream on a file holding the
// version 1, the number of fixture types and each fixture type as a persistent object, in the order of
// the library's container.

#include "platform/HResult.h"
#include "zaf/interfaces/IContainer.h"

#include <string>

inline constexpr unsigned kRadarAvivezVersion = 1;

// S_OK when the whole file was written; E_FAIL with the user's message when the file cannot be made or
// a write fails (nothing is written through a stream that was not made).
HRESULT WriteRadarAvivezLibrary(const std::string &path, IContainer *types, std::string *message);
