/*
 * Presents the simulated core as a HID backend. Enumeration lists one entry whose path carries the
 * current USB generation, and Open hands out a handle bound to that generation. Each handle
 * registers its own port with the core's port list. Writes feed the core, which delivers the
 * replies to the ports, and reads take from the handle's own port. A re-enumeration or a removal
 * therefore makes older handles report themselves gone.
 */
#include "sim/sim_hid_backend.h"

#include "link/frame_codec.h"

#include <algorithm>
#include <cstring>

namespace {
class CSimHidDevice : public HidDevice {
  public:
    CSimHidDevice(std::shared_ptr<CSimCore> core, std::uint64_t generation)
        : m_core(std::move(core)), m_port(std::make_shared<SimUsbPort>()) {
        m_port->generation = generation;
        m_core->UsbPorts().Add(m_port);
    }
    // Unregistering keeps Deliver from queuing further reports for this handle.
    ~CSimHidDevice() override { m_core->UsbPorts().Remove(m_port); }

    bool Write(const std::uint8_t* report, std::size_t size) override {
        if (Gone())
            return false;
        std::span<const std::uint8_t> payload;
        // Only a report of exactly kUsbReportSize bytes is parsed. A null or wrongly sized report,
        // or one the parser rejects, counts as a bad frame, yet the write still reports success.
        if (report && size == kUsbReportSize)
            payload = ParseUsbReport({report, size});
        if (payload.empty()) {
            m_core->CountBadFrame();
            return true;
        }
        m_core->UsbPorts().Deliver(*m_core, m_core->Handle(payload, SimTransport::Usb));
        return true;
    }

    int Read(std::uint8_t* buf, std::size_t size, int timeoutMs) override {
        SimBytes bytes;
        // A negative time-out is clamped to zero, so such a read only checks once. Take's -1 for a
        // gone handle and 0 for a time-out pass straight through.
        const int got = m_core->UsbPorts().Take(*m_port, m_core->Faults(), bytes,
                                                std::chrono::milliseconds(std::max(timeoutMs, 0)),
                                                [this] { return Gone(); });
        if (got <= 0)
            return got;
        // A report longer than the caller's buffer is cut to fit, and its rest is lost.
        const std::size_t n = std::min(size, bytes.size());
        std::memcpy(buf, bytes.data(), n);
        return static_cast<int>(n);
    }

  private:
    bool Gone() const {
        return !m_core->usbPresent || m_core->Device().UsbGeneration() != m_port->generation;
    }

    std::shared_ptr<CSimCore> m_core;
    std::shared_ptr<SimUsbPort> m_port;
};
} // namespace

std::string CSimHidBackend::CurrentPath() const {
    return "sim-hid:" + std::to_string(m_core->Device().UsbGeneration());
}

std::vector<HidDeviceEntry> CSimHidBackend::Enumerate(std::uint16_t vendorId) {
    // Vendor 0 matches any vendor.
    if (!m_core->usbPresent || (vendorId != 0 && vendorId != kDeviceVendorId))
        return {};
    const std::uint16_t overridden = m_core->usbProductOverride;
    // A nonzero override replaces the product id the device reports.
    return {{kDeviceVendorId, overridden ? overridden : m_core->Device().UsbProductId(), CurrentPath()}};
}

std::unique_ptr<HidDevice> CSimHidBackend::Open(const std::string& path, HidOpenError* error) {
    auto fail = [error](HidOpenError e) -> std::unique_ptr<HidDevice> {
        if (error)
            *error = e;
        return nullptr;
    };
    // A forced open error wins over presence and path checks.
    const HidOpenError forced = m_core->usbOpenError;
    if (forced != HidOpenError::None)
        return fail(forced);
    // The generation is read before the path check. A re-enumeration before that check makes the
    // path mismatch; one after it leaves the new handle gone at once.
    const std::uint64_t generation = m_core->Device().UsbGeneration();
    if (!m_core->usbPresent || path != CurrentPath())
        return fail(HidOpenError::NotFound);
    if (error)
        *error = HidOpenError::None;
    return std::make_unique<CSimHidDevice>(m_core, generation);
}
