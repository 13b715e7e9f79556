#pragma once
// Ids of the progress dialog (template 157): our ids for its two text lines, and their strings.

#include "framework/win_types.h"

constexpr UINT IDD_LOAD_PERCENT = 157;
constexpr UINT IDC_LOAD_PERCENT_BAR = 1252;
constexpr UINT IDC_LOAD_PERCENT_LINE1 = 1253;
constexpr UINT IDC_LOAD_PERCENT_LINE2 = 1254;
constexpr UINT IDS_LOAD_PERCENT_LINE1 = 15701;
constexpr UINT IDS_LOAD_PERCENT_LINE2 = 15702;
constexpr UINT IDS_LOAD_PERCENT_CANCEL = 15703;
