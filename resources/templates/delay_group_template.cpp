// The delay group dialog (932): 16 channel buttons in a 4 x 4 grid, then one row and one DELETE
// button per group, and SAVE.
#include <array>

#include "framework/dialog_template.h"
#include "resources/templates/delay_group_ids.h"

namespace {
constexpr int kChannelX[4] = {15, 85, 156, 226};
constexpr int kChannelY[4] = {37, 53, 69, 85};
constexpr int kFixed = 8;

// Places eight fixed controls, then three blocks of 16: channel buttons at kFixed + i, group rows
// at kFixed + 16 + i and DELETE buttons at kFixed + 32 + i. Channel and DELETE ids count up from
// their first id. Row ids come from kDelayGroupRowId because 2142..2145, inside their run, belong
// to the title, prompt, set text and spare text.
constexpr std::array<ControlTemplate, kFixed + 3 * 16> MakeControls() {
    std::array<ControlTemplate, kFixed + 3 * 16> c{};
    c[0] = {IDC_DELAY_GROUP_TITLE, ControlKind::Static, 10, 6, 207, 8, SS_LEFT, nullptr, 0, false};
    c[1] = {IDC_DELAY_GROUP_PROMPT, ControlKind::Static, 18, 24, 166, 8, SS_LEFT, nullptr, 0, false};
    c[2] = {IDC_DELAY_GROUP_SET, ControlKind::Static, 18, 105, 206, 11, SS_LEFT, nullptr, 0, false};
    c[3] = {IDC_DELAY_GROUP_SPARE_TEXT, ControlKind::Static, 200, 24, 60, 8, SS_LEFT, nullptr, 0, true};
    c[4] = {IDOK, ControlKind::Button, 226, 377, 54, 14, BS_OWNERDRAW, "SAVE", 0, false};
    c[5] = {IDCANCEL, ControlKind::Button, 266, 0, 30, 14, BS_OWNERDRAW, nullptr, 0, false};
    // The two spare buttons are hidden and disabled and share the bottom row at y 377 with SAVE.
    c[6] = {IDC_DELAY_GROUP_SPARE1,     ControlKind::Button, 15, 377, 54, 14,
            BS_OWNERDRAW | WS_DISABLED, "保存分组",          0,  true};
    c[7] = {IDC_DELAY_GROUP_SPARE2,     ControlKind::Button, 85, 377, 54, 14,
            BS_OWNERDRAW | WS_DISABLED, "新建分组",          0,  true};
    for (int i = 0; i < 16; ++i) {
        // Channel i goes to column i % 4 and row i / 4 of the grid, so index 5 lands at (85, 53).
        c[kFixed + i] = {IDC_DELAY_GROUP_CHANNEL1 + i,
                         ControlKind::Button,
                         kChannelX[i % 4],
                         kChannelY[i / 4],
                         54,
                         14,
                         BS_OWNERDRAW,
                         nullptr,
                         0,
                         false};
        // Rows step down 16 units from 118, and the last one (i = 15) spans 358..372, just above
        // the button row at 377. Each row covers x 15..263, where its 17-wide DELETE button begins
        // and ends at 280, inside the 296-wide dialog.
        const int top = 118 + 16 * i;
        c[kFixed + 16 + i] = {
            kDelayGroupRowId[i], ControlKind::Button, 15, top, 248, 14, BS_OWNERDRAW, nullptr, 0, false};
        c[kFixed + 32 + i] = {IDC_DELAY_GROUP_DELETE1 + i,
                              ControlKind::Button,
                              263,
                              top,
                              17,
                              14,
                              BS_OWNERDRAW,
                              nullptr,
                              0,
                              false};
    }
    return c;
}
constexpr auto kControls = MakeControls();
} // namespace

KORA_DIALOG_TEMPLATES(delay_group_template) {
    static const DialogTemplate dialogs[] = {{IDD_DELAY_GROUP, 296, 396, 0, "", kControls}};
    return dialogs;
}
