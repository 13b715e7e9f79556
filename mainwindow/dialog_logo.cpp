/*
 * The model chooser dialog, drawn on a skin background. Each model has a dot button and a label: a
 * single click on either selects that model, and a double click selects it and applies it. Enter
 * writes the chosen model's class, family, plus flag and delay step count into the globals, resets
 * routing and image state, and ends the dialog with IDOK. A 5 ms poll timer also ends it with IDOK
 * once a device has identified itself. Cancel first closes the main window and then the chooser.
 */
#include "mainwindow/dialog_logo.h"

#include <QPainter>

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/skin.h"
#include "framework/skin_button.h"
#include "framework/skin_palette.h"
#include "framework/string_table.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/param_images.h"
#include "resources/skin/mainwindow_skin_ids.h"
#include "resources/strings/mainwindow_string_ids.h"
#include "resources/templates/dialog_logo_ids.h"

// Entry i has the selection value i + 1, and PreselectedModel's mapping must agree with each
// entry's class, family and plus values.
const ModelChoice kModelChoices[kModelChoiceCount] = {
    {"Arvo", kLogoModelButtonId[0], kLogoModelLabelId[0], 1, 1, 0, kDelayStepCountShort},
    {"Esker", kLogoModelButtonId[1], kLogoModelLabelId[1], 3, 1, 0, kDelayStepCountShort},
    {"Hessa", kLogoModelButtonId[2], kLogoModelLabelId[2], 2, 0, 0, kDelayStepCountLong},
    {"Belka", kLogoModelButtonId[3], kLogoModelLabelId[3], 1, 0, 0, kDelayStepCountShort},
    {"Cirro", kLogoModelButtonId[4], kLogoModelLabelId[4], 0, 1, 0, kDelayStepCountShort},
    {"Folvi", kLogoModelButtonId[5], kLogoModelLabelId[5], 4, 1, 0, kDelayStepCountLong},
    {"Cirro+", kLogoModelButtonId[6], kLogoModelLabelId[6], 1, 1, 1, kDelayStepCountShort},
};

namespace {
// Poll ticks (5 ms) skipped while no device has identified itself: a tick at least every 300 ms.
constexpr UINT kQuietPollTicks = 59;
constexpr BYTE kFfSwiss = 0x20;

// Selection value (1..7) of a control id, 0 for none.
int ModelOfControl(UINT id) {
    // A choice's dot and its label give the same value; Enter, Cancel and any other control give
    // 0.
    for (int i = 0; i < kModelChoiceCount; ++i)
        if (kModelChoices[i].buttonId == id || kModelChoices[i].labelId == id)
            return i + 1;
    return 0;
}
} // namespace

// For class 1, the plus flag comes first, then the family: family 1 gives 1, any other gives 4.
// Example: class 1, plus 0, family 0 gives 4. An unknown class gives 1.
int PreselectedModel() {
    switch (g_modelClass.load()) {
    case 1:
        if (g_modelPlus == 1)
            return 7;
        return g_modelFamily == 1 ? 1 : 4;
    case 3:
        return 2;
    case 2:
        return 3;
    case 0:
        return 5;
    case 4:
        return 6;
    default:
        return 1;
    }
}

CDialogLogo::CDialogLogo(CWnd* parent) : CDialogEx(IDD_DIALOG_LOGO, parent) {
    MapCommand(BN_CLICKED, IDCANCEL, &CDialogLogo::OnBnClickedCancel);
    MapCommand(BN_CLICKED, IDC_LOGO_ENTER, &CDialogLogo::OnBnClickedEnter);
    for (int i = 0; i < kModelChoiceCount; ++i) {
        const int model = i + 1;
        // model is captured by value, so each choice's handlers keep their own number.
        auto select = [this, model] { SelectModel(model); };
        auto apply = [this, model] {
            SelectModel(model);
            OnBnClickedEnter();
        };
        MapCommand(BN_CLICKED, kModelChoices[i].buttonId, select);
        MapCommand(STN_CLICKED, kModelChoices[i].labelId, select);
        MapCommand(BN_DOUBLECLICKED, kModelChoices[i].buttonId, apply);
        MapCommand(STN_DBLCLK, kModelChoices[i].labelId, apply);
    }
}

