// PC parameter files as the user picks them: the parser never reads past the text, a refused file
// applies nothing, and an accepted one leaves every value in range and is written back in a form
// that reads again without a repair and gives the same file. Input: the file.

#include "fuzz/fuzz_support.h"

#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/model_reset.h"
#include "model/param_text_file.h"

#include <span>

namespace {

bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

void CheckStoreInRange() {
    for (int c = 0; c < kChannelCount; ++c) {
        FUZZ_CHECK(g_delayStep[c] < static_cast<uint32_t>(g_delayStepCount.load()));
        FUZZ_CHECK(InRange(g_chGain[c], 0, kChGainOff));
        for (int b = 0; b < kBandCount; ++b) {
            FUZZ_CHECK(InRange(g_eqFreq[c][b], kFreqMin, kFreqMax));
            FUZZ_CHECK(InRange(g_eqGain[c][b], 0, kEqGainMax));
            FUZZ_CHECK(g_eqQ[c][b] >= 0.1 && g_eqQ[c][b] <= 10.0);
        }
        FUZZ_CHECK(InRange(g_lowCutType[c], 0, 2) && InRange(g_highCutType[c], 0, 2));
        FUZZ_CHECK(InRange(g_lowCutFreq[c], kFreqMin, kFreqMax) &&
                   InRange(g_highCutFreq[c], kFreqMin, kFreqMax));
        FUZZ_CHECK(InRange(g_lowCutSlope[c], 0, kSlopeOff) && InRange(g_highCutSlope[c], 0, kSlopeOff));
        for (int k = 0; k < kMixColumnCount; ++k)
            FUZZ_CHECK(InRange(g_mixGain[c][k], 0, kMixGainOff));
    }
    FUZZ_CHECK(InRange(g_masterAtten, 0, kMasterAttenOff) && InRange(g_hiMixAtten, 0, kMixGainOff));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ResetModelState();
    ResetAll();
    const ParamFileParse parse = ParseParamTextFile(std::span(data, size), CaptureParamFileSetup(0));
    if (!parse.ok) {
        FUZZ_CHECK(parse.lines == 0 && !parse.repaired);
        return 0;
    }
    FUZZ_CHECK(parse.lines >= 1 && parse.lines <= kParamFileLines);
    const ParamFileApplied applied = ApplyParamFile(parse, 210101);
    CheckStoreInRange();

    const auto written = BuildParamTextFile(CaptureParamFileSetup(applied.overlayMask));
    const ParamFileParse again = ParseParamTextFile(written, CaptureParamFileSetup(0));
    FUZZ_CHECK(again.ok && !again.repaired && again.lines == kParamFileLines);
    const ParamFileApplied reapplied = ApplyParamFile(again, 210101);
    FUZZ_CHECK(BuildParamTextFile(CaptureParamFileSetup(reapplied.overlayMask)) == written);
    return 0;
}
