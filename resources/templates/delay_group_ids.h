#pragma once
// Ids of the delay group dialog (template 932).

#include "framework/win_types.h"
#include "model/dsp_model.h"

constexpr UINT IDD_DELAY_GROUP = 932;
constexpr UINT IDC_DELAY_GROUP_TITLE = 2142;
constexpr UINT IDC_DELAY_GROUP_PROMPT = 2143;
constexpr UINT IDC_DELAY_GROUP_SET = 2144;
constexpr UINT IDC_DELAY_GROUP_SPARE_TEXT = 2145; // hidden
constexpr UINT IDC_DELAY_GROUP_SPARE1 = 2132;     // hidden, disabled
constexpr UINT IDC_DELAY_GROUP_SPARE2 = 2133;     // hidden, disabled
constexpr UINT IDC_DELAY_GROUP_CHANNEL1 = 2115;   // .. 2130, channels 1..16
constexpr UINT IDC_DELAY_GROUP_DELETE1 = 1398;    // .. 1413, groups 1..16
// Rows of groups 1..16.
inline constexpr UINT kDelayGroupRowId[kDelayGroupCount] = {2134, 2135, 2136, 2137, 2138, 2139, 2140, 2141,
                                                            2146, 2147, 2148, 2149, 2150, 2151, 2152, 2153};
