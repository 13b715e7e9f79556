// A seeded walk of the console against a simulated device on the test clock: the device answers in
// order with random latency and pacing, late or one-at-a-time reads, lost, repeated and swapped
// replies, hangs of any length (nothing passes either way) and new connections, and it may turn slower
// or quicker within a walk or come back from a hang waiting for firmware; the user resets, recalls,
// loads PC files and edits at random moments (an edit while not in step is put back, as the window
// does). Replies go through the real reply dispatcher and the real read-all. Each walk checks that no
// answer to a read sent before a setup change is decoded after it, that a read-all's dialog never stays
// up, that a device that answers is identified within a second, that a fence stays small, that a quick
// device is in step within 1.5 s of a hang's end and asked again within a second after one, that
// "Import failed" never comes over a console in step, that a device back waiting for firmware is
// offered it within a second, and that once the link behaves (and the device has worked off what it
// owed when the user last changed the setup) the console is in step with the last change on the
// device, edits made into a hang included.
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
    int dupPermille = 0;        // a reply of an answer sent twice
    int swapPermille = 0;       // a reply of an answer sent after the one that follows it
    bool Quick() const { return pace == 0 && lateReads == 0 && serialReads == 0 && latMax <= 3; }
    std::string Describe() const {
        std::ostringstream s;
        s << "latency " << latMin << ".." << latMax << " pace " << pace << " late " << lateReads << " serial "
          << serialReads << " drop " << dropPermille << "‰";
        if (dupPermille || swapPermille)
            s << " dup " << dupPermille << "‰ swap " << swapPermille << "‰";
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
    explicit Walk(std::uint32_t seed, bool trace = false)
        : m_seed(seed), m_rng(seed), m_wide(seed ^ 0x9E3779B9u), m_trace(trace) {}
    Walk(const Script& script, bool trace = false)
        : m_seed(0), m_rng(1), m_wide(1), m_trace(trace), m_script(&script) {}

    const ResetSeen& Reset() const { return m_reset; }

    std::string Run() {
        ResetProcessState();
        ChooseDevice();
        m_link = std::make_unique<CDeviceLink>(nullptr, LinkConfig{.useUsb = false, .useTcp = false}, this);
        m_host.insideProgressDialog = [this] { RunProgressDialog(); };
        PlanFaults();
        PlanFurtherFaults();
        if (m_trace) {
            for (const Window& w : m_hangs)
                std::printf("hang %.2f .. %.2f\n", w.from / 100.0, w.to / 100.0);
            for (const Window& w : m_downs)
                std::printf("down %.2f .. %.2f\n", w.from / 100.0, w.to / 100.0);
        }
        m_linkUpAt = 0;
        const Ticks chaosEnd = m_chaosEnd;
        while (m_now < chaosEnd && m_failure.empty() && !m_firmwareOffered) {
            Step();
            if (!m_inDialog && m_now < chaosEnd)
                m_script ? ScriptedAct() : MaybeAct();
        }
        // The link behaves from here on: the console must come into step with the last change, once the
        // device has worked off what it owed when the user last changed the setup (a device that answers
        // every command, however slowly) and what it was asked before its turn to a slower pace showed.
        const Ticks settleFrom = std::max(chaosEnd, m_backlogEnd);
        Ticks settled = 0;
        while (m_failure.empty() && !m_firmwareOffered && m_now < settleFrom + SettleLimit()) {
            Step();
            // Quiet: nothing owed either, so the console has had its answers to tell a loss by, and
            // what a loss put in doubt has gone again (every chunk followed by its query).
            settled =
                InStep() && m_now > m_lastChunkSent + 50 && !g_deviceOwes.WritesInDoubt() ? settled + 1 : 0;
            if (settled > 100 && g_deviceOwes.TicksUntilStrike() == 0)
                break;
        }
        if (m_failure.empty() && !m_firmwareOffered && !InStep())
            Fail("not in step " + std::to_string((m_now - settleFrom) / 100) + " s after the link behaves");
        if (m_script && m_failure.empty()) {
            g_chGain[0] = g_chGain[0] == 123 ? 124 : 123; // an edit once in step reaches the device
            for (int t = 0; t < 100; ++t)
                Step();
        }
        if (m_failure.empty() && !m_firmwareOffered)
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
    void Post(unsigned msg, WPARAM, LPARAM) override {
        if (msg == WM_FIRMWARE_REQUEST && m_firmwareWaitFrom > 0) {
            // From when it was back, linked and not hung (a link that went or hangs reaches nothing).
            Ticks back = std::max(m_firmwareWaitFrom, m_linkUpAt);
            for (bool moved = true; moved;) {
                moved = false;
                for (const Window& w : m_hangs)
                    if (back >= w.from && back < w.to)
                        back = w.to, moved = true;
            }
            // A device that turned just before has been seen only at its old pace: a reply of that
            // pace overdue is what tells the console it is back.
            const Ticks allowed = m_profileSince + kLearnTicks > back
                                      ? Allowed() + 2 * static_cast<Ticks>(m_slowestPace)
                                      : Allowed();
            if (m_now > back + allowed && m_profile.dropPermille == 0)
                Fail("the firmware was offered " + std::to_string((m_now - back) * 10) +
                     " ms after a device waiting for it was back");
            m_firmwareOffered = true;
        }
    }
    void PostApply(std::function<void()> fn) override { m_queued.push_back(std::move(fn)); }

  private:
    static constexpr Ticks kChaos = 9000;      // 90 s of faults and edits
    static constexpr Ticks kLearnTicks = 1000; // 10 s of a device's answers tell the console its pace
    // To come into step once the link behaves, or to close a dialog: the longest pauses between
    // read-alls, the reads the device may still owe, and a few whole answers of this device.
    Ticks SettleLimit() const {
        const Ticks answer = 100 * static_cast<Ticks>(std::max(m_slowestPace, m_maxLatency));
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
        m_profile = RandomProfile(m_rng);
        m_profile.dropPermille = Chance(500) ? Rand(0, 200) : 0;
        Slowest(m_profile);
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

    // One kind of device, within what the console takes a device to be.
    static Profile RandomProfile(std::mt19937& rng) {
        const auto rand = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        Profile p;
        switch (rand(0, 5)) {
        case 0: // quick
            break;
        case 1:
            p.latMin = rand(1, 10), p.latMax = p.latMin + rand(0, 20);
            break;
        case 2:
            p.pace = rand(0, 999) < 100 ? 150 : rand(5, 60);
            break;
        case 3:
            p.lateReads = rand(100, 1000);
            break;
        case 4:
            p.serialReads = rand(100, 500);
            break;
        default:
            p.latMax = rand(1, 30), p.pace = rand(0, 40);
            break;
        }
        return p;
    }
    void Slowest(const Profile& p) {
        m_slowestPace = std::max(m_slowestPace, p.pace);
        m_maxLatency = std::max(m_maxLatency, p.latMax);
    }
    // The device's further faults, from a stream of their own so that a seed's other draws do not
    // shift with them: it turns slower or quicker within the walk, repeats and swaps the replies of an
    // answer, and may come back from a hang waiting for firmware; the user tries edits while the
    // console is not in step.
    void PlanFurtherFaults() {
        if (m_script)
            return;
        for (int i = Wide(0, 2); i > 0; --i) {
            Profile p = RandomProfile(m_wide);
            p.dropPermille = m_profile.dropPermille;
            m_turns.push_back({static_cast<Ticks>(Wide(500, static_cast<int>(kChaos))), p});
            Slowest(p);
        }
        std::sort(m_turns.begin(), m_turns.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        if (Wide(0, 2) == 0) {
            m_profile.dupPermille = Wide(0, 60);
            m_profile.swapPermille = Wide(0, 60);
        }
        if (!m_hangs.empty() && Wide(0, 19) == 0)
            m_firmwareAfter =
                m_hangs[static_cast<std::size_t>(Wide(0, static_cast<int>(m_hangs.size()) - 1))].to;
    }
    int Wide(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_wide); }
    // How long a reply of this device may take, the identification's allowance.
    Ticks Allowed() const { return 100 + static_cast<Ticks>(m_profile.latMax + 2 * m_profile.pace); }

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
    // Ticks from `from` to `to` in which the link passed replies.
    Ticks Passing(Ticks from, Ticks to) const {
        Ticks n = 0;
        for (Ticks t = from; t < to; ++t)
            n += !Hung(t) && !In(m_downs, t);
        return n;
    }
    bool InStep() const {
        return m_host.linkUp && m_sync.UploadRunning() && !m_sync.OutOfStep() && !m_sync.SetupNotInYet() &&
               !m_sync.DeviceSilent();
    }

    // One poll tick of 10 ms: the link, the window's timers, the device.
    void Step() {
        ++m_now;
        while (!m_turns.empty() && m_turns.front().first <= m_now) {
            const int dup = m_profile.dupPermille, swap = m_profile.swapPermille;
            m_profile = m_turns.front().second;
            m_profile.dupPermille = dup, m_profile.swapPermille = swap;
            m_turns.erase(m_turns.begin());
            m_profileSince =
                std::max(m_now, m_lastDue); // what it sends is the new kind once its backlog is out
            if (m_trace)
                std::printf("%8.2f device now %s\n", m_now / 100.0, m_profile.Describe().c_str());
        }
        if (m_firmwareAfter > 0 && m_now == m_firmwareAfter) {
            m_device->RestartWaitingForFirmware(true);
            m_out.clear(); // what it was to send went with the restart, and its backlog with it
            m_lastDue = m_now;
            m_firmwareWaitFrom = m_now;
        }
        // A device quick since well before the hang began (the console had its answers to learn so:
        // the link passed them, and an answer to a read showed its pace): in step within 1.5 s of its
        // first possible answer.
        for (const Window& w : m_hangs)
            if (w.to == m_now && m_profile.Quick() && m_profile.dropPermille == 0 &&
                m_firmwareAfter != m_now && Passing(m_profileSince, w.from) >= kLearnTicks &&
                m_blockSeenAt > m_profileSince && m_blockSeenAt < w.from)
                m_inStepBy = std::max(m_now, m_lastDue) + 150;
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
        if (m_host.importFailed != m_importFailedSeen) {
            m_importFailedSeen = m_host.importFailed;
            if (InStep())
                Fail("\"Import failed\" over a console in step");
        }
        if (m_now % 10 == 0) {
            if (m_host.Running(IDT_READALL_WATCHDOG))
                m_sync.OnWatchdogTick();
            Pump();
            if (m_host.Running(IDT_PARAM_SYNC))
                m_sync.OnParamSyncTick();
            Pump();
        }
        Deliver();
        CheckInStepAfterHang();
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
            if (Hung(m_now))
                return;
            if (m_resetAt > 0 && m_reset.inStepAfter == 0 && p[0] == kCmdReadImageA)
                ++m_reset.readsOfA;
            std::vector<SimBytes> replies = m_device->HandleCommand(p, SimTransport::Tcp);
            Shape(replies);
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
                // A device waiting for firmware answers a read at once (it reads nothing).
                if (i == 0 && p[0] == kCmdReadImageA && replies[0][0] == kReplyImageABlock) {
                    due = std::max(due, m_now + static_cast<Ticks>(m_profile.lateReads));
                    due = std::max(due, std::max(ready, m_now) + static_cast<Ticks>(m_profile.serialReads));
                }
                m_lastDue = due;
                m_out.push_back({std::move(replies[i]), due});
            }
            // Asked of a device that just turned, before the console could see its new pace: it may
            // owe far more than the console would ask of it knowingly.
            if (m_profileSince > 0 && m_now < m_profileSince + kLearnTicks)
                m_backlogEnd = std::max(m_backlogEnd, m_lastDue);
        }
    }

    // The replies of one answer, some sent twice or after the one that follows (as the device's own
    // faults do).
    void Shape(std::vector<SimBytes>& replies) {
        if (m_profile.dupPermille == 0 && m_profile.swapPermille == 0)
            return;
        std::vector<SimBytes> out;
        for (std::size_t i = 0; i < replies.size(); ++i) {
            if (i + 1 < replies.size() && Wide(0, 999) < m_profile.swapPermille) {
                out.push_back(replies[i + 1]);
                out.push_back(replies[i]);
                ++i;
                continue;
            }
            out.push_back(replies[i]);
            if (Wide(0, 999) < m_profile.dupPermille)
                out.push_back(replies[i]);
        }
        replies = std::move(out);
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
            if (o.reply[0] == kReplyImageABlock || o.reply[0] == kReplyImageBBlock)
                m_blockSeenAt = m_now;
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
        const Ticks began = std::max(m_now, m_lastDue); // once the device is done with what it owed
        // The firmware's offer ends the walk, also inside the dialog (the window takes it there).
        while (g_progress.load() < 1000 && m_failure.empty() && !m_firmwareOffered) {
            if (m_now > began + SettleLimit()) {
                Fail("the Loading dialog is still up after " + std::to_string(SettleLimit() / 100) + " s");
                g_progress = 1000;
            }
            Step();
        }
        m_inDialog = false;
    }

    // A quick device is read and in step within 1.5 s of a hang's end, whatever it owed, unless the
    // user changed the setup since or the link went again.
    void CheckInStepAfterHang() {
        if (m_inStepBy == 0)
            return;
        const bool disturbed = m_lastAction + 150 >= m_inStepBy || Hung(m_now) || !Up() ||
                               m_profileSince + 150 >= m_inStepBy || m_firmwareWaitFrom > 0;
        if (disturbed || InStep()) {
            m_inStepBy = 0;
            return;
        }
        if (m_now >= m_inStepBy) {
            Fail("not in step 1.5 s after a hang on a quick device");
            m_inStepBy = 0;
        }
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
        if (m_now - m_waitingSince > Allowed() && m_profile.dropPermille == 0 &&
            m_profileSince + 100 < m_waitingSince)
            Fail("the device answers but is not identified after " +
                 std::to_string((m_now - m_waitingSince) * 10) + " ms");
    }

    // The user, as the window lets them: edits and PC files only while in step (the window refuses
    // them otherwise), a reset or a recall whenever a device is linked.
    void MaybeAct() {
        if (m_now < m_nextAction)
            return;
        Act();
        if (m_lastAction == m_now)
            m_backlogEnd = std::max(m_backlogEnd, m_lastDue);
    }
    void Act() {
        m_nextAction = m_now + static_cast<Ticks>(Rand(100, 1500));
        if (!m_host.linkUp || g_deviceIdentified.load() != 1)
            return;
        const int what = Rand(0, 9);
        if (what >= 4)
            m_lastAction = m_now;
        if (m_trace && what >= 4)
            std::printf("%8.2f user: %s\n", m_now / 100.0,
                        what < 6   ? "factory reset"
                        : what < 8 ? "recall"
                                   : "PC file");
        if (what < 4) {
            if (!InStep()) {
                RefusedEdit();
                return;
            }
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
            const bool quick = m_profile.Quick() && m_profileSince == 0;
            // A quick device is asked again within a second, whatever hang came before (a hang's silence
            // is no pace).
            if (quick && g_deviceOwes.Pace() >= 60)
                Fail("a pace of " + std::to_string(g_deviceOwes.Pace() * 10) +
                     " ms learned for a quick device");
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
    // The window puts an edit back while the console is not in step: nothing of it reaches the device.
    void RefusedEdit() {
        if (m_script)
            return;
        const int c = Wide(0, ChannelsOfModelClass(g_modelClass) - 1);
        const int kept = g_chGain[c];
        g_chGain[c] = Wide(0, 600);
        g_chGain[c] = kept; // put back before any tick, as the window does after the message
        for (const Payload& p : TakeQueuedCommands()) {
            if (p[0] == kCmdImageAChunk || p[0] == kCmdImageBChunk)
                Fail("an edit refused while not in step reached the device");
            Receive(p);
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
    std::mt19937 m_wide;                            // the device's further faults
    std::vector<std::pair<Ticks, Profile>> m_turns; // the device turns slower or quicker
    Ticks m_profileSince = 0;
    Ticks m_backlogEnd = 0; // when the device is done with what it owed at the user's last change, or
                            // with what it was asked before its turn showed
    int m_slowestPace = 0, m_maxLatency = 0;
    Ticks m_firmwareAfter = 0, m_firmwareWaitFrom = 0; // the hang after which it waits for firmware
    bool m_firmwareOffered = false;
    Ticks m_inStepBy = 0, m_lastAction = 0;
    Ticks m_blockSeenAt = 0; // the last block of an image's answer the console got
    int m_importFailedSeen = 0;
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
    std::string m_failure;
};

// The walk CI takes: 40,000 seeds in eight stretches, which ctest runs side by side.
constexpr std::uint32_t kSeeds = 40000;
constexpr std::uint32_t kStretches = 8;

// KORA_WALK_SEED=<seed> walks one seed, KORA_WALK_SEEDS=<n> seeds 1..n, KORA_WALK_SEEDS=<from>-<to>
// any stretch of them (all in the first stretch's test); without them each test walks its stretch.
std::vector<std::uint32_t> Seeds(std::uint32_t stretch) {
    std::uint32_t from = stretch * (kSeeds / kStretches) + 1, to = (stretch + 1) * (kSeeds / kStretches);
    const char* one = std::getenv("KORA_WALK_SEED");
    const char* many = std::getenv("KORA_WALK_SEEDS");
    if (one || many) {
        if (stretch > 0)
            return {};
        if (one)
            return {static_cast<std::uint32_t>(std::strtoul(one, nullptr, 10))};
        char* end = nullptr;
        from = 1;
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

class OwedAnswersWalk : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(OwedAnswersWalk, EverySeedKeepsTheConsoleTruthfulAndComesIntoStep) {
    int failed = 0;
    for (std::uint32_t seed : Seeds(GetParam())) {
        const std::string failure = Walk(seed, std::getenv("KORA_WALK_TRACE") != nullptr).Run();
        if (!failure.empty()) {
            ADD_FAILURE() << failure;
            if (++failed >= 10)
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stretch, OwedAnswersWalk, ::testing::Range<std::uint32_t>(0, kStretches));

// After a hang of any length, or several, a factory reset on a device that answers is read at once:
// what the hang swallowed is worked off. A late device comes into step on its own and then takes edits.
TEST(OwedAnswersWalkRows, AfterAnyHangAResetIsInStepAtOnceAndALateDeviceComesIntoStep) {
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
