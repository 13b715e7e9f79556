#pragma once
// A console without threads, sockets or windows for the dispatcher-level targets: the link's reply
// dispatcher, the read-all and the transfers, all run on the calling thread. A reply goes in, the
// messages it raises are handled at once the way the main dialog handles them, the commands it queues
// are taken off the transmit rings, and the timers tick every few replies.

#include "framework/message_target.h"
#include "link/device_link.h"
#include "link/sync/link_transfers.h"
#include "link/sync/read_all_sync.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class CReplyHarness : public IMessageTarget, public ISyncHost {
  public:
    // setup: bit 0 a scene export runs, bit 1 a scene import runs, bit 2 a firmware transfer runs,
    // bits 4..7 the replies between two rounds of timer ticks (0: every reply). codePage picks the
    // code page of names (kFuzzCodePages). usb: commands go out as USB reports.
    CReplyHarness(std::uint8_t setup, std::uint8_t codePage, bool usb);
    ~CReplyHarness() override;

    // One reply payload through the dispatcher, then the ticks that are due. The invariants every
    // state must keep are checked after each reply.
    void Reply(std::span<const std::uint8_t> payload);

    // Sees each command payload the console queued (command code first).
    std::function<void(std::span<const std::uint8_t>)> onCommand;

    // IMessageTarget: the UI thread is the caller's.
    LRESULT Send(unsigned msg, WPARAM wParam, LPARAM lParam) override;
    void Post(unsigned msg, WPARAM wParam, LPARAM lParam) override;

    // ISyncHost.
    bool IsLinkUp() override { return true; }
    void SetTimer(unsigned, unsigned) override {}
    void KillTimer(unsigned) override {}
    void RunProgressDialog() override {}
    void ShowImportFailed() override {}
    void ShowPresetSaveFailed() override {}
    void ShowFirmwareStalled() override {}
    std::uint16_t OverlayMask() override { return m_overlayMask; }

  private:
    void Tick();
    void DrainTransmitRings();
    void CheckInvariants();

    LinkKind m_kind;
    int m_tickEvery;
    int m_sinceTick = 0;
    std::uint16_t m_overlayMask = 0;
    CLinkTransfers m_transfers;
    CReadAllSync m_sync{*this, &m_transfers};
    std::unique_ptr<CDeviceLink> m_link;
};
