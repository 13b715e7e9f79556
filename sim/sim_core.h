#pragma once
// What the transports of one simulated device share: the engine, the fault knobs, the command log and
// the USB presence. Held by shared_ptr so that a HID backend handed to the console may outlive the
// object that started the device.

#include "sim/sim_command_log.h"
#include "sim/sim_device.h"
#include "sim/sim_faults.h"
#include "sim/sim_usb_ports.h"

#include "link/hid_backend.h"

#include <atomic>
#include <mutex>
#include <chrono>
#include <optional>

// One reply ready for the wire and the moment it may leave.
struct SimOutgoing {
    std::chrono::steady_clock::time_point due;
    SimBytes bytes;
};

class CSimCore {
  public:
    explicit CSimCore(const SimConfig& config) : m_device(config) {}

    CSimDevice& Device() { return m_device; }
    CSimFaults& Faults() { return m_faults; }
    CSimCommandLog& Log() { return m_log; }
    CSimUsbPorts& UsbPorts() { return m_usbPorts; }

    // Logs the command and, unless the device is silent or the link hung, lets the engine act on it.
    std::vector<SimBytes> Handle(std::span<const std::uint8_t> payload, SimTransport transport);
    // Frames one reply payload for the transport after the fault knobs had their say (nullopt:
    // dropped), paced on its connection. USB: the 64 bytes of an input report as hidapi delivers
    // them (no report id).
    std::optional<SimOutgoing> Prepare(const SimBytes& payload, SimTransport transport,
                                       SimReplyPacing& pacing);

    // Restarts of the device (the reboot fault); the TCP server drops its client when this moves.
    std::uint64_t Reboots() const { return m_reboots; }

    // Frames that arrived broken (bad sum, bad length); they are not commands and are not logged.
    void CountBadFrame() { ++m_badFrames; }
    std::uint64_t BadFrames() const { return m_badFrames; }

    // USB knobs: the device unplugged, a product id other than the device's own, an open that fails.
    std::atomic<bool> usbPresent{true};
    std::atomic<std::uint16_t> usbProductOverride{0};
    std::atomic<HidOpenError> usbOpenError{HidOpenError::None};

  private:
    CSimDevice m_device;
    CSimFaults m_faults;
    CSimCommandLog m_log;
    CSimUsbPorts m_usbPorts;
    std::atomic<std::uint64_t> m_badFrames{0};
    std::atomic<std::uint64_t> m_reboots{0};
};
