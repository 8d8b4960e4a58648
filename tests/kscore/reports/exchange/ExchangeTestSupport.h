/*
 * Builds small fixture libraries for tests and reads them back. NewLibrary registers the classes
 * and makes an empty container, NamedType makes a type to configure, and AddType appends it;
 * TypeNames and TypeAt then look at the container by position.
 */
#pragma once
// Fixture libraries for the exchange tests: a framework container of the core's fixture types, each
// named, with the classes registered as the program registers them.

#include "kscore/model/FixtureClass.h"
#include "platform/com/COMPtr.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

inline COMPtr<IContainer> NewLibrary()
{
    RegisterModelTestClasses();
    COMPtr<IContainer> library;
    CreateContainer(library.put());
    return library;
}

inline COMPtr<FixtureClass> NamedType(const char *name, DWORD kind = 0, DWORD compartments = 1)
{
    COMPtr<FixtureClass> type(new FixtureClass(kind, compartments));
    type->Name().SetText(ORX::String(name), true);
    return type;
}

inline void AddType(IContainer *library, FixtureClass *type)
{
    // A failed assertion returns from this helper only; the calling test runs on.
    ASSERT_EQ(library->Append(static_cast<IFixtureClass *>(type)), S_OK);
}

inline std::vector<std::string> TypeNames(IContainer *library)
{
    std::vector<std::string> names;
    DWORD count = 0;
    library->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> type;
        library->GetItemAs(i, IFixtureClass::iid, type.putVoid());
        ORX::String name;
        // An entry that yields no fixture type adds an empty name, so index i still means position
        // i.
        if (type)
            type->GetName(&name);
        names.push_back(name.narrow());
    }
    return names;
}

inline COMPtr<IFixtureClass> TypeAt(IContainer *library, DWORD position)
{
    COMPtr<IFixtureClass> type;
    // The result is not checked, so callers should test the pointer.
    library->GetItemAs(position, IFixtureClass::iid, type.putVoid());
    return type;
}
