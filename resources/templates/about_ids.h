#pragma once
// Ids of the About box (template 100).

#include "framework/win_types.h"

constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDC_ABOUT_ICON = 1253;
constexpr UINT IDC_ABOUT_MCU_TEXT = 1254; // the device's identity text
constexpr UINT IDC_ABOUT_APP_TEXT = 1255; // the console's version
constexpr UINT IDC_ABOUT_APP_LABEL = 1256;
constexpr UINT IDC_ABOUT_MCU_LABEL = 1257;
