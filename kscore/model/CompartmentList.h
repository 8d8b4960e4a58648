#pragma once
// A fixture's compartments in the order its enumerator gives them, each with a reference: the order in
// which the edit actions patch, insert and record them.

#include "kscore/model/IEnumCompartments.h"
#include "platform/com/COMPtr.h"

#include <vector>

inline std::vector<COMPtr<IFixtureComp>> CompartmentsOf(IFixture *fixture)
{
    std::vector<COMPtr<IFixtureComp>> compartments;
    COMPtr<IEnumCompartments> walk;
    if (!fixture || FAILED(fixture->EnumCompartments(walk.put())) || !walk)
        return compartments;
    IFixtureComp *next = nullptr;
    while (walk->Next(1, &next, nullptr) == S_OK)
        compartments.emplace_back(COMPtr<IFixtureComp>::adopt(next));
    return compartments;
}
