#pragma once
// The console without windows against a simulated device, for end-to-end tests and benchmarks: a UI
// loop on the caller's thread (messages from the link's workers, the three timers of the read-all and
// upload, nested "modal" loops for the progress dialog), the read-all engine, the transfers and a link
// to the device over loopback TCP or the in-process HID backend.
//
//   CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
//   auto console = ConsoleAfterReadAll(sim, Transport::Tcp);   // the usual start
//   ASSERT_TRUE(console);
//   CTestConsole early(sim, Transport::Usb);                     // or watch the read-all itself

#include "framework/message_ids.h"
#include "framework/message_target.h"
#include "link/device_commands.h"
#include "link/device_link.h"
#include "link/sync/link_transfers.h"
#include "link/sync/read_all_sync.h"
#include "link/link_state.h"
#include "model/param_images.h"
#include "sim/simulated_device.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class CTestUiLoop : public IMessageTarget, public ISyncHost {
  public:
    using Clock = std::chrono::steady_clock;

    ~CTestUiLoop() override { Close(); }

    std::function<LRESULT(unsigned, WPARAM, LPARAM)> onMessage;
    std::function<void(unsigned)> onTimer;
    std::function<bool()> linkUp;
    // Runs while the "Import failed" box would be open (a nested loop, as a real box runs one).
    std::function<void()> insideImportFailed;
    // Runs once the progress dialog is up, before its loop.
    std::function<void()> insideProgressDialog;
    int progressDialogs = 0;
    int progressDialogsLeftOpen = 0; // ended by the test's time-out, not by the progress reaching 1000
    int importFailed = 0;
    int presetSaveFailed = 0;
    int firmwareStalled = 0;

    // IMessageTarget: workers wait in Send until the loop has run the handler.
    LRESULT Send(unsigned msg, WPARAM w, LPARAM l) override {
        if (std::this_thread::get_id() == m_uiThread)
            return Handle(msg, w, l);
        auto item = std::make_shared<Item>(Item{msg, w, l, true});
        std::unique_lock lock(m_mutex);
        if (m_closing)
            return 0;
        m_queue.push_back(item);
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return item->done || m_closing; });
        return item->result;
    }
    void Post(unsigned msg, WPARAM w, LPARAM l) override {
        std::lock_guard lock(m_mutex);
        if (m_closing)
            return;
        m_queue.push_back(std::make_shared<Item>(Item{msg, w, l, false}));
        m_cv.notify_all();
    }

    // ISyncHost.
    bool IsLinkUp() override { return linkUp && linkUp(); }
    void SetTimer(unsigned id, unsigned ms) override {
        m_timers[id] = {std::chrono::milliseconds(ms), Clock::now() + std::chrono::milliseconds(ms)};
    }
    void KillTimer(unsigned id) override { m_timers.erase(id); }
    void RunProgressDialog() override {
        ++progressDialogs;
        if (insideProgressDialog)
            insideProgressDialog();
        if (!RunUntil([] { return g_progress.load() >= 1000; }, std::chrono::seconds(60)))
            ++progressDialogsLeftOpen;
    }
    void ShowImportFailed() override {
        ++importFailed;
        if (insideImportFailed)
            insideImportFailed();
    }
    void ShowPresetSaveFailed() override { ++presetSaveFailed; }
    void ShowFirmwareStalled() override { ++firmwareStalled; }
    std::uint16_t OverlayMask() override { return 0; }
    bool TimerRunning(unsigned id) const { return m_timers.count(id) != 0; }

    // Pumps messages and timers until pred holds or the time is up; returns pred().
    bool RunUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        while (!pred()) {
            if (Clock::now() >= end)
                return false;
            PumpOnce(std::chrono::milliseconds(2));
        }
        return true;
    }
    void RunFor(std::chrono::milliseconds time) {
        RunUntil([] { return false; }, time);
    }

    // Workers waiting in Send return at once from now on.
    void Close() {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_queue.clear();
        m_cv.notify_all();
    }

  private:
    struct Item {
        unsigned msg;
        WPARAM w;
        LPARAM l;
        bool sent;
        bool done = false;
        LRESULT result = 0;
    };
    struct Timer {
        std::chrono::milliseconds period;
        Clock::time_point due;
    };

    LRESULT Handle(unsigned msg, WPARAM w, LPARAM l) {
        if (msg == WM_LINK_APPLY) {
            (*reinterpret_cast<const std::function<void()>*>(l))();
            return 0;
        }
        return onMessage ? onMessage(msg, w, l) : 0;
    }

    void PumpOnce(std::chrono::milliseconds wait) {
        std::shared_ptr<Item> item;
        {
            std::unique_lock lock(m_mutex);
            if (m_queue.empty())
                m_cv.wait_for(lock, wait, [&] { return !m_queue.empty(); });
            if (!m_queue.empty()) {
                item = m_queue.front();
                m_queue.pop_front();
            }
        }
        if (item) {
            const LRESULT r = Handle(item->msg, item->w, item->l);
            std::lock_guard lock(m_mutex);
            item->result = r;
            item->done = true;
            m_cv.notify_all();
        }
        // Timers keep firing inside nested loops, like the framework's.
        const auto now = Clock::now();
        std::vector<unsigned> due;
        for (auto& [id, t] : m_timers)
            if (t.due <= now)
                due.push_back(id);
        for (unsigned id : due) {
            auto it = m_timers.find(id);
            if (it == m_timers.end())
                continue;
            it->second.due = now + it->second.period;
            if (onTimer)
                onTimer(id);
        }
    }

    std::thread::id m_uiThread = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::shared_ptr<Item>> m_queue;
    bool m_closing = false;
    std::map<unsigned, Timer> m_timers;
};

