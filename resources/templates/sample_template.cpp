// A small template exercising each control kind; the framework's tests and benchmark build it.
#include "framework/dialog_template.h"

KORA_DIALOG_TEMPLATES(sample_template) {
    // The controls give their texts both ways: OK has the literal "OK" and textId 0, while Cancel
    // has no text and textId 64002. The progress bar is the only hidden control, and the slider is
    // the only vertical one.
    static const ControlTemplate controls[] = {
        {IDOK, ControlKind::Button, 100, 80, 50, 14, BS_OWNERDRAW, "OK", 0, false},
        {IDCANCEL, ControlKind::Button, 160, 80, 50, 14, 0, nullptr, 64002, false},
        {64101, ControlKind::Edit, 10, 10, 60, 12, ES_CENTER, "1.5", 0, false},
        {64102, ControlKind::Static, 80, 10, 60, 12, SS_NOTIFY, "Label", 0, false},
        {64103, ControlKind::ComboBox, 10, 30, 60, 80, CBS_DROPDOWNLIST, nullptr, 0, false},
        {64104, ControlKind::Slider, 150, 10, 20, 60, TBS_VERT | TBS_BOTH | TBS_NOTICKS, nullptr, 0, false},
        {64105, ControlKind::Progress, 10, 60, 120, 10, 0, nullptr, 0, true},
    };
    static const DialogTemplate dialogs[] = {{64100, 220, 100, 0, "Sample", controls}};
    return dialogs;
}
