// A seeded walk of the console against a simulated device on the test clock: the device answers in
// order with random latency and pacing, late or one-at-a-time reads, lost replies, hangs of any length
// (nothing passes either way) and new connections; the user resets, recalls, loads PC files and edits
// at random moments. Replies go through the real reply dispatcher and the real read-all. Each walk
// checks that no answer to a read sent before a setup change is decoded after it, that a read-all's
// dialog never stays up, that a device that answers is identified within a second, that a fence stays
// small, and that once the link behaves the console is in step with the last change on the device.
// A failing walk names its seed: KORA_WALK_SEED=<seed> replays it alone, KORA_WALK_SEEDS=<n> or
// <from>-<to> walks further.

#include "link/device_commands.h"
#include "link/device_link.h"
#include "link/image_reads.h"
#include "link/sync/read_all_sync.h"
#include "sim/sim_device.h"

#include "framework/message_ids.h"
#include "model/dsp_model.h"
#include "model/param_images.h"
#include "sync_test_support.h"
#include "tests/support/process_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Ticks = std::uint64_t; // 10 ms each, as the link poll counts

// How one device answers. Every value is within what the console takes a device to be: a reply within
// 0.3 s of its command, replies at most 1.5 s apart, an answer to a read within 10 s.
struct Profile {
    int latMin = 1, latMax = 3; // ticks from a command to its first reply
    int pace = 0;               // ticks from one reply to the next, at least
    int lateReads = 0;          // an answer to a read of image A leaves this long after its command
    int serialReads = 0;        // each read of image A keeps the device busy this long
    int dropPermille = 0;       // replies lost at random while the link misbehaves
    std::string Describe() const {
        std::ostringstream s;
        s << "latency " << latMin << ".." << latMax << " pace " << pace << " late " << lateReads << " serial "
          << serialReads << " drop " << dropPermille << "‰";
        return s.str();
    }
};

struct Window {
    Ticks from, to;
};

// A walk with nothing left to chance: a device of one kind, hangs at set times, one factory reset, and
// after it an edit once in step.
struct Script {
    const char* name;
    Profile profile;
    std::vector<Window> hangs;
    Ticks resetAt = 0; // 0: no reset
};

// What a scripted walk saw of the reset.
struct ResetSeen {
    int readsOfA = 0;      // asked for after the reset, until in step
    Ticks inStepAfter = 0; // ticks from the reset until in step
    long fence = 0;        // identity queries sent with it
};

// One walk. Everything runs on this thread; the window's messages run as the dispatcher sends them.
class Walk : public IMessageTarget {
  public:
    explicit Walk(std::uint32_t seed, bool trace = false) : m_seed(seed), m_rng(seed), m_trace(trace) {}
    Walk(const Script& script, bool trace = false) : m_seed(0), m_rng(1), m_trace(trace), m_script(&script) {}

    const ResetSeen& Reset() const { return m_reset; }

    std::string Run() {
        ResetProcessState();
        ChooseDevice();
        m_link = std::make_unique<CDeviceLink>(nullptr, LinkConfig{.useUsb = false, .useTcp = false}, this);
        m_host.insideProgressDialog = [this] { RunProgressDialog(); };
        PlanFaults();
        if (m_trace) {
            for (const Window& w : m_hangs)
                std::printf("hang %.2f .. %.2f\n", w.from / 100.0, w.to / 100.0);
            for (const Window& w : m_downs)
                std::printf("down %.2f .. %.2f\n", w.from / 100.0, w.to / 100.0);
        }
        m_linkUpAt = 0;
        const Ticks chaosEnd = m_chaosEnd;
        while (m_now < chaosEnd && m_failure.empty()) {
            Step();
            if (!m_inDialog && m_now < chaosEnd)
                m_script ? ScriptedAct() : MaybeAct();
        }
        // The link behaves from here on: the console must come into step with the last change.
        Ticks settled = 0;
        while (m_failure.empty() && m_now < chaosEnd + SettleLimit()) {
            Step();
            settled = InStep() && m_now > m_lastChunkSent + 50 ? settled + 1 : 0;
            if (settled > 100)
                break;
        }
        if (m_failure.empty() && !InStep())
            Fail("not in step " + std::to_string((m_now - chaosEnd) / 100) + " s after the link behaves");
        if (m_script && m_failure.empty()) {
            g_chGain[0] = g_chGain[0] == 123 ? 124 : 123; // an edit once in step reaches the device
            for (int t = 0; t < 100; ++t)
                Step();
        }
        if (m_failure.empty() && !m_chunkLost)
            CheckDeviceHoldsTheStore();
        return m_failure;
    }

