#pragma once
// Ids of the firmware prompt (template 941).

#include "framework/win_types.h"

constexpr UINT IDD_FIRMWARE_PROMPT = 941;
constexpr UINT IDC_FIRMWARE_PROMPT_TITLE = 2148;
constexpr UINT IDC_FIRMWARE_PROMPT_ID = 2146;
constexpr UINT IDC_FIRMWARE_PROMPT_QUESTION = 2147;
