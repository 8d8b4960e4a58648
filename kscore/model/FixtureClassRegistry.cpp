#include "kscore/model/FixtureClassRegistry.h"

#include "kscore/model/FixtureClass.h"
#include "zaf/client/ZAFObjectDiags.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
// The types in creation order, with holes where types have gone, and where each type stands: a type leaves in
// constant time, where taking it out of the list would move every later one (a library of tens of thousands
// of types let go at the end would cost the square of its size). The holes are closed once they are half.
struct Registered
{
    std::vector<FixtureClass *> order;
    std::unordered_map<FixtureClass *, std::size_t> at;
    std::size_t holes = 0;

    void close()
    {
        if (holes == 0)
            return;
        std::erase(order, nullptr);
        for (std::size_t i = 0; i < order.size(); ++i)
            at[order[i]] = i;
        holes = 0;
    }
};

// Never destroyed: a type may outlive the statics of the program's end.
Registered &registered()
{
    static Registered *const types = new Registered;
    return *types;
}

// Each living type, oldest first, until visit answers true; that type, else null.
template <class Visit> FixtureClass *firstWhere(Visit &&visit)
{
    for (FixtureClass *type : registered().order)
        if (type && visit(type))
            return type;
    return nullptr;
}
} // namespace

namespace FixtureClassRegistry {

void Add(FixtureClass *type)
{
    Registered &all = registered();
    if (!all.at.emplace(type, all.order.size()).second)
        return;
    all.order.push_back(type);
}

void Remove(FixtureClass *type)
{
    Registered &all = registered();
    const auto found = all.at.find(type);
    if (found == all.at.end())
        return;
    all.order[found->second] = nullptr;
    all.at.erase(found);
    ++all.holes;
    if (all.holes * 2 > all.order.size())
        all.close();
}

const std::vector<FixtureClass *> &Types()
{
    registered().close();
    return registered().order;
}

} // namespace FixtureClassRegistry

FixtureClass *FindFixtureClassById(const GUID &id)
{
    // A stand-in of a missing type is no type of that id: a show that brings the real one must find it,
    // however long the stand-in has lived.
    return firstWhere([&id](FixtureClass *type) { return type->Guid() == id && !type->IsPlaceholder(); });
}

FixtureClass *FirstFixtureClass()
{
    return firstWhere([](FixtureClass *) { return true; });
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
    if (FixtureClass *standIn =
            firstWhere([&id](FixtureClass *type) { return type->Guid() == id && type->IsPlaceholder(); }))
        return COMPtr<IFixtureClass>(standIn);
    COMPtr<FixtureClass> placeholder(new FixtureClass(0, 1));
    placeholder->SetGuid(id);
    placeholder->Name().SetText("Missing fixture type", false);
    placeholder->MarkPlaceholder();
    const std::string warning =
        "Fixture type " + GuidToString(id) + " is missing: a placeholder type stands in";
    TraceError(warning.c_str());
    return COMPtr<IFixtureClass>(placeholder.get());
}
