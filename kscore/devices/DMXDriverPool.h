#pragma once
// One live driver per interface: spec strings that differ only in spaces name the same entry, so every
// user of an interface shares one driver and one device connection. A spec string whose driver could
// not be made keeps its null entry until the pool is emptied. Drivers live until DestroyAll, whatever
// their reference counts. Used on the GUI thread only; no lock. While the pool holds drivers, an end of the
// process through the at-exit list stops and deletes them (after the engines' passes that read them stop)
// before any static made before the newest driver goes: the process's pool is one of those statics, and a
// driver's thread may read others.

#include "kscore/devices/DMXDriverRef.h"
#include "kscore/devices/DMXDriverRegistry.h"
#include "kscore/lib/util/StopAtExit.h"

#include <map>
#include <memory>
#include <optional>

class DMXDriverPool
{
public:
    explicit DMXDriverPool(const DMXDriverRegistry &registry) : mRegistry(registry) {}
    ~DMXDriverPool() { DestroyAll(); }
    DMXDriverPool(const DMXDriverPool &) = delete;
    DMXDriverPool &operator=(const DMXDriverPool &) = delete;

    // The process's pool, over the process's registry.
    static DMXDriverPool &Global();

    // What the drivers made from now on are handed; the owner of the services sets them before the
    // first driver is made and clears them after DestroyAll, before the services go.
    void SetServices(const DMXDriverServices &services) { mServices = services; }
    const DMXDriverServices &Services() const { return mServices; }

    // The pool's driver for the spec string, made on first use; null when it cannot be made. The
    // reference count is not touched.
    DMXDriver *GetDriver(const ORX::String &spec);
    // GetDriver with the count raised for the holder.
    DMXDriverRef AcquireDriver(const ORX::String &spec);
    // Stops and deletes every driver and forgets every entry, failed ones too.
    void DestroyAll();
    std::size_t EntryCount() const { return mDrivers.size(); }

private:
    const DMXDriverRegistry &mRegistry;
    DMXDriverServices mServices;
    std::map<ORX::String, std::unique_ptr<DMXDriver>> mDrivers;
    // Made with the first driver, renewed with each one more; last, so it goes before what its stop reads.
    std::optional<sys::StopAtExit> mStopAtExit;
};

// AcquireDriver on the process's pool.
DMXDriverRef AcquireDriverBySpec(const ORX::String &spec);
