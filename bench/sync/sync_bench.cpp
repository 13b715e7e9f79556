// End-to-end timings of the read-all and the upload against the simulated device, and the console's
// CPU use while no device is present.

#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/param_images.h"
#include "tests/support/process_state.h"
#include "tests/support/sim_console.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Store change -> the simulated device's image A holds it: median and worst over 200 edits.
void EditToDevice(benchmark::State& state) {
    const auto transport = static_cast<Transport>(state.range(0));
    for (auto _ : state) {
        ResetProcessState();
        CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
        auto console = ConsoleAfterReadAll(sim, transport);
        if (!console) {
            state.SkipWithError("read-all did not finish");
            break;
        }
        std::vector<double> ms;
        for (int i = 0; i < 200; ++i) {
            g_chGain[i % 16] = (g_chGain[i % 16] + 7) % 600;
            SerializeImageA();
            std::vector<std::uint8_t> wanted(g_imageA, g_imageA + GetImageASize());
            const auto t0 = Clock::now();
            if (!console->loop.RunUntil([&] { return sim.Device().Image(SimImage::A) == wanted; }, 5s)) {
                state.SkipWithError("edit never reached the device");
                break;
            }
            ms.push_back(Ms(Clock::now() - t0));
        }
        std::sort(ms.begin(), ms.end());
        if (!ms.empty()) {
            state.counters["median_ms"] = ms[ms.size() / 2];
            state.counters["worst_ms"] = ms.back();
        }
    }
    ResetProcessState();
}
BENCHMARK(EditToDevice)
    ->Arg(static_cast<int>(Transport::Tcp))
    ->Arg(static_cast<int>(Transport::Usb))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// First identity reply -> images A, B and C decoded and the upload running, 16 channels, no delay.
void ReadAll16Channels(benchmark::State& state) {
    const auto transport = static_cast<Transport>(state.range(0));
    for (auto _ : state) {
        ResetProcessState();
        CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
        sim.StartTcp();
        CTestConsole console(sim, transport);
        console.loop.RunUntil([] { return g_deviceIdentified.load() == 1; }, 10s);
        const auto t0 = Clock::now();
        if (!console.WaitReadAll()) {
            state.SkipWithError("read-all did not finish");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    ResetProcessState();
}
BENCHMARK(ReadAll16Channels)
    ->Arg(static_cast<int>(Transport::Tcp))
    ->Arg(static_cast<int>(Transport::Usb))
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// No device at all: the USB search and the TCP keeper retry, the poll timer ticks.
void IdleWithoutDevice(benchmark::State& state) {
    for (auto _ : state) {
        ResetProcessState();
        CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
        sim.SetUsbPresent(false); // nothing on USB; nothing listens on TCP (the port was never opened)
        CTestConsole console(sim, Transport::Both);
        console.loop.RunFor(500ms);
        const double cpu0 = ProcessCpuSeconds();
        const auto t0 = Clock::now();
        console.loop.RunFor(3s);
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
    }
    ResetProcessState();
}
BENCHMARK(IdleWithoutDevice)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
