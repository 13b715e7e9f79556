/*
 * Builds the mixer grid, one edit and slider pair per channel and input bit number k, and lays it
 * out once at opening by model class, source and DPI bin. Afterwards it keeps each pair in step
 * with the store. A slider move writes the store and then the text. A step message rereads the
 * cell from the store. A commit parses a text the user changed into the store. The mix helpers
 * take the input as the bit 1 << k. Colours, the active band and navigation read g_inputSource
 * each time they run, so they follow a source change; enabling and placement do not.
 */
#include "mixer/dialog_ch_input_vol.h"

#include <bit>

#include <QFontMetrics>
#include <QPainter>

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/to_color.h"
#include "framework/skin_palette.h"
#include "framework/string_table.h"
#include "mixer/mixer_grid.h"
#include "model/device_info.h"
#include "model/value_rules.h"
#include "resources/layout/shared_sizes.h"

namespace {

// The group value for a label that belongs to no input group; such a label is never drawn white.
constexpr int kNoGroup = 9;

// Bit numbers 14 and 15: step, commit and slider messages for them are dropped.
bool HasNoHandling(int k) {
    return k == 14 || k == 15;
}

} // namespace

// Delegates first so that the bindings and message map exist, then copies the names the column
// headers show.
CDialogChInputVol::CDialogChInputVol(const std::string channelNames[kChannelCount], CWnd* parent)
    : CDialogChInputVol(parent) {
    for (int c = 0; c < kChannelCount; ++c)
        m_channelName[c] = QString::fromStdString(channelNames[c]);
}

// Every cell's edit and slider is bound, hidden ones too, so each channel and bit number can be
// indexed without a check.
CDialogChInputVol::CDialogChInputVol(CWnd* parent) : CSecondaryDialog(IDD_MIXER, parent) {
    for (int c = 0; c < kChannelCount; ++c) {
        for (int k = 0; k < kMixColumnCount; ++k) {
            BindControl(UINT(kMixEditId[c][k]), m_cellEdit[c][k]);
            BindControl(UINT(kMixSliderId[c][k]), m_cellSlider[c][k]);
        }
    }
    MapMessages();
}

void CDialogChInputVol::MapMessages() {
    MapMessage(WM_GAIN_STEP, &CDialogChInputVol::OnGainStep);
    MapMessage(WM_GAIN_COMMIT, &CDialogChInputVol::OnGainCommit);
    MapScroll(WM_HSCROLL, [this](UINT code, UINT pos, CWnd* bar) { OnHScroll(code, pos, bar); });
    MapMessage(WM_EDIT_NAVIGATE, &CDialogChInputVol::OnEditNavigate);
}

bool CDialogChInputVol::OnInitDialog() {
    CSecondaryDialog::OnInitDialog(); // builds and binds the cells, the title's text and font
    const MixSize size = MixWindowSize(g_modelClass, DpiBin());
    SetWindowPos(nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER);
    PlaceCloseButton();
    InitLabels();
    InitCellEdits();
    InitCellSliders();
    // The first enabled cell of the source; a source without enabled cells leaves the focus alone.
    if (const auto cell = MixInitialFocusCell(g_modelClass, g_inputSource)) {
        // The helper gives a display position, which kMixRowOrder maps to the bit number that
        // indexes the cells.
        CEditGain& edit = m_cellEdit[cell->channel][kMixRowOrder[cell->position]];
        edit.SetSel(0, -1);
        edit.SetFocus();
    }
    return false;
}