    // IMessageTarget: the window.
    LRESULT Send(unsigned msg, WPARAM, LPARAM lParam) override {
        RunQueued();
        if (msg == WM_LINK_APPLY)
            (*reinterpret_cast<std::function<void()>*>(lParam))();
        else if (msg == WM_IMAGE_A_RECEIVED)
            OnImage(SimImage::A);
        else if (msg == WM_IMAGE_B_RECEIVED)
            OnImage(SimImage::B);
        else if (msg == WM_IMAGE_C_RECEIVED)
            m_sync.OnImageCReceived();
        return 0;
    }
    void Post(unsigned, WPARAM, LPARAM) override {}
    void PostApply(std::function<void()> fn) override { m_queued.push_back(std::move(fn)); }

  private:
    static constexpr Ticks kChaos = 9000; // 90 s of faults and edits
    // To come into step once the link behaves, or to close a dialog: the longest pauses between
    // read-alls, the reads the device may still owe, and a few whole answers of this device.
    Ticks SettleLimit() const {
        const Ticks answer = 100 * static_cast<Ticks>(std::max(m_profile.pace, m_profile.latMax));
        return 30000 + 6 * answer;
    }

    struct Out {
        SimBytes reply;
        Ticks due;
    };

    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool Chance(int permille) { return Rand(0, 999) < permille; }

    void Fail(const std::string& what) {
        if (!m_failure.empty())
            return;
        std::ostringstream s;
        if (m_script)
            s << m_script->name << ": ";
        s << "seed " << m_seed << " (" << m_profile.Describe() << ", model " << m_config.modelClass << ") at "
          << m_now / 100.0 << " s: " << what;
        m_failure = s.str();
    }

    void ChooseDevice() {
        m_config.modelClass = m_script ? 1 : Rand(0, 4);
        m_config.firmwareDate = 210416;
        m_device = std::make_unique<CSimDevice>(m_config);
        if (m_script) {
            m_profile = m_script->profile;
            return;
        }
        switch (Rand(0, 5)) {
        case 0: // quick
            break;
        case 1:
            m_profile.latMin = Rand(1, 10), m_profile.latMax = m_profile.latMin + Rand(0, 20);
            break;
        case 2:
            m_profile.pace = Chance(100) ? 150 : Rand(5, 60);
            break;
        case 3:
            m_profile.lateReads = Rand(100, 1000);
            break;
        case 4:
            m_profile.serialReads = Rand(100, 500);
            break;
        default:
            m_profile.latMax = Rand(1, 30), m_profile.pace = Rand(0, 40);
            break;
        }
        m_profile.dropPermille = Chance(500) ? Rand(0, 200) : 0;
        // Setups that differ: the current one, and three preset slots of their own.
        for (int slot : {1, 2, 3, -1}) {
            SimBytes a = m_device->Image(SimImage::A);
            for (int i = 0; i < 40; ++i)
                a[static_cast<std::size_t>(Rand(0, static_cast<int>(a.size()) - 1))] ^= 0x01;
            m_device->SetImage(SimImage::A, a);
            SimBytes b = m_device->Image(SimImage::B);
            b[static_cast<std::size_t>(Rand(0, static_cast<int>(b.size()) - 1))] ^= 0x01;
            m_device->SetImage(SimImage::B, b);
            if (slot < 0)
                break;
            SimBytes save{kCmdPresetName, static_cast<std::uint8_t>(slot)};
            save.resize(2 + kNameBytes, 'p');
            m_device->HandleCommand(save, SimTransport::Tcp);
        }
    }

