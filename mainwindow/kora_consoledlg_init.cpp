// Initialisation of the main dialog and its one-time control set-up: sliders with their bitmaps and
// ranges, the value edits tied to their channels, sliders and buttons, the band-edit font, the combo
// boxes, the label texts and fonts, the crossover block and the title band height. Each step runs once,
// in the order of OnInitDialog; what depends on the model class is placed later by the relayout.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "dialogs/secondary_dialog.h"
#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/skin.h"
#include "framework/skin_palette.h"
#include "framework/string_table.h"
#include "framework/to_color.h"
#include "mainwindow/app_version.h"
#include "mainwindow/kora_consoledlg.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"
#include "model/model_reset.h"
#include "model/value_rules.h"
#include "resources/layout/main_layout.h"
#include "resources/layout/setup_layout.h"
#include "resources/layout/shared_sizes.h"
#include "resources/skin/button_skin_ids.h"
#include "resources/strings/mainwindow_string_ids.h"
#include "resources/strings/settings_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

constexpr BYTE kAnsiCharset = 0;
// The widest frequency of the band grid and the crossover, and the margin a borderless edit keeps on
// each side of its text.
const QString kWidestFreqText = QStringLiteral("20000");
constexpr int kEditTextMargin = 1;

const QString kFaceHei = QStringLiteral("黑体");
const QString kFaceSong = QStringLiteral("宋体");

// Combo items by string id, in list order.
constexpr UINT kLinkPairItems[4][3] = {{102, 103, 104}, {102, 105, 106}, {102, 107, 108}, {102, 169, 170}};
constexpr UINT kLink4Items[5] = {102, 103, 104, 105, 106};
constexpr UINT kFilterTypeItems[3] = {IDS_FILTER_BUTTERWORTH, IDS_FILTER_BESSEL, IDS_FILTER_LINKWITZ};
const char* const kSlopeTexts[8] = {" 6dB/Oct",  " 12dB/Oct", " 18dB/Oct", " 24dB/Oct",
                                    " 30dB/Oct", " 36dB/Oct", " 42dB/Oct", " 48dB/Oct"};
constexpr UINT kInputSourceItems[6] = {129, 130, 131, 254, 263, 133};
constexpr UINT kHlLevelSourceText = 287; // what the relayout lists first for class 1

// Labels that take the panel font, with their string (0: the template's text stays).
struct LabelText {
    UINT id;
    UINT textId;
};
constexpr LabelText kPanelLabels[] = {
    {IDC_BTL_CAPTION, 171},    {IDC_LINK_CAPTION, 172},  {IDC_SOURCE_CAPTION, 140},
    {IDC_HI_MIX_CAPTION, 177}, {IDC_CUR_MODE_TEXT, 211}, {IDC_ID_CAPTION, 178},
    {IDC_FREQ_CAPTION, 179},   {IDC_Q_CAPTION, 181},     {IDC_GAIN_CAPTION, 180},
    {IDC_SCALE_TOP, 0},        {IDC_SCALE_MID, 0},       {IDC_SCALE_BOTTOM, 0},
    {IDC_BYPASS_CAPTION, 182}, {IDC_LINK_STATUS, 185},   {IDC_MASTER_CAPTION, 186},
    {IDC_TYPE_CAPTION, 232},   {IDC_OCT_CAPTION, 233},   {IDC_XO_FREQ_CAPTION, 179},
    {IDC_MODEL_NAME, 0},
};
// Routing-matrix input labels by column (0: no text).
constexpr UINT kRouteLabelText[kMixColumnCount] = {187, 188, 189, 190, 191, 192, 193, 194, 195, 196,
                                                   197, 198, 216, 217, 0,   0,   875, 876, 877, 878};

constexpr UINT kDelayLabelTextId = 183;
constexpr UINT kInputHeadingTextId = 282;
constexpr UINT kHighpassTextId = 230;
// Pixels (at 96 dpi, about a space) kept between a title-band label's text and the next label.
constexpr int kLabelGap = 6;
constexpr UINT kLowpassTextId = 231;

