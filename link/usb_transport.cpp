// The five USB threads: device search, receiver, transmitter, write-completion waiter, reply
// dispatcher. The search opens the device twice and hands the read handle to the receiver and the
// write handle to the transmitter (m_usbRead, m_usbWrite): hidapi keeps per-handle state that a read
// and a write on one handle would change at once.
#include "link/device_link.h"
#include "link/image_reads.h"

#include "framework/message_target.h"
#include "model/device_info.h"

#include <algorithm>
#include <chrono>

namespace {
constexpr int kIdOk = 1;
constexpr int kReadTimeoutMs = 50;
constexpr int kInterfacePauseMs = 10;
constexpr int kTransmitTurnMs = 5;
} // namespace

void CDeviceLink::UsbSearchThread(std::stop_token st) {
    while (!st.stop_requested()) {
        if (LinkUp()) {
            // Nothing to look for while a link is up: sleep until it goes.
            WaitForLinkChange(st, [this] { return !LinkUp(); });
            continue;
        }
        UsbSearchPass(st);
        // Enumeration is not free: pause between passes even when nothing was examined.
        SleepFor(st, m_config.searchPauseMs);
    }
}

bool CDeviceLink::UsbSearchPass(std::stop_token st) {
    const auto entries = m_backend->Enumerate(kDeviceVendorId);
    std::set<std::string> present;
    for (const auto& e : entries) {
        // A short pause before each interface bounds the load of a pass over many of them.
        if (!SleepFor(st, kInterfacePauseMs))
            return false;
        present.insert(e.path);
        if (e.vendorId != kDeviceVendorId)
            continue;
        if (e.productId != kDeviceProductNormal && e.productId != kDeviceProductUpgrade) {
            if (m_reportedPaths.insert(e.path).second && m_hooks.messageBox) {
                auto answer = std::make_shared<int>(0);
                RunOnUi([box = m_hooks.messageBox, answer] { *answer = box("USBD_PID_FS"); });
                if (*answer == kIdOk)
                    RunOnUi(m_hooks.closeApplication);
            }
            continue;
        }
        HidOpenError error = HidOpenError::None;
        std::unique_ptr<HidDevice> reader = m_backend->Open(e.path, &error);
        std::unique_ptr<HidDevice> writer = reader ? m_backend->Open(e.path, &error) : nullptr;
        if (!reader || !writer) {
            // Not linked; say once why, so a missing udev rule is not a silent failure.
            if (error == HidOpenError::PermissionDenied && m_reportedPaths.insert(e.path).second &&
                m_hooks.messageBox)
                RunOnUi([box = m_hooks.messageBox,
                         text = "The sound processor was found but cannot be opened: permission denied on " +
                                e.path + ". Install the udev rule from packaging/."] { box(text); });
            continue;
        }
        const bool upgrade = e.productId == kDeviceProductUpgrade;
        // Whatever was queued for an earlier device is discarded before the receiver and the
        // transmitter see the new one; in upgrade mode the pending firmware commands stay.
        if (!upgrade) {
            g_usbTxRing.Reset();
            g_usbRxRing.Reset();
        }
        {
            std::lock_guard lock(m_usbMutex);
            m_usbRead = std::move(reader);
            m_usbWrite = std::move(writer);
            m_devicePath = e.path;
            m_writeDone = false;
        }
        g_usbWritePending = 0;
        g_usbConnected = 1;
        m_usbCv.notify_all();
        NotifyLinkChanged(); // the link poll's first tick of a link sends the identity query
        if (upgrade)
            PostToUi(WM_FIRMWARE_REQUEST, m_linkGeneration.load());
        return true;
    }
    // A foreign device that went away may complain again when it comes back.
    std::erase_if(m_reportedPaths, [&](const std::string& p) { return !present.contains(p); });
    return false;
}

