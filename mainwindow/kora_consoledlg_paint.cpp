// Painting of the main dialog: the background, the controls' colours, the marker line under the
// current channel, the repaint of what a store change changed, and of the routing labels after a
// source change.
// Only paintEvent draws, and it only draws: the link pictures are chosen when the link changes (the
// status tick) and the controls' colours when their owner invalidates them. Everything else changes
// state and asks for a repaint of its rectangle.
#include "mainwindow/kora_consoledlg.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "framework/dpi.h"
#include "framework/skin.h"
#include "framework/skin_palette.h"
#include "framework/string_table.h"
#include "link/link_state.h"
#include "mainwindow/control_refresh.h"
#include "mainwindow/ui_state.h"
#include "mainwindow/view_refresh_rules.h"
#include "model/device_info.h"
#include "resources/layout/main_layout.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

const QColor kMarkerPen(198, 198, 198);

bool IsDelayCaption(int id) {
    for (int c : kDelayLabelId)
        if (c == id)
            return true;
    return false;
}

// Controls whose background is the dialog's colour rather than what lies below them.
bool TakesBackBrush(int id) {
    return (id >= 1064 && id <= 1097) || (id >= 1129 && id <= 1159) || id == 1241 || id == 1242 ||
           id == 1243 || id == 1245 || id == 1246 || id == 1247 || id == 1249 || id == 1250;
}

QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

void CKora_ConsoleDlg::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    if (m_backId != 0 && SkinBitmapSize(m_backId) != size()) {
        if (m_backStretched.size() != size() || m_backStretchedId != m_backId) {
            m_backStretched = RenderSkinImage(SkinKind::Bitmap, m_backId)
                                  .scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
            m_backStretchedId = m_backId;
        }
        // Rectangle by rectangle: a refresh repaints scattered buttons, whose bounding rectangle is
        // mostly what needs no paint.
        for (const QRect& r : e->region())
            p.drawPixmap(r, m_backStretched, r);
    } else {
        m_backStretched = QPixmap();
        if (m_backId == 0 || !PaintSkinImageAsRects(p, SkinKind::Bitmap, m_backId, e->region()))
            p.fillRect(e->rect(), m_brushBack);
    }
    if (const auto line = ChannelMarkerRect(g_modelClass, g_dpiX, g_curChannel))
        p.fillRect(QRect(line->left, line->top, line->Width(), 1), kMarkerPen);
    if (m_markedChannel != g_curChannel)
        PaintChannelSelection(); // the old line's place is painted again without it
}

void CKora_ConsoleDlg::PaintChannelSelection() {
    // Lines are drawn by paintEvent; here the old and the new line's places are repainted.
    if (m_markedChannel != g_curChannel) {
        if (const auto old = ChannelMarkerRect(g_modelClass, g_dpiX, m_markedChannel))
            update(ToQRect(*old));
        m_markedChannel = g_curChannel;
    }
    m_markerAsked = ChannelMarkerRect(g_modelClass, g_dpiX, g_curChannel);
    if (m_markerAsked)
        update(ToQRect(*m_markerAsked));
}

void CKora_ConsoleDlg::RepaintChangedParts() {
    const LookState state = CurrentLookState(GetOverlayMask(), m_bParametricEq);
    // Apart from the standard controls, which repaint themselves, the window's children are its
    // owner-drawn buttons and the response view. The looks the buttons were last painted with say which
    // of them changed, without a walk over the 1,100 children (this runs after every change of the store).
    // A button with no painted look yet has its first paint pending; one of no kind draws nothing.
    QRegion changedButtons;
    for (const auto& [id, painted] : m_paintedLooks) {
        if (painted.look == ChooseButtonLook(id, painted.itemState, state, g_dpiX, g_langId))
            continue;
        CWnd* button = GetDlgItem(static_cast<UINT>(id));
        QWidget* w = button ? button->Widget() : nullptr;
        if (!w || w->parentWidget() != this || !w->isVisible())
            continue;
        // The changed buttons are repainted as one region of the window (they draw nothing opaque of
        // their own, so the window's repaint of a region paints them): Qt then works out what lies in
        // that region once, not once for each button against all its siblings.
        if (w->testAttribute(Qt::WA_OpaquePaintEvent) || w->autoFillBackground())
            w->update();
        else
            changedButtons += w->geometry();
    }
    if (!changedButtons.isEmpty())
        update(changedButtons);
    if (m_spectrum.isVisible() && m_spectrum.NeedsRepaint())
        m_spectrum.update();
    // Of the background's own drawing only the marker line follows the store. Every paint of its place
    // draws it where it belongs now, so it needs one only when it moved.
    if (m_markedChannel != g_curChannel ||
        m_markerAsked != ChannelMarkerRect(g_modelClass, g_dpiX, g_curChannel))
        PaintChannelSelection();
}

bool CKora_ConsoleDlg::OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) {
    if (ctl == this) {
        out->fillBack = true;
        out->back = kSkinBack;
        return true;
    }
    if (kind == CTLCOLOR_STATIC || kind == CTLCOLOR_BTN) {
        const int id = ctl ? static_cast<int>(ctl->GetDlgCtrlID()) : 0;
        const int source = GetInputSourceOfControl(id);
        COLORREF text = kSkinTextDim;
        if (id == IDC_MASTER_CAPTION || id == IDC_HIGHPASS_CAPTION || id == IDC_LOWPASS_CAPTION ||
            (source != 9 && source == g_inputSource))
            text = kSkinTextBright;
        else if (IsDelayCaption(id) || id == IDC_SOURCE_CAPTION || id == IDC_HI_MIX_CAPTION ||
                 id == IDC_MODEL_NAME || id == IDC_INPUT_CAPTION || id == IDC_CUR_MODE_TEXT)
            text = kSkinTextLight;
        else if (id == IDC_LINK_STATUS)
            // As its text says: green only for a link the edits reach the device over.
            text = g_deviceLinkedShown && !g_outOfStepShown ? kSkinGreen : kSkinRed;
        out->text = text;
        out->setText = true;
        if (TakesBackBrush(id)) {
            out->fillBack = true;
            out->back = kSkinBack;
        } else {
            out->transparent = true;
        }
        return true;
    }
    if (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX) {
        out->text = kSkinTextLight;
        out->setText = true;
        out->transparent = true;
        out->fillBack = true;
        out->back = kSkinEditBack;
        return true;
    }
    out->fillBack = true;
    out->back = kSkinBack;
    return true;
}

void CKora_ConsoleDlg::RefreshRoutingForSource() {
    const RoutingRefreshPlan plan =
        PlanRoutingRefresh(g_modelClass, g_inputSourceShown, g_inputSource, g_inputLabelMode);
    g_inputLabelMode = plan.labelMode;
    for (const RoutingRefreshStep& step : plan.steps) {
        if (step.kind == RoutingRefreshStep::Relabel)
            SetRoutingLabels(step.row, step.value);
        else
            InvalidateControlRect(this, static_cast<UINT>(kRouteLabelId[step.row][step.value]));
    }
}
