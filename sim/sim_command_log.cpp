/*
 * Records every command payload the simulated device receives, with its time and transport, and
 * answers queries keyed by the payload's first byte. One mutex guards the records and the
 * listener; Add notifies a condition variable so WaitFor can block until enough commands with a
 * code have come in. An optional listener sees each record after the lock is released, which is
 * how dsp-sim --verbose prints commands. Once 200000 records are held the oldest half is dropped,
 * so Records, Count and WaitFor see only what remains.
 */
#include "sim/sim_command_log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
constexpr std::size_t kMaxRecords = 200000;
} // namespace

// The listener is copied under the lock and called after it is released, so a listener that calls
// back into the log, such as Records, does not block on the mutex it would otherwise still hold.
// Trimming at 200000 erases 100000, leaving 100001 after the push.
void CSimCommandLog::Add(SimTransport transport, const SimBytes& payload) {
    SimCommandRecord record{std::chrono::system_clock::now(), transport, payload};
    std::function<void(const SimCommandRecord&)> listener;
    {
        std::lock_guard lock(m_mutex);
        // A long dsp-sim run polls forever: keep memory bounded by forgetting the oldest half.
        if (m_records.size() >= kMaxRecords)
            m_records.erase(m_records.begin(), m_records.begin() + kMaxRecords / 2);
        m_records.push_back(record);
        listener = m_listener;
    }
    m_added.notify_all();
    if (listener)
        listener(record);
}

std::vector<SimCommandRecord> CSimCommandLog::Records() const {
    std::lock_guard lock(m_mutex);
    return m_records;
}

std::vector<SimBytes> CSimCommandLog::PayloadsWithCode(std::uint8_t code) const {
    std::lock_guard lock(m_mutex);
    std::vector<SimBytes> out;
    for (const SimCommandRecord& r : m_records)
        if (!r.payload.empty() && r.payload[0] == code)
            out.push_back(r.payload);
    return out;
}

std::size_t CSimCommandLog::Count(std::uint8_t code) const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(m_records.begin(), m_records.end(), [code](const auto& r) {
        return !r.payload.empty() && r.payload[0] == code;
    }));
}

// The predicate recounts the matching records each time it wakes, so spurious wakeups do no harm;
// a count of 0 returns true at once, and false means the timeout passed first.
bool CSimCommandLog::WaitFor(std::uint8_t code, std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_added.wait_for(lock, timeout, [&] {
        std::size_t n = 0;
        for (const SimCommandRecord& r : m_records)
            if (!r.payload.empty() && r.payload[0] == code)
                ++n;
        return n >= count;
    });
}

void CSimCommandLog::Clear() {
    std::lock_guard lock(m_mutex);
    m_records.clear();
}

void CSimCommandLog::SetListener(std::function<void(const SimCommandRecord&)> listener) {
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

std::string FormatTimeStamp(std::chrono::system_clock::time_point time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    // Only the milliseconds within the second are kept, as the stamp has hours, minutes, seconds
    // and milliseconds in local time and no date, e.g. 14:03:07.042.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms));
    return stamp;
}

std::string FormatCommandRecord(const SimCommandRecord& record) {
    return FormatTimeStamp(record.time) + (record.transport == SimTransport::Usb ? " usb " : " tcp ") +
           HexBytes(record.payload);
}
