#pragma once
// Ids of the subwoofer dialog (template 930).

#include "framework/win_types.h"
#include "model/dsp_model.h"

constexpr UINT IDD_SUB_SETUP = 930;
constexpr UINT IDC_SUB_SETUP_TITLE = 2116;
constexpr UINT IDC_SUB_SETUP_PROMPT = 2118;
// Channel buttons, by channel.
inline constexpr UINT kSubChannelButtonId[kChannelCount] = {2101, 2102, 2103, 1398, 2104, 1290, 2105, 2106,
                                                            2107, 2108, 2109, 2110, 2111, 2112, 2113, 2114};
