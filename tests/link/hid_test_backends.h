#pragma once
// HID backends for link tests: one that notes overlapping calls on a handle, one that plays a fixed
// list of input reports.

#include "link/hid_backend.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Wraps a backend; counts every call that starts on a handle while another call is inside it (the
// hidapi rule: one thread per handle at a time).
class OverlapCheckingBackend : public HidBackend {
  public:
    explicit OverlapCheckingBackend(std::unique_ptr<HidBackend> inner) : m_inner(std::move(inner)) {}
    std::vector<HidDeviceEntry> Enumerate(std::uint16_t vendorId) override {
        return m_inner->Enumerate(vendorId);
    }
    std::unique_ptr<HidDevice> Open(const std::string& path, HidOpenError* error) override {
        auto device = m_inner->Open(path, error);
        if (!device)
            return nullptr;
        ++opened;
        return std::make_unique<Device>(std::move(device), overlaps);
    }
    std::atomic<int> overlaps{0};
    std::atomic<int> opened{0};

  private:
    class Device : public HidDevice {
      public:
        Device(std::unique_ptr<HidDevice> inner, std::atomic<int>& overlaps)
            : m_inner(std::move(inner)), m_overlaps(overlaps) {}
        bool Write(const std::uint8_t* report, std::size_t size) override {
            Enter();
            // A write that takes a moment, as a real one may, so an overlap cannot slip through.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const bool ok = m_inner->Write(report, size);
            --m_inCall;
            return ok;
        }
        int Read(std::uint8_t* buf, std::size_t size, int timeoutMs) override {
            Enter();
            const int n = m_inner->Read(buf, size, timeoutMs);
            --m_inCall;
            return n;
        }

      private:
        void Enter() {
            if (m_inCall.fetch_add(1) != 0)
                ++m_overlaps;
        }
        std::unique_ptr<HidDevice> m_inner;
        std::atomic<int>& m_overlaps;
        std::atomic<int> m_inCall{0};
    };

    std::unique_ptr<HidBackend> m_inner;
};

// One device whose reads return the given input reports (without report id, any length) in order,
// then time out; writes succeed and are ignored.
class ScriptedHidBackend : public HidBackend {
  public:
    explicit ScriptedHidBackend(std::vector<std::vector<std::uint8_t>> reads)
        : m_reads(std::make_shared<Script>()) {
        m_reads->reads = std::move(reads);
    }
    std::vector<HidDeviceEntry> Enumerate(std::uint16_t vendorId) override {
        return {{vendorId, 0x5752, "scripted"}};
    }
    std::unique_ptr<HidDevice> Open(const std::string&, HidOpenError* error) override {
        if (error)
            *error = HidOpenError::None;
        return std::make_unique<Device>(m_reads);
    }
    // Reads handed out so far (over every handle).
    std::size_t Played() const {
        std::lock_guard lock(m_reads->mutex);
        return m_reads->next;
    }

  private:
    struct Script {
        mutable std::mutex mutex;
        std::vector<std::vector<std::uint8_t>> reads;
        std::size_t next = 0;
    };
    class Device : public HidDevice {
      public:
        explicit Device(std::shared_ptr<Script> script) : m_script(std::move(script)) {}
        bool Write(const std::uint8_t*, std::size_t) override { return true; }
        int Read(std::uint8_t* buf, std::size_t size, int timeoutMs) override {
            {
                std::lock_guard lock(m_script->mutex);
                if (m_script->next < m_script->reads.size()) {
                    const auto& r = m_script->reads[m_script->next++];
                    const std::size_t n = std::min(size, r.size());
                    std::copy(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(n), buf);
                    return static_cast<int>(n);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return 0;
        }

      private:
        std::shared_ptr<Script> m_script;
    };

    std::shared_ptr<Script> m_reads;
};
