// The input source dialog (183): an explanation, the list and OK / Cancel, in the desktop's look.
#include "framework/dialog_template.h"
#include "framework/message_box.h"
#include "resources/strings/settings_string_ids.h"
#include "resources/templates/input_source_ids.h"

KORA_DIALOG_TEMPLATES(input_source_template) {
    // The prompt uses id 65535 and takes its text from IDS_SOURCE_PROMPT, and OK and Cancel take
    // theirs from IDS_FW_OK and IDS_FW_CANCEL. OK is the default push button, while Cancel, with
    // style 0, is a plain push button.
    static const ControlTemplate controls[] = {
        {IDC_INPUT_SOURCE_PROMPT, ControlKind::Static, 28, 8, 187, 25, SS_LEFT, nullptr, IDS_SOURCE_PROMPT,
         false},
        {IDC_INPUT_SOURCE_LIST, ControlKind::ComboBox, 28, 36, 110, 80, CBS_DROPDOWNLIST | WS_TABSTOP,
         nullptr, 0, false},
        {IDOK, ControlKind::Button, 133, 83, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, nullptr, IDS_FW_OK,
         false},
        {IDCANCEL, ControlKind::Button, 188, 83, 50, 14, WS_TABSTOP, nullptr, IDS_FW_CANCEL, false},
    };
    // Has a caption bar, but the caption text is empty.
    static const DialogTemplate dialogs[] = {{IDD_INPUT_SOURCE, 245, 104, WS_CAPTION, "", controls}};
    return dialogs;
}
