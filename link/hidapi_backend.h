#pragma once
// HidBackend on hidapi (hidraw). hid_init runs once per process; a read error means the device is
// gone (hidapi on Linux has no removal notices).

#include "link/hid_backend.h"

class HidapiBackend : public HidBackend {
  public:
    HidapiBackend();
    std::vector<HidDeviceEntry> Enumerate(std::uint16_t vendorId) override;
    std::unique_ptr<HidDevice> Open(const std::string& path, HidOpenError* error) override;
};
