// dsp-sim: the simulated sound processor as a program, so the console can be tried without hardware.

#include "sim/simulated_device.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {
// The text --help prints; main's parser accepts the same options plus -h and -v, so an option
// added to one belongs in the other.
constexpr const char* kUsage = R"(Usage: dsp-sim [options]

Runs a simulated sound processor that the console reaches over TCP on 127.0.0.1.
Build the console with the default endpoint (127.0.0.1, port 6000) and start it while dsp-sim runs.

Device:
  --model N           model class 0..4 (0: 6 channels, 1: 8, 2: 12, 3: 10, 4: 16); default 2
  --channels N        the same by output count: 6, 8, 10, 12 or 16
  --plus              class 1 only: the variant with the extended identity
  --family            identity of the second product family
  --firmware-date D   firmware date as yymmdd, e.g. 191013 or 210416; default 201007
  --save-mode N       save mode reported with the identity, 0..7; default 0
  --identity TEXT     the 14 identity characters verbatim (overrides the four options above)
  --upgrade-mode      start as a device that waits for firmware

Link:
  --port N            TCP port on 127.0.0.1; 0 picks a free one; default 6000

Faults:
  --drop-every N      drop every N-th reply (1 drops all)
  --delay MS          pace replies: each reply leaves MS milliseconds after its command or after the
                      previous reply, whichever is later
  --late-reads MS     answer each read of image A MS milliseconds late (what follows waits behind it)
  --serial-reads MS   take one command at a time: each read of image A keeps the device busy MS
                      milliseconds before its answer, after all it sent before (later replies wait)
  --duplicate-every N send every N-th reply twice
  --swap-every N      send every N-th reply after the one that follows it
  --corrupt-sums      send every reply with a wrong checksum
  --silent            take commands but never act on them or answer
  --close-every S     close the console's connection every S seconds
  --stall-after N     stop a firmware or scene transfer after N more block replies
  --reboot-after-upgrade
                      restart when an upgrade completes (the connection drops)
  --hang-at MS        hang the link MS milliseconds after the start: the connection stays, commands
                      are logged but neither acted on nor answered, replies still due are lost
  --hang-for MS       how long each hang lasts (needed with --hang-at)
  --hang-every MS     hang again every MS milliseconds, counted from one hang's start to the next
                      (more than --hang-for); without it the link hangs once
  SIGUSR1             (kill -USR1 <pid>) hangs the link or lets it pass again, by hand

Output:
  --verbose           print every received command with a time stamp, and "hung" or "passing"
                      whenever the link hangs or passes again
  --help              show this text
)";

// Accepts only a whole decimal number in [low, high]: empty text fails because end == text, "12ms"
// fails on the leftover *end, and overflow fails through errno. On failure *out is left as it was.
bool ParseInt(const char* text, long low, long high, long* out) {
    char* end = nullptr;
    // strtol sets errno only when it fails, so it is cleared first; a value left over from an
    // earlier call would otherwise reject a good number.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno || end == text || *end || v < low || v > high)
        return false;
    *out = v;
    return true;
}

