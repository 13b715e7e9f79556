#pragma once
// The real main window against a simulated device: linked over loopback TCP, the device's HID backend
// or both, made the process's main window, and through the read-all that follows the link.
//
//   CSimulatedDevice sim({.modelClass = 2, .firmwareDate = 210416});
//   auto console = ConsoleDlgAfterReadAll(sim, Transport::Tcp);   // the usual start
//   ASSERT_TRUE(console);
//   CSimConsoleDlg dlg(sim, Transport::Usb);                        // or act while it reads
//   ASSERT_TRUE(dlg.CreateAsMainWindow());
//   ...
//   ASSERT_TRUE(dlg.WaitReadAll());

#include "framework/testing/qt_test_app.h"
#include "link/link_state.h"
#include "model/param_images.h"
#include "sim/simulated_device.h"
#include "tests/support/sim_console.h"
#include "tests/support/test_console_dlg.h"

#include <cstring>
#include <memory>

namespace sim_console_dlg_detail {
// A base, so that the backend is made before the window's link and goes after it.
struct HidBackendOwner {
    std::unique_ptr<HidBackend> hidBackend;
};
} // namespace sim_console_dlg_detail

class CSimConsoleDlg : private sim_console_dlg_detail::HidBackendOwner, public CTestConsoleDlg {
  public:
    // The link looks for `sim` at its TCP port (the one it serves or served last) or its HID backend.
    CSimConsoleDlg(CSimulatedDevice& sim, Transport transport)
        : HidBackendOwner{transport == Transport::Tcp ? nullptr : sim.MakeHidBackend()},
          CTestConsoleDlg(Setup(sim.Port(), transport, hidBackend.get())) {}

    // The process's main window from now on, created: its link starts looking for the device.
    bool CreateAsMainWindow() {
        AfxSetMainWnd(this);
        return Create();
    }

    // Runs the event loop until all three images are in and the progress dialog has closed.
    static bool WaitReadAll(int timeoutMs = 20000) {
        return ProcessEventsUntil([] { return g_imageCEnabled.load() == 1 && g_progress.load() == 1000; },
                                  timeoutMs);
    }

  private:
    static LinkSetup Setup(std::uint16_t port, Transport transport, HidBackend* backend) {
        LinkSetup setup = LoopbackTcp(port);
        setup.config.useUsb = transport != Transport::Tcp;
        setup.config.useTcp = transport != Transport::Usb;
        setup.backend = backend;
        return setup;
    }
};

// `sim` serving on loopback TCP (started here unless it already is) and the main window after a whole
// read-all of it over `transport`. Null when the device could not serve, the window was not created
// or the read-all did not end in time.
inline std::unique_ptr<CSimConsoleDlg> ConsoleDlgAfterReadAll(CSimulatedDevice& sim, Transport transport,
                                                              int timeoutMs = 20000) {
    if (sim.Port() == 0 && !sim.StartTcp())
        return nullptr;
    auto dlg = std::make_unique<CSimConsoleDlg>(sim, transport);
    if (!dlg->CreateAsMainWindow() || !dlg->WaitReadAll(timeoutMs)) {
        AfxSetMainWnd(nullptr); // the window goes here
        return nullptr;
    }
    return dlg;
}

// The store's image A, as the console would send it, equals what `sim` holds, waiting up to
// `timeoutMs` for what is still on its way to the device.
inline bool DeviceHoldsImageA(CSimulatedDevice& sim, int timeoutMs = 2000) {
    SerializeImageA();
    return ProcessEventsUntil(
        [&] {
            const auto a = sim.Device().Image(SimImage::A);
            return std::memcmp(g_imageA, a.data(), a.size()) == 0;
        },
        timeoutMs);
}

// The store's image B equals what `sim` holds (the response view's overlay mask is the device's own),
// waiting up to `timeoutMs` for what is still on its way to the device.
inline bool DeviceHoldsImageB(CSimulatedDevice& sim, int timeoutMs = 2000) {
    constexpr int kOverlayOffset = 338; // big-endian word of the response view's overlay mask
    return ProcessEventsUntil(
        [&] {
            const auto b = sim.Device().Image(SimImage::B);
            const auto overlay = static_cast<std::uint16_t>(b[kOverlayOffset] << 8 | b[kOverlayOffset + 1]);
            std::uint8_t store[kImageBCapacity] = {};
            SerializeImageB(overlay, store);
            return std::memcmp(store, b.data(), b.size()) == 0;
        },
        timeoutMs);
}