enum class Transport { Tcp, Usb, Both };

// The console's link side against one simulated device.
class CTestConsole {
  public:
    // `adjustHooks` may wrap the link's hooks once they are complete (a seam between a hook and what
    // the link does after it).
    CTestConsole(CSimulatedDevice& sim, Transport transport,
                 const std::function<void(LinkHooks&)>& adjustHooks = {}) {
        LinkConfig config;
        config.useUsb = transport != Transport::Tcp;
        config.useTcp = transport != Transport::Usb;
        config.host = "127.0.0.1";
        config.port = sim.Port();
        config.searchPauseMs = 20;
        if (config.useUsb)
            m_backend = sim.MakeHidBackend();
        LinkHooks hooks;
        hooks.messageBox = [](const std::string&) { return 1; };
        hooks.linkLost = [this] { sync.OnLinkLost(); }; // as the main dialog does
        transfers.InstallHooks(hooks);
        if (adjustHooks)
            adjustHooks(hooks);
        loop.linkUp = [this] { return g_usbConnected.load() == 1 || (link && link->SocketState() != 0); };
        loop.onTimer = [this](unsigned id) {
            if (id == IDT_LINK_POLL)
                sync.OnLinkPollTick();
            else if (id == IDT_PARAM_SYNC)
                sync.OnParamSyncTick();
            else if (id == IDT_READALL_WATCHDOG)
                sync.OnWatchdogTick();
        };
        loop.onMessage = [this](unsigned msg, WPARAM, LPARAM) -> LRESULT {
            switch (msg) {
            case WM_IMAGE_A_RECEIVED:
                sync.OnImageAReceived();
                break;
            case WM_IMAGE_B_RECEIVED:
                sync.OnImageBReceived();
                break;
            case WM_IMAGE_C_RECEIVED:
                sync.OnImageCReceived();
                break;
            case WM_PRESET_SAVED:
                ++presetSaved;
                break;
            case WM_FIRMWARE_REQUEST:
                ++firmwareRequests;
                if (ClaimUpgradeMode())
                    transfers.StartFirmwareTransfer();
                break;
            default:
                break;
            }
            return 0;
        };
        link = std::make_unique<CDeviceLink>(m_backend.get(), config, &loop, hooks);
        transfers.Attach(link.get());
        loop.SetTimer(IDT_LINK_POLL, 10);
        link->Start();
    }
    ~CTestConsole() {
        loop.Close();
        link->Stop();
    }

    // Identified, images A, B and C in, upload running.
    bool WaitReadAll(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        return loop.RunUntil([&] { return sync.UploadRunning() && g_imageCEnabled.load() == 1; }, timeout);
    }

    CTestUiLoop loop;
    CLinkTransfers transfers;
    CReadAllSync sync{loop, &transfers};
    std::unique_ptr<CDeviceLink> link;
    int presetSaved = 0;
    int firmwareRequests = 0;

  private:
    std::unique_ptr<HidBackend> m_backend;
};

// `sim` serving on loopback TCP (started here unless it already is) and the console's link side
// after a whole read-all of it over `transport`. Null when the device could not serve or the read-all
// did not finish.
inline std::unique_ptr<CTestConsole> ConsoleAfterReadAll(CSimulatedDevice& sim, Transport transport) {
    if (sim.Port() == 0 && !sim.StartTcp())
        return nullptr;
    auto console = std::make_unique<CTestConsole>(sim, transport);
    if (!console->WaitReadAll())
        return nullptr;
    return console;
}
