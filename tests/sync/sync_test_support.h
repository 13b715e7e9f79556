#pragma once
// Helpers for the read-all tests without a window: a host that records timers and dialogs, and a
// reader of the commands queued on the stream ring (no link threads run, so nothing else takes them).

#include "link/link_state.h"
#include "link/sync/sync_host.h"
#include "link/sync/sync_state.h"
#include "model/device_info.h"
#include "model/model_reset.h"
#include "model/param_images.h"

#include <functional>
#include <map>
#include <vector>

using Payload = std::vector<std::uint8_t>;

class FakeSyncHost : public ISyncHost {
  public:
    bool linkUp = true;
    std::map<unsigned, unsigned> timers; // running timers: id -> ms
    int progressDialogs = 0;
    int importFailed = 0;
    int presetSaveFailed = 0;
    int firmwareStalled = 0;
    std::function<void()> insideProgressDialog; // runs "inside" the modal loop

    bool IsLinkUp() override { return linkUp; }
    void SetTimer(unsigned id, unsigned ms) override { timers[id] = ms; }
    void KillTimer(unsigned id) override { timers.erase(id); }
    void RunProgressDialog() override {
        ++progressDialogs;
        if (insideProgressDialog)
            insideProgressDialog();
    }
    void ShowImportFailed() override { ++importFailed; }
    void ShowPresetSaveFailed() override { ++presetSaveFailed; }
    void ShowFirmwareStalled() override { ++firmwareStalled; }
    std::uint16_t OverlayMask() override { return 0; }
    bool Running(unsigned id) const { return timers.count(id) != 0; }
};

// Takes every stream frame queued so far and returns the payloads.
inline std::vector<Payload> DrainStreamCommands() {
    std::vector<Payload> out;
    while (g_sockTxRing.ConsumeOne([&](std::span<const std::uint8_t> frame) {
        out.emplace_back(frame.begin() + 2, frame.begin() + 2 + frame[1]);
        return true;
    })) {
    }
    return out;
}

inline std::vector<std::uint8_t> Codes(const std::vector<Payload>& payloads) {
    std::vector<std::uint8_t> codes;
    for (const auto& p : payloads)
        codes.push_back(p.empty() ? 0 : p[0]);
    return codes;
}

// Every block of images A and B is in place (as the dispatcher marks them).
inline void AllBlocksIn() {
    for (int b = 0; b < CBlockMap::kMaxBlocks; ++b) {
        g_imageABlocks.Mark(b);
        g_imageBBlocks.Mark(b);
    }
}

inline void ResetAllState() {
    ResetModelState();
    ResetLinkState();
    ResetSyncState();
}
