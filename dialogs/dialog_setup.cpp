/*
 * Holds the device's general options and sends every change to the main window at once. The
 * constructor unpacks the setup word and the level byte into m_options. OnInitDialog fills the
 * edits and lists, then lays out, disables or hides the power-save and auto-mute rows according to
 * firmware date and model class. Steps, commits, switch clicks and list changes update m_mixAtten
 * or m_options and send WM_MIX_VOLUME or WM_SETUP_ACTION. Firmware update, factory reset and About
 * end the dialog with IDCANCEL, leaving the action in m_pendingAction; the language list writes a
 * file rather than sending anything.
 */
#include "dialogs/dialog_setup.h"

#include "dialogs/settings_drawing.h"
#include "framework/dpi.h"
#include "framework/language_file.h"
#include "framework/message_box.h"
#include "framework/message_ids.h"
#include "framework/skin_palette.h"
#include "framework/string_table.h"
#include "model/device_info.h"
#include "resources/layout/dialogs_layout.h"
#include "resources/layout/shared_sizes.h"
#include "resources/skin/settings_skin_ids.h"
#include "resources/strings/mainwindow_string_ids.h"
#include "resources/strings/settings_string_ids.h"
#include "resources/templates/setup_ids.h"

namespace {

// Firmware after this date has the power-save and auto-mute rows.
constexpr int kLastFirmwareWithoutPowerSave = 201208;

// Converts the model's std::string texts for the window calls.
QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

CDialogSetup::CDialogSetup(int mixAtten, std::uint8_t levelByte, std::uint32_t setupWord, int languageIndex,
                           CWnd* parent)
    : CSecondaryDialog(IDD_SETUP, parent), m_mixAtten(mixAtten),
      m_options(UnpackSetupOptions(setupWord, levelByte)), m_languageIndex(languageIndex) {
    BindControl(IDC_SETUP_MIX_LEVEL, m_editMixLevel);
    BindControl(IDC_SETUP_LANGUAGE, m_comboLanguage);
    BindControl(IDC_SETUP_VOLTAGE, m_comboVoltage);
    BindControl(IDC_SETUP_AUTO_MUTE, m_comboAutoMute);
    BindControl(IDC_SETUP_STANDBY, m_editStandby);
    MapMessage(WM_GAIN_STEP, &CDialogSetup::OnGainStep);
    MapMessage(WM_GAIN_COMMIT, &CDialogSetup::OnGainCommit);
    MapMessage(WM_EDIT_STEP, &CDialogSetup::OnEditStep);
    MapMessage(WM_EDIT_COMMIT, &CDialogSetup::OnEditCommit);
    MapCommand(BN_CLICKED, IDC_SETUP_FIRMWARE, &CDialogSetup::OnBnClickedFirmwareUpdate);
    MapCommand(BN_CLICKED, IDC_SETUP_FACTORY_RESET, &CDialogSetup::OnBnClickedFactoryReset);
    MapCommand(BN_CLICKED, IDC_SETUP_ABOUT, &CDialogSetup::OnBnClickedAbout);
    MapCommand(BN_CLICKED, IDC_SETUP_STANDBY_SWITCH, &CDialogSetup::OnBnClickedStandby);
    MapCommand(BN_CLICKED, IDC_SETUP_DC, &CDialogSetup::OnBnClickedDcDetect);
    MapCommand(CBN_SELCHANGE, IDC_SETUP_LANGUAGE, &CDialogSetup::OnCbnSelchangeLanguage);
    MapCommand(CBN_SELCHANGE, IDC_SETUP_VOLTAGE, &CDialogSetup::OnCbnSelchangeSignalVoltage);
    MapCommand(CBN_SELCHANGE, IDC_SETUP_AUTO_MUTE, &CDialogSetup::OnCbnSelchangeAutoMute);
}

bool CDialogSetup::OnInitDialog() {
    CSecondaryDialog::OnInitDialog();
    const int bin = DpiBin();
    resize(kOptionsWindowSize[bin].cx, kOptionsWindowSize[bin].cy);
    PlaceCloseButton();
    // Nothing below 30 s is ever sent: a short identity reply reports 0.
    m_options.standbySeconds = ClampStandbySeconds(m_options.standbySeconds);
    ShowMixText();
    ShowStandbyText();

    QStringList languages;
    for (UINT id : {IDS_LANG_AUTO, IDS_LANG_ZH, IDS_LANG_EN, IDS_LANG_DE, IDS_LANG_FR, IDS_LANG_IT})
        languages << LoadString(id);
    QStringList voltages;
    // The voltage items are i * 10 mv for i from 1 to kSignalVoltageItemCount, so index 0 is 10
    // mv.
    for (int i = 1; i <= kSignalVoltageItemCount; ++i)
        voltages << QStringLiteral("%1 mv").arg(i * 10);
    // Six auto-mute entries with Off at index 0, matched by position to m_options.muteIndex.
    QStringList mutes{LoadString(IDS_OFF), "3s", "7s", "10s", "15s", "20s"};
    SetUpCombo(m_comboLanguage, languages, m_languageIndex);
    SetUpCombo(m_comboVoltage, voltages, m_options.voltageIndex);
    SetUpCombo(m_comboAutoMute, mutes, m_options.muteIndex);

    m_fontText.CreateFont(TextHeight(), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "黑体");
    const std::pair<UINT, UINT> labels[] = {
        {IDC_SETUP_MIX_LABEL, IDS_MIX_LEVEL},       {IDC_SETUP_LANGUAGE_LABEL, IDS_LANGUAGE},
        {IDC_SETUP_DC_LABEL, IDS_DC_DETECT},        {IDC_SETUP_VOLTAGE_LABEL, IDS_SIGNAL_DETECT},
        {IDC_SETUP_AUTO_MUTE_LABEL, IDS_AUTO_MUTE}, {IDC_SETUP_STANDBY_LABEL, IDS_POWER_SAVE}};
    for (auto [id, text] : labels) {
        if (CWnd* w = GetDlgItem(id)) {
            w->SetWindowText(LoadString(text));
            w->SetFont(&m_fontText);
        }
    }
    // DC detection and the signal voltage are set up but never shown.
    for (UINT id : {IDC_SETUP_VOLTAGE_LABEL, IDC_SETUP_VOLTAGE, IDC_SETUP_DC_LABEL, IDC_SETUP_DC})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(SW_HIDE);

    const int date = g_firmwareDate;
    const int modelClass = g_modelClass;
    // Firmware newer than the constant gets the full row layout, with the standby edit enabled
    // only while standby is on. Model classes 2 and 4 on older firmware get the layout with the
    // standby and auto-mute controls disabled. Every other device has those rows hidden.
    if (date > kLastFirmwareWithoutPowerSave) {
        ApplyRowLayout();
        m_editStandby.EnableWindow(m_options.standbyOn == 1);
    } else if (modelClass == 2 || modelClass == 4) {
        ApplyRowLayout();
        for (UINT id : {IDC_SETUP_STANDBY, IDC_SETUP_STANDBY_SWITCH, IDC_SETUP_AUTO_MUTE})
            if (CWnd* w = GetDlgItem(id))
                w->EnableWindow(false);
    } else {
        for (UINT id : {IDC_SETUP_STANDBY_LABEL, IDC_SETUP_STANDBY, IDC_SETUP_STANDBY_SWITCH,
                        IDC_SETUP_AUTO_MUTE_LABEL, IDC_SETUP_AUTO_MUTE})
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(SW_HIDE);
    }
    // Once placed: some entries are wider in our face than the combos the design gives them.
    for (CMyComboBox* combo : {&m_comboLanguage, &m_comboVoltage, &m_comboAutoMute})
        combo->FitItemFont();
    // The mix edit takes focus with all its text selected, so typing replaces the level. False is
    // returned with the focus already set here.
    m_editMixLevel.SetSel(0, -1);
    m_editMixLevel.SetFocus();
    return false;
}

void CDialogSetup::SetUpCombo(CMyComboBox& combo, const QStringList& items, int selection) {
    const int bin = DpiBin();
    for (const QString& item : items)
        combo.AddItem(item, 0, kSkinTextDim);
    combo.SetItemFont(TextHeight(), "黑体", 1, kSkinTextBright);
    combo.SetArrowImages(kDialogComboArrowPng[bin], kDialogComboArrowPng[bin]);
    combo.SetItemHeight(-1, kDialogComboSelectionHeight[bin]);
    combo.SetColors(kSkinBody, kSkinBody, kSkinBodyDeep, kSkinBody, kSkinBody);
    // A selection outside the filled items, a negative one included, leaves the list with no
    // selection (-1).
    combo.SetCurSel(selection >= 0 && selection < combo.GetCount() ? selection : -1);
}

void CDialogSetup::ApplyRowLayout() {
    const OptionsRowLayout& r = kOptionsRows[DpiBin()];
    const int edit = EditHeight();
    auto place = [this](UINT id, int x, int y, int w, int h) {
        if (CWnd* c = GetDlgItem(id))
            c->SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER);
    };
    const UINT labels[] = {IDC_SETUP_MIX_LABEL,     IDC_SETUP_LANGUAGE_LABEL, IDC_SETUP_AUTO_MUTE_LABEL,
                           IDC_SETUP_STANDBY_LABEL, IDC_SETUP_DC_LABEL,       IDC_SETUP_VOLTAGE_LABEL};
    for (int k = 0; k < 6; ++k)
        place(labels[k], r.L, r.Y0 + k * r.P, r.W, labels[k] == IDC_SETUP_STANDBY_LABEL ? edit + 20 : edit);
    place(IDC_SETUP_MIX_LEVEL, r.EX, r.EY, r.EW, edit);
    // The standby edit leaves room at the right end of the edit column for the square switch and a
    // gap of 2 scaled pixels. For example, r.EW 100, an edit height of 20 and a gap of 2 give an
    // edit 78 wide, with the switch at r.EX + 80.
    place(IDC_SETUP_STANDBY, r.EX, r.SY, r.EW - ScaleForDpi(2) - edit, edit);
    place(IDC_SETUP_STANDBY_SWITCH, r.EX + r.EW - edit, r.SY, edit, edit);
    place(IDC_SETUP_DC, r.EX, r.DY, r.EW, r.BH);
    place(IDC_SETUP_LANGUAGE, r.CX, r.LY, r.CW, r.CH);
    place(IDC_SETUP_AUTO_MUTE, r.CX, r.MY, r.CW, r.CH);
    place(IDC_SETUP_VOLTAGE, r.CX, r.VY, r.CW, r.CH);
    const UINT buttons[] = {IDC_SETUP_FIRMWARE, IDC_SETUP_FACTORY_RESET, IDC_SETUP_ABOUT};
    // The three action buttons stand in one row, r.BP apart.
    for (int i = 0; i < 3; ++i)
        place(buttons[i], r.BX + i * r.BP, r.BY, r.BW, r.BH);
}

