// The device preset dialogs: save to a slot (152), recall a slot (154), delete slots (811). Plain
// frames with family A buttons at the bottom; the label texts come from the string table.
#include "framework/dialog_template.h"
#include "resources/templates/preset_slot_ids.h"

// Each of the three control arrays and the dialog table is a function-local static, so the table
// returned here and the arrays it refers to are built once and live for the rest of the program.
// The save and load dialogs share the ids IDC_PRESET_SLOT and IDC_PRESET_NAME and the same
// coordinates, so code that fills the slot combo box or the name field can work the same in both.
KORA_DIALOG_TEMPLATES(preset_slot_template) {
    // Save grid: each right-aligned label spans x 30 to 74 and its input starts at x 82, one row
    // at y 20 and one at y 44. The combo box's height of 80 against the edit's 14 is the room for
    // its drop-down list, as in any dialog template.
    static const ControlTemplate save[] = {
        // id  kind  x  y  cx  cy  style  text  textId  hidden
        {IDC_PRESET_SAVE_ID_LABEL, ControlKind::Static, 30, 22, 44, 10, SS_RIGHT, nullptr, 0, false},
        {IDC_PRESET_SLOT, ControlKind::ComboBox, 82, 20, 120, 80, CBS_DROPDOWNLIST | WS_TABSTOP, nullptr, 0,
         false},
        {IDC_PRESET_SAVE_NAME_LABEL, ControlKind::Static, 30, 46, 44, 10, SS_RIGHT, nullptr, 0, false},
        {IDC_PRESET_NAME, ControlKind::Edit, 82, 44, 120, 14, WS_BORDER | WS_TABSTOP, nullptr, 0, false},
        {IDOK, ControlKind::Button, 32, 76, 82, 15, BS_OWNERDRAW, nullptr, 0, false},
        {IDCANCEL, ControlKind::Button, 131, 76, 82, 15, BS_OWNERDRAW, nullptr, 0, false},
    };
    // Recall grid: the same as save except for the label ids and the name edit, which is
    // ES_READONLY and has no WS_TABSTOP, so the slot combo box is the only control here with a tab
    // stop.
    static const ControlTemplate load[] = {
        {IDC_PRESET_LOAD_ID_LABEL, ControlKind::Static, 30, 22, 44, 10, SS_RIGHT, nullptr, 0, false},
        {IDC_PRESET_SLOT, ControlKind::ComboBox, 82, 20, 120, 80, CBS_DROPDOWNLIST | WS_TABSTOP, nullptr, 0,
         false},
        {IDC_PRESET_LOAD_NAME_LABEL, ControlKind::Static, 30, 46, 44, 10, SS_RIGHT, nullptr, 0, false},
        {IDC_PRESET_NAME, ControlKind::Edit, 82, 44, 120, 14, WS_BORDER | ES_READONLY, nullptr, 0, false},
        {IDOK, ControlKind::Button, 32, 76, 82, 15, BS_OWNERDRAW, nullptr, 0, false},
        {IDCANCEL, ControlKind::Button, 131, 76, 82, 15, BS_OWNERDRAW, nullptr, 0, false},
    };
    // Slot i (0..5) puts its label and its 10x10 button at x = 24 + 26 * i, the label at y 6 and
    // the button just below at y 17, with ids counting up from LABEL1 and SLOT1. For example, i =
    // 3 gives x 102, label id 1756 and button id 1750; changing the header's first ids moves all
    // six.
    static const ControlTemplate del[] = {
        {IDC_PRESET_DELETE_LABEL1 + 0, ControlKind::Static, 24, 6, 10, 10, SS_CENTER, "1", 0, false},
        {IDC_PRESET_DELETE_LABEL1 + 1, ControlKind::Static, 50, 6, 10, 10, SS_CENTER, "2", 0, false},
        {IDC_PRESET_DELETE_LABEL1 + 2, ControlKind::Static, 76, 6, 10, 10, SS_CENTER, "3", 0, false},
        {IDC_PRESET_DELETE_LABEL1 + 3, ControlKind::Static, 102, 6, 10, 10, SS_CENTER, "4", 0, false},
        {IDC_PRESET_DELETE_LABEL1 + 4, ControlKind::Static, 128, 6, 10, 10, SS_CENTER, "5", 0, false},
        {IDC_PRESET_DELETE_LABEL1 + 5, ControlKind::Static, 154, 6, 10, 10, SS_CENTER, "6", 0, false},
        {IDC_PRESET_DELETE_SLOT1 + 0, ControlKind::Button, 24, 17, 10, 10, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_PRESET_DELETE_SLOT1 + 1, ControlKind::Button, 50, 17, 10, 10, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_PRESET_DELETE_SLOT1 + 2, ControlKind::Button, 76, 17, 10, 10, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_PRESET_DELETE_SLOT1 + 3, ControlKind::Button, 102, 17, 10, 10, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_PRESET_DELETE_SLOT1 + 4, ControlKind::Button, 128, 17, 10, 10, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_PRESET_DELETE_SLOT1 + 5, ControlKind::Button, 154, 17, 10, 10, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_PRESET_DELETE_STATUS, ControlKind::Static, 10, 31, 171, 10, SS_CENTER, nullptr, 0, false},
        {IDC_PRESET_DELETE_ALL, ControlKind::Button, 8, 45, 55, 14, BS_OWNERDRAW, nullptr, 0, false},
        {IDOK, ControlKind::Button, 68, 45, 55, 14, BS_OWNERDRAW, nullptr, 0, false},
        {IDCANCEL, ControlKind::Button, 128, 45, 55, 14, BS_OWNERDRAW, nullptr, 0, false},
    };
    // Save and recall share the 245 by 104 frame; the delete frame is 191 by 65, which its bottom
    // row of All, OK and Cancel at y 45 to 59 fits inside.
    static const DialogTemplate dialogs[] = {
        {IDD_PRESET_SAVE, 245, 104, 0, "", save},
        {IDD_PRESET_LOAD, 245, 104, 0, "", load},
        {IDD_PRESET_DELETE, 191, 65, 0, "", del},
    };
    return dialogs;
}
