#pragma once
// CDeviceLink: the nine worker threads that find the device, carry bytes to and from it and act on
// its replies. The main dialog owns one; its destructor stops and joins every thread.
//
// Threads (std::jthread), started by Start() in this order:
//   TCP: connection keeper, receiver (byte-wise parser), reply dispatcher, transmitter;
//   USB: write-completion waiter, receiver, transmitter, reply dispatcher, device search.
//
// What the read-all / sync / presets / firmware / scene code can use:
//   - SendDeviceCommand and the builders (device_commands.h): every command leaves through them; the
//     result says whether the frame was queued (a full ring refuses, nothing is overwritten).
//   - Flags and rings (link_state.h): g_usbConnected, g_upgradeMode, g_progress, g_importRetry,
//     g_presetNamesLoaded, g_deleteAck, g_sceneSaveProgress, g_sceneLoadProgress.
//   - Images (model/param_images.h): the dispatchers copy each block they take (an awaited answer for
//     the setup held now, link/image_reads.h; every other block is dropped) into the image and its
//     shadow on the UI thread (a queued WM_LINK_APPLY that owns the block's bytes, no round trip per
//     block; the blocks of one burst travel in one message) and announce a complete image with a
//     synchronous WM_IMAGE_A_RECEIVED / WM_IMAGE_B_RECEIVED / WM_IMAGE_C_RECEIVED, which runs after
//     the blocks were stored. Names and the identity text are queued the same way.
//   - Hooks (LinkHooks) for what the dispatcher cannot answer alone: firmware block requests, scene
//     export blocks and import acknowledgements; QueueFirmwareFrame for the 518-byte stream frame.
//   - SocketState() for the link poll and the status display; OnStreamByte for WM_STREAM_BYTE.
//
// Messages to the main dialog (IMessageTarget): PostApply (closures that store what a reply brought),
// Send WM_LINK_APPLY (run a closure on the UI thread and wait), WM_DEVICE_IDENTIFIED, WM_IMAGE_*_RECEIVED;
// Post WM_CHANNEL_NAME_CHANGED, WM_FIRMWARE_REQUEST, WM_PRESET_SAVED (a message box must never hold a
// dispatcher: replies would pile up behind it). Workers block in Send while the UI thread runs the handler:
// the target's Send must return at once once the window is closing, before the link is destroyed, or the join
// waits for it.

#include "link/device_socket.h"
#include "link/hid_backend.h"
#include "link/link_state.h"
#include "link/protocol.h"

#include "framework/message_target.h"
#include "model/device_info.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#ifndef KORA_DEVICE_HOST
#define KORA_DEVICE_HOST "127.0.0.1"
#endif
#ifndef KORA_DEVICE_PORT
#define KORA_DEVICE_PORT 6000
#endif

// The link's answer to the device's 0xFE (it waits for firmware).
enum class FirmwareWaitingAnswer {
    None,      // not answered: no transfer may start now
    Start,     // USB: the hook has claimed upgrade mode and begun the transfer; the link sends 0xFC
    AskWindow, // WM_FIRMWARE_REQUEST, wParam the link generation the reply came on
};

struct LinkHooks {
    // Run on the UI thread (through WM_LINK_APPLY); the worker waits for them.
    std::function<void(const std::string& utf8)> identityText; // first identity of a link: label 1275
    std::function<int(const std::string& text)> messageBox;    // plain box, OK button; returns the button
    std::function<void()> closeApplication;                    // the foreign-device box was confirmed
    // The device's link went: the USB device was removed, or the stream connection that carried the
    // device was lost (the device closed it, a send or receive failed). Not on Stop.
    std::function<void()> linkLost;
    // Converts at most maxBytes bytes of the ANSI code page (up to a zero byte) to UTF-8; any thread.
    // Without it the bytes are taken as they are.
    std::function<std::string(const char* bytes, std::size_t maxBytes)> fromAnsi;

    // Run on the reply dispatcher thread of the link the reply came on.
    std::function<void(std::uint8_t high, std::uint8_t low, LinkKind)> firmwareBlockRequest; // 0xFF
    // 0xFE that came on the link of `generation`: how the link answers it. Start only with a won
    // claim on upgrade mode; the link then sends 0xFC while that link is up and writes no flag itself.
    // Without the hook no image is held here: the window is asked, on either link.
    std::function<FirmwareWaitingAnswer(LinkKind, unsigned generation)> firmwareWaiting;
    std::function<void(int block, std::span<const std::uint8_t, kSceneBlockSize> data)>
        sceneExportBlock;                          // 0x11
    std::function<void(int block)> sceneImportAck; // 0x12
};

