// The model chooser: geometry is replaced at initialisation from its per-bin tables.
#include "framework/dialog_template.h"
#include "resources/templates/dialog_logo_ids.h"

KORA_DIALOG_TEMPLATES(dialog_logo_template) {
    // The hidden 1 x 1 IDOK is the default push button. The visible controls are the close box,
    // IDC_LOGO_ENTER and seven button/label pairs in kLogoModel index order. Each 6 x 6 button has
    // its label 10 units to its right and one unit higher. Screen placement does not follow the
    // index: index 3 sits between indexes 0 and 1 on the first row, and index 6 sits alone on the
    // third row at x 50. The labels carry SS_NOTIFY so they report clicks, and they show their
    // literal names because they have no text id.
    static const ControlTemplate controls[] = {
        {IDOK, ControlKind::Button, 0, 0, 1, 1, BS_DEFPUSHBUTTON, "OK", 0, true},
        {IDCANCEL, ControlKind::Button, 378, 0, 28, 18, BS_OWNERDRAW, nullptr, 0, false},
        {kLogoModelButtonId[0], ControlKind::Button, 51, 133, 6, 6, BS_OWNERDRAW, nullptr, 0, false},
        {kLogoModelLabelId[0], ControlKind::Static, 61, 132, 36, 9, SS_LEFT | SS_NOTIFY, "Arvo", 0, false},
        {kLogoModelButtonId[1], ControlKind::Button, 134, 133, 6, 6, BS_OWNERDRAW, nullptr, 0, false},
        {kLogoModelLabelId[1], ControlKind::Static, 144, 132, 36, 9, SS_LEFT | SS_NOTIFY, "Esker", 0, false},
        {kLogoModelButtonId[2], ControlKind::Button, 127, 147, 6, 6, BS_OWNERDRAW, nullptr, 0, false},
        {kLogoModelLabelId[2], ControlKind::Static, 137, 146, 36, 9, SS_LEFT | SS_NOTIFY, "Hessa", 0, false},
        {kLogoModelButtonId[3], ControlKind::Button, 87, 133, 6, 6, BS_OWNERDRAW, nullptr, 0, false},
        {kLogoModelLabelId[3], ControlKind::Static, 97, 132, 36, 9, SS_LEFT | SS_NOTIFY, "Belka", 0, false},
        {kLogoModelButtonId[4], ControlKind::Button, 51, 147, 6, 6, BS_OWNERDRAW, nullptr, 0, false},
        {kLogoModelLabelId[4], ControlKind::Static, 61, 146, 36, 9, SS_LEFT | SS_NOTIFY, "Cirro", 0, false},
        {kLogoModelButtonId[5], ControlKind::Button, 90, 147, 6, 6, BS_OWNERDRAW, nullptr, 0, false},
        {kLogoModelLabelId[5], ControlKind::Static, 100, 146, 36, 9, SS_LEFT | SS_NOTIFY, "Folvi", 0, false},
        {kLogoModelButtonId[6], ControlKind::Button, 50, 161, 6, 6, BS_OWNERDRAW, nullptr, 0, false},
        {kLogoModelLabelId[6], ControlKind::Static, 60, 160, 36, 9, SS_LEFT | SS_NOTIFY, "Cirro+", 0, false},
        {IDC_LOGO_ENTER, ControlKind::Button, 246, 129, 57, 13, BS_OWNERDRAW, nullptr, 0, false},
    };
    // 406 x 191, with no style flags and an empty caption.
    static const DialogTemplate dialogs[] = {{IDD_DIALOG_LOGO, 406, 191, 0, "", controls}};
    return dialogs;
}
