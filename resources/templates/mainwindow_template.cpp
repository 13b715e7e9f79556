// Template of the main window (102).
//
// Template 102 holds 1060 controls. The regular groups (channel strips, routing matrix, band columns)
// are generated from the id tables; positions are the 96-dpi pixel figures of an 8-channel window
// converted to dialog units. Controls of channels and inputs beyond that window start outside the
// client area until the layout places them for the device's model.
#include <string>
#include <vector>

#include "framework/dialog_template.h"
#include "model/dsp_model.h"
#include "resources/strings/mainwindow_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

// 96-dpi pixels to dialog units (base units 7 and 14: one unit is 7/4 pixels both ways).
int Du(int px) {
    // Rounds to the nearest unit, with halves going down. For example, 166 px gives 667 / 7 = 95,
    // and 725 px gives 2903 / 7 = 414, the figure in kMainHeightDu. The builders pass only
    // non-negative figures, where integer division floors.
    return (px * 4 + 3) / 7;
}

// Equals Du(1328), the right edge of IDC_CLOSE (1278 + 50); it is a fixed figure, so a wider
// window needs it changed by hand.
constexpr int kMainWidthDu = 759;
constexpr int kMainHeightDu = 414;
// The window height in pixels. A y at or below it puts a control outside the client area, which is
// where the curve buttons of channels 9..16 and the routing columns without a slot are placed.
constexpr int kMainHeightPx = 725;

constexpr DWORD kOwnerDraw = BS_OWNERDRAW | WS_TABSTOP;
constexpr DWORD kEditStyle = ES_CENTER | WS_TABSTOP;
// The band edits move the focus among themselves with the arrow and page keys, not with Tab.
constexpr DWORD kBandEditStyle = ES_CENTER;
constexpr DWORD kSliderStyle = TBS_VERT | TBS_BOTH | TBS_NOTICKS;
// CBS_HASSTRINGS keeps the item texts inside these owner-drawn combos, so they can be read back
// while drawing.
constexpr DWORD kComboStyle = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_TABSTOP;

// Text ids of the routing-matrix input labels by column (0: none).
constexpr UINT kRouteLabelText[kMixColumnCount] = {187, 188, 189, 190, 191, 192, 193, 194, 195, 196,
                                                   197, 198, 216, 217, 0,   0,   875, 876, 877, 878};
// Slot of each input column in the 8-channel window; -1 for the inputs it lacks.
constexpr int kRouteSlot[kMixColumnCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                             10, 11, -1, -1, -1, -1, -1, -1, -1, -1};

// Literal band numbers for the band labels, one per band; those labels take no string id.
const char* const kBandNumberText[kBandCount] = {
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16",
    "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31"};

// Collects control rows in call order and converts each pixel rectangle to dialog units as it is
// added. The order of the Add calls is the order of the template.
class Builder {
  public:
    // Rectangle in 96-dpi pixels.
    void Add(UINT id, ControlKind kind, int x, int y, int w, int h, DWORD style, UINT textId = 0,
             bool hidden = false, const char* text = nullptr) {
        m_rows.push_back({id, kind, Du(x), Du(y), Du(w), Du(h), style, text, textId, hidden});
    }
    // Moves the rows out, so call it once, after the last Add.
    std::vector<ControlTemplate> Take() { return std::move(m_rows); }

  private:
    std::vector<ControlTemplate> m_rows;
};

// Channel strips of the 8-channel window at 96 dpi: pitch 166, channel 1 at these x.
constexpr int kStripPitch = 166;

