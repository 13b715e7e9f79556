#pragma once
// A host for the read-all tests without a window: it records timers and dialogs. The commands queued
// on the stream ring are read with TakeQueuedCommands (tests/support).

#include "link/image_reads.h"
#include "link/link_state.h"
#include "link/sync/sync_host.h"
#include "link/sync/sync_state.h"
#include "model/device_info.h"
#include "model/param_images.h"
#include "tests/support/kora_test.h"
#include "tests/support/queued_commands.h"

#include <functional>
#include <map>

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

// Every block of images A and B is in place (as the dispatcher marks them).
inline void AllBlocksIn() {
    for (int b = 0; b < CBlockMap::kMaxBlocks; ++b) {
        g_imageABlocks.Mark(b);
        g_imageBBlocks.Mark(b);
    }
}

// One whole answer of an image of `count` blocks, taken as the dispatcher takes it: what the device
// owes learns of it, and the blocks taken are marked.
inline void AnswerArrives(CImageReads& reads, int count, CBlockMap* blocks) {
    for (int b = 0; b < count; ++b)
        reads.Arrived(b, count, blocks);
}
