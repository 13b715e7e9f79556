#pragma once
// Ids of the preset manager (template 302).

#include "framework/win_types.h"

constexpr UINT IDD_PRESET_MANAGER = 302;
constexpr UINT IDC_PM_TITLE = 1744;
constexpr UINT IDC_PM_LOAD_DEVICE = 1271;   // load a device preset
constexpr UINT IDC_PM_SAVE_DEVICE = 1269;   // save to a device preset
constexpr UINT IDC_PM_DELETE_DEVICE = 1273; // delete device presets
constexpr UINT IDC_PM_LOAD_PC = 1272;       // load the PC parameter file
constexpr UINT IDC_PM_SAVE_PC = 1270;       // save the PC parameter file
constexpr UINT IDC_PM_LOAD_SCENE = 1760;    // scene file into the device
constexpr UINT IDC_PM_SAVE_SCENE = 1761;    // the device's scene into a file
constexpr UINT IDC_PM_PROGRESS = 1253;
