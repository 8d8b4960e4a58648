#include "kscore/devices/DMXDriverClasses.h"

#include "kscore/devices/ARTNETDriver.h"
#include "kscore/devices/DMXKingDriver.h"
#include "kscore/devices/KSRemoteDMXDriver.h"

void RegisterDMXDriverClasses(DMXDriverRegistry &registry)
{
    static const DMXDriverClassImpl<DMXKingDriverOutNode> enttecOut;
    static const DMXDriverClassImpl<DMXKingDriverInNode> enttecIn;
    static const DMXDriverClassImpl<KSRemoteDMXDriver> remote;
    static const DMXDriverClassImpl<ARTNETDriver> artNet;
    registry.RegisterClass(&enttecOut);
    registry.RegisterClass(&enttecIn);
    registry.RegisterClass(&remote);
    registry.RegisterClass(&artNet);
}
