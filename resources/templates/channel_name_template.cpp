// The channel name dialog (427): the current name, the new one, OK and Cancel.
#include "framework/dialog_template.h"
#include "resources/templates/channel_name_ids.h"

KORA_DIALOG_TEMPLATES(channel_name_template) {
    // Only the new-name edit and the two owner-drawn buttons take tab stops. The current-name edit
    // is read-only and lacks WS_TABSTOP, so Tab passes over it. Both labels start without text.
    static const ControlTemplate controls[] = {
        {IDC_CHANNEL_NAME_CURRENT_LABEL, ControlKind::Static, 79, 30, 143, 8, SS_LEFT, nullptr, 0, false},
        {IDC_CHANNEL_NAME_CURRENT, ControlKind::Edit, 79, 42, 113, 12, WS_BORDER | ES_READONLY, nullptr, 0,
         false},
        {IDC_CHANNEL_NAME_NEW_LABEL, ControlKind::Static, 79, 72, 143, 8, SS_LEFT, nullptr, 0, false},
        {IDC_CHANNEL_NAME_NEW, ControlKind::Edit, 79, 84, 113, 12, WS_BORDER | WS_TABSTOP, nullptr, 0, false},
        {IDOK, ControlKind::Button, 170, 129, 50, 14, BS_OWNERDRAW | WS_TABSTOP, nullptr, 0, false},
        {IDCANCEL, ControlKind::Button, 223, 129, 50, 14, BS_OWNERDRAW | WS_TABSTOP, nullptr, 0, false},
    };
    // A 280 x 150 dialog with no extra style and an empty caption.
    static const DialogTemplate dialogs[] = {{IDD_CHANNEL_NAME, 280, 150, 0, "", controls}};
    return dialogs;
}
