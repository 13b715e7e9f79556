/*
 * Adapts hidapi to the HidBackend interface. Enumerate copies hidapi's device list into plain
 * entries. Open wraps a handle in an HidapiDevice that closes it when destroyed; on failure it
 * probes the node to name the cause.
 */
#include "link/hidapi_backend.h"

#include <hidapi.h>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

class HidapiDevice : public HidDevice {
  public:
    explicit HidapiDevice(hid_device* dev) : m_dev(dev) {}
    ~HidapiDevice() override { hid_close(m_dev); }

    bool Write(const std::uint8_t* report, std::size_t size) override {
        // hid_write returns the byte count or -1, so any non-negative count counts as written.
        return hid_write(m_dev, report, size) >= 0;
    }
    int Read(std::uint8_t* buf, std::size_t size, int timeoutMs) override {
        const int n = hid_read_timeout(m_dev, buf, size, timeoutMs);
        // Every negative result becomes -1, which callers take as the device gone; 0 stays a
        // time-out.
        return n < 0 ? -1 : n;
    }

  private:
    hid_device* m_dev;
};

} // namespace

HidapiBackend::HidapiBackend() {
    static std::once_flag once;
    // call_once keeps hid_init to a single run even when backends are built on several threads.
    std::call_once(once, [] { hid_init(); });
}

std::vector<HidDeviceEntry> HidapiBackend::Enumerate(std::uint16_t vendorId) {
    std::vector<HidDeviceEntry> found;
    // A product id of 0 lets hid_enumerate match every product of the vendor.
    hid_device_info* list = hid_enumerate(vendorId, 0);
    for (hid_device_info* i = list; i; i = i->next)
        found.push_back({i->vendor_id, i->product_id, i->path ? i->path : ""});
    hid_free_enumeration(list);
    return found;
}

std::unique_ptr<HidDevice> HidapiBackend::Open(const std::string& path, HidOpenError* error) {
    hid_device* dev = hid_open_path(path.c_str());
    if (dev) {
        if (error)
            *error = HidOpenError::None;
        return std::make_unique<HidapiDevice>(dev);
    }
    if (error) {
        // hidapi does not say why; ask the node itself so a missing permission is reported as such.
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        // If the node opens directly, permissions are not the cause, so the failure is Other.
        if (fd >= 0) {
            ::close(fd);
            *error = HidOpenError::Other;
        } else {
            *error = errno == EACCES || errno == EPERM ? HidOpenError::PermissionDenied
                     : errno == ENOENT                 ? HidOpenError::NotFound
                                                       : HidOpenError::Other;
        }
    }
    return nullptr;
}
