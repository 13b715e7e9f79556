#include "link/device_link.h"

#include "link/device_commands.h"

#include "framework/message_target.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <pthread.h>
#include <utility>
#include <vector>

namespace {

// Closures this thread queued for the UI thread of `target` and has not handed over yet. Per thread:
// each dispatcher (and a test calling DispatchReply) keeps its own order.
struct UiBatch {
    IMessageTarget* target = nullptr;
    std::vector<std::function<void()>> fns;
};
thread_local UiBatch t_uiBatch;

// Longest run handed over at once, so a long burst is not held back until its end.
constexpr std::size_t kMaxUiBatch = 32;

} // namespace

CDeviceLink::CDeviceLink(HidBackend* backend, LinkConfig config, IMessageTarget* target, LinkHooks hooks)
    : m_backend(backend), m_config(std::move(config)), m_target(target), m_hooks(std::move(hooks)),
      m_socket(m_config.host, m_config.port) {
    m_socket.SetUpDownHandler([this] { NotifyLinkChanged(); });
}

CDeviceLink::~CDeviceLink() {
    Stop();
}

void CDeviceLink::Start() {
    if (!m_threads.empty())
        return;
    // The two fixed overrun texts of SendDeviceCommand are shown as plain message boxes.
    if (m_hooks.messageBox) {
        m_noticeInstalled = true;
        SetCommandNoticeHandler(
            [this](const std::string& text) { RunOnUi([box = m_hooks.messageBox, text] { box(text); }); });
    }
    // Named (at most 15 characters) so a thread's CPU can be told apart in top -H and the benchmarks.
    auto start = [this](void (CDeviceLink::*proc)(std::stop_token), const char* name) {
        m_threads.emplace_back([this, proc, name](std::stop_token st) {
            pthread_setname_np(pthread_self(), name);
            (this->*proc)(st);
        });
    };
    if (m_config.useTcp) {
        start(&CDeviceLink::TcpConnectThread, "link-tcp-keep");
        start(&CDeviceLink::TcpReceiveThread, "link-tcp-rx");
        start(&CDeviceLink::TcpReplyThread, "link-tcp-reply");
        start(&CDeviceLink::TcpSendThread, "link-tcp-tx");
    }
    if (m_config.useUsb && m_backend) {
        start(&CDeviceLink::UsbWriteDoneThread, "link-usb-done");
        start(&CDeviceLink::UsbReaderThread, "link-usb-rx");
        start(&CDeviceLink::UsbWriterThread, "link-usb-tx");
        start(&CDeviceLink::UsbReplyThread, "link-usb-reply");
        start(&CDeviceLink::UsbSearchThread, "link-usb-search");
    }
}

void CDeviceLink::Stop() {
    if (m_noticeInstalled) {
        m_noticeInstalled = false;
        SetCommandNoticeHandler({});
    }
    for (auto& t : m_threads)
        t.request_stop();
    {
        std::lock_guard lock(m_usbMutex); // no waiter misses the stop between its test and its wait
    }
    m_usbCv.notify_all();
    m_socket.Close();
    m_threads.clear(); // joins
    std::shared_ptr<HidDevice> reader, writer;
    {
        std::lock_guard lock(m_usbMutex);
        reader = std::move(m_usbRead);
        writer = std::move(m_usbWrite);
    }
    if (reader)
        g_usbConnected = 0;
}

bool CDeviceLink::TransmitIdle() const {
    if (g_usbConnected.load() == 1)
        return g_usbTxRing.Empty() && g_usbWritePending.load() == 0;
    return g_sockTxRing.Empty();
}

std::string CDeviceLink::DevicePath() const {
    std::lock_guard lock(m_usbMutex);
    return m_devicePath;
}

bool CDeviceLink::SleepFor(std::stop_token st, int ms) {
    return SleepUntil(st, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
}

bool CDeviceLink::SleepUntil(std::stop_token st, std::chrono::steady_clock::time_point until) {
    if (until <= std::chrono::steady_clock::now())
        return !st.stop_requested();
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    cv.wait_until(lock, st, until, [] { return false; });
    return !st.stop_requested();
}

void CDeviceLink::NotifyLinkChanged() {
    { std::lock_guard lock(m_linkMutex); } // a waiter between its test and its wait cannot miss it
    m_linkCv.notify_all();
    WakeSnoozedTimers();
}

bool CDeviceLink::IdentityTextChanged(const std::array<char, kDeviceIdTextBytes>& text) {
    std::lock_guard lock(m_idTextMutex);
    if (m_idText == text)
        return false;
    m_idText = text;
    return true;
}

void CDeviceLink::RunOnUi(std::function<void()> fn) {
    if (!fn)
        return;
    if (!m_target) {
        fn();
        return;
    }
    FlushUi();
    m_target->Send(WM_LINK_APPLY, 0, reinterpret_cast<LPARAM>(&fn));
}

void CDeviceLink::PostOnUi(std::function<void()> fn) {
    if (!fn)
        return;
    if (!m_target) {
        fn();
        return;
    }
    if (t_uiBatch.target != m_target)
        FlushUi();
    t_uiBatch.target = m_target;
    t_uiBatch.fns.push_back(std::move(fn));
    if (t_uiBatch.fns.size() >= kMaxUiBatch)
        FlushUi();
}

void CDeviceLink::FlushUi() {
    UiBatch& batch = t_uiBatch;
    if (batch.fns.empty())
        return;
    IMessageTarget* target = std::exchange(batch.target, nullptr);
    if (batch.fns.size() == 1) {
        target->PostApply(std::move(batch.fns.front()));
        batch.fns.clear();
        return;
    }
    // Shared: the window copies the closure it runs, and a copy of the list would copy every block.
    auto fns = std::make_shared<std::vector<std::function<void()>>>(std::exchange(batch.fns, {}));
    target->PostApply([fns] {
        for (const auto& fn : *fns)
            fn();
    });
}

void CDeviceLink::SendToUi(unsigned msg, WPARAM wParam, LPARAM lParam) {
    if (!m_target)
        return;
    FlushUi();
    m_target->Send(msg, wParam, lParam);
}

void CDeviceLink::PostToUi(unsigned msg, WPARAM wParam, LPARAM lParam) {
    if (!m_target)
        return;
    FlushUi();
    m_target->Post(msg, wParam, lParam);
}

std::string CDeviceLink::AnsiToUtf8(const std::function<std::string(const char*, std::size_t)>& fromAnsi,
                                    const char* bytes, std::size_t maxBytes) {
    if (fromAnsi)
        return fromAnsi(bytes, maxBytes);
    return std::string(bytes, strnlen(bytes, maxBytes));
}

bool CDeviceLink::QueueFirmwareFrame(std::span<const std::uint8_t> frame) {
    if (frame.size() != kFirmwareFrameSize || m_bigFramePending.load())
        return false;
    std::lock_guard lock(m_bigFrameMutex);
    std::copy(frame.begin(), frame.end(), m_bigFrame.begin());
    m_bigFramePending.store(true);
    g_sockTxRing.Wake();
    return true;
}

void CDeviceLink::OnStreamByte(std::uint8_t byte) {
    // A full ring drops the frame here: the UI thread must never wait for the dispatcher.
    if (m_uiParser.Feed(byte))
        g_rxFrameRing.TryEnqueue(m_uiParser.Payload());
}
