/*
 * Opens the first USB device with a given vendor and product through libusb 0.1 and wraps its
 * handle as an IUsbTransport. Open rescans the busses under one process-wide lock, claims
 * interface 0 and passes the handle to a LibUsb0Transport, which owns it from then on and gives it
 * back in its destructor. Transfers go straight to the library without taking that lock.
 */
#include "kscore/devices/LibUsb0Bus.h"

#include <cerrno>
#include <mutex>
#include <usb.h>

namespace {
constexpr int kUsb0VendorOut = USB_TYPE_VENDOR | USB_RECIP_DEVICE | USB_ENDPOINT_OUT;

// The 0.1 interface keeps its bus list in the library: one scan at a time.
std::mutex &scanLock()
{
    static std::mutex lock;
    return lock;
}

class LibUsb0Transport final : public IUsbTransport
{
public:
    explicit LibUsb0Transport(usb_dev_handle *handle) : mHandle(handle) {}
    ~LibUsb0Transport() override
    {
        // The release needs the handle still open, so it comes before the close.
        usb_release_interface(mHandle, 0);
        usb_close(mHandle);
    }
    int VendorOut(std::uint8_t request, std::uint16_t value, std::uint16_t index, const std::uint8_t *data,
                  std::size_t length, unsigned timeoutMillis) override
    {
        return usb_control_msg(mHandle, kUsb0VendorOut, request, value, index,
                               reinterpret_cast<char *>(const_cast<std::uint8_t *>(data)),
                               static_cast<int>(length), static_cast<int>(timeoutMillis));
    }
    int BulkWrite(std::uint8_t endpoint, const std::uint8_t *data, std::size_t length,
                  unsigned timeoutMillis) override
    {
        return usb_bulk_write(mHandle, endpoint, reinterpret_cast<char *>(const_cast<std::uint8_t *>(data)),
                              static_cast<int>(length), static_cast<int>(timeoutMillis));
    }
    int BulkRead(std::uint8_t endpoint, std::uint8_t *data, std::size_t length,
                 unsigned timeoutMillis) override
    {
        const int result = usb_bulk_read(mHandle, endpoint, reinterpret_cast<char *>(data),
                                         static_cast<int>(length), static_cast<int>(timeoutMillis));
        // On a timeout the library returns a negated errno; it becomes kUsbTimedOut so that
        // callers need not know this library's codes. Byte counts and other negative errors pass
        // unchanged.
        return result == -ETIMEDOUT ? kUsbTimedOut : result;
    }
    // The interface number is dropped because the 0.1 call acts on the interface the handle
    // claimed, which is 0 here.
    bool SetAltSetting(int, int alternate) override { return usb_set_altinterface(mHandle, alternate) == 0; }

private:
    usb_dev_handle *mHandle;
};
} // namespace

LibUsb0Bus::LibUsb0Bus()
{
    std::lock_guard<std::mutex> lock(scanLock());
    usb_init();
}

std::unique_ptr<IUsbTransport> LibUsb0Bus::Open(std::uint16_t vendor, std::uint16_t product, unsigned)
{
    std::lock_guard<std::mutex> lock(scanLock());
    // Busses must be found before their devices. Scanning again at each Open lets a device plugged
    // in since the last one be seen.
    usb_find_busses();
    usb_find_devices();
    for (usb_bus *bus = usb_get_busses(); bus; bus = bus->next)
    {
        for (struct usb_device *device = bus->devices; device; device = device->next)
        {
            if (device->descriptor.idVendor != vendor || device->descriptor.idProduct != product)
                continue;
            usb_dev_handle *handle = usb_open(device);
            if (!handle)
                return nullptr;
            // Setting configuration 0 would unconfigure the device: its configuration is kept as it is.
            usb_detach_kernel_driver_np(handle, 0);
            if (usb_claim_interface(handle, 0) != 0)
            {
                usb_close(handle);
                return nullptr;
            }
            return std::make_unique<LibUsb0Transport>(handle);
        }
    }
    return nullptr;
}
