#pragma once
// Ids of the EQ reset dialog (template 975).

#include "framework/win_types.h"

constexpr UINT IDD_RESET_EQ = 975;
constexpr UINT IDC_RESET_EQ_TITLE = 2158;
constexpr UINT IDC_RESET_EQ_MARK_ONE = 2150;
constexpr UINT IDC_RESET_EQ_TEXT_ONE = 2160;
constexpr UINT IDC_RESET_EQ_MARK_ALL = 2157;
constexpr UINT IDC_RESET_EQ_TEXT_ALL = 2159;
