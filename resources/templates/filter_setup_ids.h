#pragma once
// Ids of the filter setup dialog (template 297); the lists and edits carry the main window's ids.

#include "framework/win_types.h"

constexpr UINT IDD_FILTER_SETUP = 297;
constexpr UINT IDC_FILTER_HP_HEADING = 1480;
constexpr UINT IDC_FILTER_LP_HEADING = 1481;
constexpr UINT IDC_FILTER_HP_TYPE_LABEL = 1482;
constexpr UINT IDC_FILTER_HP_FREQ_LABEL = 1483;
constexpr UINT IDC_FILTER_HP_SLOPE_LABEL = 1484;
constexpr UINT IDC_FILTER_LP_TYPE_LABEL = 1485;
constexpr UINT IDC_FILTER_LP_FREQ_LABEL = 1486;
constexpr UINT IDC_FILTER_LP_SLOPE_LABEL = 1487;
constexpr UINT IDC_FILTER_HP_TYPE = 1054;
constexpr UINT IDC_FILTER_HP_SLOPE = 1056;
constexpr UINT IDC_FILTER_HP_FREQ = 1051;
constexpr UINT IDC_FILTER_LP_TYPE = 1055;
constexpr UINT IDC_FILTER_LP_SLOPE = 1057;
constexpr UINT IDC_FILTER_LP_FREQ = 1052;
