#pragma once
// The transfers the reply dispatchers drive block by block: firmware upgrade and scene export and
// import. One object per link; it fills the link's hooks and answers on the dispatcher threads, while
// the UI thread starts and ends the transfers.

#include "link/device_link.h"
#include "link/sync/firmware_transfer.h"
#include "link/sync/scene_transfer.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class CLinkTransfers {
  public:
    CLinkTransfers();

    // The link whose stream transmitter sends the 518-byte firmware frames (set once it exists).
    void Attach(CDeviceLink* link) { m_link.store(link); }
    // Forgets `link` (about to be destroyed) unless another one has been attached since.
    void Detach(CDeviceLink* link) { m_link.compare_exchange_strong(link, nullptr); }
    // Start values of the transfers (the attached link stays: its owner detaches it).
    void Reset();
    // Adds the firmware and scene hooks; a linkLost hook already there still runs first.
    void InstallHooks(LinkHooks& hooks);

    // The console is ending (a signal, the window's close): no firmware upgrade or scene import starts
    // from now on, whoever asks (the user, the device's request for firmware); one that runs goes on.
    // A new window's link accepts them again. Any thread.
    void RefuseNewTransfers() { m_refuseNew.store(true); }
    void AcceptNewTransfers() { m_refuseNew.store(false); }
    bool NewTransfersRefused() const { return m_refuseNew.load(); }

    // Firmware, UI thread.
    FirmwareTransfer& Firmware() { return m_firmware; }
    // Checks and loads an image chosen by the user for the connected model.
    FirmwareLoad ChooseFirmwareFile(const std::string& path, bool deviceWaits);
    // Asks the device to enter its upgrade mode (0x14; dropped while an upgrade runs). False when
    // nothing was sent (also while new transfers are refused).
    bool RequestUpgradeMode();
    // The device waits for firmware, an image is loaded and the caller holds the claim on upgrade mode
    // (ClaimUpgradeMode): transfer start (0xFC). False when nothing started (no image, or new transfers
    // are refused); the claim is released then.
    bool StartFirmwareTransfer();
    // The user is being asked for an image (the prompt for a device that waits, its file dialog, or
    // the firmware button's file dialog): one question at a time, so the device's requests meanwhile
    // open nothing and start nothing. UI thread.
    void SetAskingForImage(bool asking) { m_askingForImage.store(asking); }
    bool AskingForImage() const { return m_askingForImage.load(); }
    // A device identified itself on a new link: it does not wait for firmware, so an image held for a
    // device that did (or for a link before) is not for it and is forgotten; a running transfer keeps
    // its own. A device that waits later is asked for its image anew. UI thread.
    void OnDeviceIdentified();
    // The device's link went (USB removal, lost stream): a running upgrade ends at once, keeping its
    // image for the device that comes back waiting for it, and a running scene import or export fails.
    void OnLinkLost();
    // No request for 10 s: end the transfer and leave upgrade mode. True when it had stalled.
    bool EndIfStalled(FirmwareTransfer::Clock::time_point now = FirmwareTransfer::Clock::now());
    bool FirmwareRunning() const { return m_firmware.Running(); }
    enum class FirmwareEnd { None, Completed, Stalled };
    // The poll tick has firmware work: a transfer runs (its stall is timed by the ticks) or its end is
    // not taken yet. Starts and ends wake skipped poll ticks.
    bool FirmwareBusy() const { return m_firmware.Busy() || m_firmwareEnd.load() != FirmwareEnd::None; }
    // Poll tick: ends a stalled transfer, then says how a transfer ended since the last call.
    FirmwareEnd TakeFirmwareEnd(FirmwareTransfer::Clock::time_point now = FirmwareTransfer::Clock::now());

    // Scenes, UI thread.
    // Sends 0x18 with `arg` and collects the blocks of the scene format of `firmwareDate`. A start the
    // full ring refuses waits for RetrySceneExportStart. False when it was refused for good (the export
    // is over).
    bool StartSceneExport(int firmwareDate, std::uint8_t arg = 0);
    // Poll tick: sends a start the ring refused earlier. False when it was refused for good.
    bool RetrySceneExportStart();
    SceneExport& Export() { return m_export; }
    // Checks the whole file; on success sends block 0. False (nothing sent) for a bad file, and while
    // new transfers are refused.
    bool StartSceneImport(const std::vector<std::uint8_t>& fileBytes, int firmwareDate, std::string* error);
    SceneImport& Import() { return m_import; }
    // Poll tick: the import's state, ending a running one that the device left silent for
    // kSceneSilenceLimit or whose connection has been replaced since it started (its blocks went with
    // the old connection's ring, so no acknowledgement can come).
    SceneTransferState PollSceneImport();
    // The clock of the import's silence (tests; nullptr: the steady clock). Any thread.
    using SceneClock = SceneImport::Clock::time_point (*)();
    void SetSceneClock(SceneClock now) { m_sceneClock.store(now); }
    // The poll tick has scene work: a start waits for ring room or a transfer runs (timed by the ticks).
    bool SceneBusy() const;

    // A firmware upgrade (until the poll tick has taken its end) or a scene import runs: the user cannot
    // break either off, so the window's close waits for it.
    bool UnbreakableTransferRunning() const;
    // Grows while such a transfer goes on (the upgrade's permille, the import's acknowledged blocks).
    std::int64_t UnbreakableTransferProgress() const;

    // Dispatcher side (public for benchmarks and tests that feed replies straight in).
    void OnFirmwareBlockRequest(std::uint8_t high, std::uint8_t low, LinkKind kind);
    // The device's 0xFE, on the link of `generation`. The stream asks the window. USB starts at once
    // when an image is held, the link is still the attached one's current link and the claim is won;
    // it asks the window when no image is held, and answers nothing while the user is asked.
    FirmwareWaitingAnswer OnFirmwareWaiting(LinkKind kind, unsigned generation);
    void OnSceneExportBlock(int block, std::span<const std::uint8_t, kSceneBlockSize> data);
    void OnSceneImportAck(int block);

  private:
    std::atomic<CDeviceLink*> m_link{nullptr};
    std::atomic<bool> m_refuseNew{false};
    std::atomic<bool> m_askingForImage{false};
    // The USB link's claim and start against a lost link's end of the transfer: a start either comes
    // before the loss, which then ends it, or sees the link gone and claims nothing.
    std::mutex m_startMutex;
    FirmwareTransfer m_firmware;
    std::atomic<FirmwareEnd> m_firmwareEnd{FirmwareEnd::None}; // set on a dispatcher, taken on the UI thread
    SceneExport m_export;
    bool m_exportStartPending = false; // UI thread only
    std::uint8_t m_exportStartArg = 0;
    SceneImport m_import;
    unsigned m_importGeneration = 0; // the link generation the import started on; UI thread only
    std::atomic<SceneClock> m_sceneClock{nullptr};
    SceneImport::Clock::time_point SceneNow() const;
};

// The user is asked for an image for as long as this lives, its boxes included; a question inside
// another keeps the outer one's. UI thread.
class CImageQuestion {
  public:
    explicit CImageQuestion(CLinkTransfers& transfers)
        : m_transfers(transfers), m_outer(transfers.AskingForImage()) {
        transfers.SetAskingForImage(true);
    }
    ~CImageQuestion() { m_transfers.SetAskingForImage(m_outer); }
    CImageQuestion(const CImageQuestion&) = delete;
    CImageQuestion& operator=(const CImageQuestion&) = delete;

  private:
    CLinkTransfers& m_transfers;
    bool m_outer;
};

// The console's one set of transfers (the main dialog and the preset manager use it).
extern CLinkTransfers g_linkTransfers;

// Start values of g_linkTransfers (tests; never while a link runs).
void ResetLinkTransfers();
