// The preset manager: title band with the close button, seven action buttons in two columns, the scene
// progress bar below them. Every text comes from the string table at run time.
#include "framework/dialog_template.h"
#include "resources/templates/preset_manager_ids.h"

KORA_DIALOG_TEMPLATES(preset_manager_template) {
    static const ControlTemplate controls[] = {
        // id  kind  x  y  cx  cy  style  text  textId  hidden
        {IDOK, ControlKind::Button, 0, 0, 10, 10, 0, nullptr, 0, true},
        {IDCANCEL, ControlKind::Button, 284, 0, 29, 18, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_PM_TITLE, ControlKind::Static, 8, 5, 200, 10, SS_LEFT, nullptr, 0, false},
        {IDC_PM_LOAD_DEVICE, ControlKind::Button, 52, 30, 98, 17, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_PM_SAVE_DEVICE, ControlKind::Button, 163, 30, 98, 17, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_PM_DELETE_DEVICE, ControlKind::Button, 52, 54, 98, 17, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_PM_LOAD_PC, ControlKind::Button, 52, 78, 98, 17, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_PM_SAVE_PC, ControlKind::Button, 163, 78, 98, 17, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_PM_LOAD_SCENE, ControlKind::Button, 52, 102, 98, 17, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_PM_SAVE_SCENE, ControlKind::Button, 163, 102, 98, 17, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_PM_PROGRESS, ControlKind::Progress, 52, 128, 209, 10, WS_BORDER, nullptr, 0, false},
    };
    static const DialogTemplate dialogs[] = {{IDD_PRESET_MANAGER, 313, 150, 0, "", controls}};
    return dialogs;
}
