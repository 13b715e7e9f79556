// The link and the read-all engine without the window (the shared test console): wall and CPU time
// from the start of the link to a finished read-all of a 16-channel device. Set beside the real
// console's figures (bench/console), it tells the window's share of a read-all from the link's.

#include "tests/support/process_state.h"
#include "tests/support/sim_console.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void LinkOnlyReadAll16Channels(benchmark::State& state) {
    const auto transport = static_cast<Transport>(state.range(0));
    for (auto _ : state) {
        ResetProcessState();
        CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
        const double cpu0 = ProcessCpuSeconds();
        const auto t0 = Clock::now();
        auto console = ConsoleAfterReadAll(sim, transport);
        if (!console) {
            state.SkipWithError("read-all did not finish");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        // Includes the simulated device's own threads: an upper bound for the link's share.
        state.counters["cpu_ms_with_device"] = 1000 * (ProcessCpuSeconds() - cpu0);
    }
    ResetProcessState();
}
BENCHMARK(LinkOnlyReadAll16Channels)
    ->Arg(static_cast<int>(Transport::Tcp))
    ->Arg(static_cast<int>(Transport::Usb))
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
