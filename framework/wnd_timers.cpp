#include "framework/wnd_timers.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "framework/wnd.h"

namespace {
std::uint64_t g_timerSerial = 0;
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

    void Add(CWndTimers* owner) { m_owners.push_back(owner); }
    void Remove(CWndTimers* owner) { std::erase(m_owners, owner); }

    // Arms the QTimer for the earliest due tick, unless it is armed for that moment or earlier already.
    void Arm() {
        bool any = false;
        Clock::time_point first = Clock::time_point::max();
        for (const CWndTimers* owner : m_owners)
            for (const auto& [id, e] : owner->m_entries)
                if (e.active) {
                    any = true;
                    first = std::min(first, e.due);
                }
        if (!any) {
            m_timer.stop();
            return;
        }
        if (m_timer.isActive() && m_armedFor <= first)
            return;
        const auto wait = first - Clock::now();
        const auto ms = wait.count() <= 0 ? 0
                                          : (wait + std::chrono::milliseconds(1) - Clock::duration(1)) /
                                                std::chrono::milliseconds(1);
        m_armedFor = first;
        m_timer.start(static_cast<int>(std::min<std::int64_t>(ms, 0x7fffffff)));
    }

  private:
    explicit CTimerClock(QObject* parent) : QObject(parent) {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { Fire(); });
    }

    struct Tick {
        CWndTimers* owner;
        UINT_PTR id;
        std::uint64_t serial;
        Clock::time_point due, next;
    };

    void Fire() {
        const auto now = Clock::now();
        std::vector<Tick> ticks;
        for (CWndTimers* owner : m_owners)
            for (auto& [id, e] : owner->m_entries) {
                if (!e.active || e.due > now)
                    continue;
                const auto due = e.due;
                e.due += e.period;
                if (e.due <= now) // missed ticks are skipped, the grid kept
                    e.due += e.period * ((now - e.due) / e.period + 1);
                ticks.push_back({owner, id, e.serial, due, e.due});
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
            t.owner->Run(t.id);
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
    e.due = Clock::now() + e.period;
    // The nearest grid point: a first tick is on average one period away, as it would be without.
    if (const auto off = e.due.time_since_epoch() % unit; off * 2 >= unit)
        e.due += unit - off;
    else
        e.due -= off;
    e.serial = ++g_timerSerial;
    e.active = true;
    clock->Arm();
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
