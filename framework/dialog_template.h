#pragma once
// Dialog templates as data: size in dialog units and one row per control (id, kind, rectangle in dialog
// units, style bits from framework/win_types.h, text or string id, hidden flag).
//
// Adding a template: create resources/templates/<name>_template.cpp (found by a glob, no CMake edit):
//
//   #include "framework/dialog_template.h"
//   KORA_DIALOG_TEMPLATES(name_template) {   // the argument is the file's stem
//       static const ControlTemplate controls[] = {
//           // id   kind                 x   y   cx  cy  style           text    textId hidden
//           {IDOK, ControlKind::Button, 10, 40, 50, 14, BS_OWNERDRAW, "OK", 0, false},
//           {1001, ControlKind::Edit, 10, 10, 60, 12, ES_CENTER, nullptr, 0, false},
//       };
//       static const DialogTemplate dialogs[] = {{302, 200, 60, 0, "Preset", controls}};
//       return dialogs;
//   }
//
// A dialog with WS_VISIBLE opens at (x, y) of its owner's client area; others are centred.
// CDialogEx(templateId) builds the controls from it (framework/dialog.h). Template ids are their own
// number space; control ids are only unique inside one template.

#include <span>
#include <vector>

#include "framework/dpi.h"
#include "framework/win_types.h"

enum class ControlKind {
    Button,   // CButton (push, owner-drawn, check box, radio, group box by style)
    Edit,     // CEdit
    Static,   // CStatic
    ComboBox, // CComboBox
    Slider,   // CSliderCtrl
    Progress, // CProgressCtrl
    Custom,   // only created through a factory; no default class
};

struct ControlTemplate {
    UINT id;
    ControlKind kind;
    int x, y, cx, cy; // dialog units
    DWORD style;
    const char* text; // UTF-8, or nullptr
    UINT textId;      // string id used when text is nullptr and textId != 0
    bool hidden;
};

struct DialogTemplate {
    UINT id;
    int cx, cy;  // client size in dialog units
    DWORD style; // WS_CAPTION for a framed window; otherwise frameless and skinned
    const char* caption;
    std::span<const ControlTemplate> controls;
    int x = 0, y = 0; // position on the owner's client area, used when style has WS_VISIBLE
    // The dialog font: every control without a font of its own uses it. Its size in points chooses the
    // dialog units' base units per bin (framework/dpi.h) and so the pixel size of the font
    // (framework/font.h, DialogFont).
    const char* fontFace = "MS Shell Dlg";
    int fontPoints = kFramedDialogFontPoints;
};

const DialogTemplate* FindDialogTemplate(UINT id);
// Adds templates at run time (tests' own templates); they must stay alive. Registered ids keep their
// first template. UI thread only.
void AddDialogTemplates(std::span<const DialogTemplate> templates);
std::vector<UINT> DuplicateDialogTemplateIds();

#define KORA_DIALOG_TEMPLATES(name) std::span<const DialogTemplate> KoraDialogTemplates_##name()
