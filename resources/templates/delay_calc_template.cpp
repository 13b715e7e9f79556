// The delay calculator (306): three columns of channel labels and distance edits, six rows.
#include <array>

#include "framework/dialog_template.h"
#include "resources/templates/delay_calc_ids.h"

namespace {
constexpr int kLabelX[3] = {3, 110, 218};
constexpr int kEditX[3] = {60, 167, 275};
constexpr int kEditY[6] = {44, 67, 90, 113, 136, 159};

// Fills seven fixed controls at c[0..6], then one label and one edit per channel, each label at 7
// + 2 * ch right before its edit. Channel ch takes row ch / 3 and column ch % 3. For example, ch
// 14 gives row 4, column 2, so its edit sits at (275, 136) and its label two units lower at x 217
// instead of kLabelX's 218. A channel count that needed a seventh row would index past kEditY,
// which the constexpr evaluation of kControls rejects at compile time.
constexpr std::array<ControlTemplate, 7 + 2 * kChannelCount> MakeControls() {
    std::array<ControlTemplate, 7 + 2 * kChannelCount> c{};
    c[0] = {IDC_DELAY_CALC_TITLE, ControlKind::Static, 10, 6, 207, 13, SS_LEFT, nullptr, 0, false};
    c[1] = {IDC_DELAY_CALC_UNIT, ControlKind::Static, 10, 24, 70, 8, SS_LEFT, nullptr, 0, false};
    c[2] = {IDC_DELAY_CALC_RESET, ControlKind::Button, 174, 181, 76, 14, BS_OWNERDRAW, "重置", 0, false};
    c[3] = {IDC_DELAY_CALC_RUN, ControlKind::Button, 253, 181, 76, 14, BS_OWNERDRAW, "延时计算", 0, false};
    c[4] = {IDCANCEL, ControlKind::Button, 331, 0, 30, 14, BS_OWNERDRAW, nullptr, 0, false};
    c[5] = {IDOK, ControlKind::Button, 7, 181, 23, 14, BS_DEFPUSHBUTTON, nullptr, 0, true};
    c[6] = {IDC_DELAY_CALC_UNIT_SWITCH, ControlKind::Button, 96, 24, 66, 14, 0, "单位：厘米", 0, true};
    for (int ch = 0; ch < kChannelCount; ++ch) {
        const int row = ch / 3, col = ch % 3;
        const int labelX = ch == 14 ? 217 : kLabelX[col];
        c[7 + 2 * ch] = {kDelayCalcLabelId[ch],
                         ControlKind::Static,
                         labelX,
                         kEditY[row] + 2,
                         53,
                         8,
                         SS_RIGHT,
                         nullptr,
                         0,
                         false};
        c[8 + 2 * ch] = {kDelayCalcEditId[ch],   ControlKind::Edit, kEditX[col], kEditY[row], 40, 12,
                         ES_CENTER | WS_TABSTOP, nullptr,           0,           false};
    }
    return c;
}
constexpr auto kControls = MakeControls();
} // namespace

KORA_DIALOG_TEMPLATES(delay_calc_template) {
    // 361 x 205, shown through its own WS_VISIBLE style.
    static const DialogTemplate dialogs[] = {{IDD_DELAY_CALC, 361, 205, WS_VISIBLE, "", kControls, 0, 0}};
    return dialogs;
}
