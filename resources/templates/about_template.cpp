// The About box: icon, the two label/value pairs and the close button.
#include "framework/dialog_template.h"
#include "resources/strings/mainwindow_string_ids.h"
#include "resources/templates/about_ids.h"

// Controls with a nonzero text id take their text from the string table. The two value statics
// have neither a text nor an id, so they start blank, and the SS_BITMAP icon starts with no image.
KORA_DIALOG_TEMPLATES(about_template) {
    static const ControlTemplate controls[] = {
        {IDC_ABOUT_ICON, ControlKind::Static, 10, 10, 20, 20, SS_BITMAP, nullptr, 0, false},
        {IDC_ABOUT_APP_LABEL, ControlKind::Static, 40, 14, 40, 8, SS_LEFT, nullptr, IDS_ABOUT_APP, false},
        {IDC_ABOUT_APP_TEXT, ControlKind::Static, 82, 14, 80, 8, SS_LEFT, nullptr, 0, false},
        {IDC_ABOUT_MCU_LABEL, ControlKind::Static, 40, 28, 40, 8, SS_LEFT, nullptr, IDS_ABOUT_MCU, false},
        {IDC_ABOUT_MCU_TEXT, ControlKind::Static, 82, 28, 80, 8, SS_LEFT, nullptr, 0, false},
        {IDOK, ControlKind::Button, 113, 54, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, nullptr, IDS_ABOUT_CLOSE,
         false},
    };
    // A captioned 170 x 75 dialog in MS Shell Dlg at kMainDialogFontPoints, the same font size the
    // main window uses.
    static const DialogTemplate dialogs[] = {
        {IDD_ABOUTBOX, 170, 75, WS_CAPTION, "About", controls, 0, 0, "MS Shell Dlg", kMainDialogFontPoints}};
    return dialogs;
}
