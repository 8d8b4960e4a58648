#pragma once
// IUsbBus over libusb-1.0, with a context of its own.

#include "kscore/devices/UsbTransport.h"

struct libusb_context;

class LibUsb1Bus final : public IUsbBus
{
public:
    LibUsb1Bus();
    ~LibUsb1Bus() override;
    LibUsb1Bus(const LibUsb1Bus &) = delete;
    LibUsb1Bus &operator=(const LibUsb1Bus &) = delete;

    // False when libusb could not start (no USB support at all); every Open then fails.
    bool Usable() const { return mContext != nullptr; }
    // The present devices with the vendor and product.
    unsigned Count(std::uint16_t vendor, std::uint16_t product);
    std::unique_ptr<IUsbTransport> Open(std::uint16_t vendor, std::uint16_t product, unsigned index) override;

private:
    libusb_context *mContext = nullptr;
};
