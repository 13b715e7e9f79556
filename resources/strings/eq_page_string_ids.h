#pragma once
// String ids of the questions of the EQ page and the channel links.

#include "framework/win_types.h"

constexpr UINT IDS_RESET_ALL_QUESTION = 145; // "Reset all? It is not recoverable after reset."
constexpr UINT IDS_COPY_TO_LINKED = 271;     // "Are you sure to copy %s setting of EQ and Filter to %s？"
constexpr UINT IDS_BRIDGE_QUESTION = 273;    // "Are you sure you want to set %s and %s to bridge mode?"
