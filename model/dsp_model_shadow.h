#pragma once
// DspModelShadow: the equaliser and cut-off values last handed to the response view. The curve
// reconciliation compares them with the live arrays of dsp_model.h. UI thread only.

#include "model/dsp_model.h"

extern int g_eqGainShadow[kChannelCount][kBandCount];
extern int g_eqFreqShadow[kChannelCount][kBandCount];
extern double g_eqQShadow[kChannelCount][kBandCount];
extern int g_lowCutFreqShadow[kChannelCount];
extern int g_highCutFreqShadow[kChannelCount];

// Process-start values (all zero).
void ResetDspModelShadowState();