void CDialogSetup::ShowMixText() {
    m_editMixLevel.SetWindowText(Text(FormatMixLevelText(m_mixAtten)));
}

void CDialogSetup::ShowStandbyText() {
    m_editStandby.SetWindowText(Text(FormatStandbyText(m_options.standbySeconds)));
}

void CDialogSetup::SendMixVolume() {
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_MIX_VOLUME, static_cast<WPARAM>(m_mixAtten), 0);
}

void CDialogSetup::SendStandbySettings() {
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_SETUP_ACTION, kSetupActionStandby,
                          static_cast<LPARAM>(PackSetupWord(m_options)));
}

void CDialogSetup::SendLevelSettings() {
    // DC detection and the signal voltage both go out through PackLevelAction in wParam.
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_SETUP_ACTION, PackLevelAction(m_options), 0);
}

LRESULT CDialogSetup::OnGainStep(WPARAM wParam, LPARAM) {
    // VK_UP steps one way and any other key the other. Only a step that changes the value is sent,
    // but the text is shown again either way.
    if (StepMixAtten(m_mixAtten, wParam == VK_UP))
        SendMixVolume();
    ShowMixText();
    return 0;
}

LRESULT CDialogSetup::OnGainCommit(WPARAM, LPARAM) {
    const TypedValue typed = ParseMixLevelText(m_editMixLevel.GetWindowText().toStdString());
    if (typed.kind == TypedValue::NotParsed) {
        SendMixVolume(); // the shown text of an unchanged level: the value goes again
    } else if (typed.kind == TypedValue::Accepted && typed.value != m_mixAtten) {
        m_mixAtten = typed.value;
        SendMixVolume();
    }
    ShowMixText();
    m_editMixLevel.SetSel(0, -1);
    return 0;
}

