#include "kscore/model/FixtureTypeIndex.h"

#include "kscore/lib/naming/FixtureGroupNames.h"
#include "zaf/client/FrameworkServices.h"

#include <algorithm>

ORX::String FixtureTypeIndex::KeyOf(IFixtureClass *type, bool byManufacturer)
{
    ORX::String key;
    if (byManufacturer)
        type->GetManufacturer(&key);
    else
        type->GetCategory(&key);
    if (key.empty())
        key = ORX::String(byManufacturer ? kNoManufacturerGroup : kNoCategoryGroup);
    return key;
}

void FixtureTypeIndex::Build(IContainer *library, bool byManufacturer)
{
    mGroups.clear();
    DWORD count = 0;
    if (!library || FAILED(library->GetCount(&count)))
        return;
    // Each group's types are gathered, then sorted by name once: filing them one by one, each after the
    // names before it, costs the square of a group's size, and libraries hold groups of thousands. A stable
    // sort leaves equal names in library order, as filing them one by one does.
    struct Filed
    {
        std::u16string name;
        COMPtr<IFixtureClass> type;
    };
    std::map<std::u16string, std::vector<Filed>> groups;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> type;
        if (FAILED(library->GetItemAs(i, IFixtureClass::iid, type.putVoid())) || !type)
            continue;
        ORX::String name;
        type->GetName(&name);
        groups[KeyOf(type.get(), byManufacturer).utf16()].push_back({name.utf16(), std::move(type)});
    }
    for (auto &[key, filed] : groups)
    {
        std::stable_sort(filed.begin(), filed.end(),
                         [](const Filed &a, const Filed &b) { return a.name < b.name; });
        COMPtr<IContainer> &group = mGroups[key];
        CreateContainer(group.put());
        if (!group)
            continue;
        for (const Filed &type : filed)
            group->Append(type.type.get());
    }
}

void FixtureTypeIndex::Add(IFixtureClass *type, bool byManufacturer)
{
    if (!type)
        return;
    IContainer *group = GroupOrEmpty(KeyOf(type, byManufacturer));
    if (!group)
        return;
    ORX::String name;
    type->GetName(&name);
    DWORD count = 0;
    group->GetCount(&count);
    // Before the first type whose name sorts after the new one's: equal names keep the order filed.
    DWORD position = count;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> other;
        ORX::String otherName;
        if (SUCCEEDED(group->GetItemAs(i, IFixtureClass::iid, other.putVoid())) && other)
            other->GetName(&otherName);
        if (otherName.Compare(name) > 0)
        {
            position = i;
            break;
        }
    }
    group->InsertAt(static_cast<LONG>(position), type);
}

IContainer *FixtureTypeIndex::GetGroup(const ORX::String &key) const
{
    const auto found = mGroups.find(key.utf16());
    return found == mGroups.end() ? nullptr : found->second.get();
}

IContainer *FixtureTypeIndex::GroupOrEmpty(const ORX::String &key)
{
    COMPtr<IContainer> &group = mGroups[key.utf16()];
    if (!group)
        CreateContainer(group.put());
    return group.get();
}

std::vector<ORX::String> FixtureTypeIndex::Keys() const
{
    std::vector<ORX::String> keys;
    for (const auto &[key, group] : mGroups)
        keys.emplace_back(key);
    return keys;
}