// Uses the same local time stamp as the command records, so "hung" and "passing" lines fall in
// order among the commands; the flush makes each line show at once when stdout is a pipe.
void PrintLinkState(bool hung) {
    std::printf("%s %s\n", FormatTimeStamp(std::chrono::system_clock::now()).c_str(),
                hung ? "hung" : "passing");
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    SimConfig config;
    // hangAt starts at -1 for "no scheduled hang", because 0 is a valid time, a hang right at the
    // start.
    long port = 6000, dropEvery = 0, delayMs = 0, lateReadsMs = 0, serialReadsMs = 0, closeEvery = 0,
         stallAfter = 0, duplicateEvery = 0, swapEvery = 0, hangAt = -1, hangFor = 0, hangEvery = 0;
    bool corrupt = false, silent = false, reboot = false, verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Reads the next argument as a number in [low, high] and steps past it, or ends the
        // program with status 2 naming the option; exit is used because a lambda cannot return
        // from main.
        auto value = [&](long low, long high, long* out) {
            if (i + 1 >= argc || !ParseInt(argv[i + 1], low, high, out)) {
                std::fprintf(stderr, "dsp-sim: %s needs a number from %ld to %ld\n", arg.c_str(), low, high);
                std::exit(2);
            }
            ++i;
        };
        long v = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--model") {
            value(0, 4, &v);
            config.modelClass = static_cast<int>(v);
        } else if (arg == "--channels") {
            // The range check alone lets through counts such as 7; only a class of 0 or more from
            // ModelClassForChannels is accepted.
            value(6, 16, &v);
            config.modelClass = ModelClassForChannels(static_cast<int>(v));
            if (config.modelClass < 0) {
                std::fprintf(stderr, "dsp-sim: --channels takes 6, 8, 10, 12 or 16\n");
                return 2;
            }
        } else if (arg == "--plus") {
            config.modelPlus = true;
        } else if (arg == "--family") {
            config.modelFamily = true;
        } else if (arg == "--firmware-date") {
            value(0, 999999, &v);
            config.firmwareDate = static_cast<int>(v);
        } else if (arg == "--save-mode") {
            value(0, 255, &v);
            config.saveMode = static_cast<std::uint8_t>(v);
        } else if (arg == "--identity") {
            // strlen counts bytes, so the identity must be exactly kDeviceIdTextBytes bytes, not
            // characters of a multibyte text.
            if (i + 1 >= argc || std::strlen(argv[i + 1]) != kDeviceIdTextBytes) {
                std::fprintf(stderr, "dsp-sim: --identity needs exactly %d characters\n", kDeviceIdTextBytes);
                return 2;
            }
            config.identityText = argv[++i];
        } else if (arg == "--upgrade-mode") {
            config.startInUpgradeMode = true;
        } else if (arg == "--port") {
            value(0, 65535, &port);
        } else if (arg == "--drop-every") {
            value(0, 1000000, &dropEvery);
        } else if (arg == "--duplicate-every") {
            value(0, 1000000, &duplicateEvery);
        } else if (arg == "--swap-every") {
            value(0, 1000000, &swapEvery);
        } else if (arg == "--delay") {
            value(0, 600000, &delayMs);
        } else if (arg == "--late-reads") {
            value(0, 600000, &lateReadsMs);
        } else if (arg == "--serial-reads") {
            value(0, 600000, &serialReadsMs);
        } else if (arg == "--corrupt-sums") {
            corrupt = true;
        } else if (arg == "--silent") {
            silent = true;
        } else if (arg == "--close-every") {
            value(1, 86400, &closeEvery);
        } else if (arg == "--stall-after") {
            value(0, 1000000, &stallAfter);
        } else if (arg == "--hang-at") {
            value(0, 86400000, &hangAt);
        } else if (arg == "--hang-for") {
            value(1, 86400000, &hangFor);
        } else if (arg == "--hang-every") {
            value(1, 86400000, &hangEvery);
        } else if (arg == "--reboot-after-upgrade") {
            reboot = true;
        } else if (arg == "--verbose" || arg == "-v") {
            verbose = true;
        } else {
            std::fprintf(stderr, "dsp-sim: unknown option %s (see --help)\n", arg.c_str());
            return 2;
        }
    }

    // --hang-at and --hang-for must both be given or both be absent, and --hang-every needs them:
    // "--hang-at 0" alone fails, since hangFor stays 0.
    if ((hangAt >= 0) != (hangFor > 0) || (hangEvery > 0 && hangAt < 0)) {
        std::fprintf(stderr, "dsp-sim: --hang-at and --hang-for go together; --hang-every needs both\n");
        return 2;
    }
    // Each hang must end before the next begins: --hang-for 5000 with --hang-every 5000 is
    // refused.
    if (hangEvery > 0 && hangEvery <= hangFor) {
        std::fprintf(stderr, "dsp-sim: --hang-every must be longer than --hang-for\n");
        return 2;
    }
    const SimHangSchedule schedule{std::chrono::milliseconds(hangAt), std::chrono::milliseconds(hangFor),
                                   std::chrono::milliseconds(hangEvery)};

    // Block the signals before any thread starts, then take them here with sigtimedwait: no handler
    // runs, so nothing has to be async-signal-safe.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    CSimulatedDevice sim(config);
    // The faults are set before StartTcp is called, so they are already in place when the console
    // can first connect.
    sim.Faults().SetDropEvery(static_cast<int>(dropEvery));
    sim.Faults().SetReplyDelay(std::chrono::milliseconds(delayMs));
    sim.Faults().SetLateReads(std::chrono::milliseconds(lateReadsMs));
    sim.Faults().SetSerialReads(std::chrono::milliseconds(serialReadsMs));
    sim.Faults().SetDuplicateEvery(static_cast<int>(duplicateEvery));
    sim.Faults().SetSwapEvery(static_cast<int>(swapEvery));
    sim.Faults().SetCorruptSums(corrupt);
    sim.Faults().SetSilent(silent);
    sim.Faults().SetStallAfterBlocks(static_cast<int>(stallAfter));
    sim.Faults().SetRebootAfterUpgrade(reboot);
    if (verbose)
        sim.Log().SetListener([](const SimCommandRecord& r) {
            std::printf("%s\n", FormatCommandRecord(r).c_str());
            std::fflush(stdout);
        });
    std::string error;
    // With --port 0 StartTcp picks the port, which is why the banner prints sim.Port() and not the
    // port asked for.
    if (!sim.StartTcp(static_cast<std::uint16_t>(port), &error)) {
        std::fprintf(stderr, "dsp-sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("dsp-sim: %d channels, identity \"%s\", listening on 127.0.0.1:%u (pid %ld)\n",
                ChannelsOfModelClass(config.modelClass), sim.Device().IdentityText().c_str(), sim.Port(),
                static_cast<long>(::getpid()));
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // With closing off, nextClose is the largest time point, so the close branch never fires and
    // it never shortens the wait below.
    auto nextClose = closeEvery > 0 ? start + std::chrono::seconds(closeEvery) : Clock::time_point::max();
    // The schedule acts at its edges only, so a hang toggled by hand lasts until the schedule's next edge.
    bool scheduledHung = false;
    while (true) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        // The fault is touched only when the schedule's own state flips; even then nothing is set
        // or printed if the link is already in that state, for instance after a SIGUSR1 hang
        // followed by a scheduled hang start.
        if (const bool hung = schedule.HungAt(elapsed); hung != scheduledHung) {
            scheduledHung = hung;
            if (hung != sim.Faults().Hung()) {
                sim.Faults().SetHung(hung);
                if (verbose)
                    PrintLinkState(hung);
            }
        }
        if (Clock::now() >= nextClose) {
            sim.CloseConnection();
            // Advancing by whole periods gives one close per wake even after a late wake: with S =
            // 10, a close due at 20 s and a wake at 25 s, the next one is set to 30 s, not 20 s
            // again.
            while (nextClose <= Clock::now())
                nextClose += std::chrono::seconds(closeEvery);
        }

        // Waits until the next close, the next schedule edge or at most an hour, whichever is
        // first; a signal ends the wait earlier.
        auto wake = std::min(nextClose, Clock::now() + std::chrono::hours(1));
        if (const auto change = schedule.NextChange(elapsed))
            wake = std::min(wake, start + *change);
        // A wake time already past gives a zero timeout, so sigtimedwait just polls instead of
        // getting a negative timespec.
        const auto wait = std::max(Clock::duration::zero(), wake - Clock::now());
        // The wait is split for timespec into whole seconds and the nanoseconds left over: 2.5 s
        // becomes {2, 500000000}.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
        const timespec slice{static_cast<std::time_t>(seconds.count()),
                             static_cast<long>(std::chrono::nanoseconds(wait - seconds).count())};
        siginfo_t info;
        // On timeout sigtimedwait returns -1, which matches no branch, so the loop goes back to
        // the top and re-checks the schedule and the close time.
        const int sig = sigtimedwait(&signals, &info, &slice);
        if (sig == SIGINT || sig == SIGTERM)
            break;
        // SIGUSR1 flips the current link state directly and leaves scheduledHung alone, so the
        // schedule takes over again at its next edge.
        if (sig == SIGUSR1) {
            const bool hung = !sim.Faults().Hung();
            sim.Faults().SetHung(hung);
            if (verbose)
                PrintLinkState(hung);
        }
    }
    // Reached only after SIGINT or SIGTERM; sim is destroyed when main returns.
    std::printf("dsp-sim: stopped\n");
    return 0;
}
