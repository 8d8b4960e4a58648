/*
 * Makes one class object per driver type and enters its address in the given registry. The
 * registry keeps bare pointers, so the objects are function-local statics that outlive the call; a
 * second call would enter the same objects again.
 */
#include "kscore/devices/DMXDriverClasses.h"

#include "kscore/devices/ARTNETDriver.h"
#include "kscore/devices/DMXKingDriver.h"
#include "kscore/devices/KSRemoteDMXDriver.h"
#include "kscore/devices/UsbDMXDriver.h"

void RegisterDMXDriverClasses(DMXDriverRegistry &registry)
{
    static const DMXDriverClassImpl<KestraneDMXDriver> kestrane;
    static const DMXDriverClassImpl<DMXKingDriverOutNode> enttecOut;
    static const DMXDriverClassImpl<DMXKingDriverInNode> enttecIn;
    static const DMXDriverClassImpl<KSRemoteDMXDriver> remote;
    static const DMXDriverClassImpl<KestraneDMXDriverViaWinUSB> winUsb;
    static const DMXDriverClassImpl<KSv2DMXDriverViaLibUSB> ksv2;
    static const DMXDriverClassImpl<ARTNETDriver> artNet;
    // The order also matters to the registry's FindClass, which answers with the first class whose
    // id matches.
    registry.RegisterClass(&kestrane);
    registry.RegisterClass(&enttecOut);
    registry.RegisterClass(&enttecIn);
    registry.RegisterClass(&remote);
    registry.RegisterClass(&winUsb);
    registry.RegisterClass(&ksv2);
    registry.RegisterClass(&artNet);
}
