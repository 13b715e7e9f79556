#include "link_state.h"

#include <algorithm>

UsbRing g_usbTxRing;
UsbRing g_usbRxRing;
StreamTxRing g_sockTxRing;
StreamRxRing g_rxFrameRing;

std::atomic<int> g_usbConnected{0};
std::atomic<int> g_usbWritePending{0};
std::atomic<std::uint8_t> g_upgradeMode{0};
std::atomic<std::int64_t> g_progress{0};
std::atomic<int> g_importRetry{0};
std::atomic<int> g_presetNamesLoaded{0};
std::atomic<int> g_deleteAck{0};
std::atomic<int> g_sceneSaveProgress{0};
std::atomic<int> g_sceneLoadProgress{0};

bool EnqueueUsbInputReport(const std::uint8_t* data, std::size_t size) {
    return g_usbRxRing.TryEnqueue([&](std::span<std::uint8_t, kUsbReportSize> slot) {
        RestoreUsbReportLayout(slot.data(), data, size);
        return std::min(kUsbReportSize, size + 1);
    });
}

void ResetLinkState() {
    g_usbTxRing.Reset();
    g_usbRxRing.Reset();
    g_sockTxRing.Reset();
    g_rxFrameRing.Reset();
    g_usbConnected = 0;
    g_usbWritePending = 0;
    g_upgradeMode = 0;
    g_progress = 0;
    g_importRetry = 0;
    g_presetNamesLoaded = 0;
    g_deleteAck = 0;
    g_sceneSaveProgress = 0;
    g_sceneLoadProgress = 0;
}
