// The mixer dialog (template 308): title band, the column headers, the row labels and one edit and one
// slider per output and input. Every place but the title's is replaced when the dialog opens, for the
// model class and density; the template keeps a plain grid in channel order, which is also the tab order.
#include <vector>

#include "framework/dialog_template.h"
#include "resources/templates/mixer_ids.h"

namespace {

constexpr DWORD kSliderStyle = TBS_HORZ | TBS_BOTH | TBS_NOTICKS;

std::vector<ControlTemplate> MixerControls() {
    std::vector<ControlTemplate> rows;
    rows.push_back({IDOK, ControlKind::Button, 0, 0, 10, 10, BS_DEFPUSHBUTTON, nullptr, 0, true});
    rows.push_back({IDCANCEL, ControlKind::Button, 795, 0, 29, 18, BS_OWNERDRAW, nullptr, 0, false});
    rows.push_back({UINT(IDC_MIX_TITLE), ControlKind::Static, 10, 6, 305, 9, SS_LEFT, nullptr, 0, false});
    for (int c = 0; c < kChannelCount; ++c)
        rows.push_back({UINT(kMixHeaderId[c]), ControlKind::Static, 40 + c * 48, 20, 46, 8, SS_CENTER,
                        nullptr, 0, false});
    for (int p = 0; p < kMixRowCount; ++p)
        rows.push_back({UINT(kMixRowLabelId[kMixRowOrder[p]]), ControlKind::Static, 2, 32 + p * 14, 39, 8,
                        SS_CENTER, nullptr, 0, false});
    for (int c = 0; c < kChannelCount; ++c) {
        for (int p = 0; p < kMixRowCount; ++p) {
            const int k = kMixRowOrder[p];
            const int x = 40 + c * 48, y = 32 + p * 14;
            rows.push_back({UINT(kMixEditId[c][k]), ControlKind::Edit, x, y, 18, 9, ES_CENTER | WS_TABSTOP,
                            nullptr, 0, false});
            const bool tabStop = k == 14 || k == 15 || (c >= 7 && k <= 1);
            rows.push_back({UINT(kMixSliderId[c][k]), ControlKind::Slider, x + 19, y, 26, 11,
                            kSliderStyle | (tabStop ? WS_TABSTOP : 0), nullptr, 0, false});
        }
    }
    return rows;
}

} // namespace

KORA_DIALOG_TEMPLATES(mixer_template) {
    static const std::vector<ControlTemplate> controls = MixerControls();
    static const DialogTemplate dialogs[] = {{IDD_MIXER, 824, 321, 0, "", controls}};
    return dialogs;
}
