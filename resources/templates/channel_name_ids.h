#pragma once
// Ids of the channel name dialog (template 427).

#include "framework/win_types.h"

constexpr UINT IDD_CHANNEL_NAME = 427;
constexpr UINT IDC_CHANNEL_NAME_CURRENT_LABEL = 1536;
constexpr UINT IDC_CHANNEL_NAME_CURRENT = 1237;
constexpr UINT IDC_CHANNEL_NAME_NEW_LABEL = 1537;
constexpr UINT IDC_CHANNEL_NAME_NEW = 1238;
