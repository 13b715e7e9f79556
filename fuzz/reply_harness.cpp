/*
 * Drives the link's reply dispatcher and the transfers it feeds on the calling thread, with this
 * class standing in for both the main dialog and the sync host. The constructor clears model, link
 * and sync state, fixes a code page and builds a CDeviceLink that is never started. It then starts
 * a scene export, scene import or firmware transfer, as the setup bits ask. Each Reply hands one
 * payload to the dispatcher, empties both transmit rings through onCommand and checks the shared
 * invariants. Messages the link raises come back through Send and Post and are acted on before
 * those calls return.
 */
#include "fuzz/reply_harness.h"

#include "fuzz/fuzz_support.h"

#include "framework/ansi_codepage.h"
#include "framework/message_ids.h"
#include "link/device_commands.h"
#include "link/link_state.h"
#include "link/sync/sync_state.h"
#include "model/device_info.h"
#include "model/model_reset.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A valid scene file of the format the console expects before any identity (default firmware date).
std::vector<std::uint8_t> SceneFileForImport() {
    // Every byte of block b is b + i truncated to eight bits, so block 1 byte 3 holds 4 and no two
    // blocks are alike.
    SceneExport scene;
    const SceneFormat format = SceneFormatFor(g_firmwareDate);
    scene.Start(format);
    std::uint8_t block[kSceneBlockSize];
    for (int b = 0; b < format.blocks; ++b) {
        for (std::size_t i = 0; i < kSceneBlockSize; ++i)
            block[i] = static_cast<std::uint8_t>(b + i);
        scene.StoreBlock(b, block);
    }
    return EncodeSceneFile(scene.Text());
}

// A short firmware image with its checksum byte.
std::vector<std::uint8_t> FirmwareImage() {
    // 299 bytes of i * 7 truncated to eight bits, then sum8 of those 299 as the last byte.
    std::vector<std::uint8_t> image(300);
    for (std::size_t i = 0; i + 1 < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7);
    image.back() = sum8(image.data(), image.size() - 1);
    return image;
}

} // namespace

CReplyHarness::CReplyHarness(std::uint8_t setup, std::uint8_t codePage, bool usb)
    : m_kind(usb ? LinkKind::Usb : LinkKind::Stream), m_tickEvery(setup >> 4) {
    ResetModelState();
    ResetLinkState();
    ResetSyncState();
    KeepCodePagesLoaded();
    SetAnsiCodePage(kFuzzCodePages[codePage % kFuzzCodePages.size()]);
    g_usbConnected = usb ? 1 : 0;

    LinkHooks hooks;
    hooks.identityText = [](const std::string& text) { FUZZ_CHECK(text.size() <= 4 * kDeviceIdTextBytes); };
    hooks.messageBox = [](const std::string&) { return 1; };
    hooks.fromAnsi = [](const char* bytes, std::size_t maxBytes) {
        return FromAnsi(bytes, maxBytes).toStdString();
    };
    // InstallHooks must see the hooks before they are moved into the link on the next line.
    m_transfers.InstallHooks(hooks);
    m_link = std::make_unique<CDeviceLink>(nullptr, LinkConfig{.useUsb = false, .useTcp = false}, this,
                                           std::move(hooks));
    m_transfers.Attach(m_link.get()); // Start() is never called: no thread, no socket

    // Transfers started here queue their first commands before any caller can set onCommand, and
    // the drain at the end clears them, so onCommand only sees commands raised by replies.
    if (setup & 1)
        m_transfers.StartSceneExport(g_firmwareDate);
    if (setup & 2) {
        // As StartSceneImport does, with the file parsed once (the scene file has a target of its own).
        static const SceneFileParse file = ParseSceneFile(SceneFileForImport());
        FUZZ_CHECK(file.ok);
        const auto first = m_transfers.Import().Start(file, SceneFormatFor(g_firmwareDate).blocks);
        FUZZ_CHECK(first && SendDeviceCommand(*first) == SendResult::Queued);
    }
    if (setup & 4) {
        FUZZ_CHECK(m_transfers.Firmware().LoadBytes("system_Kelda.img", FirmwareImage()) == FirmwareLoad::Ok);
        FUZZ_CHECK(ClaimUpgradeMode() && m_transfers.StartFirmwareTransfer());
    }
    DrainTransmitRings();
}

