#pragma once
// Every living fixture type, in creation order: fixtures find their type here by GUID when a show
// loads, each in constant time. Types enter and leave it themselves (their constructors and destructor),
// and tell it when their id or their being a stand-in changes. Used from one thread at a time, like the
// types themselves.

#include "kscore/model/IFixtureClass.h"
#include "platform/com/COMPtr.h"

#include <vector>

class FixtureClass;

namespace FixtureClassRegistry {
void Add(FixtureClass *type);
void Remove(FixtureClass *type);
// The type's id, or its being a stand-in, may have changed: it is found by what it has now.
void Refile(FixtureClass *type);
// The living types, oldest first.
const std::vector<FixtureClass *> &Types();
} // namespace FixtureClassRegistry

// The oldest registered type with the GUID, or null; no reference added. A placeholder (below) is never
// found: it stands in for a missing type, and answers for no type of its GUID.
FixtureClass *FindFixtureClassById(const GUID &id);
// The oldest registered type, or null when there is none; no reference added.
FixtureClass *FirstFixtureClass();
// The registered type with the GUID; when none has it, the placeholder type of the GUID ("Missing fixture
// type", the GUID, one 8-bit intensity; made with a warning in the diagnostics log when none lives yet), so
// that a fixture whose type is missing keeps its identity instead of silently taking another type. missing
// tells which happened.
COMPtr<IFixtureClass> ResolveFixtureClass(const GUID &id, bool *missing = nullptr);
