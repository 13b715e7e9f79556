/*
 * Implements the save, recall and delete preset dialogs. The save and recall dialogs keep the
 * chosen slot in m_slot and the decoded slot names; a combo change updates m_slot, and
 * ShowSlotName mirrors it into the combo, the name edit and the OK button. The delete dialog keeps
 * its chosen slots as bits 0..5 of m_slotMask, sends them after a confirmation, and polls
 * g_deleteAck on a timer to report the device's acknowledgement.
 */
#include "dialogs/preset_slot_dialogs.h"

#include <algorithm>

#include "framework/ansi_codepage.h"
#include "framework/dpi.h"
#include "framework/message_box.h"
#include "framework/skin_button.h"
#include "framework/static_ctrl.h"
#include "framework/string_table.h"
#include "link/device_commands.h"
#include "link/link_state.h"
#include "resources/layout/shared_sizes.h"
#include "resources/skin/dialogs_skin_ids.h"
#include "resources/strings/dialogs_string_ids.h"
#include "resources/templates/preset_slot_ids.h"

namespace {

void CreateTextFont(CFont& font) {
    font.CreateFont(TextHeight(), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "黑体");
}

// Builds a colour pair that sets the text colour and fills the background; the recall dialog uses
// it for its name field.
CtlColor TextOn(COLORREF text, COLORREF back) {
    CtlColor cc;
    cc.text = text;
    cc.setText = true;
    cc.fillBack = true;
    cc.back = back;
    return cc;
}

} // namespace

CPresetSlotDialog::CPresetSlotDialog(UINT templateId, UINT idLabel, UINT nameLabel, int currentSlot,
                                     const PresetNameTable& names, CWnd* parent)
    : CSecondaryDialog(templateId, parent), m_slot(currentSlot), m_idLabel(idLabel), m_nameLabel(nameLabel) {
    // Each slot's name is decoded once here from kNameBytes bytes, before the window exists.
    for (int k = 0; k < kPresetSlotCount; ++k)
        m_slotName[k] = FromAnsi(names[k], kNameBytes);
    BindControl(IDC_PRESET_SLOT, m_comboSlot);
    BindControl(IDC_PRESET_NAME, m_editName);
    MapCommand(CBN_SELCHANGE, IDC_PRESET_SLOT, [this] { OnCbnSelchangeSlot(); });
}

bool CPresetSlotDialog::OnInitDialog() {
    CSecondaryDialog::OnInitDialog();
    m_comboSlot.ResetContent();
    m_comboSlot.AddString(LoadString(IDS_PRESET_DEFAULT));
    // Combo entry 0 is the default preset and entry k reads k, so a combo index is the slot number
    // itself.
    for (int k = 1; k < kPresetSlotCount; ++k)
        m_comboSlot.AddString(QString::number(k));
    ShowSlotName();
    CreateTextFont(m_fontText);
    // The label ids come from the subclass, so one routine labels both templates; a label missing
    // from a template is skipped.
    for (auto [id, text] : {std::pair{m_idLabel, IDS_PRESET_ID}, std::pair{m_nameLabel, IDS_PRESET_NAME}}) {
        if (CWnd* label = GetDlgItem(id)) {
            label->SetWindowText(LoadString(text));
            label->SetFont(&m_fontText);
        }
    }
    SetTextButton(IDOK, TextButtonFamily::A, IDS_BUTTON_OK);
    SetTextButton(IDCANCEL, TextButtonFamily::A, IDS_BUTTON_CANCEL);
    return true;
}

void CPresetSlotDialog::OnCbnSelchangeSlot() {
    const int sel = m_comboSlot.GetCurSel();
    // A cleared selection (-1) leaves m_slot as it was, and ShowSlotName then shows that slot
    // again.
    if (sel >= 0 && sel < kPresetSlotCount)
        m_slot = sel;
    ShowSlotName();
}

