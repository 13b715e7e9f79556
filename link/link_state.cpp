/*
 * Defines the process-wide rings, flags and block maps declared in the header. Resetting them
 * empties the rings and zeroes every counter. It also returns the three image readers to their
 * start state.
 */
#include "link/link_state.h"

#include "link/image_reads.h"

#include <algorithm>

UsbRing g_usbTxRing;
UsbRing g_usbRxRing;
StreamTxRing g_sockTxRing;
StreamRxRing g_rxFrameRing;

std::atomic<int> g_usbConnected{0};
std::atomic<int> g_usbWritePending{0};
namespace {
std::atomic<std::uint8_t> g_upgradeModeFlag{0};
} // namespace
// The flag itself sits in an anonymous namespace, so only ClaimUpgradeMode and ReleaseUpgradeMode
// can write it; others see this const reference.
const std::atomic<std::uint8_t>& g_upgradeMode = g_upgradeModeFlag;
std::atomic<std::int64_t> g_progress{0};
std::atomic<int> g_importRetry{0};
std::atomic<int> g_presetNamesLoaded{0};
std::atomic<int> g_deleteAck{0};
std::atomic<int> g_sceneSaveProgress{0};
std::atomic<int> g_sceneLoadProgress{0};
CBlockMap g_imageABlocks;
CBlockMap g_imageBBlocks;
std::atomic<std::uint64_t> g_readAnswers{0};
std::atomic<std::uint64_t> g_readsFoundLost{0};

void CBlockMap::Clear() {
    for (auto& word : m_bits)
        word = 0;
}

void CBlockMap::Mark(int block) {
    // Block 70 sets bit 6 of word 1; a block outside 0..127 is ignored.
    if (block >= 0 && block < kMaxBlocks)
        m_bits[static_cast<std::size_t>(block / 64)] |= std::uint64_t{1} << (block % 64);
}

bool CBlockMap::Has(int block) const {
    return block >= 0 && block < kMaxBlocks &&
           (m_bits[static_cast<std::size_t>(block / 64)].load() >> (block % 64) & 1) != 0;
}

// Counting stops at kMaxBlocks, so Complete(200) is false even with every bit set: Count gives
// 128.
int CBlockMap::Count(int blocks) const {
    int n = 0;
    for (int b = 0; b < blocks && b < kMaxBlocks; ++b)
        n += Has(b) ? 1 : 0;
    return n;
}

bool EnqueueUsbInputReport(const std::uint8_t* data, std::size_t size) {
    return g_usbRxRing.TryEnqueue([&](std::span<std::uint8_t, kUsbReportSize> slot) {
        RestoreUsbReportLayout(slot.data(), data, size);
        // The +1 counts the report-id byte restored at offset 0: 64 bytes read become 65, and the
        // cap keeps the length within the slot.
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
    ReleaseUpgradeMode();
    g_progress = 0;
    g_importRetry = 0;
    g_presetNamesLoaded = 0;
    g_deleteAck = 0;
    g_sceneSaveProgress = 0;
    g_sceneLoadProgress = 0;
    g_imageABlocks.Clear();
    g_imageBBlocks.Clear();
    g_readAnswers = 0;
    g_readsFoundLost = 0;
    // Also clears the owed-reads ledger and stops every image from awaiting an answer.
    ResetImageReads();
}

bool ClaimUpgradeMode() {
    std::uint8_t off = 0;
    // Succeeds only when the flag is still 0, so among racing callers only one gets true.
    return g_upgradeModeFlag.compare_exchange_strong(off, 1);
}

void ReleaseUpgradeMode() {
    g_upgradeModeFlag.store(0);
}