CReplyHarness::~CReplyHarness() {
    // The transfers let go of the link before it is destroyed, and the code page is cleared so the
    // next harness starts without one.
    m_transfers.Detach(m_link.get());
    m_link.reset();
    SetAnsiCodePage(nullptr);
}

void CReplyHarness::Reply(std::span<const std::uint8_t> payload) {
    m_link->DispatchReply(payload, m_kind);
    DrainTransmitRings();
    CheckInvariants();
    // With m_tickEvery 3 (setup 0x30), replies 1 to 3 only raise m_sinceTick; the fourth finds 4 >
    // 3, resets it and ticks. With 0, every reply ticks.
    if (++m_sinceTick > m_tickEvery) {
        m_sinceTick = 0;
        Tick();
        DrainTransmitRings();
        CheckInvariants();
    }
}

LRESULT CReplyHarness::Send(unsigned msg, WPARAM, LPARAM lParam) {
    switch (msg) {
    case WM_LINK_APPLY:
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        break;
    case WM_IMAGE_A_RECEIVED:
        m_sync.OnImageAReceived();
        break;
    case WM_IMAGE_B_RECEIVED:
        if (const auto result = m_sync.OnImageBReceived())
            m_overlayMask = result->overlayMask;
        break;
    case WM_IMAGE_C_RECEIVED:
        m_sync.OnImageCReceived();
        break;
    default:
        break;
    }
    return 0;
}

void CReplyHarness::Post(unsigned msg, WPARAM wParam, LPARAM) {
    // What the main dialog does with them, without waiting for a later turn: nothing here blocks.
    if (msg == WM_CHANNEL_NAME_CHANGED)
        FUZZ_CHECK(wParam < static_cast<WPARAM>(kChannelCount));
    // A firmware request restarts the transfer only with an image loaded and upgrade mode claimed;
    // the parameter upload is stopped first.
    if (msg == WM_FIRMWARE_REQUEST && m_transfers.Firmware().HasImage() && ClaimUpgradeMode()) {
        m_sync.StopUpload();
        m_transfers.StartFirmwareTransfer();
    }
}

void CReplyHarness::Tick() {
    // Poll and watchdog run on every tick, the parameter sync only while an upload runs, and a
    // pending scene export start is retried last.
    m_sync.OnLinkPollTick();
    m_sync.OnWatchdogTick();
    if (m_sync.UploadRunning())
        m_sync.OnParamSyncTick();
    m_transfers.RetrySceneExportStart();
}

void CReplyHarness::DrainTransmitRings() {
    // Both rings hold whole frames: marker or report id, N, payload, sum.
    auto take = [this](std::span<const std::uint8_t> frame) {
        // A frame is marker or report id, N, N payload bytes, then the sum, so N + 3 bytes at
        // least; with N = 3 the payload is bytes 2 to 4 and the sum is byte 5. onCommand gets
        // exactly those N bytes.
        FUZZ_CHECK(frame.size() >= 4 && frame[1] >= 1 && std::size_t{frame[1]} + 3 <= frame.size());
        if (onCommand)
            onCommand(frame.subspan(2, frame[1]));
        return true;
    };
    while (g_sockTxRing.ConsumeOne(take)) {
    }
    while (g_usbTxRing.ConsumeOne(take)) {
    }
    m_link->CancelFirmwareFrame(); // the frame "left": the next block request finds room
}

void CReplyHarness::CheckInvariants() {
    const std::int64_t progress = g_progress.load();
    FUZZ_CHECK(progress >= 0 && progress <= 1000);
    FUZZ_CHECK(g_curPreset.load() >= 0 && g_curPreset.load() < 8);
    FUZZ_CHECK(g_saveMode.load() >= 0 && g_saveMode.load() < 8);
    FUZZ_CHECK(g_modelClass.load() >= 0 && g_modelClass.load() <= 4);
    // Each block is counted once, whatever the device repeats (706: the largest format).
    FUZZ_CHECK(m_transfers.Export().BlocksStored() >= 0 && m_transfers.Export().BlocksStored() <= 706);
    FUZZ_CHECK(m_transfers.Import().BlocksAcknowledged() <= m_transfers.Import().BlocksTotal());
}