    void PlanFaults() {
        if (m_script) {
            m_hangs = m_script->hangs;
            m_chaosEnd = m_script->resetAt + 1;
            return;
        }
        m_chaosEnd = kChaos;
        // Hangs: at the start (a device that comes late), short, long, in a row.
        Ticks t = Chance(300) ? 0 : static_cast<Ticks>(Rand(100, 2000));
        while (t < kChaos) {
            const Ticks len = static_cast<Ticks>(Chance(300)   ? Rand(50, 500)
                                                 : Chance(500) ? Rand(500, 3000)
                                                               : Rand(3000, 12000));
            if (Chance(600))
                m_hangs.push_back({t, t + len});
            t += len + static_cast<Ticks>(Rand(200, 3000));
        }
        if (!m_hangs.empty())
            m_chaosEnd = std::max(m_chaosEnd, m_hangs.back().to);
        for (int i = Rand(0, 2); i > 0; --i) {
            const Ticks at = static_cast<Ticks>(Rand(500, static_cast<int>(kChaos)));
            m_downs.push_back({at, at + static_cast<Ticks>(Rand(10, 300))});
        }
    }

    bool In(const std::vector<Window>& windows, Ticks t) const {
        for (const Window& w : windows)
            if (t >= w.from && t < w.to)
                return true;
        return false;
    }
    bool Hung(Ticks t) const { return In(m_hangs, t); }
    bool HungWithin(Ticks span) const {
        for (const Window& w : m_hangs)
            if (w.from <= m_now && w.to + span > m_now)
                return true;
        return false;
    }
    bool Up() const { return !In(m_downs, m_now); }
    bool InStep() const {
        return m_host.linkUp && m_sync.UploadRunning() && !m_sync.OutOfStep() && !m_sync.SetupNotInYet();
    }

    // One poll tick of 10 ms: the link, the window's timers, the device.
    void Step() {
        ++m_now;
        const bool up = Up();
        if (up != m_host.linkUp) {
            m_host.linkUp = up;
            m_out.clear(); // what the old connection carried is gone, and its backlog with it
            m_lastDue = m_now;
            TakeQueuedCommands();
            if (up) {
                ForgetImageReads(); // as the transport does for its new connection
                m_linkUpAt = m_now;
            }
        }
        m_sync.OnLinkPollTick(1);
        Pump();
        if (m_now % 10 == 0) {
            if (m_host.Running(IDT_READALL_WATCHDOG))
                m_sync.OnWatchdogTick();
            Pump();
            if (m_host.Running(IDT_PARAM_SYNC))
                m_sync.OnParamSyncTick();
            Pump();
        }
        Deliver();
        if (m_trace && m_now % 500 == 0)
            std::printf("%8.2f state: sync %d pending A%d B%d out %d silent %d running %d upload %d dueA %d "
                        "dueQ %d pace %llu\n",
                        m_now / 100.0, m_sync.SyncState(), g_imageAReads.InFlight(), g_imageBReads.InFlight(),
                        m_sync.OutOfStep(), m_sync.DeviceSilent(), m_sync.ReadAllRunning(),
                        m_sync.UploadRunning(), g_deviceOwes.Due(Owed::ImageA), g_deviceOwes.QueriesDue(),
                        static_cast<unsigned long long>(g_deviceOwes.Pace()));
        CheckIdentified();
        if (m_resetAt > 0 && m_reset.inStepAfter == 0 && InStep())
            m_reset.inStepAfter = m_now - m_resetAt;
    }

    // The commands the console queued reach the device, or are lost in a hang.
    void Pump() {
        for (const Payload& p : TakeQueuedCommands())
            Receive(p);
    }
    void Receive(const Payload& p) {
        if (m_trace)
            std::printf("%8.2f %s %s%s\n", m_now / 100.0, m_host.linkUp ? "->" : "x>",
                        HexBytes(std::span(p).first(std::min<std::size_t>(p.size(), 3))).c_str(),
                        Hung(m_now) ? " (lost in hang)" : "");
        {
            if (!m_host.linkUp)
                return;
            const bool chunk = p[0] == kCmdImageAChunk || p[0] == kCmdImageBChunk || p[0] == kCmdImageCChunk;
            if (chunk)
                m_lastChunkSent = m_now;
            if (Hung(m_now)) {
                m_chunkLost |= chunk;
                return;
            }
            if (m_resetAt > 0 && m_reset.inStepAfter == 0 && p[0] == kCmdReadImageA)
                ++m_reset.readsOfA;
            std::vector<SimBytes> replies = m_device->HandleCommand(p, SimTransport::Tcp);
            if (p[0] == kCmdReadImageA || p[0] == kCmdRequestImageB) {
                const bool a = p[0] == kCmdReadImageA;
                // The answer as the device sent it, under the setup changes the console had made then.
                (a ? m_answersA : m_answersB)[m_changes].push_back(
                    m_device->Image(a ? SimImage::A : SimImage::B));
            }
            Ticks ready = m_lastDue;
            for (std::size_t i = 0; i < replies.size(); ++i) {
                Ticks due = std::max(m_lastDue + static_cast<Ticks>(m_profile.pace),
                                     m_now + static_cast<Ticks>(Rand(m_profile.latMin, m_profile.latMax)));
                if (i == 0 && p[0] == kCmdReadImageA) {
                    due = std::max(due, m_now + static_cast<Ticks>(m_profile.lateReads));
                    due = std::max(due, std::max(ready, m_now) + static_cast<Ticks>(m_profile.serialReads));
                }
                m_lastDue = due;
                m_out.push_back({std::move(replies[i]), due});
            }
        }
    }