// The text fonts of m_fontText by role (elements 3 and 4 stay unused).
constexpr int kPanelFont = 0;
constexpr int kSmallLabelFont = 1;
constexpr int kInputHeadingFont = 4;

int ScaledX(int x) {
    return x == kScaled11 ? ScaleForDpi(11) : x;
}

void CreateTextFont(CFont& font, int height) {
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, kAnsiCharset, 0, 0, 0, 0, kFaceHei);
}

// Our faces draw some values wider than the edits the layout gives them: a value edit's font is
// narrowed, once for the bin, just enough that the widest text its edits show keeps clear of their
// margins in `width` (else the edit scrolls and cuts the value, "10000" showing as "0000").
void CreateValueEditFont(CFont& font, const LOGFONT& lf, int width, std::span<const QString> widest) {
    font.CreateFontIndirect(lf);
    font.NarrowToFit(width - 2 * kEditTextMargin, widest);
}

template <class Edits> void SetEditFont(Edits& edits, CFont& font) {
    for (auto* edit : edits)
        edit->SetFont(&font, true);
}

std::vector<QString> ToQStrings(std::initializer_list<std::string> texts) {
    std::vector<QString> out;
    for (const std::string& text : texts)
        out.push_back(QString::fromStdString(text));
    return out;
}

} // namespace

bool CKora_ConsoleDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    // The window menu's "About" item lives in the background's context menu (contextMenuEvent).
    setWindowIcon(m_hIcon);
    ReadScreenDpi();
    g_appTitle = LoadString(IDS_APP_TITLE).toStdString();
    m_brushBack = QBrush(ToColor(kSkinBack));
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, m_brushBack);
    setPalette(palette);
    setAutoFillBackground(true);
    // paintEvent covers every pixel with the background: Qt need not fill the window first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    InitChannelGainSliders();
    InitChannelGainEdits();
    InitComboBoxes();
    InitMasterVolume();
    InitEqGainSliders();
    InitEqFreqEdits();
    InitEqGainEdits();
    InitEqQEdits();
    PlaceEqAndCommandButtons();
    InitDelayEdits();
    PlaceCaptionButtons();
    InitLabelTexts();
    SetTitleBarHeight();
    InitCrossoverControls();

    // The view gets its place before the reset shows the store in every control and in the view.
    PlaceSpectrum();
    ResetAll(); // the store and every strip shown from it

    StartLink();
    SizeUsbStatusIcon();
    UpdateUsbStatusIcon();
    UpdateTcpStatusIcon();

    SetTimer(IDT_LINK_POLL, 10);
    SetTimer(IDT_CURVE_SYNC, 120);
    SetTimer(IDT_STATUS, 300);

    SetDlgItemText(IDC_VERSION_TEXT, QString::fromLatin1(kAppVersionText));

    RunModelChooser();

    RelayoutControls();

    // A static as the default control: Enter triggers no button.
    SetDefID(IDC_FREQ_CAPTION);
    if (CWnd* caption = GetDlgItem(IDC_FREQ_CAPTION))
        caption->SetFocus();
    return false;
}

void CKora_ConsoleDlg::ReadScreenDpi() {
    // The start-up reads the screen's density before any window exists (the template is built for
    // its bin); without a screen it stays 96.
    if (g_dpiX <= 0)
        g_dpiX = 96;
}

void CKora_ConsoleDlg::ApplySliderSkin(CNewSliderCtrl& slider, const SliderSkin& skin) {
    const int bin = DpiBin();
    slider.SetChannelOffset(skin.thumbOffset[bin]);
    const UINT thumb = skin.thumb[bin];
    const QSize thumbSize = SkinBitmapSize(thumb);
    slider.SetThumbBitmap(thumb, thumbSize.width(), thumbSize.height());
    slider.SetChannelBitmaps(skin.belowThumb[bin], skin.aboveThumb[bin]);
}

