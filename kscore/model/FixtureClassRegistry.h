#pragma once
// Every living fixture type, in creation order: fixtures find their type here by GUID when a show
// loads. Types enter and leave it themselves (their constructors and destructor). Used from one thread
// at a time, like the types themselves.

#include "kscore/model/IFixtureClass.h"
#include "platform/com/COMPtr.h"

#include <vector>

class FixtureClass;

namespace FixtureClassRegistry {
void Add(FixtureClass *type);
void Remove(FixtureClass *type);
// The living types, oldest first.
const std::vector<FixtureClass *> &Types();
} // namespace FixtureClassRegistry

// The oldest registered type with the GUID, or null; no reference added.
FixtureClass *FindFixtureClassById(const GUID &id);
// The oldest registered type, or null when there is none; no reference added.
FixtureClass *FirstFixtureClass();
// The registered type with the GUID; when none has it, a new placeholder type ("Missing fixture type",
// the GUID, one 8-bit intensity) and a warning in the diagnostics log, so that a fixture whose type is
// missing keeps its identity instead of silently taking another type. missing tells which happened.
COMPtr<IFixtureClass> ResolveFixtureClass(const GUID &id, bool *missing = nullptr);
