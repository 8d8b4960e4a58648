#pragma once
// IUsbBus over the libusb 0.1 interface (libusb-dev). Only the first matching device is ever opened:
// the interface of this type is chosen by vendor and product alone.

#include "kscore/devices/UsbTransport.h"

class LibUsb0Bus final : public IUsbBus
{
public:
    LibUsb0Bus();
    // The index is not used: the first device with the vendor and product is opened.
    std::unique_ptr<IUsbTransport> Open(std::uint16_t vendor, std::uint16_t product, unsigned index) override;
};
