// The filter setup dialog (297): the high-pass column left, the low-pass column right, each with its
// type, frequency and slope; its labels keep their own texts.
#include "framework/dialog_template.h"
#include "resources/templates/filter_setup_ids.h"

KORA_DIALOG_TEMPLATES(filter_setup_template) {
    // One style serves all four lists: a drop-down list, so no text can be typed, with a tab stop.
    constexpr DWORD kList = CBS_DROPDOWNLIST | WS_TABSTOP;
    // The low-pass column repeats the high-pass one shifted 132 units right: labels move from 10
    // to 142 and fields from 52 to 184. A combo's height includes its dropped list, so the slope
    // lists at 100 open taller than the type lists at 60. The hidden IDOK is the default push
    // button, and the owner-drawn IDCANCEL sits in the top-right corner.
    static const ControlTemplate controls[] = {
        {IDOK, ControlKind::Button, 10, 130, 30, 14, BS_DEFPUSHBUTTON, nullptr, 0, true},
        {IDCANCEL, ControlKind::Button, 262, 0, 18, 18, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_FILTER_HP_HEADING, ControlKind::Static, 16, 28, 118, 12, SS_CENTER, "高通滤波器", 0, false},
        {IDC_FILTER_LP_HEADING, ControlKind::Static, 146, 28, 118, 12, SS_CENTER, "低通滤波器", 0, false},
        {IDC_FILTER_HP_TYPE_LABEL, ControlKind::Static, 10, 52, 38, 10, SS_RIGHT, "类型:", 0, false},
        {IDC_FILTER_HP_TYPE, ControlKind::ComboBox, 52, 50, 80, 60, kList, nullptr, 0, false},
        {IDC_FILTER_HP_FREQ_LABEL, ControlKind::Static, 10, 76, 38, 10, SS_RIGHT, "频率:", 0, false},
        {IDC_FILTER_HP_FREQ, ControlKind::Edit, 52, 74, 50, 12, ES_CENTER | WS_TABSTOP, nullptr, 0, false},
        {IDC_FILTER_HP_SLOPE_LABEL, ControlKind::Static, 10, 100, 38, 10, SS_RIGHT, "斜率:", 0, false},
        {IDC_FILTER_HP_SLOPE, ControlKind::ComboBox, 52, 98, 80, 100, kList, nullptr, 0, false},
        {IDC_FILTER_LP_TYPE_LABEL, ControlKind::Static, 142, 52, 38, 10, SS_RIGHT, "类型:", 0, false},
        {IDC_FILTER_LP_TYPE, ControlKind::ComboBox, 184, 50, 80, 60, kList, nullptr, 0, false},
        {IDC_FILTER_LP_FREQ_LABEL, ControlKind::Static, 142, 76, 38, 10, SS_RIGHT, "频率:", 0, false},
        {IDC_FILTER_LP_FREQ, ControlKind::Edit, 184, 74, 50, 12, ES_CENTER | WS_TABSTOP, nullptr, 0, false},
        {IDC_FILTER_LP_SLOPE_LABEL, ControlKind::Static, 142, 100, 38, 10, SS_RIGHT, "斜率:", 0, false},
        {IDC_FILTER_LP_SLOPE, ControlKind::ComboBox, 184, 98, 80, 100, kList, nullptr, 0, false},
    };
    // 280 x 150, with no extra style and an empty caption.
    static const DialogTemplate dialogs[] = {{IDD_FILTER_SETUP, 280, 150, 0, "", controls}};
    return dialogs;
}