struct LinkConfig {
    std::string host = KORA_DEVICE_HOST;
    std::uint16_t port = KORA_DEVICE_PORT;
    bool useUsb = true;
    bool useTcp = true;
    // Between enumeration passes while nothing is linked: a pass costs more than a wake-up, and a
    // device plugged in is still found within half a second.
    int searchPauseMs = 500;
};

class CDeviceLink {
  public:
    // backend may be null when useUsb is false; target may be null (closures then run on the worker).
    CDeviceLink(HidBackend* backend, LinkConfig config, IMessageTarget* target, LinkHooks hooks = {});
    ~CDeviceLink();
    CDeviceLink(const CDeviceLink&) = delete;
    CDeviceLink& operator=(const CDeviceLink&) = delete;

    // Also routes SendDeviceCommand's overrun texts to the messageBox hook until Stop().
    void Start();
    // Requests every thread to stop, wakes them and joins them. Idempotent.
    void Stop();

    int SocketState() const { return m_socket.GetState(); }
    // Moves on with each USB removal and each new TCP connection: a request of the device names the
    // generation it came on, so the window can tell whether that connection is still the one up.
    unsigned LinkGeneration() const { return m_linkGeneration.load(); }
    // Nothing waits in the transmit ring of the link that commands go to now: the transmitter has
    // handed the last frame to the device or the socket.
    bool TransmitIdle() const;
    CDeviceSocket& Socket() { return m_socket; }
    std::string DevicePath() const;

    // WM_STREAM_BYTE: one byte of the device's stream, fed to a parser of its own (UI thread).
    void OnStreamByte(std::uint8_t byte);

    // The 518-byte firmware frame goes out before the stream ring, on its own. False while an
    // earlier one is still pending.
    bool QueueFirmwareFrame(std::span<const std::uint8_t> frame);
    bool FirmwareFramePending() const { return m_bigFramePending.load(); }
    void CancelFirmwareFrame() { m_bigFramePending.store(false); }

    // Dispatches one reply payload as if it had arrived on `kind` on the current link (benchmarks and
    // tests call it directly).
    void DispatchReply(std::span<const std::uint8_t> payload, LinkKind kind) {
        DispatchReply(payload, kind, m_linkGeneration.load());
        FlushUi();
    }
    // The same for replies that came together, as the dispatcher threads take a burst: what they store
    // reaches the UI thread in one hand-over (up to a run's length) after the last.
    void DispatchBurst(std::span<const std::vector<std::uint8_t>> payloads, LinkKind kind) {
        for (const auto& payload : payloads)
            DispatchReply(payload, kind, m_linkGeneration.load());
        FlushUi();
    }

  private:
    // `generation`: the link generation the reply was taken under; what it publishes for the link
    // (identified, progress, names loaded) is dropped once the link it came on has gone.
    void DispatchReply(std::span<const std::uint8_t> payload, LinkKind kind, unsigned generation);
    // Runs fn under m_publishMutex if the link of `generation` is still the current one.
    template <class Fn> bool Publish(unsigned generation, Fn&& fn) {
        std::lock_guard lock(m_publishMutex);
        if (generation != m_linkGeneration.load())
            return false;
        fn();
        return true;
    }
    bool Current(unsigned generation) const { return generation == m_linkGeneration.load(); }
    // Remembers `text` as the identity text last handed to the UI thread; false when it was that already.
    bool IdentityTextChanged(const std::array<char, kDeviceIdTextBytes>& text);

