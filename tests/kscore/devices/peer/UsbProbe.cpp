// Run by the USB test under umockdev-run, which presents a recorded EZ-USB (0547:2131) to libusb: the real
// libusb-1.0 layer finds it, opens it and claims its interface. umockdev answers no transfers without a
// recording of the device's own, so the first vendor request fails and the driver stays disconnected.
//     UsbProbe    prints "count <n>", "opened <yes|no>", "hold <result>", "connected <yes|no>"

#include "kscore/devices/LibUsb1Bus.h"
#include "kscore/devices/UsbDMXDriver.h"

#include <cstdio>

int main()
{
    auto bus = std::make_shared<LibUsb1Bus>();
    if (!bus->Usable())
        return 2;
    std::printf("count %u\n", bus->Count(0x0547, 0x2131));
    {
        std::unique_ptr<IUsbTransport> transport = bus->Open(0x0547, 0x2131, 0);
        std::printf("opened %s\n", transport ? "yes" : "no");
        if (transport)
        {
            const std::uint8_t hold = 1;
            std::printf("hold %s\n",
                        transport->VendorOut(0xA0, 0x7F92, 0, &hold, 1, 100) == 1 ? "ok" : "failed");
        }
    }
    UsbDMXServices services;
    services.bus = bus;
    services.firmwarePath = UsbDMXDriver::DefaultFirmwarePath();
    services.firmwareWait = [](int) {};
    services.log = nullptr;
    KestraneDMXDriver driver(0, services);
    driver.Pass();
    std::printf("connected %s\n", driver.IsConnected() ? "yes" : "no");
    return 0;
}