LRESULT CDialogSetup::OnEditStep(WPARAM wParam, LPARAM) {
    if (StepStandbySeconds(m_options.standbySeconds, wParam == VK_UP))
        SendStandbySettings();
    ShowStandbyText();
    m_editStandby.SetSel(0, -1);
    return 0;
}

LRESULT CDialogSetup::OnEditCommit(WPARAM, LPARAM) {
    const TypedValue typed = ParseStandbyText(m_editStandby.GetWindowText().toStdString());
    // The same rules apply as for the mix level: unparsed text resends the current setting, an
    // accepted different value replaces it, and anything else only restores the text.
    if (typed.kind == TypedValue::NotParsed) {
        SendStandbySettings();
    } else if (typed.kind == TypedValue::Accepted && typed.value != m_options.standbySeconds) {
        m_options.standbySeconds = typed.value;
        SendStandbySettings();
    }
    ShowStandbyText();
    m_editStandby.SetSel(0, -1);
    return 0;
}

void CDialogSetup::EndWithAction(WPARAM action) {
    m_pendingAction = action;
    // The dialog sends nothing for these actions. It ends with IDCANCEL, and only m_pendingAction
    // tells them apart from a plain close.
    EndDialog(IDCANCEL);
}

void CDialogSetup::OnBnClickedFirmwareUpdate() {
    EndWithAction(kSetupActionFirmware);
}

