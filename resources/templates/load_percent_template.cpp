#include "framework/dialog_template.h"
#include "resources/templates/load_percent_ids.h"

// The progress dialog: thin border, no caption. English positions; the dialog moves the two lines for
// the other languages.
KORA_DIALOG_TEMPLATES(load_percent_template) {
    static const ControlTemplate controls[] = {
        // id  kind  x  y  cx  cy  style  text  textId  hidden
        {IDCANCEL, ControlKind::Button, 237, 71, 50, 14, WS_DISABLED, nullptr, IDS_LOAD_PERCENT_CANCEL,
         false},
        {IDC_LOAD_PERCENT_LINE1, ControlKind::Static, 29, 15, 235, 8, SS_CENTER, nullptr,
         IDS_LOAD_PERCENT_LINE1, false},
        {IDC_LOAD_PERCENT_LINE2, ControlKind::Static, 85, 31, 122, 8, SS_CENTER, nullptr,
         IDS_LOAD_PERCENT_LINE2, false},
        {IDC_LOAD_PERCENT_BAR, ControlKind::Progress, 70, 50, 154, 14, WS_BORDER, nullptr, 0, false},
    };
    static const DialogTemplate dialogs[] = {{IDD_LOAD_PERCENT, 294, 92, WS_BORDER, "", controls}};
    return dialogs;
}
