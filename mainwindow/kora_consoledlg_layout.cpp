// Layout of the main dialog for the model class and pixel density: one pass over background, strips,
// routing matrix, launcher buttons and title band, then what the model shows, enables and clamps.
// Positions come from resources/layout/main_layout.h; nothing here holds a coordinate.
#include "mainwindow/kora_consoledlg.h"

#include <vector>

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/skin.h"
#include "framework/skin_palette.h"
#include "framework/string_table.h"
#include "mainwindow/control_refresh.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"
#include "resources/layout/main_layout.h"
#include "resources/layout/setup_layout.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

constexpr int kLayoutNone = 255;

// Texts (string ids) the layout writes.
constexpr UINT IDS_ROUTE_HI1 = 187;    // "Hi.1".."Hi.6"
constexpr UINT IDS_ROUTE_OPT_L = 195;  // "Opt-L", "Opt-R"
constexpr UINT IDS_ROUTE_HI7 = 216;    // "Hi.7", "Hi.8"
constexpr UINT IDS_ROUTE_HL1 = 222;    // "H/L1".."H/L6"
constexpr UINT IDS_ROUTE_LOW1 = 255;   // "Low.1".."Low.6"
constexpr UINT IDS_ROUTE_COAX_L = 261; // "COA-L", "COA-R"
constexpr UINT IDS_ROUTE_HI9 = 875;    // "Hi.9".."Hi.12"
constexpr UINT IDS_SOURCE_HIGH_LEVEL = 129;
constexpr UINT IDS_SOURCE_AUX = 130;
constexpr UINT IDS_SOURCE_BLUETOOTH = 131;
constexpr UINT IDS_SOURCE_COAXIAL = 133;
constexpr UINT IDS_SOURCE_OPTICAL = 254;
constexpr UINT IDS_SOURCE_LOW_LEVEL = 263;
constexpr UINT IDS_SOURCE_HL_LEVEL = 287;

// Texts of the routing labels that the layout writes, per class and input column (0: kept as set up).
// Class 2's high-level and optical columns change with the source shown (low level 7, coaxial 8).
UINT RouteLabelTextId(int modelClass, int column, int sourceShown) {
    const bool hl = modelClass == 1 || modelClass == 4; // "H/L" inputs take high or low level
    if (column <= 5) {
        if (modelClass == 0 && column > 3)
            return 0;
        if (hl)
            return IDS_ROUTE_HL1 + column;
        if (modelClass == 2 && sourceShown == 7)
            return IDS_ROUTE_LOW1 + column;
        return IDS_ROUTE_HI1 + column;
    }
    if (column == 8 || column == 9) {
        if (modelClass == 2 && sourceShown == 8)
            return IDS_ROUTE_COAX_L + (column - 8);
        return IDS_ROUTE_OPT_L + (column - 8);
    }
    if ((column == 12 || column == 13) && modelClass >= 2)
        return IDS_ROUTE_HI7 + (column - 12);
    if (column >= 16 && modelClass == 4)
        return IDS_ROUTE_HI9 + (column - 16);
    return 0;
}

// Output rows whose routing cells (and, in classes 0..3, labels) the class places.
int PlacedRouteRows(int modelClass) {
    return modelClass == 0 ? 6 : modelClass == 1 ? 8 : kChannelCount;
}

} // namespace

void CKora_ConsoleDlg::MapLayoutMessages() {
    MapMessage(WM_APPLY_MODEL_LAYOUT, &CKora_ConsoleDlg::OnApplyModelLayout);
}

void CKora_ConsoleDlg::RelayoutControls() {
    // The current channel is brought into the model's range first: the steps below look its strip up.
    ClampCurrentChannel();
    m_laidOutClass = g_modelClass;
    LayoutBackground();
    LayoutSideButtons();
    LayoutChannelButtons();
    LayoutChGainEdits();
    LayoutMuteButtons();
    LayoutPhaseButtons();
    LayoutChGainSliders();
    LayoutDelayEdits();
    LayoutDelayLabels();
    LayoutDelayUnitButtons();
    LayoutRouteCells();
    SetRouteLabelTexts();
    LayoutRouteLabels();
    LayoutBridgeButtons();
    LayoutLinkButtons();
    LayoutCurveButtons();
    LayoutResponseView();
    LayoutPanelLabels();
    PaintChannelSelection();
    OnApplyModelLayout(0, 0);
    UpdateModelLabel();
    InvalidateAfterRelayout();
}

void CKora_ConsoleDlg::ClampCurrentChannel() {
    if (g_curChannel >= 0 && g_curChannel < ChannelCountForModel(g_modelClass))
        return;
    g_curChannel = 0;
    // The band grid, crossover block and channel buttons showed the old channel: an edit there now
    // would be written into channel 1.
    RefreshChannelControls(); // and the channel buttons
}

