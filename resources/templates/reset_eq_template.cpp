// The EQ reset dialog (975): two options, each a mark and a clickable text, OK and Cancel.
#include "framework/dialog_template.h"
#include "resources/templates/reset_eq_ids.h"

KORA_DIALOG_TEMPLATES(reset_eq_template) {
    // Each option is a 6x6 owner-drawn mark plus a text one unit higher and five units to its
    // right (x 39 to 45, then 50); SS_NOTIFY lets the text report clicks, so both can answer the
    // click. Only OK and Cancel carry WS_TABSTOP.
    static const ControlTemplate controls[] = {
        {IDC_RESET_EQ_TITLE, ControlKind::Static, 10, 6, 200, 10, SS_LEFT, nullptr, 0, false},
        {IDC_RESET_EQ_MARK_ONE, ControlKind::Button, 39, 52, 6, 6, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_RESET_EQ_TEXT_ONE, ControlKind::Static, 50, 51, 190, 10, SS_NOTIFY | SS_LEFT, nullptr, 0, false},
        {IDC_RESET_EQ_MARK_ALL, ControlKind::Button, 39, 80, 6, 6, BS_OWNERDRAW, nullptr, 0, false},
        {IDC_RESET_EQ_TEXT_ALL, ControlKind::Static, 50, 79, 190, 10, SS_NOTIFY | SS_LEFT, nullptr, 0, false},
        {IDOK, ControlKind::Button, 62, 122, 70, 16, BS_OWNERDRAW | WS_TABSTOP, nullptr, 0, false},
        {IDCANCEL, ControlKind::Button, 142, 122, 70, 16, BS_OWNERDRAW | WS_TABSTOP, nullptr, 0, false},
    };
    static const DialogTemplate dialogs[] = {{IDD_RESET_EQ, 272, 152, 0, "", controls}};
    return dialogs;
}