    // Runs fn on the UI thread and waits for it. The window may stop waiting (it is going away) while
    // fn still runs, so fn owns everything it touches: it captures copies, never the worker's stack.
    void RunOnUi(std::function<void()> fn);
    // Queues fn for the UI thread without waiting (the message owns it); it runs before any later
    // RunOnUi, SendToUi or PostToUi of this thread. Closures queued back to back leave together, in one
    // message, when this thread calls FlushUi (the dispatchers do before they wait for the next reply)
    // or anything else that reaches the UI thread: a burst of blocks costs one hand-over, not one each,
    // and none is held once the burst has been dispatched.
    void PostOnUi(std::function<void()> fn);
    // Hands over what this thread has queued with PostOnUi (any link's), in one message.
    static void FlushUi();
    void SendToUi(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
    void PostToUi(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
    std::string FromAnsi(const char* bytes, std::size_t maxBytes) const {
        return AnsiToUtf8(m_hooks.fromAnsi, bytes, maxBytes);
    }
    static std::string AnsiToUtf8(const std::function<std::string(const char*, std::size_t)>& fromAnsi,
                                  const char* bytes, std::size_t maxBytes);
    bool SleepFor(std::stop_token st, int ms);
    bool SleepUntil(std::stop_token st, std::chrono::steady_clock::time_point until);
    // A USB device was opened or went, or the stream connected or closed: wakes the threads that wait
    // for a link to come or go and the UI's snoozed timers (the link poll).
    void NotifyLinkChanged();
    bool LinkUp() const { return g_usbConnected.load() != 0 || m_socket.GetState() != 0; }
    // Blocks until done() holds (tested at each link change) or a stop; false on a stop.
    template <class Done> bool WaitForLinkChange(std::stop_token st, Done done) {
        std::unique_lock lock(m_linkMutex);
        return m_linkCv.wait(lock, st, done);
    }

    // USB
    void UsbSearchThread(std::stop_token st);
    void UsbReaderThread(std::stop_token st);
    void UsbWriterThread(std::stop_token st);
    void UsbWriteDoneThread(std::stop_token st);
    void UsbReplyThread(std::stop_token st);
    bool UsbSearchPass(std::stop_token st);
    void OnUsbRemoved(const std::shared_ptr<HidDevice>& device);

    // TCP
    void TcpConnectThread(std::stop_token st);
    void TcpReceiveThread(std::stop_token st);
    void TcpReplyThread(std::stop_token st);
    void TcpSendThread(std::stop_token st);
    bool EnqueueStreamPayload(std::stop_token st, unsigned connection, std::span<const std::uint8_t> payload);
    // The receiver or transmitter found the connection gone: closes it and, when it carried the device,
    // tells the UI as a USB removal does.
    void CloseLostStream();

    HidBackend* m_backend;
    LinkConfig m_config;
    IMessageTarget* m_target;
    LinkHooks m_hooks;
    CDeviceSocket m_socket;

    // The device, opened twice by the search: the read handle is used by the receiver alone, the
    // write handle by the transmitter alone. m_usbMutex guards the pointers and the path; a handle
    // lives (and is closed) until the thread that uses it lets go.
    mutable std::mutex m_usbMutex;
    std::condition_variable_any m_usbCv; // a device was opened / a write completed / stop
    std::shared_ptr<HidDevice> m_usbRead;
    std::shared_ptr<HidDevice> m_usbWrite;
    std::string m_devicePath;
    bool m_writeDone = false;              // guarded by m_usbMutex
    std::set<std::string> m_reportedPaths; // search thread only: paths already complained about

    // Stream: a new connection resets the receiver's parser and empties the receive ring.
    // m_rxConnectionMutex orders the count's advance against the receiver's enqueue, so no frame of
    // the old connection lands in the ring after the reset.
    std::mutex m_rxConnectionMutex;
    std::atomic<unsigned> m_connection{0};
    std::atomic<bool> m_bigFramePending{false};
    std::mutex m_bigFrameMutex;
    std::array<std::uint8_t, kFirmwareFrameSize> m_bigFrame{};
    CStreamParser m_uiParser{CStreamParser::Direction::FromDevice};

    // Link generation: a USB removal and a new TCP connection advance it, under m_publishMutex and
    // together with what they clear, so a reply of the old link that a dispatcher is still handing to
    // the UI thread cannot undo the clearing afterwards.
    std::mutex m_publishMutex;
    std::atomic<unsigned> m_linkGeneration{0};

    std::mutex m_idTextMutex; // both dispatchers
    std::optional<std::array<char, kDeviceIdTextBytes>> m_idText;

    std::mutex m_linkMutex; // orders NotifyLinkChanged against a waiter's test
    std::condition_variable_any m_linkCv;

    bool m_noticeInstalled = false; // this link shows SendDeviceCommand's overrun texts
    std::vector<std::jthread> m_threads;
};