void CKora_ConsoleDlg::InitChannelGainSliders() {
    for (CNewSliderCtrl& slider : m_sliderChGain)
        ApplySliderSkin(slider, kLevelSliderSkin);
    // Position = raw level: 0 (0 dB) at the top, 600 (OFF) at the bottom.
    for (CNewSliderCtrl& slider : m_sliderChGain) {
        slider.SetRange(0, kChGainOff, false);
        slider.SetLineSize(1);
        slider.SetPageSize(0);
    }
}

void CKora_ConsoleDlg::InitChannelGainEdits() {
    // Channels 1..6 have their own classes; the shared class is told its channel (input bit 0: a
    // channel level of this window, not a mixer cell).
    for (int c = 6; c < kChannelCount; ++c)
        m_editChGain[c].Init(c, 0);
    // The strip's edits are as wide in every class; the relayout places them.
    const std::vector<QString> widest =
        ToQStrings({ChannelGainText(kChGainOff - 1), ChannelGainText(0), ChannelGainText(kChGainOff)});
    CreateValueEditFont(m_fontChGainEdit, GetDialogLogFont(),
                        StripRect(StripKind::LevelEdit, 0, g_dpiX, 0).Width(), widest);
    SetEditFont(m_editChGain, m_fontChGainEdit);
}

void CKora_ConsoleDlg::InitComboBoxes() {
    const int bin = DpiBin();
    const int field = kComboFieldHeight[bin];

    // Link combos, in the order of their link values: pairs 1+2, 3+4, 5+6, the four-channel link, 7+8.
    struct LinkCombo {
        CMyComboBox* combo;
        int* value;
        std::span<const UINT> items;
    };
    const LinkCombo links[5] = {
        {&m_comboLinkPair[0], &g_linkPair[0], kLinkPairItems[0]},
        {&m_comboLinkPair[1], &g_linkPair[1], kLinkPairItems[1]},
        {&m_comboLinkPair[2], &g_linkPair[2], kLinkPairItems[2]},
        {&m_comboLink4, &g_link4, kLink4Items},
        {&m_comboLinkPair[3], &g_linkPair[3], kLinkPairItems[3]},
    };
    for (const LinkCombo& link : links) {
        *link.value = 0;
        for (UINT textId : link.items)
            link.combo->AddItem(LoadString(textId), 0, kSkinTextDim);
        link.combo->SetItemFont(TextHeight(), kFaceSong);
        link.combo->SetArrowImages(kComboArrowPng, kComboArrowPng);
        link.combo->SetCurSel(0);
        link.combo->SetItemHeight(-1, field);
        link.combo->FitItemFont();
    }

    // Filter type and slope: the item index is the stored type or slope (8 = off).
    CMyComboBox* types[2] = {&m_comboLowCutType, &m_comboHighCutType};
    CMyComboBox* slopes[2] = {&m_comboLowCutSlope, &m_comboHighCutSlope};
    auto skinFilterCombo = [&](CMyComboBox& combo) {
        combo.SetItemFont(TextHeight(), kFaceHei);
        combo.SetArrowImages(kComboArrowPng, kComboArrowPng);
        combo.SetItemHeight(-1, field);
        combo.SetColors(0, 0, kSkinBodyDeep, kSkinBody, kSkinBody);
    };
    for (int side = 0; side < 2; ++side) {
        for (UINT textId : kFilterTypeItems)
            types[side]->AddItem(LoadString(textId), 0, kSkinTextDim);
        skinFilterCombo(*types[side]);
        for (const char* text : kSlopeTexts)
            slopes[side]->AddItem(QString::fromLatin1(text), 0, kSkinTextDim);
        slopes[side]->AddItem(LoadString(IDS_SLOPE_OFF), 0, kSkinTextDim);
        skinFilterCombo(*slopes[side]);
    }

    // Input source: which sources each model lists is the relayout's; at start the first item.
    for (UINT textId : kInputSourceItems)
        m_comboInputSource.AddItem(LoadString(textId), 0, kSkinTextLight);
    m_comboInputSource.SetItemFont(kSourceComboFontHeight[bin], kFaceHei);
    m_comboInputSource.SetColors(0, 0, kSkinBodyDeep, kSkinBody, kSkinBody);
    const UINT arrow = kSourceComboArrowPng[bin];
    m_comboInputSource.SetArrowImages(arrow, arrow);
    m_comboInputSource.SetCurSel(g_inputSource - 1);
    m_comboInputSource.SetItemHeight(-1, kSourceComboFieldHeight[bin]);
    const BinRect& r = kSourceComboRect[bin];
    m_comboInputSource.SetWindowPos(nullptr, r.x, r.y, r.cx, r.cy, SWP_NOZORDER);
    const QString hlLevel = LoadString(kHlLevelSourceText);
    m_comboInputSource.FitItemFont({&hlLevel, 1});
}