    // Replies whose time has come leave, unless a hang or the lossy link takes them.
    void Deliver() {
        while (!m_out.empty() && m_out.front().due <= m_now) {
            Out o = std::move(m_out.front());
            m_out.pop_front();
            if (Hung(o.due) || (m_now < m_chaosEnd && Chance(m_profile.dropPermille)))
                continue;
            if (m_trace)
                std::printf(
                    "%8.2f <- %s\n", m_now / 100.0,
                    HexBytes(std::span(o.reply).first(std::min<std::size_t>(o.reply.size(), 2))).c_str());
            const std::vector<SimBytes> one{o.reply};
            m_link->DispatchBurst(one, LinkKind::Stream);
            RunQueued();
        }
    }

    void RunQueued() {
        while (!m_queued.empty()) {
            auto fn = std::move(m_queued.front());
            m_queued.pop_front();
            fn();
        }
    }

    // A decoded image holds, block by block, what the device sent for a read asked after the console's
    // last setup change (a block that holds the same bytes in the old setup is as good).
    void OnImage(SimImage image) {
        const bool a = image == SimImage::A;
        const int size = a ? GetImageASize() : GetImageBSize();
        const std::size_t block = a ? kImageABlockSize : kImageBBlockSize;
        const SimBytes raw(a ? g_imageA : g_imageB, (a ? g_imageA : g_imageB) + size);
        const bool decoded = a ? m_sync.OnImageAReceived() : m_sync.OnImageBReceived().has_value();
        if (!decoded)
            return;
        const auto& answers = (a ? m_answersA : m_answersB)[m_changes];
        for (std::size_t start = 0; start < raw.size(); start += block) {
            const std::size_t len = std::min(block, raw.size() - start);
            const bool known = std::any_of(answers.begin(), answers.end(), [&](const SimBytes& sent) {
                return sent.size() >= start + len &&
                       std::equal(raw.begin() + static_cast<std::ptrdiff_t>(start),
                                  raw.begin() + static_cast<std::ptrdiff_t>(start + len),
                                  sent.begin() + static_cast<std::ptrdiff_t>(start));
            });
            if (!known) {
                Fail(std::string("image ") + (a ? "A" : "B") + " decoded with block " +
                     std::to_string(start / block) + " of an answer from before the last setup change");
                return;
            }
        }
    }

    void RunProgressDialog() {
        m_inDialog = true;
        const Ticks began = m_now;
        while (g_progress.load() < 1000 && m_failure.empty()) {
            if (m_now - began > SettleLimit()) {
                Fail("the Loading dialog is still up after " + std::to_string(SettleLimit() / 100) + " s");
                g_progress = 1000;
            }
            Step();
        }
        m_inDialog = false;
    }

    // A device that answers is known within a second of the moment it could first answer.
    void CheckIdentified() {
        if (!m_host.linkUp || g_deviceIdentified.load() == 1) {
            m_waitingSince = 0;
            return;
        }
        if (Hung(m_now) || m_now < m_linkUpAt + 1) {
            m_waitingSince = 0;
            return;
        }
        if (m_waitingSince == 0)
            m_waitingSince = m_now;
        const Ticks allowed = 100 + static_cast<Ticks>(m_profile.latMax + 2 * m_profile.pace);
        if (m_now - m_waitingSince > allowed && m_profile.dropPermille == 0)
            Fail("the device answers but is not identified after " +
                 std::to_string((m_now - m_waitingSince) * 10) + " ms");
    }

