#pragma once
// The USB access the interface drivers need, small enough for tests to replace with a fake: a bus that
// finds and opens a device by vendor, product and position, and the opened device's control requests,
// bulk transfers and interface settings. LibUsb1Bus (libusb-1.0) serves the Kestrane interfaces of types
// 0 and 4, LibUsb0Bus (the libusb 0.1 interface) those of type 7. A transport is used by one driver
// thread only.

#include <cstddef>
#include <cstdint>
#include <memory>

// A transfer's result when its time-out ran out before anything moved; other negative results are
// errors.
inline constexpr int kUsbTimedOut = -7;

class IUsbTransport
{
public:
    virtual ~IUsbTransport() = default;

    // A vendor request to the device, host to device: the bytes moved or a negative error.
    virtual int VendorOut(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                          const std::uint8_t *data, std::size_t length, unsigned timeoutMillis) = 0;
    virtual int BulkWrite(std::uint8_t endpoint, const std::uint8_t *data, std::size_t length,
                          unsigned timeoutMillis) = 0;
    // The bytes read, kUsbTimedOut, or another negative error.
    virtual int BulkRead(std::uint8_t endpoint, std::uint8_t *data, std::size_t length,
                         unsigned timeoutMillis) = 0;
    virtual bool SetAltSetting(int interfaceNumber, int alternate) = 0;
};

class IUsbBus
{
public:
    virtual ~IUsbBus() = default;
    // The index-th present device (from 0) with the vendor and product, opened with interface 0 claimed
    // (a kernel driver bound to it is detached first); null when there is none or it cannot be had.
    virtual std::unique_ptr<IUsbTransport> Open(std::uint16_t vendor, std::uint16_t product,
                                                unsigned index) = 0;
};