void CKora_ConsoleDlg::InitMasterVolume() {
    const int bin = DpiBin();
    ApplySliderSkin(m_sliderSystemVol, kMasterSliderSkin);
    m_sliderSystemVol.SetRange(0, kMasterAttenOff, false);
    m_sliderSystemVol.SetLineSize(1);
    m_sliderSystemVol.SetPageSize(0);
    const QSize track = SkinBitmapSize(kMasterSliderSkin.belowThumb[bin]);
    m_sliderSystemVol.SetWindowPos(nullptr, kMasterSliderPos[bin].x, kMasterSliderPos[bin].y, track.width(),
                                   track.height(), SWP_NOZORDER);

    const QSize mute = SkinBitmapSize(kMasterMuteOn[bin]);
    CWnd* muteButton = GetDlgItem(IDC_MASTER_MUTE);
    if (muteButton)
        muteButton->SetWindowPos(nullptr, kMasterMutePos[bin].x, kMasterMutePos[bin].y, mute.width(),
                                 mute.height(), SWP_NOZORDER);
    m_editSystemVol.Init(&m_sliderSystemVol, muteButton);
    m_editSystemVol.SetWindowPos(nullptr, kMasterEditPos[bin].x, kMasterEditPos[bin].y, mute.width(),
                                 EditHeight(), SWP_NOZORDER);
    const std::vector<QString> widest = ToQStrings(
        {MasterVolumeText(kMasterAttenOff - 1), MasterVolumeText(0), MasterVolumeText(kMasterAttenOff)});
    CreateValueEditFont(m_fontSystemVolEdit, GetDialogLogFont(), mute.width(), widest);
    m_editSystemVol.SetFont(&m_fontSystemVolEdit, true);
}

void CKora_ConsoleDlg::InitEqGainSliders() {
    const EqGridBin& grid = kEqGrid[DpiBin()];
    const QSize track = SkinBitmapSize(kBandSliderSkin.belowThumb[DpiBin()]);
    int x = grid.sliderX;
    for (CNewSliderCtrl& slider : m_sliderEqGain) {
        ApplySliderSkin(slider, kBandSliderSkin);
        slider.SetWindowPos(nullptr, x, grid.sliderY, track.width(), track.height(), SWP_NOZORDER);
        x += track.width();
    }
    // Position = raw gain: 0 (+15 dB) at the top, 300 (-15 dB) at the bottom.
    for (CNewSliderCtrl& slider : m_sliderEqGain) {
        slider.SetRange(0, kEqGainMax, false);
        slider.SetLineSize(1);
        slider.SetPageSize(0);
    }
}

template <class Row> void CKora_ConsoleDlg::PlaceEqRow(Row& row, int y) {
    const EqGridBin& grid = kEqGrid[DpiBin()];
    for (int k = 0; k < kBandCount; ++k)
        row[k].SetWindowPos(nullptr, grid.x0 + k * grid.pitch, y, grid.editWidth, EditHeight(), SWP_NOZORDER);
}

