#include "kscore/model/FixtureClassRegistry.h"

#include "kscore/model/FixtureClass.h"
#include "zaf/client/ZAFObjectDiags.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct GuidHash
{
    std::size_t operator()(const GUID &id) const noexcept
    {
        static_assert(sizeof(GUID) == 16);
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::memcpy(&low, &id, 8);
        std::memcpy(&high, reinterpret_cast<const unsigned char *>(&id) + 8, 8);
        return std::hash<std::uint64_t>{}(low ^ (high * 0x9E3779B97F4A7C15ull));
    }
};

// The living types of one id, oldest first: each with the number of its registration.
using OfOneId = std::vector<std::pair<std::uint64_t, FixtureClass *>>;
using ById = std::unordered_map<GUID, OfOneId, GuidHash>;

// The types in creation order, with holes where types have gone, and where each type stands: a type leaves in
// constant time, where taking it out of the list would move every later one (a library of tens of thousands
// of types let go at the end would cost the square of its size). The holes are closed once they are half.
// Beside them the types by id, stand-ins apart: a show's lights find their type at once, not along every
// living type.
struct Registered
{
    struct Place
    {
        std::size_t at = 0;
        std::uint64_t number = 0;
        // What the type was filed under in the tables by id.
        GUID id{};
        bool standIn = false;
    };
    std::vector<FixtureClass *> order;
    std::unordered_map<FixtureClass *, Place> at;
    ById types;
    ById standIns;
    std::uint64_t registrations = 0;
    std::size_t holes = 0;

    void close()
    {
        if (holes == 0)
            return;
        std::erase(order, nullptr);
        for (std::size_t i = 0; i < order.size(); ++i)
            at[order[i]].at = i;
        holes = 0;
    }
    ById &table(bool standIn) { return standIn ? standIns : types; }
    // Files the type under its id and kind, among those of the id in the order of registration.
    void file(FixtureClass *type, Place &place)
    {
        place.id = type->Guid();
        place.standIn = type->IsPlaceholder();
        OfOneId &same = table(place.standIn)[place.id];
        const auto later =
            std::upper_bound(same.begin(), same.end(), place.number,
                             [](std::uint64_t number, const std::pair<std::uint64_t, FixtureClass *> &one) {
                                 return number < one.first;
                             });
        same.emplace(later, place.number, type);
    }
    void unfile(FixtureClass *type, const Place &place)
    {
        ById &byId = table(place.standIn);
        const auto found = byId.find(place.id);
        if (found == byId.end())
            return;
        std::erase_if(found->second, [type](const auto &one) { return one.second == type; });
        if (found->second.empty())
            byId.erase(found);
    }
    static FixtureClass *oldest(const ById &byId, const GUID &id)
    {
        const auto found = byId.find(id);
        return found == byId.end() ? nullptr : found->second.front().second;
    }
};

// Never destroyed: a type may outlive the statics of the program's end.
Registered &registered()
{
    static Registered *const types = new Registered;
    return *types;
}

} // namespace

namespace FixtureClassRegistry {

void Add(FixtureClass *type)
{
    Registered &all = registered();
    const auto [placed, added] = all.at.try_emplace(type);
    if (!added)
        return;
    placed->second.at = all.order.size();
    placed->second.number = all.registrations++;
    all.order.push_back(type);
    all.file(type, placed->second);
}

void Remove(FixtureClass *type)
{
    Registered &all = registered();
    const auto found = all.at.find(type);
    if (found == all.at.end())
        return;
    all.unfile(type, found->second);
    all.order[found->second.at] = nullptr;
    all.at.erase(found);
    ++all.holes;
    if (all.holes * 2 > all.order.size())
        all.close();
}

void Refile(FixtureClass *type)
{
    Registered &all = registered();
    const auto found = all.at.find(type);
    if (found == all.at.end())
        return;
    Registered::Place &place = found->second;
    if (place.id == type->Guid() && place.standIn == type->IsPlaceholder())
        return;
    all.unfile(type, place);
    all.file(type, place);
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
    return Registered::oldest(registered().types, id);
}

FixtureClass *FirstFixtureClass()
{
    for (FixtureClass *type : registered().order)
        if (type)
            return type;
    return nullptr;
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
    if (FixtureClass *standIn = Registered::oldest(registered().standIns, id))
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