// Channel k's controls are channel 0's shifted k * 166 px right. With k = 8 the button starts at 5
// + 1328 = 1333, past the 1328-px width, so every channel from 9 on starts off the window. Curve
// buttons are parked by y instead: k = 8 goes to 725 + 200 = 925.
void AddChannelStrips(Builder& b) {
    for (int k = 0; k < kChannelCount; ++k) {
        const int dx = k * kStripPitch;
        b.Add(kChannelButtonId[k], ControlKind::Button, 5 + dx, 473, 156, 24, kOwnerDraw);
        b.Add(kChGainEditId[k], ControlKind::Edit, 91 + dx, 509, 50, 16, kEditStyle);
        b.Add(kChGainSliderId[k], ControlKind::Slider, 91 + dx, 530, 50, 99, kSliderStyle);
        b.Add(kMuteButtonId[k], ControlKind::Button, 91 + dx, 634, 18, 16, kOwnerDraw, 0, false,
              kNotMutedMarker);
        b.Add(kPhaseButtonId[k], ControlKind::Button, 111 + dx, 634, 30, 16, kOwnerDraw);
        b.Add(kLinkButtonId[k], ControlKind::Button, 91 + dx, 655, 50, 16, kOwnerDraw);
        b.Add(kDelayUnitButtonId[k], ControlKind::Button, 121 + dx, 676, 20, 12, kOwnerDraw);
        b.Add(kDelayLabelId[k], ControlKind::Static, 91 + dx, 677, 24, 12, SS_LEFT, 183);
        b.Add(kDelayEditId[k], ControlKind::Edit, 91 + dx, 692, 50, 16, kEditStyle);
        // The curve-overlay column beside the response view; channels 9..16 wait below the window.
        const int curveY = k < 8 ? 57 + k * 25 : kMainHeightPx + k * 25;
        b.Add(kCurveButtonId[k], ControlKind::Button, 1021, curveY, 32, 12, kOwnerDraw);
    }
    // Each bridge button is 166 px wide and starts 78 px into its pair, with pairs 332 px apart.
    // Pair 0 spans 83..249, across the join of channel 1 (5..161) and channel 2 (171..327).
    for (int p = 0; p < kPairCount; ++p)
        b.Add(kBridgeButtonId[p], ControlKind::Button, 83 + p * 2 * kStripPitch, 449, 166, 24, kOwnerDraw);
}

// Each channel row gets a button and a label per mix column at x 25 + row * 166, inside that strip
// and left of its gain edit at 91. Columns with a slot stack from y 509 in 17-px steps, so column
// 11 sits at 696. The rest go below the window; for example, column 12 goes to 725 + 204 = 929.
// Columns 14 and 15 get no label text.
void AddRoutingMatrix(Builder& b) {
    for (int row = 0; row < kChannelCount; ++row) {
        for (int col = 0; col < kMixColumnCount; ++col) {
            const int slot = kRouteSlot[col];
            const int x = 25 + row * kStripPitch;
            const int y = slot >= 0 ? 509 + slot * 17 : kMainHeightPx + col * 17;
            b.Add(kRouteButtonId[row][col], ControlKind::Button, x, y, 12, 12, kOwnerDraw);
            b.Add(kRouteLabelId[row][col], ControlKind::Static, x + 17, y, 36, 16, SS_LEFT | SS_NOTIFY,
                  kRouteLabelText[col]);
        }
    }
}

// Band k sits at 49 + 33 k, which leaves 2 px between the 31-px edits; band 30 starts at 1039. Its
// slider starts one pixel further left and is 33 px wide. Its 10-px bypass box starts 10 px in,
// under the middle of the edits. Label, gain-edit and bypass ids count up from their first ids,
// while frequency, Q and slider ids come from tables.
void AddEqualiser(Builder& b) {
    constexpr int x0 = 49, pitch = 33, width = 31;
    for (int k = 0; k < kBandCount; ++k) {
        const int x = x0 + k * pitch;
        b.Add(kBandLabelFirstId + k, ControlKind::Static, x, 269, width, 16, SS_CENTER, 0, false,
              kBandNumberText[k]);
        b.Add(kEqFreqEditId[k], ControlKind::Edit, x, 285, width, 16, kBandEditStyle);
        b.Add(kEqQEditId[k], ControlKind::Edit, x, 304, width, 16, kBandEditStyle);
        b.Add(kEqGainEditFirstId + k, ControlKind::Edit, x, 323, width, 16, kBandEditStyle);
        b.Add(kEqGainSliderId[k], ControlKind::Slider, 48 + k * pitch, 340, 33, 92, kSliderStyle);
        b.Add(kBandBypassFirstId + k, ControlKind::Button, 59 + k * pitch, 432, 10, 10, kOwnerDraw);
    }
    b.Add(IDC_ID_CAPTION, ControlKind::Static, 4, 269, 44, 16, SS_LEFT, 178);
    b.Add(IDC_FREQ_CAPTION, ControlKind::Static, 4, 285, 44, 16, SS_LEFT, 179);
    b.Add(IDC_Q_CAPTION, ControlKind::Static, 4, 304, 44, 16, SS_LEFT, 181);
    b.Add(IDC_GAIN_CAPTION, ControlKind::Static, 4, 323, 44, 16, SS_LEFT, 180);
    // Scale texts beside the sliders, which span y 340..432: 15 at the top, 0 in the middle and
    // -15 at the bottom.
    b.Add(IDC_SCALE_TOP, ControlKind::Static, 20, 342, 26, 12, SS_RIGHT, 0, false, "15");
    b.Add(IDC_SCALE_MID, ControlKind::Static, 20, 380, 26, 12, SS_RIGHT, 0, false, "0");
    b.Add(IDC_SCALE_BOTTOM, ControlKind::Static, 20, 418, 26, 12, SS_RIGHT, 0, false, "-15");
    b.Add(IDC_BYPASS_CAPTION, ControlKind::Static, 4, 429, 44, 16, SS_LEFT, 182);
    b.Add(IDC_SPECTRUM, ControlKind::Static, 49, 40, 960, 222, SS_NOTIFY);
}

