#pragma once
// A ring of 50 fixed-size slots between producers and one consumer thread.
//
// It never overwrites an unread slot: at most 49 slots are pending, and a full ring refuses the new
// frame (TryEnqueue returns false). Producers on several threads enqueue under m_produce; the write
// index moves only after the slot is complete. The consumer handles the slot at the read index under
// m_consume and then advances. Reset takes both locks, so it never races a producer or the consumer.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <stop_token>

template <std::size_t SlotSize> class CFrameRing {
  public:
    static constexpr int kSlots = 50;

    // fill(slot) writes the slot and returns its length (0: nothing to enqueue). False when the ring
    // is full or fill refused; the ring is unchanged then.
    template <class Fill> bool TryEnqueue(Fill&& fill) {
        std::lock_guard lock(m_produce);
        const int w = m_write.load(std::memory_order_relaxed);
        const int next = (w + 1) % kSlots;
        if (next == m_read.load(std::memory_order_acquire))
            return false;
        const std::size_t len = fill(std::span<std::uint8_t, SlotSize>(m_slots[w]));
        if (len == 0)
            return false;
        m_lengths[w] = len;
        m_write.store(next, std::memory_order_release);
        Wake();
        return true;
    }

    bool TryEnqueue(std::span<const std::uint8_t> bytes) {
        if (bytes.size() > SlotSize)
            return false;
        return TryEnqueue([&](std::span<std::uint8_t, SlotSize> slot) {
            std::copy(bytes.begin(), bytes.end(), slot.begin());
            return bytes.size();
        });
    }

    // Consumer: handle(bytes) sees the oldest pending slot and returns true to take it off the ring
    // (false leaves it at the read index for the next turn). False when the ring was empty.
    template <class Handle> bool ConsumeOne(Handle&& handle) {
        std::lock_guard lock(m_consume);
        const int r = m_read.load(std::memory_order_relaxed);
        if (r == m_write.load(std::memory_order_acquire))
            return false;
        if (handle(std::span<const std::uint8_t>(m_slots[r].data(), m_lengths[r])))
            m_read.store((r + 1) % kSlots, std::memory_order_release);
        return true;
    }

    // Consumer: blocks until a slot is pending or extra() holds, the time-out passed or a stop was
    // requested, so an idle consumer does not poll. True when there is something to do.
    template <class Extra>
    bool WaitForWork(std::stop_token st, std::chrono::milliseconds timeout, Extra extra) {
        std::unique_lock lock(m_waitMutex);
        return m_wake.wait_for(lock, st, timeout, [&] { return !Empty() || extra(); });
    }
    bool WaitForWork(std::stop_token st, std::chrono::milliseconds timeout) {
        return WaitForWork(st, timeout, [] { return false; });
    }
    // The same without a time-out: the waiter sleeps until a producer, Wake() or the stop.
    template <class Extra> bool WaitForWork(std::stop_token st, Extra extra) {
        std::unique_lock lock(m_waitMutex);
        return m_wake.wait(lock, st, [&] { return !Empty() || extra(); });
    }
    bool WaitForWork(std::stop_token st) {
        return WaitForWork(st, [] { return false; });
    }
    // Wakes a waiting consumer (a producer did this already; others call it after changing what
    // extra() tests).
    void Wake() {
        { std::lock_guard lock(m_waitMutex); } // a waiter between its test and its wait cannot miss it
        m_wake.notify_all();
    }

    bool Empty() const { return m_read.load() == m_write.load(); }
    bool Full() const { return (m_write.load() + 1) % kSlots == m_read.load(); }
    int Pending() const { return (m_write.load() - m_read.load() + kSlots) % kSlots; }
    int WriteIndex() const { return m_write.load(); }
    int ReadIndex() const { return m_read.load(); }

    // Discards everything pending; indices back to 0. Slot bytes stay as they were.
    void Reset() {
        std::scoped_lock lock(m_produce, m_consume);
        m_write.store(0);
        m_read.store(0);
    }

  private:
    std::mutex m_produce;
    std::mutex m_consume;
    std::mutex m_waitMutex;
    std::condition_variable_any m_wake;
    std::atomic<int> m_write{0};
    std::atomic<int> m_read{0};
    std::array<std::array<std::uint8_t, SlotSize>, kSlots> m_slots{};
    std::array<std::size_t, kSlots> m_lengths{};
};
