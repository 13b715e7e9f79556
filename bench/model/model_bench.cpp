// The model's share of the periodic synchronisation (re-encode all three images and compare them
// with their shadows, ten times a second) and of the costliest typed value, a delay.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "model/device_info.h"
#include "model/model_reset.h"
#include "tests/support/process_state.h"
#include "model/param_images.h"
#include "model/value_rules.h"

namespace {

void BM_SyncTickEncodeAndCompare(benchmark::State& state) {
    ResetProcessState();
    ResetAll();
    g_modelClass = 4;
    g_firmwareDate = 210416;
    SerializeImageA();
    std::memcpy(g_imageAShadow, g_imageA, sizeof g_imageA);
    for (auto _ : state) {
        SerializeImageA();
        SerializeImageB(0);
        SerializeImageC();
        benchmark::DoNotOptimize(std::memcmp(g_imageA, g_imageAShadow, GetImageASize()));
        benchmark::DoNotOptimize(std::memcmp(g_imageB, g_imageBShadow, GetImageBSize()));
        benchmark::DoNotOptimize(std::memcmp(g_imageC, g_imageCShadow, kImageCSize));
    }
}
BENCHMARK(BM_SyncTickEncodeAndCompare);

void BM_DecodeImageA(benchmark::State& state) {
    ResetProcessState();
    ResetAll();
    g_modelClass = 4;
    g_firmwareDate = 210416;
    SerializeImageA();
    for (auto _ : state)
        DecodeImageA({g_imageAShadow, g_modelClass}); // the same setup: every band compared
}
BENCHMARK(BM_DecodeImageA);

void BM_ParseDelayTextBeyondTheLastStep(benchmark::State& state) {
    ResetProcessState();
    g_delayStepCount = kDelayStepCountLong;
    g_delayUnit = 1;
    uint32_t step = 0;
    for (auto _ : state) {
        std::string text = "999.9999";
        benchmark::DoNotOptimize(ParseDelayText(&step, text));
    }
}
BENCHMARK(BM_ParseDelayTextBeyondTheLastStep);

} // namespace
