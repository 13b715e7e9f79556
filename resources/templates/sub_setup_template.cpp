// The subwoofer dialog (930): the prompt, 16 channel buttons in four rows of four, OK.
#include <array>

#include "framework/dialog_template.h"
#include "resources/templates/sub_setup_ids.h"

namespace {
// Column x and row y of the channel buttons: channel ch goes to column ch % 4 and row ch / 4, so
// channel 6 lands at (158, 76).
constexpr int kX[4] = {18, 88, 158, 228};
constexpr int kY[4] = {52, 76, 100, 124};

// Built at compile time: slots 0 to 3 hold title, prompt, OK and close, and channel ch fills slot
// 4 + ch, so every slot is set. kY has four rows, so ch / 4 stays in range only while
// kChannelCount is at most 16.
constexpr std::array<ControlTemplate, 4 + kChannelCount> MakeControls() {
    std::array<ControlTemplate, 4 + kChannelCount> c{};
    c[0] = {IDC_SUB_SETUP_TITLE, ControlKind::Static, 10, 6, 200, 10, SS_LEFT, nullptr, 0, false};
    c[1] = {IDC_SUB_SETUP_PROMPT, ControlKind::Static, 18, 34, 270, 10, SS_LEFT, nullptr, 0, false};
    c[2] = {IDOK, ControlKind::Button, 228, 152, 55, 14, BS_OWNERDRAW | WS_TABSTOP, nullptr, 0, false};
    c[3] = {IDCANCEL, ControlKind::Button, 272, 0, 30, 14, BS_OWNERDRAW, nullptr, 0, false};
    for (int ch = 0; ch < kChannelCount; ++ch)
        c[4 + ch] = {kSubChannelButtonId[ch],
                     ControlKind::Button,
                     kX[ch % 4],
                     kY[ch / 4],
                     55,
                     14,
                     BS_OWNERDRAW,
                     nullptr,
                     0,
                     false};
    return c;
}
// Being constexpr, the array is made by the compiler and needs no construction at run time before
// the template function reads it.
constexpr auto kControls = MakeControls();
} // namespace

KORA_DIALOG_TEMPLATES(sub_setup_template) {
    static const DialogTemplate dialogs[] = {{IDD_SUB_SETUP, 302, 177, 0, "", kControls}};
    return dialogs;
}
