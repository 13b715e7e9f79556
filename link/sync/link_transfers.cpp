#include "link/sync/link_transfers.h"

#include "framework/message_target.h"

#include "link/device_commands.h"
#include "link/link_state.h"
#include "model/device_info.h"
#include "model/eq_bypass.h"

#include <chrono>
#include <thread>

CLinkTransfers g_linkTransfers;

CLinkTransfers::CLinkTransfers() : m_firmware(g_progress) {}

void CLinkTransfers::Reset() {
    m_refuseNew = false;
    m_askingForImage = false;
    m_firmware.Release();
    m_firmware.SetStallLimit(FirmwareTransfer::kStallLimit);
    m_export.Stop();
    m_exportStartPending = false;
    m_exportStartArg = 0;
    m_import.Reset();
}

void ResetLinkTransfers() {
    g_linkTransfers.Reset();
}

void CLinkTransfers::InstallHooks(LinkHooks& hooks) {
    hooks.firmwareBlockRequest = [this](std::uint8_t high, std::uint8_t low, LinkKind kind) {
        OnFirmwareBlockRequest(high, low, kind);
    };
    hooks.firmwareWaiting = [this](LinkKind kind, unsigned generation) {
        return OnFirmwareWaiting(kind, generation);
    };
    hooks.sceneExportBlock = [this](int block, std::span<const std::uint8_t, kSceneBlockSize> data) {
        OnSceneExportBlock(block, data);
    };
    hooks.sceneImportAck = [this](int block) { OnSceneImportAck(block); };
    auto lost = std::move(hooks.linkLost);
    hooks.linkLost = [this, lost] {
        if (lost)
            lost();
        OnLinkLost();
    };
}

FirmwareLoad CLinkTransfers::ChooseFirmwareFile(const std::string& path, bool deviceWaits) {
    return m_firmware.LoadFile(path, g_modelClass, g_modelPlus, deviceWaits);
}

bool CLinkTransfers::RequestUpgradeMode() {
    return !NewTransfersRefused() && SendSimpleCommand(kCmdEnterUpgrade) == SendResult::Queued;
}

bool CLinkTransfers::StartFirmwareTransfer() {
    if (NewTransfersRefused() || !m_firmware.HasImage()) {
        ReleaseUpgradeMode();
        return false;
    }
    m_firmware.Begin();
    WakeSnoozedTimers();
    SendSimpleCommand(kCmdFirmwareStart);
    g_progress = 0;
    return true;
}

void CLinkTransfers::OnLinkLost() {
    // Their next blocks have no way to the device; the poll tick reports it.
    m_import.Fail();
    m_export.Fail();
    WakeSnoozedTimers(); // the poll tick reports the end of either at once
    std::lock_guard lock(m_startMutex);
    // Upgrade mode claimed for the prompt stays on: the device that comes back still waits, and its
    // request must not open a second prompt while the first one asks. A running transfer ends all the
    // same.
    if (!m_firmware.Running() && (m_askingForImage || g_upgradeMode == 0))
        return;
    m_firmware.Abort();
    ReleaseUpgradeMode();
    g_progress = 1000;
    if (auto* link = m_link.load())
        link->CancelFirmwareFrame();
}

bool CLinkTransfers::EndIfStalled(FirmwareTransfer::Clock::time_point now) {
    if (!m_firmware.Stalled(now))
        return false;
    m_firmware.Abort();
    ReleaseUpgradeMode();
    g_progress = 1000;
    if (auto* link = m_link.load())
        link->CancelFirmwareFrame();
    return true;
}

CLinkTransfers::FirmwareEnd CLinkTransfers::TakeFirmwareEnd(FirmwareTransfer::Clock::time_point now) {
    if (EndIfStalled(now))
        m_firmwareEnd = FirmwareEnd::Stalled;
    return m_firmwareEnd.exchange(FirmwareEnd::None);
}

void CLinkTransfers::OnDeviceIdentified() {
    if (!m_firmware.Busy())
        m_firmware.Release();
}

FirmwareWaitingAnswer CLinkTransfers::OnFirmwareWaiting(LinkKind kind, unsigned generation) {
    if (NewTransfersRefused())
        return FirmwareWaitingAnswer::None;
    if (kind != LinkKind::Usb)
        return FirmwareWaitingAnswer::AskWindow; // the window answers a request once
    // USB repeats 0xFE for every command it gets while it waits: one start per upgrade. While the
    // user is asked nothing starts; without an image the window asks for one.
    if (m_askingForImage)
        return FirmwareWaitingAnswer::None;
    if (!m_firmware.HasImage())
        return FirmwareWaitingAnswer::AskWindow;
    std::lock_guard lock(m_startMutex);
    // A reply of a link that has gone: its loss has been (or is being) taken, and must not be undone.
    if (auto* link = m_link.load(); link && link->LinkGeneration() != generation)
        return FirmwareWaitingAnswer::None;
    if (!ClaimUpgradeMode())
        return FirmwareWaitingAnswer::None; // the window answers it, or the transfer runs already
    // The link sends 0xFC itself next: the transfer starts now.
    m_firmware.Begin();
    WakeSnoozedTimers();
    return FirmwareWaitingAnswer::Start;
}

