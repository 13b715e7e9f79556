// The device options dialog (304). Every visible button is owner-drawn; the dialog sizes itself in
// pixels and, on later firmware, places its rows itself.
#include "framework/dialog_template.h"
#include "resources/templates/setup_ids.h"

KORA_DIALOG_TEMPLATES(setup_template) {
    // One style for the three drop-down lists, each of which also takes a tab stop.
    constexpr DWORD kCombo = CBS_DROPDOWNLIST | WS_TABSTOP;
    // Every label is right-aligned and ends at x 129, five units before the inputs at x 134,
    // whatever its start: the mix label 43 + 86 and the auto-mute label 7 + 122 both give 129. The
    // standby edit and its switch fill the same 58-unit column as the others: 134 + 44 = 178, a
    // gap of 4, then 182 + 10 = 192 = 134 + 58. The firmware, factory reset and about buttons
    // occupy x 117 to 192 and y 70 to 128, the same area as those rows. The OK button is hidden;
    // the visible close button is IDCANCEL at the top right.
    static const ControlTemplate controls[] = {
        // id  kind  x  y  cx  cy  style  text  textId  hidden
        {IDC_SETUP_TITLE, ControlKind::Static, 10, 6, 213, 12, SS_LEFT, nullptr, 0, false},
        {IDCANCEL, ControlKind::Button, 244, 0, 30, 14, BS_OWNERDRAW, nullptr, 0, false},
        {IDOK, ControlKind::Button, 248, 129, 25, 14, BS_DEFPUSHBUTTON, nullptr, 0, true},
        {IDC_SETUP_MIX_LABEL, ControlKind::Static, 43, 35, 86, 8, SS_RIGHT, nullptr, 0, false},
        {IDC_SETUP_MIX_LEVEL, ControlKind::Edit, 134, 33, 58, 12, ES_CENTER | WS_TABSTOP, nullptr, 0, false},
        {IDC_SETUP_LANGUAGE_LABEL, ControlKind::Static, 43, 53, 86, 8, SS_RIGHT, nullptr, 0, false},
        {IDC_SETUP_LANGUAGE, ControlKind::ComboBox, 134, 50, 58, 30, kCombo, nullptr, 0, false},
        {IDC_SETUP_AUTO_MUTE_LABEL, ControlKind::Static, 7, 71, 122, 8, SS_RIGHT, nullptr, 0, false},
        {IDC_SETUP_AUTO_MUTE, ControlKind::ComboBox, 134, 69, 58, 12, kCombo, nullptr, 0, false},
        {IDC_SETUP_STANDBY_LABEL, ControlKind::Static, 7, 87, 122, 8, SS_RIGHT, nullptr, 0, false},
        {IDC_SETUP_STANDBY, ControlKind::Edit, 134, 87, 44, 12, ES_CENTER | WS_TABSTOP, nullptr, 0, false},
        {IDC_SETUP_STANDBY_SWITCH, ControlKind::Button, 182, 88, 10, 10, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_SETUP_DC_LABEL, ControlKind::Static, 14, 106, 115, 8, SS_RIGHT, nullptr, 0, false},
        {IDC_SETUP_DC, ControlKind::Button, 134, 104, 50, 14, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_SETUP_VOLTAGE_LABEL, ControlKind::Static, 7, 130, 122, 8, SS_RIGHT, nullptr, 0, false},
        {IDC_SETUP_VOLTAGE, ControlKind::ComboBox, 134, 127, 58, 30, kCombo, nullptr, 0, false},
        {IDC_SETUP_FIRMWARE, ControlKind::Button, 117, 70, 75, 14, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_SETUP_FACTORY_RESET, ControlKind::Button, 117, 92, 75, 14, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_SETUP_ABOUT, ControlKind::Button, 117, 114, 75, 14, BS_OWNERDRAW, nullptr, 0, false},
    };
    // Frame 280 by 152, whose right edge leaves room for the close button ending at 244 + 30 =
    // 274.
    static const DialogTemplate dialogs[] = {{IDD_SETUP, 280, 152, 0, "", controls}};
    return dialogs;
}
