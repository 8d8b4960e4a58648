#pragma once
// What the show document class holds for the DMX devices from start-up to shut-down: the driver types
// registered, the Art-Net manager with its receive and poll threads running (handed to every driver its
// pool makes), and the default interface. Going, it deletes every driver of the pool (stopping their
// threads) before the Art-Net manager they send through stops and goes.

#include "kscore/devices/ArtNetManager.h"
#include "kscore/devices/DMXDriverPool.h"
#include "kscore/devices/InterfaceChoice.h"

#include <memory>

class ShowDeviceServices
{
public:
    // The process's registry and pool, the stored Art-Net settings on real sockets; chooser (may be null)
    // is asked for the default interface when none is stored.
    explicit ShowDeviceServices(IInterfaceChooser *chooser);
    // The same over the given registry, pool and Art-Net socket. Classes are registered only into a
    // registry that has none yet, so a second start in one process lists each type once.
    ShowDeviceServices(DMXDriverRegistry &registry, DMXDriverPool &pool, const ArtNetSettings &settings,
                       std::unique_ptr<IUdpSocket> artNetSocket, IInterfaceChooser *chooser);
    ~ShowDeviceServices();
    ShowDeviceServices(const ShowDeviceServices &) = delete;
    ShowDeviceServices &operator=(const ShowDeviceServices &) = delete;

    ArtNetManager &ArtNet() { return *mArtNet; }
    // The default interface's spec string; empty when there is none.
    const ORX::String &DefaultInterfaceSpec() const { return mDefaultInterface; }
    // The default interface's driver from the pool, with one count for the holder (a new show's first
    // output); empty when there is no default interface or its driver cannot be made.
    DMXDriverRef AcquireDefaultDriver() const;
    // The user chooses a new default interface, which is stored and read back; false when cancelled.
    bool ChooseDefaultInterface(IInterfaceChooser &chooser);

private:
    DMXDriverRegistry &mRegistry;
    DMXDriverPool &mPool;
    std::unique_ptr<ArtNetManager> mArtNet;
    ORX::String mDefaultInterface;
};