void CDialogSetup::OnBnClickedAbout() {
    EndWithAction(kSetupActionAbout);
}

void CDialogSetup::OnBnClickedFactoryReset() {
    const int answer = MessageBoxEx(this, LoadString(IDS_FACTORY_QUESTION), Text(g_appTitle),
                                    MB_YESNO | MB_ICONWARNING, g_langId);
    // Any answer other than Yes leaves the dialog open and unchanged.
    if (answer == IDYES)
        EndWithAction(kSetupActionFactoryReset);
}

void CDialogSetup::OnBnClickedStandby() {
    // Any value other than 1 becomes 1, so the first click turns standby on unless it is exactly
    // 1.
    m_options.standbyOn = m_options.standbyOn == 1 ? 0 : 1;
    // The edit follows the switch, and OnCtlColor paints it dim while it is disabled.
    m_editStandby.EnableWindow(m_options.standbyOn == 1);
    if (CWnd* w = GetDlgItem(IDC_SETUP_STANDBY_SWITCH))
        w->Invalidate();
    SendStandbySettings();
}

void CDialogSetup::OnBnClickedDcDetect() {
    m_options.dcDetectOn = m_options.dcDetectOn == 1 ? 0 : 1;
    if (CWnd* w = GetDlgItem(IDC_SETUP_DC))
        w->Invalidate();
    SendLevelSettings();
}

void CDialogSetup::OnCbnSelchangeAutoMute() {
    m_options.muteIndex = m_comboAutoMute.GetCurSel();
    SendStandbySettings();
}

void CDialogSetup::OnCbnSelchangeSignalVoltage() {
    m_options.voltageIndex = m_comboVoltage.GetCurSel();
    SendLevelSettings();
}

void CDialogSetup::OnCbnSelchangeLanguage() {
    // The one place the start-up reads: with no file there, "Auto" already holds.
    const QString place = LanguageFilePath();
    const int chosen = m_comboLanguage.GetCurSel();
    // Any result other than Failed counts as saved.
    if (WriteLanguageChoice(chosen, place) == LanguageFileChange::Failed) {
        // The refused choice is not left showing as if made: the list goes back to the language that
        // holds, as the dialog opened with it or as last recorded here.
        m_comboLanguage.SetCurSel(m_languageIndex);
        MessageBoxEx(this, LoadString(IDS_LANGUAGE_NOT_SAVED).arg(place), Text(g_appTitle),
                     MB_OK | MB_ICONWARNING, g_langId);
        return;
    }
    // The index is recorded only after a successful write, so a later failed write reverts the
    // list to this choice.
    m_languageIndex = chosen;
    MessageBoxEx(this, LoadString(IDS_AFTER_RESTART), Text(g_appTitle), MB_OK, g_langId);
}

bool CDialogSetup::OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) {
    // Only the disabled standby edit gets colours of its own: dim text on the edit background.
    // Every other case goes to the base class.
    if (ctl == &m_editStandby && !m_editStandby.IsWindowEnabled()) {
        out->text = kSkinTextDim;
        out->setText = true;
        out->fillBack = true;
        out->back = kSkinEditBack;
        return true;
    }
    return CSecondaryDialog::OnCtlColor(ctl, kind, out);
}

void CDialogSetup::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) {
    const UINT id = static_cast<UINT>(idCtl);
    const int bin = DpiBin();
    UINT textId = 0;
    switch (id) {
    case IDC_SETUP_FIRMWARE:
        textId = IDS_FIRMWARE_UPDATE;
        break;
    case IDC_SETUP_FACTORY_RESET:
        textId = IDS_FACTORY_RESET;
        break;
    case IDC_SETUP_ABOUT:
        textId = IDS_ABOUTBOX;
        break;
    case IDC_SETUP_DC:
        textId = m_options.dcDetectOn == 1 ? IDS_ON : IDS_OFF;
        break;
    case IDC_SETUP_STANDBY_SWITCH: {
        const CWnd* sw = GetDlgItem(IDC_SETUP_STANDBY_SWITCH);
        // The switch looks on only while standby is on and the switch is enabled, so the switch
        // disabled on older models always looks off.
        DrawSkinButton(*dis, kStandbySwitchImages, m_options.standbyOn == 1 && sw && sw->IsWindowEnabled(),
                       bin);
        break;
    }
    default:
        break;
    }
    // The switch has been drawn above without text. The other four buttons get option images with
    // their text and follow the press.
    if (textId != 0) {
        const SkinButtonText text = FrameButtonText(*dis, LoadString(textId), kSkinTextDim);
        DrawSkinButton(*dis, kOptionButtonImages, IsPressed(*dis), bin, &text);
    }
    // The base class draws after this for every control.
    CSecondaryDialog::OnDrawItem(idCtl, dis);
}
