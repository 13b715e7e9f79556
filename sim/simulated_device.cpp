/*
 * Owns one core shared with the TCP server and with any HID backends made from it. Destruction
 * stops TCP and marks USB absent, so handles that outlive the object stop blocking.
 */
#include "sim/simulated_device.h"

#include "sim/sim_hid_backend.h"

CSimulatedDevice::CSimulatedDevice(const SimConfig& config)
    : m_core(std::make_shared<CSimCore>(config)), m_tcp(m_core) {}

CSimulatedDevice::~CSimulatedDevice() {
    StopTcp();
    // Handles that outlive us must not stay blocked on a device nobody drives any more.
    SetUsbPresent(false);
}

bool CSimulatedDevice::StartTcp(std::uint16_t port, std::string* error) {
    return m_tcp.Start(port, error);
}

void CSimulatedDevice::StopTcp() {
    m_tcp.Stop();
}

std::unique_ptr<HidBackend> CSimulatedDevice::MakeHidBackend() const {
    return std::make_unique<CSimHidBackend>(m_core);
}

void CSimulatedDevice::SetUsbPresent(bool present) {
    // Only a change from present to absent re-enumerates, so repeated removal bumps the generation
    // once. WakeAll lets blocked readers see the change.
    if (!present && m_core->usbPresent.exchange(false))
        m_core->Device().Reenumerate();
    m_core->usbPresent = present;
    m_core->UsbPorts().WakeAll();
}
