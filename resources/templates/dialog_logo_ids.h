#pragma once
// Ids of the model chooser (template 556).

#include "framework/win_types.h"

constexpr UINT IDD_DIALOG_LOGO = 556;
constexpr UINT IDC_LOGO_ENTER = 1540;

// The model buttons and their labels, in the chooser's order (selection value 1..7).
inline constexpr int kLogoModelCount = 7;
inline constexpr UINT kLogoModelButtonId[kLogoModelCount] = {1538, 1539, 1398, 1399, 1541, 1545, 1400};
inline constexpr UINT kLogoModelLabelId[kLogoModelCount] = {1737, 1542, 1543, 1544, 1738, 1739, 1546};
