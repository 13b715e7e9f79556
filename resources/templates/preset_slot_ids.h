#pragma once
// Ids of the device preset dialogs: save to a slot (template 152), recall a slot (154) and delete
// slots (811).

#include "framework/win_types.h"

constexpr UINT IDD_PRESET_SAVE = 152;
constexpr UINT IDD_PRESET_LOAD = 154;
constexpr UINT IDD_PRESET_DELETE = 811;

// Save and recall.
constexpr UINT IDC_PRESET_SAVE_ID_LABEL = 1491;
constexpr UINT IDC_PRESET_SAVE_NAME_LABEL = 1492;
constexpr UINT IDC_PRESET_LOAD_ID_LABEL = 1493;
constexpr UINT IDC_PRESET_LOAD_NAME_LABEL = 1494;
constexpr UINT IDC_PRESET_SLOT = 1054;
constexpr UINT IDC_PRESET_NAME = 1237;

// Delete: labels "1".."6" above the six slot buttons, the status line and the All button.
constexpr UINT IDC_PRESET_DELETE_LABEL1 = 1753; // .. 1758
constexpr UINT IDC_PRESET_DELETE_SLOT1 = 1747;  // .. 1752
constexpr UINT IDC_PRESET_DELETE_STATUS = 1761;
constexpr UINT IDC_PRESET_DELETE_ALL = 1759;