void CPresetSlotDialog::ShowSlotName() {
    // With m_slot outside 0..kPresetSlotCount-1, the combo has no selection, the name is empty and
    // OK is disabled.
    m_comboSlot.SetCurSel(HasSlot() ? m_slot : -1);
    const QString name = HasSlot() ? m_slotName[m_slot] : QString();
    // A stored name longer than a typed one may be is shown whole; OK then asks to shorten it.
    if (m_nameLimit > 0)
        m_editName.SetLimitText(std::max(m_nameLimit, static_cast<int>(name.size())));
    m_editName.SetWindowText(name);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(HasSlot());
}

CSaveModeToDsp::CSaveModeToDsp(int currentSlot, const PresetNameTable& names, CWnd* parent)
    : CPresetSlotDialog(IDD_PRESET_SAVE, IDC_PRESET_SAVE_ID_LABEL, IDC_PRESET_SAVE_NAME_LABEL, currentSlot,
                        names, parent) {
    // A non-zero limit caps what can be typed in the save dialog's name field at ten characters;
    // the recall dialog keeps 0, so no limit is set there.
    m_nameLimit = kMaxNameChars;
}

void CSaveModeToDsp::DoDataExchange(bool saveAndValidate) {
    DDX_Text(this, saveAndValidate, IDC_PRESET_NAME, m_name);
    DDV_MaxChars(this, IDC_PRESET_NAME, kMaxNameChars);
}

// The name is read from the edit itself. With a 14-character stored name shown, 14 > 10 brings the
// warning and focus goes back to the field. A name of up to 10 characters goes into m_name, and
// EndDialog is called directly.
void CSaveModeToDsp::OnOK() {
    if (!HasSlot())
        return;
    const QString text = m_editName.GetWindowText();
    if (text.size() > kMaxNameChars) {
        // A stored name longer than a typed one may be: it must be shortened first.
        MessageBoxEx(this, LoadString(IDS_MAX_CHARS).arg(kMaxNameChars), QString::fromStdString(g_appTitle),
                     MB_OK | MB_ICONWARNING, g_langId);
        m_editName.SetFocus();
        return;
    }
    m_name = text;
    EndDialog(IDOK);
}

bool CSaveModeToDsp::OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) {
    if (kind == CTLCOLOR_EDIT)
        return false; // the name field keeps the edit's own colours
    return CSecondaryDialog::OnCtlColor(ctl, kind, out);
}

CImportModeDsp::CImportModeDsp(int currentSlot, const PresetNameTable& names, CWnd* parent)
    : CPresetSlotDialog(IDD_PRESET_LOAD, IDC_PRESET_LOAD_ID_LABEL, IDC_PRESET_LOAD_NAME_LABEL, currentSlot,
                        names, parent) {}

// Without a valid slot, OK and Enter do nothing; with one, the base OnOK acts as this template's
// frame row says.
void CImportModeDsp::OnOK() {
    if (HasSlot())
        CSecondaryDialog::OnOK();
}

bool CImportModeDsp::OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) {
    if (ctl && ctl->GetDlgCtrlID() == IDC_PRESET_NAME) { // read-only: it asks as a label
        *out = TextOn(kSkinTextDim, kSkinTextLight);
        return true;
    }
    return CSecondaryDialog::OnCtlColor(ctl, kind, out);
}

CDialogDelectModeDsp::CDialogDelectModeDsp(CWnd* parent) : CSecondaryDialog(IDD_PRESET_DELETE, parent) {
    // Slot buttons have consecutive ids from IDC_PRESET_DELETE_SLOT1; each lambda captures its own
    // k, so button k toggles slot k.
    for (int k = 1; k <= 6; ++k)
        MapCommand(BN_CLICKED, IDC_PRESET_DELETE_SLOT1 + k - 1, [this, k] { OnBnClickedSlot(k); });
    MapCommand(BN_CLICKED, IDC_PRESET_DELETE_ALL, [this] { OnBnClickedAll(); });
}

