#pragma once
// The simulated device as a test or a tool starts it: one engine, its TCP endpoint on loopback and
// its in-process HID backend, the command log and the fault knobs.
//
//   CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
//   ASSERT_TRUE(sim.StartTcp());            // 127.0.0.1, a free port
//   link.Connect("127.0.0.1", sim.Port());  // or hand sim.MakeHidBackend() to the USB side
//   sim.Log().WaitFor(kCmdReadImageA, 1, 5s);
//   sim.Faults().SetDropEvery(3);

#include "sim/sim_core.h"
#include "sim/sim_tcp_server.h"

#include <memory>

class CSimulatedDevice {
  public:
    explicit CSimulatedDevice(const SimConfig& config = {});
    ~CSimulatedDevice();
    CSimulatedDevice(const CSimulatedDevice&) = delete;
    CSimulatedDevice& operator=(const CSimulatedDevice&) = delete;

    // TCP on 127.0.0.1; port 0 picks a free one.
    bool StartTcp(std::uint16_t port = 0, std::string* error = nullptr);
    void StopTcp();
    std::uint16_t Port() const { return m_tcp.Port(); }
    bool TcpClientConnected() const { return m_tcp.ClientConnected(); }
    int TcpConnectionsAccepted() const { return m_tcp.ConnectionsAccepted(); }

    // A HID backend that shows this device; it may outlive this object.
    std::unique_ptr<HidBackend> MakeHidBackend() const;

    CSimDevice& Device() { return m_core->Device(); }
    CSimFaults& Faults() { return m_core->Faults(); }
    CSimCommandLog& Log() { return m_core->Log(); }
    std::uint64_t BadFrames() const { return m_core->BadFrames(); }

    // Connection faults.
    void CloseConnection() { m_tcp.CloseConnection(); }
    void SetUsbPresent(bool present);
    // Show this product id on USB instead of the device's own (0: the device's own).
    void SetUsbProductOverride(std::uint16_t productId) { m_core->usbProductOverride = productId; }
    void SetUsbOpenError(HidOpenError error) { m_core->usbOpenError = error; }

  private:
    std::shared_ptr<CSimCore> m_core;
    CSimTcpServer m_tcp;
};
