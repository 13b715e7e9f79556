#include "framework/wnd_timers.h"

#include <algorithm>
#include <mutex>
#include <numeric>
#include <vector>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "framework/timer_wake.h"
#include "framework/ui_handoff.h"
#include "framework/wnd.h"

namespace {
std::uint64_t g_timerSerial = 0;

// The test clock; it starts at the same point each time it is switched on.
constexpr CWndTimers::Clock::time_point kTestClockStart{std::chrono::hours(1)};
bool g_testClock = false;
CWndTimers::Clock::time_point g_testNow = kTestClockStart;

CWndTimers::Clock::time_point Now() {
    return g_testClock ? g_testNow : CWndTimers::Clock::now();
}
} // namespace

// The one clock of the UI thread; owned by the application object.
class CTimerClock : public QObject {
  public:
    using Clock = CWndTimers::Clock;

    static CTimerClock* Get() {
        static QPointer<CTimerClock> clock;
        if (!clock && QCoreApplication::instance())
            clock = new CTimerClock(QCoreApplication::instance());
        return clock;
    }

    ~CTimerClock() override {
        std::lock_guard lock(s_wakeMutex);
        s_wakeTarget = nullptr;
    }

    void Add(CWndTimers* owner) { m_owners.push_back(owner); }
    void Remove(CWndTimers* owner) { std::erase(m_owners, owner); }

    // Arms the QTimer for the earliest due tick, unless it is armed for just that moment already (a
    // snooze moves it later: the thread is not woken for nothing).
    void Arm() {
        bool any = false;
        Clock::time_point first = Clock::time_point::max();
        for (const CWndTimers* owner : m_owners)
            for (const auto& [id, e] : owner->m_entries)
                if (e.active) {
                    any = true;
                    first = std::min(first, e.due);
                }
        if (!any || g_testClock) { // the test clock runs its ticks from AdvanceTestClock
            m_timer.stop();
            return;
        }
        if (m_timer.isActive() && m_armedFor == first)
            return;
        const auto wait = first - Now();
        const auto ms = wait.count() <= 0 ? 0
                                          : (wait + std::chrono::milliseconds(1) - Clock::duration(1)) /
                                                std::chrono::milliseconds(1);
        m_armedFor = first;
        m_timer.start(static_cast<int>(std::min<std::int64_t>(ms, 0x7fffffff)));
    }

    // UI thread: every snoozed timer runs at its next grid tick from now (or its snooze's end if that
    // is sooner), counting the ticks it skipped up to there.
    void EndSnoozes() {
        const auto now = Now();
        for (CWndTimers* owner : m_owners)
            for (auto& [id, e] : owner->m_entries) {
                if (!e.active || !e.snoozed)
                    continue;
                e.snoozed = false;
                auto next = e.snoozedFrom;
                if (next <= now)
                    next += e.period * ((now - next) / e.period + 1);
                if (next < e.due) {
                    e.skipped = static_cast<UINT>((next - e.snoozedFrom) / e.period);
                    e.due = next;
                }
            }
        Arm();
    }

    // Moves every due time by `by` (the clock was switched).
    void Shift(Clock::duration by) {
        for (CWndTimers* owner : m_owners)
            for (auto& [id, e] : owner->m_entries) {
                e.due += by;
                e.snoozedFrom += by;
            }
        m_timer.stop();
        Arm();
    }

    // Test clock: runs every tick due up to `end`, each at its due time.
    void RunUntil(Clock::time_point end) {
        for (;;) {
            QCoreApplication::processEvents();
            Clock::time_point first = Clock::time_point::max();
            for (const CWndTimers* owner : m_owners)
                for (const auto& [id, e] : owner->m_entries)
                    if (e.active)
                        first = std::min(first, e.due);
            if (first > end)
                break;
            g_testNow = std::max(g_testNow, first);
            Fire();
        }
        g_testNow = std::max(g_testNow, end);
    }