void AddRightPanel(Builder& b) {
    // Equaliser commands and the launchers of the secondary dialogs.
    b.Add(IDC_EQ_MODE, ControlKind::Button, 1096, 42, 134, 26, kOwnerDraw);
    b.Add(IDC_RESET_EQ, ControlKind::Button, 1096, 76, 134, 26, kOwnerDraw);
    b.Add(IDC_RESET_GAIN, ControlKind::Button, 1096, 110, 134, 26, kOwnerDraw);
    b.Add(IDC_PRESET_MANAGER, ControlKind::Button, 1096, 149, 144, 26, kOwnerDraw);
    b.Add(IDC_INPUT_VOLUME, ControlKind::Button, 1096, 180, 70, 26, kOwnerDraw);
    b.Add(IDC_SUB_SETUP, ControlKind::Button, 1170, 180, 70, 26, kOwnerDraw);
    b.Add(IDC_DELAY_CALC, ControlKind::Button, 1096, 211, 70, 26, kOwnerDraw);
    b.Add(IDC_DELAY_GROUP, ControlKind::Button, 1170, 211, 70, 26, kOwnerDraw);
    b.Add(IDC_FILTER_SETUP, ControlKind::Button, 1040, 238, 134, 26, kOwnerDraw, 0, true);
    b.Add(IDC_RESET_ALL, ControlKind::Button, 1040, 272, 134, 26, kOwnerDraw, 0, true);
    b.Add(IDC_EXPORT_MCU, ControlKind::Button, 1140, 272, 134, 26, WS_TABSTOP, 0, true, "导出MCU参数");
    const UINT commands[6] = {IDC_CMD_SAVE_DSP, IDC_CMD_SAVE_PC, IDC_CMD_LOAD_DSP,
                              IDC_CMD_LOAD_PC,  IDC_CMD_SOURCE,  IDC_CMD_FIRMWARE};
    // Even i goes to the left column at 1040 and odd i to 1140, with rows every 34 px from 346;
    // for example, IDC_CMD_LOAD_DSP (i = 2) lands at (1040, 380). All six start hidden.
    for (int i = 0; i < 6; ++i)
        b.Add(commands[i], ControlKind::Button, i % 2 ? 1140 : 1040, 346 + (i / 2) * 34, 134, 26, kOwnerDraw,
              0, true);

    // Master volume.
    b.Add(IDC_MASTER_CAPTION, ControlKind::Static, 1240, 44, 86, 16, SS_CENTER, 186);
    b.Add(IDC_MASTER_VOLUME_EDIT, ControlKind::Edit, 1259, 64, 50, 16, kEditStyle);
    b.Add(IDC_MASTER_VOLUME_SLIDER, ControlKind::Slider, 1257, 81, 55, 136, kSliderStyle);
    b.Add(IDC_MASTER_MUTE, ControlKind::Button, 1259, 219, 50, 18, kOwnerDraw, 0, false, kNotMutedMarker);

    // Crossover block: high-pass on the left, low-pass on the right.
    b.Add(IDC_HIGHPASS_CAPTION, ControlKind::Static, 1123, 257, 60, 12, SS_CENTER, 230);
    b.Add(IDC_LOWPASS_CAPTION, ControlKind::Static, 1230, 257, 60, 12, SS_CENTER, 231);
    b.Add(IDC_TYPE_CAPTION, ControlKind::Static, 1176, 282, 60, 12, SS_CENTER, 232);
    b.Add(IDC_XO_FREQ_CAPTION, ControlKind::Static, 1176, 336, 60, 12, SS_CENTER, 179);
    b.Add(IDC_OCT_CAPTION, ControlKind::Static, 1176, 391, 60, 12, SS_CENTER, 233);
    // kComboId[5] and [7] sit under the type caption, and [6] and [8] sit under IDC_OCT_CAPTION,
    // below the frequency edits.
    b.Add(kComboId[5], ControlKind::ComboBox, 1108, 300, 90, 24, kComboStyle);
    b.Add(kComboId[7], ControlKind::ComboBox, 1215, 300, 90, 24, kComboStyle);
    b.Add(IDC_LOW_CUT_FREQ, ControlKind::Edit, 1108, 358, 90, 16, kEditStyle);
    b.Add(IDC_HIGH_CUT_FREQ, ControlKind::Edit, 1215, 358, 90, 16, kEditStyle);
    b.Add(kComboId[6], ControlKind::ComboBox, 1108, 409, 90, 24, kComboStyle);
    b.Add(kComboId[8], ControlKind::ComboBox, 1215, 409, 90, 24, kComboStyle);
}

