#pragma once
// Ids of the input source dialog (template 183), a plain captioned dialog.

#include "framework/win_types.h"

constexpr UINT IDD_INPUT_SOURCE = 183;
constexpr UINT IDC_INPUT_SOURCE_PROMPT = 65535; // the explanation (no id of its own)
constexpr UINT IDC_INPUT_SOURCE_LIST = 1054;