void CKora_ConsoleDlg::LayoutBackground() {
    const int cls = g_modelClass;
    const int bin = DpiBin();
    const BackgroundSlot slot = BackgroundBitmap(cls, bin);
    m_backId = slot.bitmapId;
    const CSize size = MainWindowSize(cls, bin);
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    if (isVisible())
        KeepInsideScreen(this);
    // The caption buttons stand against the right edge of the window just sized.
    PlaceCaptionButtons();
    if (cls != g_lastLayoutClass && g_lastLayoutClass != kLayoutNone)
        Invalidate(true);
    g_lastLayoutClass = cls;
}

void CKora_ConsoleDlg::LayoutSideButtons() {
    for (const PlacedControl& b : SideButtonRects(g_modelClass, g_firmwareDate, g_dpiX)) {
        if (CWnd* w = GetDlgItem(b.id))
            w->SetWindowPos(nullptr, b.rect.left, b.rect.top, b.rect.Width(), b.rect.Height(), SWP_NOZORDER);
    }
}

void CKora_ConsoleDlg::PlaceStrip(StripKind kind, const int* ids) {
    const int count = kind == StripKind::Bridge ? kPairCount : kChannelCount;
    for (int k = 0; k < count; ++k) {
        if (CWnd* w = GetDlgItem(static_cast<UINT>(ids[k]))) {
            const CRect r = StripRect(kind, g_modelClass, g_dpiX, k);
            w->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER);
        }
    }
}

void CKora_ConsoleDlg::LayoutChannelButtons() {
    PlaceStrip(StripKind::ChannelButton, kChannelButtonId);
}

void CKora_ConsoleDlg::LayoutChGainEdits() {
    PlaceStrip(StripKind::LevelEdit, kChGainEditId);
}

void CKora_ConsoleDlg::LayoutMuteButtons() {
    PlaceStrip(StripKind::MuteButton, kMuteButtonId);
}

void CKora_ConsoleDlg::LayoutPhaseButtons() {
    PlaceStrip(StripKind::PhaseButton, kPhaseButtonId);
}

void CKora_ConsoleDlg::LayoutChGainSliders() {
    PlaceStrip(StripKind::LevelSlider, kChGainSliderId);
}

void CKora_ConsoleDlg::LayoutDelayEdits() {
    PlaceStrip(StripKind::DelayEdit, kDelayEditId);
}

void CKora_ConsoleDlg::LayoutDelayLabels() {
    PlaceStrip(StripKind::DelayCaption, kDelayLabelId);
}

void CKora_ConsoleDlg::LayoutDelayUnitButtons() {
    PlaceStrip(StripKind::DelayUnitButton, kDelayUnitButtonId);
}

void CKora_ConsoleDlg::LayoutBridgeButtons() {
    PlaceStrip(StripKind::Bridge, kBridgeButtonId);
}

void CKora_ConsoleDlg::LayoutLinkButtons() {
    PlaceStrip(StripKind::LinkButton, kLinkButtonId);
}

void CKora_ConsoleDlg::LayoutRouteCells() {
    const int cls = g_modelClass;
    const std::span<const int> slotColumns = RouteSlotColumns(cls);
    for (int out = 0; out < PlacedRouteRows(cls); ++out) {
        for (int s = 0; s < static_cast<int>(slotColumns.size()); ++s) {
            if (CWnd* w = GetDlgItem(kRouteButtonId[out][slotColumns[s]])) {
                const CRect r = RouteCellRect(cls, g_dpiX, out, s);
                w->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER);
            }
        }
    }
}

void CKora_ConsoleDlg::SetRouteLabelTexts() {
    const int cls = g_modelClass;
    const int rows = cls == 4 ? 1 : ChannelCountForModel(cls);
    for (int col = 0; col < kMixColumnCount; ++col) {
        const UINT textId = RouteLabelTextId(cls, col, g_inputSourceShown);
        if (!textId)
            continue;
        const QString text = LoadString(textId);
        for (int out = 0; out < rows; ++out) {
            SetDlgItemText(kRouteLabelId[out][col], text);
            InvalidateControlRect(this, kRouteLabelId[out][col]);
        }
    }
}

void CKora_ConsoleDlg::LayoutRouteLabels() {
    const int cls = g_modelClass;
    const std::span<const int> slotColumns = RouteSlotColumns(cls);
    const int rows = cls == 4 ? 1 : PlacedRouteRows(cls);
    const bool chinese = g_langId == kLangZh;
    for (int out = 0; out < rows; ++out) {
        for (int s = 0; s < static_cast<int>(slotColumns.size()); ++s) {
            if (CWnd* w = GetDlgItem(kRouteLabelId[out][slotColumns[s]])) {
                const CRect r = RouteLabelRect(cls, g_dpiX, out, s, chinese);
                w->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER);
            }
        }
    }
}

void CKora_ConsoleDlg::LayoutCurveButtons() {
    for (int k = 0; k < kChannelCount; ++k) {
        if (CWnd* w = GetDlgItem(kCurveButtonId[k])) {
            const CRect r = CurveButtonRect(g_modelClass, g_dpiX, k);
            w->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER);
        }
    }
}