void CDeviceLink::OnUsbRemoved(const std::shared_ptr<HidDevice>& device) {
    {
        std::lock_guard lock(m_usbMutex);
        if (m_usbRead != device)
            return;
        m_usbRead.reset();
        m_usbWrite.reset();
        m_devicePath.clear();
        // Cleared before the search can link the next device, so that one is identified anew.
        std::lock_guard publish(m_publishMutex);
        ++m_linkGeneration;
        ForgetImageReads();
        g_usbConnected = 0;
        g_progress = 1000; // an open progress dialog ends
        g_deviceIdentified = 0;
        g_presetNamesLoaded = 0;
    }
    g_usbTxRing.Wake(); // the transmitter lets go of the device
    NotifyLinkChanged();
    RunOnUi(m_hooks.linkLost);
}

void CDeviceLink::UsbReaderThread(std::stop_token st) {
    std::uint8_t buf[kUsbReportSize];
    while (!st.stop_requested()) {
        std::shared_ptr<HidDevice> device;
        {
            std::unique_lock lock(m_usbMutex);
            m_usbCv.wait(lock, st, [&] { return m_usbRead != nullptr; });
            device = m_usbRead;
        }
        if (!device)
            continue;
        // A full ring makes the receiver wait for room; it never overwrites an unread report.
        if (g_usbRxRing.Full()) {
            SleepFor(st, 1);
            continue;
        }
        const int n = device->Read(buf, kUsbReportSize - 1, kReadTimeoutMs);
        if (n < 0) {
            OnUsbRemoved(device);
            continue;
        }
        if (n == 0)
            continue;
        EnqueueUsbInputReport(buf, static_cast<std::size_t>(n));
    }
}

void CDeviceLink::UsbWriterThread(std::stop_token st) {
    auto lastWrite = std::chrono::steady_clock::time_point{};
    while (!st.stop_requested()) {
        std::shared_ptr<HidDevice> device;
        unsigned generation = 0;
        {
            std::unique_lock lock(m_usbMutex);
            m_usbCv.wait(lock, st, [&] { return m_usbWrite != nullptr; });
            device = m_usbWrite;
            generation = m_linkGeneration.load();
        }
        // Idle: wait for a report, or for the removal (it advances the generation and wakes the ring).
        if (!device || !g_usbTxRing.WaitForWork(st, [&] { return m_linkGeneration.load() != generation; }))
            continue;
        if (g_usbTxRing.Empty())
            continue; // the device went: fetch the current one
        if (g_usbWritePending.load() != 0) {
            SleepFor(st, 1);
            continue;
        }
        // One report per 5 ms turn; an idle transmitter has no turns of its own.
        if (!SleepUntil(st, lastWrite + std::chrono::milliseconds(kTransmitTurnMs)))
            return;
        // A failed write stays at the read index and is tried again.
        g_usbTxRing.ConsumeOne([&](std::span<const std::uint8_t> report) {
            g_usbWritePending = 1;
            if (!device->Write(report.data(), report.size())) {
                g_usbWritePending = 0;
                return false;
            }
            {
                std::lock_guard lock(m_usbMutex);
                m_writeDone = true;
            }
            m_usbCv.notify_all();
            return true;
        });
        lastWrite = std::chrono::steady_clock::now();
    }
}

void CDeviceLink::UsbWriteDoneThread(std::stop_token st) {
    while (!st.stop_requested()) {
        std::unique_lock lock(m_usbMutex);
        // The completion is a flag under the lock, so none is lost between wake-up and next wait.
        if (!m_usbCv.wait(lock, st, [&] { return m_writeDone; }))
            return;
        m_writeDone = false;
        g_usbWritePending = 0;
    }
}

void CDeviceLink::UsbReplyThread(std::stop_token st) {
    while (!st.stop_requested()) {
        // Generation first: a report taken after a removal either meets the link down and is dropped
        // (it came from the removed device) or carries the old generation and publishes nothing.
        const unsigned generation = m_linkGeneration.load();
        const bool linked = g_usbConnected.load() != 0;
        const bool had = g_usbRxRing.ConsumeOne([&](std::span<const std::uint8_t> report) {
            auto payload = ParseUsbReport(report); // N checked before summing; bad reports dropped
            if (linked && !payload.empty())
                DispatchReply(payload, LinkKind::Usb, generation);
            return true;
        });
        // The receiver's enqueue wakes this thread; the link flag and generation are read anew after.
        if (!had) {
            FlushUi(); // the burst's store writes leave before this thread sleeps
            g_usbRxRing.WaitForWork(st);
        }
    }
}
