/*
 * Defines the shadow copies of the equaliser and cut-off values and clears them to zero. The
 * integer tables are cleared bytewise, while the Q table is set to 0.0 element by element.
 */
#include "model/dsp_model_shadow.h"

#include <cstring>

int g_eqGainShadow[kChannelCount][kBandCount];
int g_eqFreqShadow[kChannelCount][kBandCount];
double g_eqQShadow[kChannelCount][kBandCount];
int g_lowCutFreqShadow[kChannelCount];
int g_highCutFreqShadow[kChannelCount];

void ResetDspModelShadowState() {
    std::memset(g_eqGainShadow, 0, sizeof g_eqGainShadow);
    std::memset(g_eqFreqShadow, 0, sizeof g_eqFreqShadow);
    for (auto& row : g_eqQShadow)
        for (double& q : row)
            q = 0.0;
    std::memset(g_lowCutFreqShadow, 0, sizeof g_lowCutFreqShadow);
    std::memset(g_highCutFreqShadow, 0, sizeof g_highCutFreqShadow);
}
