#include "kscore/model/FixtureClassRegistry.h"

#include "kscore/model/FixtureClass.h"
#include "zaf/client/ZAFObjectDiags.h"

#include <algorithm>
#include <string>

namespace {
std::vector<FixtureClass *> &types()
{
    static std::vector<FixtureClass *> registered;
    return registered;
}
} // namespace

namespace FixtureClassRegistry {

void Add(FixtureClass *type)
{
    types().push_back(type);
}

void Remove(FixtureClass *type)
{
    auto &all = types();
    auto found = std::find(all.begin(), all.end(), type);
    if (found != all.end())
        all.erase(found);
}

const std::vector<FixtureClass *> &Types()
{
    return types();
}

} // namespace FixtureClassRegistry

FixtureClass *FindFixtureClassById(const GUID &id)
{
    // A stand-in of a missing type is no type of that id: a show that brings the real one must find it,
    // however long the stand-in has lived.
    for (FixtureClass *type : types())
        if (type->Guid() == id && !type->IsPlaceholder())
            return type;
    return nullptr;
}

FixtureClass *FirstFixtureClass()
{
    return types().empty() ? nullptr : types().front();
}

COMPtr<IFixtureClass> ResolveFixtureClass(const GUID &id, bool *missing)
{
    if (FixtureClass *found = FindFixtureClassById(id))
    {
        if (missing)
            *missing = false;
        return COMPtr<IFixtureClass>(found);
    }
    if (missing)
        *missing = true;
    // The lights of one missing type share one stand-in.
    for (FixtureClass *type : types())
        if (type->Guid() == id && type->IsPlaceholder())
            return COMPtr<IFixtureClass>(type);
    COMPtr<FixtureClass> placeholder(new FixtureClass(0, 1));
    placeholder->SetGuid(id);
    placeholder->Name().SetText("Missing fixture type", false);
    placeholder->MarkPlaceholder();
    const std::string warning =
        "Fixture type " + GuidToString(id) + " is missing: a placeholder type stands in";
    TraceError(warning.c_str());
    return COMPtr<IFixtureClass>(placeholder.get());
}