void CKora_ConsoleDlg::InitEqFreqEdits() {
    // The dialog's font with the band rows' character height: -10, -11, then ScaleForDpi(10).
    const int bin = DpiBin();
    LOGFONT lf = GetDialogLogFont();
    lf.lfWidth = ScaleForDpi(lf.lfWidth);
    lf.lfHeight = bin == 0 ? -10 : bin == 1 ? -11 : -ScaleForDpi(10);
    CreateValueEditFont(m_fontEqEdit, lf, kEqGrid[bin].editWidth, {&kWidestFreqText, 1});
    for (int k = 0; k < kBandCount; ++k)
        m_editEqFreq[k].SetFont(&m_fontEqEdit, true);
    PlaceEqRow(m_editEqFreq, kEqGrid[bin].freqY);
}

void CKora_ConsoleDlg::InitEqGainEdits() {
    for (int k = 0; k < kBandCount; ++k) {
        m_editEqGain[k].SetSlider(&m_sliderEqGain[k]);
        m_editEqGain[k].SetFont(&m_fontEqEdit, true);
    }
    PlaceEqRow(m_editEqGain, kEqGrid[DpiBin()].gainY);
}

void CKora_ConsoleDlg::InitEqQEdits() {
    for (int k = 0; k < kBandCount; ++k)
        m_editEqQ[k].SetFont(&m_fontEqEdit, true);
    PlaceEqRow(m_editEqQ, kEqGrid[DpiBin()].qY);
}

void CKora_ConsoleDlg::PlaceEqAndCommandButtons() {
    const int bin = DpiBin();
    auto place = [this](UINT id, int x, int y, int cx, int cy) {
        if (CWnd* w = GetDlgItem(id))
            w->SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER);
    };
    const BinPoint size = kEqCommandSize[bin];
    place(IDC_EQ_MODE, kEqModeButtonPos[bin].x, kEqModeButtonPos[bin].y, size.x, size.y);
    place(IDC_RESET_EQ, kResetEqButtonPos[bin].x, kResetEqButtonPos[bin].y, size.x, size.y);
    place(IDC_RESET_GAIN, kResetGainButtonPos[bin].x, kResetGainButtonPos[bin].y, size.x, size.y);
    if (CWnd* filter = GetDlgItem(IDC_FILTER_SETUP)) {
        CRect r;
        filter->GetWindowRect(&r);
        ScreenToClient(&r);
        filter->SetWindowPos(nullptr, r.left, r.top, size.x, size.y, SWP_NOZORDER);
    }
    const int left = ScaledX(kCommandLeftX[bin]);
    const int right = kCommandRightX[bin];
    place(IDC_RESET_ALL, left, kResetAllY[bin], kCommandWidth, kCommandHeight);
    const UINT rows[3][2] = {{IDC_CMD_SAVE_DSP, IDC_CMD_SAVE_PC},
                             {IDC_CMD_LOAD_DSP, IDC_CMD_LOAD_PC},
                             {IDC_CMD_SOURCE, IDC_CMD_FIRMWARE}};
    for (int i = 0; i < 3; ++i) {
        place(rows[i][0], left, kCommandRowY[bin][i], kCommandWidth, kCommandHeight);
        place(rows[i][1], right, kCommandRowY[bin][i], kCommandWidth, kCommandHeight);
    }
    const EqGridBin& grid = kEqGrid[bin];
    const QSize bypass = SkinBitmapSize(kBandBypassFlat[bin]);
    for (int k = 0; k < kBandCount; ++k)
        place(kBandBypassFirstId + k, grid.bypassX + k * grid.bypassPitch, grid.bypassY, bypass.width(),
              bypass.height());
}