    // The user, as the window lets them: edits and PC files only while in step (the window refuses
    // them otherwise), a reset or a recall whenever a device is linked.
    void MaybeAct() {
        if (m_now < m_nextAction)
            return;
        m_nextAction = m_now + static_cast<Ticks>(Rand(100, 1500));
        if (!m_host.linkUp || g_deviceIdentified.load() != 1)
            return;
        const int what = Rand(0, 9);
        if (what < 4) {
            if (!InStep())
                return;
            const int c = Rand(0, ChannelsOfModelClass(g_modelClass) - 1);
            g_chGain[c] = Rand(0, 600);
        } else if (what < 6) {
            Pump();
            ++m_changes;
            m_sync.FactoryReset();
            const auto codes = Codes(PumpAndShow());
            const auto queries = std::count(codes.begin(), codes.end(), kCmdIdentityQuery);
            // Away from hangs, on a device that answers at once, the fence stays small however long the
            // link has lost replies: the queries whose replies were lost are struck off.
            const bool quick = m_profile.pace == 0 && m_profile.lateReads == 0 &&
                               m_profile.serialReads == 0 && m_profile.latMax <= 3;
            const long most = m_profile.dropPermille == 0 ? 2 : 4;
            if (quick && !HungWithin(500) && queries > most)
                Fail("a fence of " + std::to_string(queries) + " identity queries");
        } else if (what < 8) {
            Pump();
            ++m_changes;
            m_sync.StartPresetRecall(Rand(0, 3));
            Pump();
        } else {
            if (m_sync.OutOfStep())
                return; // the window refuses a file while the device's setup is unknown
            Pump();
            const bool wasRunning = m_sync.UploadRunning();
            for (int i = 0; i < 3; ++i)
                g_chGain[Rand(0, ChannelsOfModelClass(g_modelClass) - 1)] = Rand(0, 600);
            ++m_changes; // answers still due are passed over if it takes over a read
            m_sync.WholeStoreReplaced();
            if (wasRunning || !m_sync.UploadRunning()) {
                // It took over no read: the answers due (if any) are as good as before.
                m_answersA[m_changes] = m_answersA[m_changes - 1];
                m_answersB[m_changes] = m_answersB[m_changes - 1];
            }
            Pump();
        }
    }
    // The script's reset, and the edit that follows it once in step.
    void ScriptedAct() {
        if (m_now != m_script->resetAt)
            return;
        Pump();
        ++m_changes;
        m_resetAt = m_now;
        m_sync.FactoryReset();
        const auto codes = Codes(PumpAndShow());
        m_reset.fence = std::count(codes.begin(), codes.end(), kCmdIdentityQuery);
    }

    // Pumps the commands of the action just taken, and returns them.
    std::vector<Payload> PumpAndShow() {
        std::vector<Payload> taken = TakeQueuedCommands();
        for (const Payload& p : taken)
            Receive(p);
        return taken;
    }

    // Once in step and quiet, the device holds what the store serializes to: the last change is on it.
    void CheckDeviceHoldsTheStore() {
        SerializeImageA();
        SerializeImageB(0);
        const SimBytes devA = m_device->Image(SimImage::A), devB = m_device->Image(SimImage::B);
        const auto sizeA = static_cast<std::size_t>(GetImageASize()),
                   sizeB = static_cast<std::size_t>(GetImageBSize());
        if (devA.size() < sizeA ||
            !std::equal(devA.begin(), devA.begin() + static_cast<std::ptrdiff_t>(sizeA), g_imageA))
            Fail("in step, but the device's image A differs from the store's");
        else if (devB.size() < sizeB ||
                 !std::equal(devB.begin(), devB.begin() + static_cast<std::ptrdiff_t>(sizeB), g_imageB))
            Fail("in step, but the device's image B differs from the store's");
    }

    const std::uint32_t m_seed;
    std::mt19937 m_rng;
    const bool m_trace;
    const Script* m_script = nullptr;
    ResetSeen m_reset;
    Ticks m_resetAt = 0;
    SimConfig m_config;
    Profile m_profile;
    std::unique_ptr<CSimDevice> m_device;
    FakeSyncHost m_host;
    CReadAllSync m_sync{m_host};
    std::unique_ptr<CDeviceLink> m_link;
    std::deque<std::function<void()>> m_queued;
    std::deque<Out> m_out;
    std::vector<Window> m_hangs, m_downs;
    std::map<int, std::vector<SimBytes>> m_answersA, m_answersB; // by the console's setup changes then
    int m_changes = 0;
    Ticks m_now = 0, m_lastDue = 0, m_chaosEnd = 0, m_nextAction = 300, m_lastChunkSent = 0;
    Ticks m_linkUpAt = 0, m_waitingSince = 0;
    bool m_inDialog = false;
    bool m_chunkLost = false;
    std::string m_failure;
};

