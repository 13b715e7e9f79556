/*
 * Builds a sample dialog template with one control of each kind, plus sample skin bitmaps and
 * PNGs, and hands both to the framework's registries from a static initializer in an anonymous
 * namespace. No test has to call anything before using these ids. The template and skin tables are
 * namespace-scope constants that are passed by name to the registries, which are given no separate
 * copies here.
 */
#include "sample_resources.h"

#include "framework/dialog_template.h"
#include "framework/message_box.h"
#include "framework/skin.h"

namespace {

// The array is sized by kSampleControlCount (7). A row added here without raising that count will
// not compile. A row removed would leave a zero-filled entry at the end.
const ControlTemplate kControls[kSampleControlCount] = {
    {IDOK, ControlKind::Button, 100, 80, 50, 14, BS_OWNERDRAW, "OK", 0, false},
    {IDCANCEL, ControlKind::Button, 160, 80, 50, 14, 0, nullptr, IDS_FW_CANCEL, false},
    {kSampleEdit, ControlKind::Edit, 10, 10, 60, 12, ES_CENTER, "1.5", 0, false},
    {kSampleLabel, ControlKind::Static, 80, 10, 60, 12, SS_NOTIFY, "Label", 0, false},
    {kSampleCombo, ControlKind::ComboBox, 10, 30, 60, 80, CBS_DROPDOWNLIST, nullptr, 0, false},
    {kSampleSlider, ControlKind::Slider, 150, 10, 20, 60, TBS_VERT | TBS_BOTH | TBS_NOTICKS, nullptr, 0,
     false},
    {kSampleProgress, ControlKind::Progress, 10, 60, 120, 10, 0, nullptr, 0, true},
};
const DialogTemplate kTemplates[] = {{kSampleTemplate, 220, 100, 0, "Sample", kControls}};

const SkinImage kBitmaps[] = {
    {kSampleSolid, "solid", 0, 0, 16, 16, RGB(40, 44, 51), nullptr},
    {kSampleButtonFace, "button-face", 0, 0, 144, 26, RGB(70, 70, 70), nullptr},
    {kSampleButtonFacePressed, "button-face", 1, 0, 144, 26, RGB(70, 70, 70), nullptr},
    {kSampleClose, "close-cross", 0, 0, 50, 32, RGB(255, 255, 255), nullptr},
    {kSampleClosePressed, "close-cross", 1, 0, 50, 32, RGB(255, 255, 255), nullptr},
};
// kSampleSolid is listed again here at 8 x 8 rather than 16 x 16, so the same id has two image
// sizes.
const SkinImage kPngs[] = {
    {kSampleSolid, "solid", 0, 0, 8, 8, RGB(0, 183, 238), nullptr},
};

// Registered before main(): every test of the program finds them, and the registry checks see them too.
[[maybe_unused]] const bool kRegistered = [] {
    AddDialogTemplates(kTemplates);
    AddSkinTable(SkinTable{kBitmaps, kPngs, {}, {}});
    return true;
}();

} // namespace
