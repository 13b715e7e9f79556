#pragma once
// Holds the simulated device's answer to the first command with a given code until Release (or until
// the holder goes): whatever the console shows while it waits for that answer is certainly up, however
// fast the device or slow the test. Declare it after the device, so it is released before the device
// stops.
//
//   CHeldReply held(sim, kCmdReadImageA);   // the read-all's progress dialog stays up ...
//   ...; held.Release();                     // ... until here

#include "sim/simulated_device.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class CHeldReply {
  public:
    CHeldReply(CSimulatedDevice& sim, std::uint8_t code) : m_sim(sim) {
        // The listener runs on the device's transport thread before the device acts on the command.
        sim.Log().SetListener([gate = m_gate, code](const SimCommandRecord& r) {
            std::unique_lock lock(gate->mutex);
            if (gate->seen || r.payload.empty() || r.payload[0] != code)
                return;
            gate->seen = true;
            gate->released.wait(lock, [&] { return gate->open; });
        });
    }
    ~CHeldReply() {
        Release();
        m_sim.Log().SetListener(nullptr);
    }
    CHeldReply(const CHeldReply&) = delete;
    CHeldReply& operator=(const CHeldReply&) = delete;

    // The command has arrived and its answer is being held.
    bool Holding() const {
        std::lock_guard lock(m_gate->mutex);
        return m_gate->seen && !m_gate->open;
    }
    void Release() {
        std::lock_guard lock(m_gate->mutex);
        m_gate->open = true;
        m_gate->released.notify_all();
    }

  private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable released;
        bool seen = false;
        bool open = false;
    };
    CSimulatedDevice& m_sim;
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};
