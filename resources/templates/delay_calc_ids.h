#pragma once
// Ids of the delay calculator (template 306).

#include "framework/win_types.h"
#include "model/dsp_model.h"

constexpr UINT IDD_DELAY_CALC = 306;
constexpr UINT IDC_DELAY_CALC_TITLE = 1745;
constexpr UINT IDC_DELAY_CALC_UNIT = 1509;
constexpr UINT IDC_DELAY_CALC_RESET = 1510;
constexpr UINT IDC_DELAY_CALC_RUN = 1506;
constexpr UINT IDC_DELAY_CALC_UNIT_SWITCH = 1527; // hidden; shown by nothing
// Distance edits and channel labels, by channel.
inline constexpr UINT kDelayCalcEditId[kChannelCount] = {1237, 1238, 1239, 1240, 1242, 1243, 1507, 1508,
                                                         1511, 1512, 1513, 1514, 1519, 1520, 1521, 1525};
inline constexpr UINT kDelayCalcLabelId[kChannelCount] = {1498, 1499, 1500, 1501, 1502, 1503, 1504, 1505,
                                                          1515, 1516, 1517, 1518, 1522, 1523, 1524, 1526};
