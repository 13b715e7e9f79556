#pragma once
// In-process HID backend: the simulated device as the console's USB layer sees it through hidapi.
// It appears as vendor 0x048E, product 0x5752 (0x584F in upgrade mode); reads return 64-byte input
// reports without the report id. Every open handle gets a copy of each input report, as hidraw does.
// A removed or re-enumerated device makes reads return -1 and writes fail.

#include "sim/sim_core.h"

#include <memory>

class CSimHidBackend : public HidBackend {
  public:
    explicit CSimHidBackend(std::shared_ptr<CSimCore> core) : m_core(std::move(core)) {}

    std::vector<HidDeviceEntry> Enumerate(std::uint16_t vendorId) override;
    std::unique_ptr<HidDevice> Open(const std::string& path, HidOpenError* error) override;

  private:
    std::string CurrentPath() const;

    std::shared_ptr<CSimCore> m_core;
};