void CLinkTransfers::OnFirmwareBlockRequest(std::uint8_t high, std::uint8_t low, LinkKind kind) {
    const auto answer = m_firmware.OnBlockRequest(high, low, kind);
    switch (answer.kind) {
    case FirmwareAnswer::Kind::None:
        return;
    case FirmwareAnswer::Kind::Complete:
        SendDeviceCommand(answer.bytes);
        ReleaseUpgradeMode();
        m_firmwareEnd = FirmwareEnd::Completed;
        m_firmware.EndQueued(); // after the end flag: FirmwareBusy never drops out in between
        WakeSnoozedTimers();
        return;
    case FirmwareAnswer::Kind::LastByte:
        SendDeviceCommand(answer.bytes);
        return;
    case FirmwareAnswer::Kind::Block:
        break;
    }
    if (kind == LinkKind::Usb) {
        SendDeviceCommand(answer.bytes);
        return;
    }
    auto* link = m_link.load();
    if (!link)
        return;
    // The device asks for the next block only after the previous frame, so a pending one is about to
    // leave; wait for it a little rather than drop the answer.
    for (int i = 0; i < 200 && !link->QueueFirmwareFrame(answer.bytes); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

bool CLinkTransfers::StartSceneExport(int firmwareDate, std::uint8_t arg) {
    m_export.Start(SceneFormatFor(firmwareDate));
    g_sceneSaveProgress = 0;
    m_exportStartArg = arg;
    m_exportStartPending = true;
    WakeSnoozedTimers();
    return RetrySceneExportStart();
}

bool CLinkTransfers::RetrySceneExportStart() {
    if (!m_exportStartPending)
        return true;
    if (!m_export.Running()) {
        m_exportStartPending = false; // the export was ended before it could start
        return true;
    }
    const SendResult result = SendSceneExportStart(m_exportStartArg);
    if (result == SendResult::RingFull)
        return true; // the ring drains: the next tick tries again
    m_exportStartPending = false;
    if (result == SendResult::Queued)
        return true;
    m_export.Stop();
    return false;
}

void CLinkTransfers::OnSceneExportBlock(int block, std::span<const std::uint8_t, kSceneBlockSize> data) {
    m_export.StoreBlock(block, data.data());
    // Progress counts blocks in place, not the number of the latest one.
    g_sceneSaveProgress = m_export.BlocksStored();
}

bool CLinkTransfers::StartSceneImport(const std::vector<std::uint8_t>& fileBytes, int firmwareDate,
                                      std::string* error) {
    if (NewTransfersRefused()) {
        if (error)
            *error = "the console is ending";
        return false;
    }
    const SceneFileParse parsed = ParseSceneFile(fileBytes);
    if (!parsed.ok) {
        if (error)
            *error = parsed.error;
        return false;
    }
    g_sceneLoadProgress = 0;
    const CDeviceLink* link = m_link.load();
    m_importGeneration = link ? link->LinkGeneration() : 0;
    const auto first = m_import.Start(parsed, SceneFormatFor(firmwareDate).blocks, SceneNow());
    if (!first || SendDeviceCommand(*first) != SendResult::Queued) {
        m_import.Fail();
        if (error)
            *error = "the first block could not be sent";
        return false;
    }
    ForgetKeptGains(kEveryChannel); // the device's setups are being replaced by the scene's
    WakeSnoozedTimers();
    return true;
}

bool CLinkTransfers::SceneBusy() const {
    return m_exportStartPending || m_export.Running() || m_import.GetState() == SceneTransferState::Running;
}

bool CLinkTransfers::UnbreakableTransferRunning() const {
    return FirmwareBusy() || m_import.GetState() == SceneTransferState::Running;
}

std::int64_t CLinkTransfers::UnbreakableTransferProgress() const {
    return g_progress.load() + m_import.BlocksAcknowledged();
}

SceneImport::Clock::time_point CLinkTransfers::SceneNow() const {
    const SceneClock now = m_sceneClock.load();
    return now ? now() : SceneImport::Clock::now();
}

SceneTransferState CLinkTransfers::PollSceneImport() {
    const CDeviceLink* link = m_link.load();
    if (link && link->LinkGeneration() != m_importGeneration)
        m_import.Fail(); // a new connection came up before the loss of the old one was taken
    return m_import.Poll(SceneNow());
}

void CLinkTransfers::OnSceneImportAck(int block) {
    const auto next = m_import.OnAcknowledged(block, SceneNow());
    g_sceneLoadProgress = m_import.BlocksAcknowledged();
    if (next && SendDeviceCommand(*next) != SendResult::Queued)
        m_import.Fail();
    if (m_import.GetState() != SceneTransferState::Running)
        WakeSnoozedTimers(); // the poll tick takes the end
}