void AddTitleBand(Builder& b) {
    b.Add(IDC_SETUP, ControlKind::Button, 1214, 0, 32, 32, kOwnerDraw);
    b.Add(IDC_MINIMIZE, ControlKind::Button, 1246, 0, 32, 32, kOwnerDraw);
    b.Add(IDC_CLOSE, ControlKind::Button, 1278, 0, 50, 32, kOwnerDraw);
    b.Add(IDC_MODEL_NAME, ControlKind::Static, 131, 10, 41, 36, SS_LEFT);
    b.Add(IDC_LINK_STATUS, ControlKind::Static, 172, 10, 76, 16, SS_LEFT, 185);
    b.Add(IDC_SOURCE_CAPTION, ControlKind::Static, 253, 10, 44, 36, SS_LEFT, 140);
    b.Add(kComboId[9], ControlKind::ComboBox, 293, 5, 96, 24, kComboStyle);
    b.Add(IDC_HI_MIX, ControlKind::Button, 398, 11, 10, 10, kOwnerDraw);
    b.Add(IDC_HI_MIX_CAPTION, ControlKind::Static, 414, 10, 110, 16, SS_LEFT | SS_NOTIFY, 177);
    b.Add(IDC_CUR_MODE_TEXT, ControlKind::Static, 540, 10, 220, 16, SS_LEFT, 211, true);
    b.Add(IDC_SAVE_MODE_TEXT, ControlKind::Static, 770, 10, 100, 16, SS_LEFT, 0, true);
    b.Add(IDC_SOURCE_TEXT, ControlKind::Static, 870, 10, 100, 16, SS_LEFT, 0, true);
    b.Add(IDC_NET_PICTURE, ControlKind::Static, 980, 8, 26, 16, SS_BITMAP, 0, true);
    b.Add(IDC_USB_PICTURE, ControlKind::Static, 1010, 8, 26, 16, SS_BITMAP, 0, true);
    b.Add(IDC_IDENTITY_TEXT, ControlKind::Static, 540, 26, 120, 12, SS_LEFT, 0, true);
    b.Add(IDC_VERSION_TEXT, ControlKind::Static, 670, 26, 120, 12, SS_LEFT, 0, true);
    b.Add(IDC_UPDATE_TEXT, ControlKind::Static, 800, 26, 100, 12, SS_LEFT, 0, true);

    // Left of the strips: headings, the four pair-link combos and the four-channel link combo.
    b.Add(IDC_BTL_CAPTION, ControlKind::Static, 4, 453, 40, 16, SS_LEFT, 171, true);
    b.Add(IDC_LINK_CAPTION, ControlKind::Static, 4, 655, 40, 16, SS_LEFT, 172, true);
    b.Add(IDC_INPUT_CAPTION, ControlKind::Static, 4, 477, 56, 16, SS_LEFT, 282);
    // Sets kComboId[0..4], all hidden. Entries 0..2 and 4 sit at y 449 on the x of bridge buttons
    // 0..3 (83 + p * 332). kComboId[3] sits at (1040, 238), the spot of the hidden
    // IDC_FILTER_SETUP button.
    const int linkComboX[5] = {83, 415, 747, 1040, 1079};
    for (int i = 0; i < 5; ++i)
        b.Add(kComboId[i], ControlKind::ComboBox, linkComboX[i], i == 3 ? 238 : 449, 90, 18, kComboStyle, 0,
              true);
}

// The order of these calls fixes the order of controls in template 102; regrouping them changes
// that order but no position.
std::vector<ControlTemplate> BuildMainDialog() {
    Builder b;
    AddTitleBand(b);
    AddEqualiser(b);
    AddRightPanel(b);
    AddChannelStrips(b);
    AddRoutingMatrix(b);
    return b.Take();
}

} // namespace

KORA_DIALOG_TEMPLATES(mainwindow_template) {
    // Static, so the vector is built once, on the first call, and stays alive for the rest of the
    // program.
    static const std::vector<ControlTemplate> mainControls = BuildMainDialog();
    // Width and height are the fixed unit figures above, in MS Shell Dlg at kMainDialogFontPoints.
    static const DialogTemplate dialogs[] = {
        {IDD_MAIN_DIALOG, kMainWidthDu, kMainHeightDu, 0, "Kora Console", mainControls, 0, 0, "MS Shell Dlg",
         kMainDialogFontPoints},
    };
    return dialogs;
}