std::vector<std::uint32_t> Seeds() {
    if (const char* one = std::getenv("KORA_WALK_SEED"))
        return {static_cast<std::uint32_t>(std::strtoul(one, nullptr, 10))};
    // KORA_WALK_SEEDS=<n> walks seeds 1..n, KORA_WALK_SEEDS=<from>-<to> any stretch of them.
    const char* many = std::getenv("KORA_WALK_SEEDS");
    std::uint32_t from = 1, to = 2000;
    if (many) {
        char* end = nullptr;
        to = static_cast<std::uint32_t>(std::strtoul(many, &end, 10));
        if (end && *end == '-') {
            from = to;
            to = static_cast<std::uint32_t>(std::strtoul(end + 1, nullptr, 10));
        }
    }
    std::vector<std::uint32_t> seeds;
    for (std::uint32_t seed = from; seed <= to && seed != 0; ++seed)
        seeds.push_back(seed);
    return seeds;
}

TEST(OwedAnswersWalk, EverySeedKeepsTheConsoleTruthfulAndComesIntoStep) {
    int failed = 0;
    for (std::uint32_t seed : Seeds()) {
        const std::string failure = Walk(seed, std::getenv("KORA_WALK_TRACE") != nullptr).Run();
        if (!failure.empty()) {
            ADD_FAILURE() << failure;
            if (++failed >= 10)
                break;
        }
    }
}

// After a hang of any length, or several, a factory reset on a device that answers is read at once:
// what the hang swallowed is worked off. A late device comes into step on its own and then takes edits.
TEST(OwedAnswersWalk, AfterAnyHangAResetIsInStepAtOnceAndALateDeviceComesIntoStep) {
    constexpr Ticks s = 100;
    const Profile quick;
    Profile lossy;
    lossy.dropPermille = 333;
    const auto late = [](int ticks, bool serial) {
        Profile p;
        (serial ? p.serialReads : p.lateReads) = ticks;
        return p;
    };
    struct Row {
        Script script;
        int mostReads;  // of image A after the reset
        Ticks inStepBy; // after the reset
        long mostFence; // identity queries sent with the reset
    };
    const Row rows[] = {
        {{"22 s hang", quick, {{20 * s, 42 * s}}, 47 * s}, 2, 1 * s, 2},
        {{"112 s hang", quick, {{20 * s, 132 * s}}, 137 * s}, 2, 1 * s, 2},
        {{"200 s hang", quick, {{20 * s, 220 * s}}, 225 * s}, 2, 1 * s, 2},
        {{"112 s, 5 s, 15 s", quick, {{20 * s, 132 * s}, {137 * s, 152 * s}}, 157 * s}, 2, 1 * s, 2},
        // Inside a hang the queries of its last seconds may still be answered: the fence outnumbers them.
        {{"a reset inside the second hang", quick, {{20 * s, 132 * s}, {137 * s, 152 * s}}, 145 * s},
         3,
         30 * s,
         6},
        {{"a lossy link, long", lossy, {}, 240 * s}, 4, 30 * s, 4},
        {{"reads 4.5 s late", late(450, false), {}, 60 * s}, 1, 15 * s, 2},
        {{"reads 6 s late", late(600, false), {}, 60 * s}, 1, 15 * s, 2},
        {{"reads 9 s late", late(900, false), {}, 60 * s}, 1, 15 * s, 2},
        {{"one command at a time, 5 s a read", late(500, true), {}, 60 * s}, 1, 20 * s, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script.name);
        Walk walk(row.script, std::getenv("KORA_WALK_TRACE") != nullptr);
        EXPECT_EQ(walk.Run(), "");
        EXPECT_LE(walk.Reset().readsOfA, row.mostReads);
        EXPECT_GT(walk.Reset().inStepAfter, 0u);
        EXPECT_LE(walk.Reset().inStepAfter, row.inStepBy);
        EXPECT_LE(walk.Reset().fence, row.mostFence);
    }
}

} // namespace