void CKora_ConsoleDlg::LayoutResponseView() {
    PlaceSpectrum();
}

void CKora_ConsoleDlg::LayoutPanelLabels() {
    for (const PanelLabelPlace& label : PanelLabelRects(g_dpiX, g_langId == kLangZh)) {
        CWnd* w = GetDlgItem(label.id);
        if (!w)
            continue;
        if (label.resize)
            w->SetWindowPos(nullptr, label.rect.left, label.rect.top, label.rect.Width(), label.rect.Height(),
                            SWP_NOZORDER);
        else // moved only, and on top of whatever shares the title band
            w->SetWindowPos(nullptr, label.rect.left, label.rect.top, 0, 0, SWP_NOSIZE);
    }
}

LRESULT CKora_ConsoleDlg::OnApplyModelLayout(WPARAM, LPARAM) {
    const int cls = g_modelClass;
    const int n = ChannelCountForModel(cls);
    auto show = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(static_cast<UINT>(id)))
            w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };

    // 1, 2: the sources the model has, and the current one among them.
    FillInputSourceCombo(cls);
    const SourceChoice source = ClampSourceForModel(cls, g_inputSource);
    g_inputSource = source.source;
    m_comboInputSource.SetCurSel(source.comboIndex);

    // 3: subwoofer and delay-group launchers. Their settings travel in image C, which firmware up to
    // 201006 does not exchange: there they would silently never reach the device.
    const bool imageC = g_firmwareDate > 201006;
    for (int id : {IDC_SUB_SETUP, IDC_DELAY_GROUP}) {
        show(id, cls == 2 || cls == 4 || imageC);
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(imageC);
    }

    // 4: the current channel (RelayoutControls clamped it already; a direct call still needs it).
    ClampCurrentChannel();

    // 5: channel strips; channels 1..6 every model has.
    const int* stripIds[] = {kChannelButtonId, kChGainEditId, kChGainSliderId, kMuteButtonId,
                             kPhaseButtonId,   kLinkButtonId, kDelayLabelId,   kDelayUnitButtonId,
                             kDelayEditId,     kCurveButtonId};
    for (int k = 6; k < kChannelCount; ++k)
        for (const int* ids : stripIds)
            show(ids[k], k < n);

    // 6: bridge buttons: pairs 1..3 every model has.
    for (int p = 0; p < kPairCount; ++p) {
        if (p >= 3)
            show(kBridgeButtonId[p], BridgePairShown(cls, p));
        if (CWnd* w = GetDlgItem(kBridgeButtonId[p]))
            w->EnableWindow(g_modelFamily == 1 && BridgePairBridgeable(cls, p, g_modelPlus));
    }

    // 7: routing cells and labels of the model's inputs; in class 4 one legend column (output 1's).
    for (int out = 0; out < kChannelCount; ++out) {
        for (int col = 0; col < kMixColumnCount; ++col) {
            const bool inSet = RouteSlotOfColumn(cls, col) >= 0;
            show(kRouteButtonId[out][col], out < n && inSet);
            show(kRouteLabelId[out][col], cls == 4 ? out == 0 && inSet : out < n && inSet);
        }
    }

    // 8: the input heading over the legend.
    show(IDC_INPUT_CAPTION, cls == 4);

    // 9: the response view stops overlaying channels the model lacks.
    SwitchOffOverlaysFrom(n);
    return 0;
}

void CKora_ConsoleDlg::UpdateModelLabel() {
    SetDlgItemText(IDC_MODEL_NAME,
                   QString::fromUtf8(ModelLabelText(g_modelClass, g_modelFamily, g_modelPlus)));
    InvalidateControlRect(this, IDC_MODEL_NAME);
}

void CKora_ConsoleDlg::FillInputSourceCombo(int modelClass) {
    // The first item is replaced rather than the list emptied, so the box never shows an empty list.
    // Items go through the combo's own records, which hold what it draws.
    CMyComboBox& combo = m_comboInputSource;
    combo.InsertItem(0, LoadString(modelClass == 1 ? IDS_SOURCE_HL_LEVEL : IDS_SOURCE_HIGH_LEVEL), 0,
                     kSkinTextLight);
    combo.SetCurSel(0);
    while (combo.GetCount() > 1)
        combo.DeleteItem(1);
    std::vector<UINT> more = {IDS_SOURCE_AUX, IDS_SOURCE_BLUETOOTH};
    if (modelClass == 1 || modelClass == 2 || modelClass == 3 || modelClass == 4)
        more.push_back(IDS_SOURCE_OPTICAL);
    if (modelClass == 2) {
        more.push_back(IDS_SOURCE_LOW_LEVEL);
        more.push_back(IDS_SOURCE_COAXIAL);
    }
    for (UINT id : more)
        combo.AddItem(LoadString(id), 0, kSkinTextLight);
}