  private:
    explicit CTimerClock(QObject* parent) : QObject(parent) {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { Fire(); });
        std::lock_guard lock(s_wakeMutex);
        s_wakeTarget = this;
        timer_wake::g_post = &PostEndSnoozes;
    }

    // Any thread: queues EndSnoozes for the UI thread (dropped with the clock).
    static void PostEndSnoozes() {
        std::lock_guard lock(s_wakeMutex);
        if (CTimerClock* clock = s_wakeTarget)
            QueueOnUiThread(clock, [clock] { clock->EndSnoozes(); });
    }
    static inline std::mutex s_wakeMutex;
    static inline CTimerClock* s_wakeTarget = nullptr; // guarded by s_wakeMutex

    struct Tick {
        CWndTimers* owner;
        UINT_PTR id;
        std::uint64_t serial;
        Clock::time_point due, next;
        UINT ticks;
    };

    void Fire() {
        const auto now = Now();
        std::vector<Tick> ticks;
        for (CWndTimers* owner : m_owners)
            for (auto& [id, e] : owner->m_entries) {
                if (!e.active || e.due > now)
                    continue;
                const auto due = e.due;
                e.due += e.period;
                if (e.due <= now) // missed ticks are skipped, the grid kept
                    e.due += e.period * ((now - e.due) / e.period + 1);
                ticks.push_back({owner, id, e.serial, due, e.due, 1 + e.skipped});
                e.skipped = 0;
                e.snoozed = false;
            }
        std::stable_sort(ticks.begin(), ticks.end(),
                         [](const Tick& a, const Tick& b) { return a.due < b.due; });
        // Armed before any handler runs: a handler's modal loop goes on ticking.
        Arm();
        for (const Tick& t : ticks) {
            // The window may have gone, the timer been killed or set anew, or a modal loop of an
            // earlier handler may have run this timer's later ticks already.
            if (std::find(m_owners.begin(), m_owners.end(), t.owner) == m_owners.end())
                continue;
            const auto it = t.owner->m_entries.find(t.id);
            if (it == t.owner->m_entries.end() || !it->second.active || it->second.serial != t.serial ||
                it->second.due != t.next)
                continue;
            it->second.runTicks = t.ticks;
            it->second.runWakeSerial = timer_wake::g_serial.load();
            t.owner->Run(t.id);
            // A direct OnTimer call stands for one tick.
            if (std::find(m_owners.begin(), m_owners.end(), t.owner) != m_owners.end())
                if (const auto after = t.owner->m_entries.find(t.id); after != t.owner->m_entries.end())
                    after->second.runTicks = 1;
        }
    }

    QTimer m_timer;
    Clock::time_point m_armedFor{};
    std::vector<CWndTimers*> m_owners;
};

CWndTimers::CWndTimers(CWnd* wnd) : m_wnd(wnd) {
    if (CTimerClock* clock = CTimerClock::Get())
        clock->Add(this);
}

CWndTimers::~CWndTimers() {
    if (CTimerClock* clock = CTimerClock::Get())
        clock->Remove(this);
}

void CWndTimers::Set(UINT_PTR id, UINT ms) {
    CTimerClock* clock = CTimerClock::Get();
    if (!clock)
        return;
    ms = std::max(ms, 1u);
    Entry& e = m_entries[id];
    e.period = std::chrono::milliseconds(ms);
    const auto unit = std::chrono::milliseconds(std::gcd(ms, 10u));
    e.due = Now() + e.period;
    // The nearest grid point: a first tick is on average one period away, as it would be without.
    if (const auto off = e.due.time_since_epoch() % unit; off * 2 >= unit)
        e.due += unit - off;
    else
        e.due -= off;
    e.serial = ++g_timerSerial;
    e.active = true;
    e.snoozed = false;
    e.skipped = 0;
    clock->Arm();
}

void CWndTimers::Snooze(UINT_PTR id, UINT ticks) {
    CTimerClock* clock = CTimerClock::Get();
    const auto it = m_entries.find(id);
    if (!clock || it == m_entries.end() || !it->second.active)
        return;
    Entry& e = it->second;
    const bool replacing = e.snoozed;
    if (replacing) { // a new snooze replaces the old one
        e.due = e.snoozedFrom;
        e.skipped = 0;
        e.snoozed = false;
    }
    if (ticks > 0) {
        // Flag first, serial second; a waking thread does the opposite, so one of us sees the other.
        timer_wake::g_snoozing = true;
        if (timer_wake::g_serial.load() == e.runWakeSerial) {
            e.snoozedFrom = e.due;
            e.due += e.period * ticks;
            e.skipped = ticks;
            e.snoozed = true;
        }
    }
    if (replacing && !e.snoozed) {
        // Woken since the old snooze began (a tick nested in a modal loop that this tick ran snoozed,
        // and the wake's end of it has not run yet): as that end would, the next grid tick from now
        // runs and counts the ticks the old snooze skipped.
        const auto now = Now();
        auto next = e.snoozedFrom;
        if (next <= now)
            next += e.period * ((now - next) / e.period + 1);
        e.skipped = static_cast<UINT>((next - e.snoozedFrom) / e.period);
        e.due = next;
    }
    clock->Arm();
}

UINT CWndTimers::Ticks(UINT_PTR id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? 1 : it->second.runTicks;
}

bool CWndTimers::Kill(UINT_PTR id) {
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || !it->second.active)
        return false;
    it->second.active = false;
    return true;
}

void CWndTimers::Run(UINT_PTR id) {
    m_wnd->RunTimer(id);
}

void CWndTimers::UseTestClock(bool on) {
    if (on == g_testClock)
        return;
    const auto from = Now();
    g_testClock = on;
    g_testNow = kTestClockStart;
    if (CTimerClock* clock = CTimerClock::Get())
        clock->Shift(Now() - from);
}

void CWndTimers::AdvanceTestClock(Clock::duration by) {
    CTimerClock* clock = CTimerClock::Get();
    if (clock && g_testClock)
        clock->RunUntil(g_testNow + by);
}