void CDialogChInputVol::InitLabels() {
    const int bin = DpiBin();
    const int cls = g_modelClass;
    const int source = g_inputSource;
    const MixGridMetrics m = MixMetrics(bin, cls);
    m_fontHeader.CreateFont(MixTitleFontHeight(bin), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0x20, "黑体");
    // Headers past MixLastShownChannel for the class are still given a font, text and place, and
    // are then hidden.
    for (int c = 0; c < kChannelCount; ++c) {
        CWnd* header = GetDlgItem(UINT(kMixHeaderId[c]));
        if (!header)
            continue;
        header->SetFont(&m_fontHeader);
        header->SetWindowText(m_channelName[c]);
        const MixPoint at = MixHeaderPos(m, c);
        header->SetWindowPos(nullptr, at.x, at.y, m.headerWidth, EditHeight(), SWP_NOZORDER);
        header->ShowWindow(c <= MixLastShownChannel(cls) ? SW_SHOW : SW_HIDE);
    }
    if (CWnd* title = GetDlgItem(UINT(IDC_MIX_TITLE)))
        title->SetFont(&m_fontHeader);
    m_fontLabel.CreateFont(MixLabelFontHeight(bin), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0x20, "黑体");
    for (int k = 0; k < kMixColumnCount; ++k) {
        CWnd* label = GetDlgItem(UINT(kMixRowLabelId[k]));
        if (!label)
            continue;
        label->SetFont(&m_fontLabel);
        // The label text depends on class and source as they are at opening, and is not rewritten
        // when the source changes later.
        label->SetWindowText(LoadString(MixRowLabelStringId(k, cls, source)));
        // A negative display position means the class does not show this row: its label is hidden
        // without being moved.
        const int p = MixRowDisplayPosition(cls, k);
        if (p >= 0) {
            const MixPoint at = MixLabelPos(m, p);
            label->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        label->ShowWindow(p >= 0 ? SW_SHOW : SW_HIDE);
    }
}

void CDialogChInputVol::InitCellEdits() {
    const int cls = g_modelClass;
    const int source = g_inputSource;
    const MixGridMetrics m = MixMetrics(DpiBin(), cls);
    // The dialog font's 8 points, smaller where its face is wider than the cell: a clipped text would
    // scroll its minus sign out of sight.
    for (int px = ScaleForDpi(11); px >= ScaleForDpi(8); --px) {
        m_fontCell.CreateFont(-px, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
        if (QFontMetrics(m_fontCell.Font()).horizontalAdvance(QStringLiteral("-60dB")) <= m.editWidth - 5)
            break;
    }
    for (int c = 0; c < kChannelCount; ++c) {
        for (int k = 0; k < kMixColumnCount; ++k) {
            CEditGain& edit = m_cellEdit[c][k];
            // The width is set before the hidden-cell check, so hidden edits have the cell width
            // too.
            edit.SetWindowPos(nullptr, 0, 0, m.editWidth, EditHeight(), SWP_NOMOVE | SWP_NOZORDER);
            edit.SetFont(&m_fontCell, false);
            // The first text comes from the store through WriteCellText, so it counts as
            // unchanged, and a commit without typing reformats rather than parses.
            edit.Init(c, 1u << k);
            std::string text;
            FormatMixGainText(text, c, int(1u << k));
            WriteCellText(c, k, text);
            if (!MixCellShown(cls, c, k)) {
                edit.ShowWindow(SW_HIDE);
                continue;
            }
            const MixPoint at = MixEditPos(m, c, MixRowDisplayPosition(cls, k));
            edit.SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            // Enabled only for rows that are live for the source at opening; a later source change
            // does not alter this.
            edit.EnableWindow(MixRowLive(cls, source, k));
            edit.ShowWindow(SW_SHOW);
        }
    }
}

void CDialogChInputVol::InitCellSliders() {
    const int bin = DpiBin();
    const int cls = g_modelClass;
    const int source = g_inputSource;
    const MixGridMetrics m = MixMetrics(bin, cls);
    const MixSliderSkin skin = MixSliderBitmaps(bin);
    const QSize thumb = SkinBitmapSize(skin.thumb);
    for (int c = 0; c < kChannelCount; ++c) {
        for (int k = 0; k < kMixColumnCount; ++k) {
            CNewSliderCtrl& slider = m_cellSlider[c][k];
            // The range runs from 0 to kMixGainOff in steps of 1, and the position is read from
            // the store.
            slider.SetRange(0, kMixGainOff, false);
            slider.SetLineSize(1);
            slider.SetPos(GetMixGain(c, int(1u << k)));
            slider.SetChannelOffset(skin.thumbOffset);
            slider.SetThumbBitmap(skin.thumb, thumb.width(), thumb.height());
            // A press or a drag leaves the focus in the cell where it was; Tab still reaches a slider
            // that is a tab stop.
            slider.Widget()->setFocusPolicy((slider.GetStyle() & WS_TABSTOP) ? Qt::TabFocus : Qt::NoFocus);
            // MixRowLooksLive chooses the lit bitmap, independently of MixRowLive, which enables
            // the cell below.
            slider.SetChannelBitmaps(MixRowLooksLive(source, k) ? skin.lit : skin.plain, skin.plain);
            if (!MixCellShown(cls, c, k)) {
                slider.ShowWindow(SW_HIDE);
                continue;
            }
            const MixPoint at = MixSliderPos(m, c, MixRowDisplayPosition(cls, k));
            slider.SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            slider.EnableWindow(MixRowLive(cls, source, k));
            slider.ShowWindow(SW_SHOW);
        }
    }
}

// UpdateMixCellControls sets the slider and returns the text. The text is skipped where the user
// has typed, so a pending entry survives and commits later.
void CDialogChInputVol::RefreshFromStore() {
    for (int c = 0; c < kChannelCount; ++c) {
        for (int k = 0; k < kMixColumnCount; ++k) {
            std::string text;
            UpdateMixCellControls(&m_cellSlider[c][k], text, c, int(1u << k));
            if (!m_cellEdit[c][k].GetModify())
                WriteCellText(c, k, text);
        }
    }
}

// Without SetModify(false), RefreshFromStore would skip the cell from then on, and a commit would
// parse a text the user never typed.
void CDialogChInputVol::WriteCellText(int channel, int k, const std::string& text) {
    CEditGain& edit = m_cellEdit[channel][k];
    edit.SetWindowText(QString::fromStdString(text));
    edit.SetModify(false);
}

// inputBit must have exactly one bit set, and its index is k. Example: lParam 0x40 gives 6, 0x60
// gives -1, and 1 << 14 gives -1.
int CDialogChInputVol::LiveBitNumber(WPARAM channel, LPARAM inputBit) {
    const auto bit = static_cast<std::uint64_t>(inputBit);
    if (channel >= WPARAM(kChannelCount) || !std::has_single_bit(bit))
        return -1;
    const int k = std::countr_zero(bit);
    return k < kMixColumnCount && !HasNoHandling(k) ? k : -1;
}

// Rereads the cell from the store into both the slider and the text, replacing any typed text.
LRESULT CDialogChInputVol::OnGainStep(WPARAM wParam, LPARAM lParam) {
    const int k = LiveBitNumber(wParam, lParam);
    if (k < 0)
        return 0;
    const int c = int(wParam);
    std::string text;
    UpdateMixCellControls(&m_cellSlider[c][k], text, c, int(1u << k));
    WriteCellText(c, k, text);
    return 0;
}

LRESULT CDialogChInputVol::OnGainCommit(WPARAM wParam, LPARAM lParam) {
    const int k = LiveBitNumber(wParam, lParam);
    if (k < 0)
        return 0;
    const int c = int(wParam);
    const int bit = int(1u << k);
    CEditGain& edit = m_cellEdit[c][k];
    // Only a text the user changed is parsed: an untouched one may be older than the store (a new
    // image B arrived meanwhile) and must not be written over it.
    const bool changed = edit.GetModify() && ApplyGainEdit(edit.GetWindowText().toStdString(), c, bit) != 0;
    std::string text;
    if (changed)
        UpdateMixCellControls(&m_cellSlider[c][k], text, c, bit);
    else
        FormatMixGainText(text, c, bit);
    WriteCellText(c, k, text);
    // The whole text is ready for the next entry while the cell keeps the focus (Enter, or its window
    // turning inactive). A cell the focus has moved on from keeps no selection, or it would stay
    // painted with its selection and caret; the focus coming back selects the whole text again.
    if (edit.Widget()->window()->focusWidget() == edit.Widget())
        edit.SetSel(0, -1, true);
    else
        edit.SetSel(-1, 0);
    return 0;
}

// The slider is found by pointer among every cell, and any other scroll bar is ignored. After the
// position goes into the store, the text is formatted from the store, not from the position, so it
// shows the value the store kept.
void CDialogChInputVol::OnHScroll(UINT, UINT, CWnd* scrollBar) {
    for (int c = 0; c < kChannelCount; ++c) {
        for (int k = 0; k < kMixColumnCount; ++k) {
            if (scrollBar != &m_cellSlider[c][k])
                continue;
            if (HasNoHandling(k))
                return;
            const int bit = int(1u << k);
            SetMixGain(c, bit, m_cellSlider[c][k].GetPos());
            std::string text;
            FormatMixGainText(text, c, bit);
            WriteCellText(c, k, text);
            return;
        }
    }
}

LRESULT CDialogChInputVol::OnEditNavigate(WPARAM wParam, LPARAM) {
    MixNavKey key;
    // Only Left, Right, Page Up and Page Down navigate; any other key returns without moving.
    switch (wParam) {
    case VK_LEFT:
        key = MixNavKey::Left;
        break;
    case VK_RIGHT:
        key = MixNavKey::Right;
        break;
    case VK_PRIOR:
        key = MixNavKey::PageUp;
        break;
    case VK_NEXT:
        key = MixNavKey::PageDown;
        break;
    default:
        return 0;
    }
    const CWnd* focus = GetFocus();
    // Only the edits of display rows, reached through kMixRowOrder, are matched; focus on any
    // other control leaves everything as it is.
    for (int c = 0; c < kChannelCount; ++c) {
        for (int p = 0; p < kMixRowCount; ++p) {
            if (focus != &m_cellEdit[c][kMixRowOrder[p]])
                continue;
            // Worked out from the source as it is now; a cell outside its rows does not move.
            const auto to = MixNavigateTarget(g_modelClass, g_inputSource, {c, p}, key);
            if (to)
                m_cellEdit[to->channel][kMixRowOrder[to->position]].SendMessage(WM_EDIT_NAVIGATE, 0, 0);
            return 0;
        }
    }
    return 0;
}

bool CDialogChInputVol::OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) {
    if (!ctl)
        return CSecondaryDialog::OnCtlColor(ctl, kind, out);
    const bool enabled = ctl->IsWindowEnabled();
    // Disabled edits go through this branch and get the disabled colours; enabled edits fall to
    // the next one.
    if (kind == CTLCOLOR_STATIC || kind == CTLCOLOR_BTN || (kind == CTLCOLOR_EDIT && !enabled)) {
        out->setText = true;
        if (!enabled) { // a disabled cell: grey on black
            out->text = kSkinTextDim;
            out->fillBack = true;
            out->back = kSkinEditBack;
            return true;
        }
        const int id = int(ctl->GetDlgCtrlID());
        const int source = g_inputSource;
        const int group = MixInputGroupOfLabel(id, g_modelClass, source);
        // A label is white only when its group equals the current source, so the highlight follows
        // a source change at the next repaint.
        if (group != kNoGroup && group == source)
            out->text = kSkinWhite;
        else
            out->text = id == IDC_MIX_TITLE ? kSkinBody : kSkinTextDim;
        out->transparent = true;
        return true;
    }
    // Enabled edits and list boxes: light text on the edit background.
    if (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX) {
        out->text = kSkinTextLight;
        out->setText = true;
        out->fillBack = true;
        out->back = kSkinEditBack;
        return true;
    }
    return CSecondaryDialog::OnCtlColor(ctl, kind, out);
}

void CDialogChInputVol::OnPaint(QPainter& painter) {
    // The band is painted after the base paint, on top of its background.
    CSecondaryDialog::OnPaint(painter);
    CRect client;
    GetClientRect(&client);
    PaintActiveInputBand(painter, client);
}

void CDialogChInputVol::PaintActiveInputBand(QPainter& painter, const CRect& client) {
    // Drawn from the source as it is at this paint, so it follows a source change from the device.
    const MixBand band = MixActiveBand(DpiBin(), g_modelClass, g_inputSource);
    // Inset by 1 pixel on each side; MixActiveBand gives its top and height for the DPI bin, class
    // and source.
    painter.fillRect(QRect(1, band.top, client.Width() - 2, band.height), ToColor(kSkinBodyDeep));
}
