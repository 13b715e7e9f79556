/*
 * Edits the crossover of the channel named by g_curChannel. OnInitDialog sizes the two frequency
 * edits and sets the fonts. It then fills the type and slope lists and selects in each one the
 * index the store holds for that channel. A changed list selection goes to the main window through
 * SendChoice as WM_FILTER_SETUP, carrying one of four FilterChoice values. A frequency edit that
 * loses focus goes through CommitFrequency to ApplyFrequencyEdit, and a refused text is replaced
 * by the stored frequency.
 */
#include "dialogs/dialog_filter_setup.h"

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/skin_palette.h"
#include "framework/string_table.h"
#include "model/dsp_model.h"
#include "model/value_rules.h"
#include "resources/layout/dialogs_layout.h"
#include "resources/layout/shared_sizes.h"
#include "resources/strings/settings_string_ids.h"
#include "resources/templates/filter_setup_ids.h"

namespace {
// What WM_FILTER_SETUP's wParam names.
enum FilterChoice { kHighPassType = 0, kHighPassSlope = 1, kLowPassType = 2, kLowPassSlope = 3 };
} // namespace

CDialogFilterSetup::CDialogFilterSetup(CWnd* parent) : CSecondaryDialog(IDD_FILTER_SETUP, parent) {
    // The high-pass (HP) controls bind to the low-cut members, and the low-pass (LP) controls bind
    // to the high-cut ones.
    BindControl(IDC_FILTER_HP_TYPE, m_comboLowCutType);
    BindControl(IDC_FILTER_HP_SLOPE, m_comboLowCutSlope);
    BindControl(IDC_FILTER_LP_TYPE, m_comboHighCutType);
    BindControl(IDC_FILTER_LP_SLOPE, m_comboHighCutSlope);
    BindControl(IDC_FILTER_HP_FREQ, m_editLowCutFreq);
    BindControl(IDC_FILTER_LP_FREQ, m_editHighCutFreq);
    MapCommand(CBN_SELCHANGE, IDC_FILTER_HP_TYPE, [this] { SendChoice(kHighPassType, m_comboLowCutType); });
    MapCommand(CBN_SELCHANGE, IDC_FILTER_HP_SLOPE,
               [this] { SendChoice(kHighPassSlope, m_comboLowCutSlope); });
    MapCommand(CBN_SELCHANGE, IDC_FILTER_LP_TYPE, [this] { SendChoice(kLowPassType, m_comboHighCutType); });
    MapCommand(CBN_SELCHANGE, IDC_FILTER_LP_SLOPE,
               [this] { SendChoice(kLowPassSlope, m_comboHighCutSlope); });
    // 1 names the low-cut frequency and 2 the high-cut one, which is how CommitFrequency reads
    // them.
    MapCommand(EN_KILLFOCUS, IDC_FILTER_HP_FREQ, [this] { CommitFrequency(1); });
    MapCommand(EN_KILLFOCUS, IDC_FILTER_LP_FREQ, [this] { CommitFrequency(2); });
}

bool CDialogFilterSetup::OnInitDialog() {
    CSecondaryDialog::OnInitDialog();
    const int bin = DpiBin();
    for (CEdit* edit : {static_cast<CEdit*>(&m_editLowCutFreq), static_cast<CEdit*>(&m_editHighCutFreq)}) {
        const QPoint at = edit->pos();
        // Each edit keeps its design position and takes a width of 70 scaled pixels and the shared
        // edit height.
        edit->SetWindowPos(nullptr, at.x(), at.y(), ScaleForDpi(70), EditHeight(), SWP_NOZORDER);
    }
    m_fontHeading.CreateFont(ScaleForDpi(14), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "黑体");
    m_fontText.CreateFont(TextHeight(), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "黑体");
    for (UINT id : {IDC_FILTER_HP_HEADING, IDC_FILTER_LP_HEADING})
        if (CWnd* w = GetDlgItem(id))
            w->SetFont(&m_fontHeading);
    for (UINT id : {IDC_FILTER_HP_TYPE_LABEL, IDC_FILTER_HP_FREQ_LABEL, IDC_FILTER_HP_SLOPE_LABEL,
                    IDC_FILTER_LP_TYPE_LABEL, IDC_FILTER_LP_FREQ_LABEL, IDC_FILTER_LP_SLOPE_LABEL})
        if (CWnd* w = GetDlgItem(id))
            w->SetFont(&m_fontText);

    QStringList types{LoadString(IDS_FILTER_BUTTERWORTH), LoadString(IDS_FILTER_BESSEL),
                      LoadString(IDS_FILTER_LINKWITZ)};
    QStringList slopes;
    // Eight slopes, 6 to 48 dB/Oct in steps of 6, fill indexes 0..7, and Off follows at index 8. A
    // stored slope index is selected directly by these positions.
    for (int db = 6; db <= 48; db += 6)
        slopes << QStringLiteral("%1dB/Oct").arg(db);
    slopes << LoadString(IDS_SLOPE_OFF);
    // Both type lists share one item list and both slope lists share the other, so the high-pass
    // and low-pass sides always offer the same entries.
    for (auto [combo, items] :
         {std::pair{&m_comboLowCutType, &types}, std::pair{&m_comboLowCutSlope, &slopes},
          std::pair{&m_comboHighCutType, &types}, std::pair{&m_comboHighCutSlope, &slopes}}) {
        for (const QString& item : *items)
            combo->AddItem(item, 0, kSkinTextDim);
        combo->SetItemFont(TextHeight(), "黑体");
        combo->SetArrowImages(kDialogComboArrowPng[bin], kDialogComboArrowPng[bin]);
        combo->SetItemHeight(-1, kDialogComboSelectionHeight[bin]);
        combo->FitItemFont(); // entries clear of the drop arrow in every language
    }
    // The selections are set only after the lists are filled, because each index must name an item
    // that has already been added.
    const int c = g_curChannel;
    m_editHighCutFreq.SetWindowText(QString::number(g_highCutFreq[c]));
    m_comboHighCutType.SetCurSel(g_highCutType[c]);
    m_comboHighCutSlope.SetCurSel(g_highCutSlope[c]);
    m_editLowCutFreq.SetWindowText(QString::number(g_lowCutFreq[c]));
    m_comboLowCutType.SetCurSel(g_lowCutType[c]);
    m_comboLowCutSlope.SetCurSel(g_lowCutSlope[c]);
    return true;
}

COLORREF CDialogFilterSetup::TextColorFor(UINT id) const {
    return id == IDC_FILTER_HP_HEADING || id == IDC_FILTER_LP_HEADING ? kSkinTextBright
                                                                      : CSecondaryDialog::TextColorFor(id);
}

void CDialogFilterSetup::SendChoice(int what, const CMyComboBox& list) {
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_FILTER_SETUP, static_cast<WPARAM>(what), list.GetCurSel());
}

void CDialogFilterSetup::CommitFrequency(int kind) {
    CEdit& edit = kind == 1 ? static_cast<CEdit&>(m_editLowCutFreq) : static_cast<CEdit&>(m_editHighCutFreq);
    // A result of 0 means the text was not taken. The edit then shows the current channel's stored
    // frequency again, so it never keeps a value that was not applied.
    if (ApplyFrequencyEdit(edit.GetWindowText().toStdString(), 0, kind) == 0) {
        const int c = g_curChannel;
        edit.SetWindowText(QString::number(kind == 1 ? g_lowCutFreq[c] : g_highCutFreq[c]));
    }
}
