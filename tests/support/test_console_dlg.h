#pragma once
// The real main dialog for tests: where its link finds a device, and a subclass whose start-up steps
// can be watched and whose model chooser runs only when asked.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/kora_consoledlg.h"

// No worker thread: commands stay in the transmit ring for the test to read.
inline LinkSetup NoThreads() {
    LinkSetup setup;
    setup.config.useUsb = false;
    setup.config.useTcp = false;
    return setup;
}

// TCP to a simulated device on loopback only.
inline LinkSetup LoopbackTcp(std::uint16_t port) {
    LinkSetup setup;
    setup.config.useUsb = false;
    setup.config.host = "127.0.0.1";
    setup.config.port = port;
    return setup;
}

class CTestConsoleDlg : public CKora_ConsoleDlg {
  public:
    explicit CTestConsoleDlg(LinkSetup setup, bool runChooser = false)
        : CKora_ConsoleDlg(nullptr, std::move(setup)), m_runChooser(runChooser) {}

    // "chooser" and "layout", in the order they ran.
    std::vector<std::string> steps;
    bool linkRunningAtChooser = false;
    bool visibleAtChooser = true;
    std::function<void()> atChooser;

    int Count(const std::string& step) const {
        return static_cast<int>(std::count(steps.begin(), steps.end(), step));
    }

    using CKora_ConsoleDlg::GetOverlayMask;
    using CKora_ConsoleDlg::LoadPresetFromDevice;
    using CKora_ConsoleDlg::OnNcHitTest;
    using CKora_ConsoleDlg::OnTimer;
    using CKora_ConsoleDlg::SavePresetToDevice;

  protected:
    void RunModelChooser() override {
        steps.push_back("chooser");
        linkRunningAtChooser = Link() != nullptr;
        visibleAtChooser = isVisible();
        if (atChooser)
            atChooser();
        if (m_runChooser)
            CKora_ConsoleDlg::RunModelChooser();
    }
    void RelayoutControls() override {
        steps.push_back("layout");
        CKora_ConsoleDlg::RelayoutControls();
    }

  private:
    bool m_runChooser;
};
