/*
 * Finds and opens USB devices through libusb-1.0, using a context that belongs to the bus object.
 * Count and Open both walk the device list with eachMatch; Open picks the match at the wanted
 * index, sets a kernel driver aside if one is bound, claims interface 0 and hands the handle to a
 * LibUsb1Transport. That transport undoes these steps when it is destroyed, so it must go before
 * its bus, whose destructor ends the context.
 */
#include "kscore/devices/LibUsb1Bus.h"

#include <libusb.h>

namespace {
// bmRequestType of a vendor request to the device, host to device.
constexpr std::uint8_t kUsb1VendorOut = 0x40;

class LibUsb1Transport final : public IUsbTransport
{
public:
    LibUsb1Transport(libusb_device_handle *handle, bool reattach) : mHandle(handle), mReattach(reattach) {}
    ~LibUsb1Transport() override
    {
        // The order matters: a kernel driver cannot bind while the interface is still claimed, and
        // both calls need the open handle.
        libusb_release_interface(mHandle, 0);
        if (mReattach)
            libusb_attach_kernel_driver(mHandle, 0);
        libusb_close(mHandle);
    }
    int VendorOut(std::uint8_t request, std::uint16_t value, std::uint16_t index, const std::uint8_t *data,
                  std::size_t length, unsigned timeoutMillis) override
    {
        return libusb_control_transfer(mHandle, kUsb1VendorOut, request, value, index,
                                       const_cast<std::uint8_t *>(data), static_cast<std::uint16_t>(length),
                                       timeoutMillis);
    }
    int BulkWrite(std::uint8_t endpoint, const std::uint8_t *data, std::size_t length,
                  unsigned timeoutMillis) override
    {
        return bulk(endpoint, const_cast<std::uint8_t *>(data), length, timeoutMillis);
    }
    int BulkRead(std::uint8_t endpoint, std::uint8_t *data, std::size_t length,
                 unsigned timeoutMillis) override
    {
        return bulk(endpoint, data, length, timeoutMillis);
    }
    bool SetAltSetting(int interfaceNumber, int alternate) override
    {
        return libusb_set_interface_alt_setting(mHandle, interfaceNumber, alternate) == 0;
    }

private:
    int bulk(std::uint8_t endpoint, std::uint8_t *data, std::size_t length, unsigned timeoutMillis)
    {
        int moved = 0;
        const int result =
            libusb_bulk_transfer(mHandle, endpoint, data, static_cast<int>(length), &moved, timeoutMillis);
        // A timeout can come after part of the data has moved. A 64-byte read that times out after
        // 20 bytes returns 20; only with 0 bytes moved does it return kUsbTimedOut. Other errors
        // return libusb's negative code.
        if (result == LIBUSB_ERROR_TIMEOUT && moved == 0)
            return kUsbTimedOut;
        return result == 0 || result == LIBUSB_ERROR_TIMEOUT ? moved : result;
    }

    libusb_device_handle *mHandle;
    const bool mReattach;
};

// Calls visit for the matching devices in list order until it returns false. A device whose
// descriptor cannot be read is skipped.
template <class Visit>
void eachMatch(libusb_context *context, std::uint16_t vendor, std::uint16_t product, Visit visit)
{
    libusb_device **devices = nullptr;
    const ssize_t count = libusb_get_device_list(context, &devices);
    for (ssize_t i = 0; i < count; ++i)
    {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(devices[i], &descriptor) == 0 && descriptor.idVendor == vendor &&
            descriptor.idProduct == product && !visit(devices[i]))
            break;
    }
    // A negative count means no list was made. Freeing with 1 also drops the list's device
    // references, so a device needed afterwards must have been opened during the visit.
    if (count >= 0)
        libusb_free_device_list(devices, 1);
}
} // namespace

LibUsb1Bus::LibUsb1Bus()
{
    if (libusb_init(&mContext) != 0)
        mContext = nullptr;
}

LibUsb1Bus::~LibUsb1Bus()
{
    if (mContext)
        libusb_exit(mContext);
}

unsigned LibUsb1Bus::Count(std::uint16_t vendor, std::uint16_t product)
{
    unsigned count = 0;
    if (mContext)
        eachMatch(mContext, vendor, product, [&count](libusb_device *) { return ++count, true; });
    return count;
}

std::unique_ptr<IUsbTransport> LibUsb1Bus::Open(std::uint16_t vendor, std::uint16_t product, unsigned index)
{
    if (!mContext)
        return nullptr;
    libusb_device_handle *handle = nullptr;
    unsigned seen = 0;
    eachMatch(mContext, vendor, product, [&](libusb_device *device) {
        // With index 1 the first match compares 0 < 1 and is passed over; the second compares 1 <
        // 1 and is opened. A failed open also ends the walk, so no later device takes its place.
        if (seen++ < index)
            return true;
        if (libusb_open(device, &handle) != 0)
            handle = nullptr;
        return false;
    });
    if (!handle)
        return nullptr;
    // A kernel driver bound to the interface is set aside while we hold it and given back after.
    const bool detached =
        libusb_kernel_driver_active(handle, 0) == 1 && libusb_detach_kernel_driver(handle, 0) == 0;
    if (libusb_claim_interface(handle, 0) != 0)
    {
        if (detached)
            libusb_attach_kernel_driver(handle, 0);
        libusb_close(handle);
        return nullptr;
    }
    return std::make_unique<LibUsb1Transport>(handle, detached);
}
