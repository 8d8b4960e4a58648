#pragma once
// The fixture types of a library's container, for the library exchanges.

#include "kscore/model/FixtureClass.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IContainer.h"

#include <vector>

// The container's fixture types in its order (items that are none are left out).
std::vector<COMPtr<IFixtureClass>> LibraryTypes(IContainer *types);
// The first type of exactly the name (case counts), with a reference; null for none.
COMPtr<IFixtureClass> FindLibraryType(IContainer *types, const ORX::String &name);
// The model's own class behind the face; null for a type of another implementation.
FixtureClass *AsFixtureClass(IFixtureClass *type);
