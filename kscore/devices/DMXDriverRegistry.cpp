/*
 * Keeps driver classes in two forms: by type key, to make drivers from spec strings, and in
 * registration order, to look them up by id. CreateDriver picks the class by the first comma field
 * and leaves reading the rest to it. Class objects are borrowed and must outlive their use here.
 */
#include "kscore/devices/DMXDriverRegistry.h"

#include "kscore/lib/util/TextFields.h"

DMXDriverRegistry &DMXDriverRegistry::Global()
{
    static DMXDriverRegistry registry;
    return registry;
}

void DMXDriverRegistry::RegisterClass(const DMXDriverClass *driverClass)
{
    if (!driverClass)
        return;
    ORX::String key;
    driverClass->GetTypeKey(key);
    // A repeated key replaces the earlier class in this map, while mClasses keeps both.
    mByKey[key] = driverClass;
    mClasses.push_back(driverClass);
}

const DMXDriverClass *DMXDriverRegistry::FindClass(std::uint32_t typeId) const
{
    for (const DMXDriverClass *driverClass : mClasses)
    {
        if (driverClass->GetTypeId() == typeId)
            return driverClass;
    }
    return nullptr;
}

std::unique_ptr<DMXDriver> DMXDriverRegistry::CreateDriver(const ORX::String &spec,
                                                           const DMXDriverServices &services) const
{
    // Spaces are removed from the key only; the parameters keep theirs unless the caller stripped
    // the spec, as the pool does.
    const auto found = mByKey.find(RemoveSpaces(GetCommaField(spec, 0)));
    if (found == mByKey.end())
        return nullptr;
    // The parameters are everything after the first comma, as they stand; without a comma the whole
    // text, whose numbers then read as 0.
    const std::size_t comma = spec.Find(u',');
    // For a spec of the form "key,1,2" the class receives "1,2".
    return found->second->Create(comma == ORX::String::npos ? spec : spec.Mid(comma + 1), services);
}

const DMXDriverClass *FindDriverClass(std::uint32_t typeId, const DMXDriverRegistry &registry)
{
    return registry.FindClass(typeId);
}