bool CDialogDelectModeDsp::OnInitDialog() {
    CSecondaryDialog::OnInitDialog();
    // Each label and slot button keeps its position and is sized to the slot bitmap of the current
    // DPI bin; labels are 6 pixels taller.
    const QSize slot = SkinBitmapSize(kPresetSlotImages.normal[DpiBin()]);
    for (int k = 0; k < 6; ++k) {
        for (auto [id, extra] :
             {std::pair{IDC_PRESET_DELETE_LABEL1 + k, 6}, std::pair{IDC_PRESET_DELETE_SLOT1 + k, 0}}) {
            if (CWnd* w = GetDlgItem(id)) {
                const QPoint at = w->Widget()->pos();
                w->SetWindowPos(nullptr, at.x(), at.y(), slot.width(), slot.height() + extra, SWP_NOZORDER);
            }
        }
    }
    CreateTextFont(m_fontText);
    if (CWnd* status = GetDlgItem(IDC_PRESET_DELETE_STATUS)) {
        status->SetFont(&m_fontText);
        status->SetWindowText(" ");
    }
    SetTextButton(IDC_PRESET_DELETE_ALL, TextButtonFamily::A, IDS_BUTTON_ALL);
    SetTextButton(IDOK, TextButtonFamily::A, IDS_BUTTON_OK);
    SetTextButton(IDCANCEL, TextButtonFamily::A, IDS_BUTTON_QUIT);
    // An acknowledgement left from an earlier delete must not read as this one's.
    g_deleteAck = 0;
    SetTimer(kAckTimer, kAckPollMs);
    return true;
}

void CDialogDelectModeDsp::SetStatus(UINT stringId) {
    CWnd* status = GetDlgItem(IDC_PRESET_DELETE_STATUS);
    if (!status)
        return;
    status->SetWindowText(stringId ? LoadString(stringId) : QStringLiteral(" "));
    status->Invalidate();
    update(status->Widget()->geometry()); // the transparent text is drawn over a fresh background
}

void CDialogDelectModeDsp::OnBnClickedSlot(int slot) {
    // Slot k is bit k-1: clicking slot 3 flips 0x04, and a second click clears it again; the
    // status text is cleared.
    m_slotMask ^= 1 << (slot - 1);
    if (CWnd* w = GetDlgItem(IDC_PRESET_DELETE_SLOT1 + slot - 1))
        w->Invalidate();
    SetStatus(0);
}

void CDialogDelectModeDsp::OnBnClickedAll() {
    // Any partial choice becomes all six slots: 0x05 becomes 0x3F, and only a full 0x3F goes back
    // to 0.
    m_slotMask = m_slotMask == kAllSlots ? 0 : kAllSlots;
    for (int k = 0; k < 6; ++k)
        if (CWnd* w = GetDlgItem(IDC_PRESET_DELETE_SLOT1 + k))
            w->Invalidate();
}

void CDialogDelectModeDsp::OnOK() {
    if (m_slotMask == 0) {
        SetStatus(IDS_DELETE_CHOOSE);
        return;
    }
    if (MessageBoxEx(this, LoadString(IDS_DELETE_QUESTION), QString::fromStdString(g_appTitle),
                     MB_YESNO | MB_ICONQUESTION, g_langId) != IDYES)
        return;
    g_deleteAck = 0; // before the command: only this delete's acknowledgement counts
    SendDeletePresets(static_cast<std::uint16_t>(m_slotMask & 0xFF));
}

void CDialogDelectModeDsp::OnTimer(UINT_PTR id) {
    if (id == kAckTimer) {
        // exchange(0) reads and clears the flag in one step, so each acknowledgement is reported
        // once; a value other than 1 is cleared without a message.
        if (g_deleteAck.exchange(0) == 1)
            SetStatus(IDS_DELETE_SUCCESS);
        return;
    }
    CSecondaryDialog::OnTimer(id);
}

void CDialogDelectModeDsp::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) {
    const int k = idCtl - static_cast<int>(IDC_PRESET_DELETE_SLOT1);
    if (k >= 0 && k < 6)
        DrawSkinButton(*dis, kPresetSlotImages, (m_slotMask >> k) & 1, DpiBin());
    CSecondaryDialog::OnDrawItem(idCtl, dis);
}