void CKora_ConsoleDlg::InitDelayEdits() {
    // Channels 1..6 know their channel from their class; the shared class is told it here.
    for (int c = 6; c < kChannelCount; ++c)
        m_editDelay[c].BindChannel(c);
    // The longest delay of either step count, in every unit the unit button offers.
    std::vector<QString> widest;
    for (int steps : {kDelayStepCountShort, kDelayStepCountLong})
        for (int unit = 0; unit < 3; ++unit)
            widest.push_back(QString::fromStdString(DelayText(uint32_t(steps - 1), unit)));
    CreateValueEditFont(m_fontDelayEdit, GetDialogLogFont(),
                        StripRect(StripKind::DelayEdit, 0, g_dpiX, 0).Width(), widest);
    SetEditFont(m_editDelay, m_fontDelayEdit);
}

void CKora_ConsoleDlg::InitLabelTexts() {
    const int bin = DpiBin();
    CreateTextFont(m_fontText[kPanelFont], kPanelFontHeight[bin]);
    for (const LabelText& label : kPanelLabels) {
        CWnd* w = GetDlgItem(label.id);
        if (!w)
            continue;
        w->SetFont(&m_fontText[kPanelFont]);
        if (label.textId != 0)
            w->SetWindowText(LoadString(label.textId));
    }

    // Band numbers over the frequency row, in the grid's columns.
    const EqGridBin& grid = kEqGrid[bin];
    for (int k = 0; k < kBandCount; ++k) {
        if (CWnd* w = GetDlgItem(kBandLabelFirstId + k)) {
            w->SetFont(&m_fontText[kPanelFont]);
            w->SetWindowPos(nullptr, grid.x0 + k * grid.pitch, grid.bandLabelY, grid.editWidth, EditHeight(),
                            SWP_NOZORDER);
        }
    }

    CreateTextFont(m_fontText[kSmallLabelFont], kSmallLabelFontHeight[bin]);
    const QString delay = LoadString(kDelayLabelTextId);
    for (int id : kDelayLabelId) {
        if (CWnd* w = GetDlgItem(id)) {
            w->SetFont(&m_fontText[kSmallLabelFont]);
            w->SetWindowText(delay);
        }
    }

    QString inputs[kMixColumnCount];
    for (int j = 0; j < kMixColumnCount; ++j)
        if (kRouteLabelText[j] != 0)
            inputs[j] = LoadString(kRouteLabelText[j]);
    for (const auto& row : kRouteLabelId) {
        for (int j = 0; j < kMixColumnCount; ++j) {
            CWnd* w = GetDlgItem(row[j]);
            if (!w)
                continue;
            w->SetFont(&m_fontText[kSmallLabelFont]);
            if (kRouteLabelText[j] != 0)
                w->SetWindowText(inputs[j]);
        }
    }

    const LabelText headings[2] = {{IDC_HIGHPASS_CAPTION, kHighpassTextId},
                                   {IDC_LOWPASS_CAPTION, kLowpassTextId}};
    for (const LabelText& heading : headings) {
        if (CWnd* w = GetDlgItem(heading.id)) {
            w->SetFont(&m_fontText[kPanelFont]);
            w->SetWindowText(LoadString(heading.textId));
        }
    }

    CreateTextFont(m_fontText[kInputHeadingFont], ScaleForDpi(16));
    if (CWnd* w = GetDlgItem(IDC_INPUT_CAPTION)) {
        w->SetFont(&m_fontText[kInputHeadingFont]);
        w->SetWindowText(LoadString(kInputHeadingTextId));
        w->SetWindowPos(nullptr, kInputHeadingPos[bin].x, kInputHeadingPos[bin].y, kInputHeadingWidth[bin],
                        ScaleForDpi(kInputHeadingHeight), SWP_NOZORDER);
    }
    FitPanelLabelFonts();
}

