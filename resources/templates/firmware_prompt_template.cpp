// The firmware prompt (941): the device's firmware identity, the question, upgrade and NO.
#include "framework/dialog_template.h"
#include "resources/templates/firmware_prompt_ids.h"

KORA_DIALOG_TEMPLATES(firmware_prompt_template) {
    // The three statics start blank, and the question is 30 units tall so its SS_LEFT text can
    // wrap over several lines. Both owner-drawn buttons take tab stops, and neither is the default
    // push button.
    static const ControlTemplate controls[] = {
        {IDC_FIRMWARE_PROMPT_TITLE, ControlKind::Static, 10, 7, 156, 8, SS_LEFT, nullptr, 0, false},
        {IDC_FIRMWARE_PROMPT_ID, ControlKind::Static, 48, 47, 177, 12, SS_LEFT, nullptr, 0, false},
        {IDC_FIRMWARE_PROMPT_QUESTION, ControlKind::Static, 48, 64, 177, 30, SS_LEFT, nullptr, 0, false},
        {IDOK, ControlKind::Button, 66, 107, 50, 14, BS_OWNERDRAW | WS_TABSTOP, nullptr, 0, false},
        {IDCANCEL, ControlKind::Button, 164, 107, 50, 14, BS_OWNERDRAW | WS_TABSTOP, nullptr, 0, false},
    };
    // 280 x 150 with an empty caption.
    static const DialogTemplate dialogs[] = {{IDD_FIRMWARE_PROMPT, 280, 150, 0, "", controls}};
    return dialogs;
}
