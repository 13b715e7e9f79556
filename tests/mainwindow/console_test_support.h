#pragma once
// Shared pieces of the main-window tests: clean process state, the commands the console queued, and
// a main dialog whose start-up steps can be watched.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "link/frame_codec.h"
#include "link/link_state.h"
#include "link/sync/link_transfers.h"
#include "link/sync/sync_state.h"
#include "mainwindow/kora_consoledlg.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"
#include "model/model_reset.h"
#include "model/param_images.h"
#include "framework/string_table.h"

inline void ResetConsoleState() {
    TestApp();
    ResetModelState();
    ResetDeviceInfoState();
    ResetParamImageState();
    ResetLinkState();
    ResetSyncState();
    ResetUiState();
    g_linkTransfers.Export().Stop(); // an export a test started would time out in a later one
    g_langId = kLangEn;
    g_dpiX = 96;
}

// Payloads queued for the device while no link thread runs (stream frames: marker, length, payload, sum).
inline std::vector<std::vector<std::uint8_t>> TakeSentPayloads() {
    std::vector<std::vector<std::uint8_t>> out;
    while (g_sockTxRing.ConsumeOne([&](std::span<const std::uint8_t> frame) {
        if (frame.size() >= 3)
            out.emplace_back(frame.begin() + 2, frame.begin() + 2 + frame[1]);
        return true;
    })) {
    }
    return out;
}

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

// The main dialog with its chooser and layout steps observed; the chooser runs only when asked.
class CWatchedConsoleDlg : public CKora_ConsoleDlg {
  public:
    explicit CWatchedConsoleDlg(LinkSetup setup, bool runChooser = false)
        : CKora_ConsoleDlg(nullptr, std::move(setup)), m_runChooser(runChooser) {}

    std::vector<std::string> steps;
    bool linkRunningAtChooser = false;
    bool visibleAtChooser = true;
    std::function<void()> atChooser;

    using CKora_ConsoleDlg::OnNcHitTest;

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