void CKora_ConsoleDlg::FitPanelLabelFonts() {
    // Our face draws some translations wider than the box the design gives their label: such a label
    // gets its own copy of the panel font, narrowed just enough for every text it shows, in the box the
    // layout will give it.
    const auto placed = PanelLabelRects(g_dpiX, g_langId == kLangZh);
    auto placeOf = [&placed](UINT id) -> const PanelLabelPlace* {
        for (const PanelLabelPlace& p : placed)
            if (p.id == id)
                return &p;
        return nullptr;
    };
    std::vector<UINT> ids{IDC_HIGHPASS_CAPTION, IDC_LOWPASS_CAPTION};
    for (const LabelText& label : kPanelLabels)
        ids.push_back(label.id);
    for (UINT id : ids) {
        auto* label = dynamic_cast<CStatic*>(GetDlgItem(id));
        if (!label)
            continue;
        QSize box = label->size();
        std::vector<QString> texts{label->GetWindowText()};
        if (const PanelLabelPlace* p = placeOf(id); p && p->resize)
            box = QSize(p->rect.Width(), p->rect.Height());
        if (id == IDC_LINK_STATUS) {
            // Moved, not sized: its text stops short of the source caption to its right.
            const int room =
                placeOf(IDC_SOURCE_CAPTION)->rect.left - placeOf(id)->rect.left - ScaleForDpi(kLabelGap);
            box.setWidth(std::min(box.width(), room));
            texts = {LoadString(IDS_LINK_CONNECTED), LoadString(IDS_LINK_DISCONNECT),
                     LoadString(IDS_LINK_OUT_OF_STEP)};
        } else if (id == IDC_MODEL_NAME) {
            texts.clear();
            for (int cls = 0; cls < kModelClassCount; ++cls)
                for (int family = 0; family < 2; ++family)
                    for (int plus = 0; plus < 2; ++plus)
                        texts.push_back(QString::fromUtf8(ModelLabelText(cls, family, plus)));
        }
        CFont fitted = m_fontText[kPanelFont];
        for (const QString& text : texts)
            CStatic::FitFont(fitted, box, label->GetStyle(), text);
        if (fitted.Font() == m_fontText[kPanelFont].Font())
            continue;
        m_fontFitted.push_back(fitted);
        label->SetFont(&m_fontFitted.back());
    }
}

void CKora_ConsoleDlg::SetTitleBarHeight() {
    g_titleBarHeight = kTitleBarHeights[DpiBin()];
}

void CKora_ConsoleDlg::InitCrossoverControls() {
    const CrossoverBin& xo = kCrossover[DpiBin()];
    auto place = [&xo](CWnd& w, int x, int y, int height) {
        w.SetWindowPos(nullptr, x, y, xo.width, height, SWP_NOZORDER);
    };
    place(m_comboLowCutType, xo.leftX, xo.typeY, xo.typeHeight);
    place(m_editLowCutFreq, xo.leftX, xo.freqY, xo.freqHeight);
    place(m_comboLowCutSlope, xo.leftX, xo.slopeY, xo.slopeHeight);
    place(m_comboHighCutType, xo.rightX, xo.typeY, xo.typeHeight);
    place(m_editHighCutFreq, xo.rightX, xo.freqY, xo.freqHeight);
    place(m_comboHighCutSlope, xo.rightX, xo.slopeY, xo.slopeHeight);
    // At the given widths "Linkwitz Riley" stays clear of the arrow only in narrowed characters.
    for (CMyComboBox* combo :
         {&m_comboLowCutType, &m_comboLowCutSlope, &m_comboHighCutType, &m_comboHighCutSlope})
        combo->FitItemFont();
    CreateValueEditFont(m_fontCutFreqEdit, GetDialogLogFont(), xo.width, {&kWidestFreqText, 1});
    m_editLowCutFreq.SetFont(&m_fontCutFreqEdit, true);
    m_editHighCutFreq.SetFont(&m_fontCutFreqEdit, true);
}

void CKora_ConsoleDlg::SizeUsbStatusIcon() {
    if (CWnd* usb = GetDlgItem(IDC_USB_PICTURE)) {
        CRect r;
        usb->GetWindowRect(&r);
        ScreenToClient(&r);
        const QSize size = SkinBitmapSize(kUsbDisconnected[DpiBin()]);
        usb->SetWindowPos(nullptr, r.left, r.top, size.width(), size.height(), SWP_NOZORDER);
    }
}
