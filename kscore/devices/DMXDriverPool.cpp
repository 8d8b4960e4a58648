/*
 * Finds drivers by their spec string without spaces, making and storing each on its first request.
 * Later requests get the stored result, a null one included, so a failed interface is not tried
 * again until DestroyAll.
 */
#include "kscore/devices/DMXDriverPool.h"

#include "kscore/lib/util/TextFields.h"

DMXDriverPool &DMXDriverPool::Global()
{
    static DMXDriverPool pool(DMXDriverRegistry::Global());
    return pool;
}

DMXDriver *DMXDriverPool::GetDriver(const ORX::String &spec)
{
    const ORX::String key = RemoveSpaces(spec);
    auto found = mDrivers.find(key);
    if (found == mDrivers.end())
    {
        found = mDrivers.emplace(key, mRegistry.CreateDriver(key, mServices)).first;
        // Only a driver that was made sets up or renews the stop at exit; a null entry has nothing
        // to stop.
        if (found->second && mStopAtExit)
            mStopAtExit->Renew();
        else if (found->second)
            mStopAtExit.emplace(sys::StopAtExit::Stage::kDrivers, [this] { DestroyAll(); });
    }
    return found->second.get();
}

DMXDriverRef DMXDriverPool::AcquireDriver(const ORX::String &spec)
{
    DMXDriver *driver = GetDriver(spec);
    if (driver)
        driver->AddRef();
    return DMXDriverRef::Adopt(driver);
}

void DMXDriverPool::DestroyAll()
{
    // Every driver is stopped before the first is deleted. Holders must drop their DMXDriverRefs
    // earlier, since a ref's destructor still calls Release on the driver.
    for (auto &entry : mDrivers)
    {
        if (entry.second)
            entry.second->Stop();
    }
    mDrivers.clear();
}

DMXDriverRef AcquireDriverBySpec(const ORX::String &spec)
{
    return DMXDriverPool::Global().AcquireDriver(spec);
}
