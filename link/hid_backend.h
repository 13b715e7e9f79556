#pragma once
// HID access behind one interface: hidapi for real devices, the simulated device in tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct HidDeviceEntry {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string path;
};

enum class HidOpenError { None, NotFound, PermissionDenied, Other };

class HidDevice {
  public:
    virtual ~HidDevice() = default;
    // report[0] is the report id (0 here); 65 bytes. Returns false when the device is gone.
    virtual bool Write(const std::uint8_t* report, std::size_t size) = 0;
    // Reads one input report into buf (without the report id, as hidapi does).
    // Returns the byte count, 0 on time-out, -1 when the device is gone.
    virtual int Read(std::uint8_t* buf, std::size_t size, int timeoutMs) = 0;
};

class HidBackend {
  public:
    virtual ~HidBackend() = default;
    virtual std::vector<HidDeviceEntry> Enumerate(std::uint16_t vendorId) = 0;
    virtual std::unique_ptr<HidDevice> Open(const std::string& path, HidOpenError* error) = 0;
};