bool CDialogLogo::OnInitDialog() {
    CDialogEx::OnInitDialog();
    const int bin = DpiBin();
    const ChooserBin& geo = kChooserBins[bin];
    // The background comes from the current density bin, and the dialog is then resized to the
    // bitmap's size.
    m_bmpBack = RenderSkinImage(SkinKind::Bitmap, geo.backBitmap); // not kept once the chooser closes
    m_bmBack = CSize(m_bmpBack.width(), m_bmpBack.height());
    m_nFontHeight = geo.fontHeight;

    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, m_bmBack.cx, m_bmBack.cy, SWP_NOMOVE | SWP_NOZORDER);

    m_nModel = PreselectedModel();

    // The close button is placed flush with the top-right corner of the background.
    const QSize cancel = SkinButtonSize(kCloseButtonImages.normal, bin);
    if (CWnd* w = GetDlgItem(IDCANCEL))
        w->SetWindowPos(nullptr, m_bmBack.cx - cancel.width(), 0, cancel.width(), cancel.height(),
                        SWP_NOZORDER);
    const QSize dot = SkinButtonSize(kModelDotImages.normal, bin);
    for (int i = 0; i < kModelChoiceCount; ++i)
        if (CWnd* w = GetDlgItem(kModelChoices[i].buttonId))
            w->SetWindowPos(nullptr, geo.modelCorner[i].x, geo.modelCorner[i].y, dot.width(), dot.height(),
                            SWP_NOZORDER);
    const QSize enter = SkinButtonSize(kEnterButtonImages.normal, bin);
    if (CWnd* w = GetDlgItem(IDC_LOGO_ENTER))
        w->SetWindowPos(nullptr, geo.enterCorner.x, geo.enterCorner.y, enter.width(), enter.height(),
                        SWP_NOZORDER);

    m_fontLabel.CreateFont(m_nFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, kFfSwiss,
                           QStringLiteral("黑体"));
    for (int i = 0; i < kModelChoiceCount; ++i) {
        CWnd* label = GetDlgItem(kModelChoices[i].labelId);
        if (!label)
            continue;
        label->SetFont(&m_fontLabel);
        label->SetWindowText(QString::fromUtf8(kModelChoices[i].label));
        CRect r;
        label->GetWindowRect(&r);
        // Each label sits labelGap to the right of its dot and labelLift above it; SWP_NOSIZE
        // keeps the label's own size.
        label->SetWindowPos(nullptr, geo.modelCorner[i].x + dot.width() + geo.labelGap,
                            geo.modelCorner[i].y - geo.labelLift, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }

    // Ends either through Enter or Cancel, or once OnTimer sees g_deviceIdentified.
    SetTimer(IDT_POLL, 5);
    return true;
}

void CDialogLogo::SelectModel(int model) {
    m_nModel = model;
    InvalidateModelButtons();
}

// Every dot is repainted, because the previously selected dot must lose its mark as well as the
// new one gaining it.
void CDialogLogo::InvalidateModelButtons() {
    for (const ModelChoice& choice : kModelChoices)
        if (CWnd* w = GetDlgItem(choice.buttonId))
            w->Invalidate();
}

void CDialogLogo::OnBnClickedEnter() {
    // These defaults apply when m_nModel is outside 1..kModelChoiceCount; in that case
    // g_modelClass keeps its old value.
    g_modelFamily = 1;
    g_modelPlus = 0;
    g_delayStepCount = kDelayStepCountShort;
    if (m_nModel >= 1 && m_nModel <= kModelChoiceCount) {
        const ModelChoice& choice = kModelChoices[m_nModel - 1];
        g_modelClass = choice.modelClass;
        g_modelFamily = choice.family;
        g_modelPlus = choice.plus;
        g_delayStepCount = choice.delaySteps;
    }
    g_modelChosen = 1;
    // The resets run after the globals above are set, so they see the newly chosen model.
    ResetRoutingToDefaults();
    ResetImageCState();
    EndDialog(IDOK);
}

void CDialogLogo::OnBnClickedCancel() {
    // The main window ends its own modal run; then the chooser ends.
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_CLOSE);
    EndDialog(IDCANCEL);
}

void CDialogLogo::OnTimer(UINT_PTR id) {
    if (id == IDT_POLL) {
        if (g_deviceIdentified == 1) {
            KillTimer(IDT_POLL);
            EndDialog(IDOK);
        } else {
            // The first identity reply wakes the skipped ticks (WakeSnoozedTimers).
            SnoozeTimer(IDT_POLL, kQuietPollTicks);
        }
    }
    CDialogEx::OnTimer(id);
}

// A hit on the dialog's client area is reported as its caption, so dragging the background moves
// the window.
UINT CDialogLogo::OnNcHitTest(CPoint screenPoint) {
    const UINT hit = CDialogEx::OnNcHitTest(screenPoint);
    return hit == HTCLIENT ? HTCAPTION : hit;
}

void CDialogLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(rect(), m_bmpBack);
}

void CDialogLogo::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) {
    const int bin = DpiBin();
    if (idCtl == IDCANCEL) {
        DrawSkinButton(*dis, kCloseButtonImages, IsPressed(*dis), bin);
    } else if (idCtl == static_cast<int>(IDC_LOGO_ENTER)) {
        CFont font;
        font.CreateFont(m_nFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, kFfSwiss,
                        QStringLiteral("黑体"));
        const SkinButtonText label{LoadString(IDS_ENTER), font.Font(), kSkinTextLight, kSkinWhite};
        DrawSkinButton(*dis, kEnterButtonImages, IsPressed(*dis), bin, &label);
    } else if (const int model = ModelOfControl(idCtl)) {
        // The dot is drawn in its pressed image to mark the selected model, not to show a mouse
        // press.
        DrawSkinButton(*dis, kModelDotImages, model == m_nModel, bin);
    }
    CDialogEx::OnDrawItem(idCtl, dis);
}

// Static and button controls get light text on a transparent background; every other kind returns
// false.
bool CDialogLogo::OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) {
    (void)ctl;
    if (kind != CTLCOLOR_STATIC && kind != CTLCOLOR_BTN)
        return false;
    out->text = kSkinTextLight;
    out->setText = true;
    out->transparent = true;
    return true;
}
