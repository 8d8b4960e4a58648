#pragma once
// The registered driver types: type key to class object, and the class objects in the order they were
// registered. Class objects are not owned and must outlive the registry (the process's are static).
// Used on the GUI thread only; no lock.

#include "kscore/devices/DMXDriverClass.h"

#include <map>
#include <vector>

class DMXDriverRegistry
{
public:
    // The process's registry, filled by the show document class at start-up.
    static DMXDriverRegistry &Global();

    // Enters the class under its type key (a later class with the same key replaces the earlier one
    // there) and appends it to the list.
    void RegisterClass(const DMXDriverClass *driverClass);
    // The first class in registration order with this type id; null when none.
    const DMXDriverClass *FindClass(std::uint32_t typeId) const;
    std::vector<const DMXDriverClass *> GetClasses() const { return mClasses; }
    // A new, started driver for a spec string on the services given; null when no class has its key or
    // the class could not make it.
    std::unique_ptr<DMXDriver> CreateDriver(const ORX::String &spec,
                                            const DMXDriverServices &services = {}) const;

private:
    std::map<ORX::String, const DMXDriverClass *> mByKey;
    std::vector<const DMXDriverClass *> mClasses;
};

// FindClass on the registry.
const DMXDriverClass *FindDriverClass(std::uint32_t typeId,
                                      const DMXDriverRegistry &registry = DMXDriverRegistry::Global());
