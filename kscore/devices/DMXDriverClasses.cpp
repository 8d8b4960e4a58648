#include "kscore/devices/DMXDriverClasses.h"

#include "kscore/devices/ARTNETDriver.h"

void RegisterDMXDriverClasses(DMXDriverRegistry &registry)
{
    static const DMXDriverClassImpl<ARTNETDriver> artNet;
    registry.RegisterClass(&artNet);
}
