/*
 * Sets up DMX output for a show and takes it down again. The constructor works in dependency
 * order: driver classes, the running Art-Net manager, the pool that hands it to drivers, then the
 * default interface. That interface is kept only as a spec string, which AcquireDefaultDriver
 * turns into a pool driver on each request.
 */
#include "kscore/document/ShowDeviceServices.h"

#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/document/DefaultInterface.h"

ShowDeviceServices::ShowDeviceServices(IInterfaceChooser *chooser)
    : ShowDeviceServices(DMXDriverRegistry::Global(), DMXDriverPool::Global(), ArtNetSettings::Load(),
                         ArtNetManager::OpenSocket(), chooser)
{
}

ShowDeviceServices::ShowDeviceServices(DMXDriverRegistry &registry, DMXDriverPool &pool,
                                       const ArtNetSettings &settings,
                                       std::unique_ptr<IUdpSocket> artNetSocket, IInterfaceChooser *chooser)
    : mRegistry(registry), mPool(pool)
{
    if (mRegistry.GetClasses().empty())
        RegisterDMXDriverClasses(mRegistry);
    mArtNet = std::make_unique<ArtNetManager>(settings, std::move(artNetSocket));
    mArtNet->Start();
    // The drivers the pool makes send through this manager.
    mPool.SetServices({mArtNet.get()});
    mDefaultInterface = DefaultInterface::ReadOrAsk(chooser, mRegistry);
}

ShowDeviceServices::~ShowDeviceServices()
{
    mPool.DestroyAll();
    // The pool is held by reference and can outlive this object, so it must not keep the raw
    // pointer to mArtNet.
    mPool.SetServices({});
    mArtNet->Stop();
}

DMXDriverRef ShowDeviceServices::AcquireDefaultDriver() const
{
    if (mDefaultInterface.empty())
        return DMXDriverRef();
    return DMXInterfaceSpec(mDefaultInterface, 0).AcquireDriver(mPool);
}

bool ShowDeviceServices::ChooseDefaultInterface(IInterfaceChooser &chooser)
{
    DMXInterfaceSpec record(kDMXTypeKestrane, ORX::String(), ORX::String(), ORX::String(), 0);
    // A cancelled choice never reaches Store, and either failure leaves the earlier default in
    // place.
    if (!ChooseInterface(chooser, record, mRegistry) || !DefaultInterface::Store(record))
        return false;
    mDefaultInterface = DefaultInterface::Read().value_or(ORX::String());
    return true;
}
