/*
 * Runs the channel-rename dialog. The constructor decodes the stored ANSI name and registers the
 * OK and Cancel text buttons. OnInitDialog fills the labels, the title and the current-name field.
 * DoDataExchange moves the typed name, capped at kMaxNameChars, into m_newName, which
 * AskChannelName returns after IDOK.
 */
#include "dialogs/save_channel_name.h"

#include "framework/ansi_codepage.h"
#include "framework/dpi.h"
#include "framework/edit.h"
#include "framework/string_table.h"
#include "model/device_info.h"
#include "resources/layout/shared_sizes.h"
#include "resources/strings/dialogs_string_ids.h"
#include "resources/strings/settings_string_ids.h"
#include "resources/templates/channel_name_ids.h"

// A null nameBytes leaves the current name empty, and OnInitDialog then shows the channel's
// default name in its place.
CSaveChannelName::CSaveChannelName(int channel, const char* nameBytes, CWnd* parent)
    : CSecondaryDialog(IDD_CHANNEL_NAME, parent), m_channel(channel),
      m_curName(nameBytes ? FromAnsi(nameBytes, kNameBytes) : QString()) {
    SetTextButton(IDOK, TextButtonFamily::A, IDS_BUTTON_OK);
    SetTextButton(IDCANCEL, TextButtonFamily::A, IDS_BUTTON_CANCEL);
}

void CSaveChannelName::DoDataExchange(bool saveAndValidate) {
    DDX_Text(this, saveAndValidate, IDC_CHANNEL_NAME_NEW, m_newName);
    DDV_MaxChars(this, IDC_CHANNEL_NAME_NEW, kMaxNameChars);
}

bool CSaveChannelName::OnInitDialog() {
    CSecondaryDialog::OnInitDialog(); // puts the empty new name in and limits it
    m_fontText.CreateFont(TextHeight(), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "黑体");
    SetDlgItemText(IDC_CHANNEL_NAME_CURRENT_LABEL, LoadString(IDS_CURRENT_NAME));
    SetDlgItemText(IDC_CHANNEL_NAME_NEW_LABEL, LoadString(IDS_NEW_NAME));
    for (UINT id : {IDC_CHANNEL_NAME_CURRENT_LABEL, IDC_CHANNEL_NAME_NEW_LABEL})
        if (CWnd* w = GetDlgItem(id))
            w->SetFont(&m_fontText);
    GrowLabelsToText(*this, {IDC_CHANNEL_NAME_CURRENT_LABEL, IDC_CHANNEL_NAME_NEW_LABEL});
    // A channel outside 0..kChannelCount-1 falls back to channel 0, so DefaultChannelName only
    // gets an index in range; the default name also becomes the window title.
    const QString defaultName = QString::fromStdString(
        DefaultChannelName(m_channel >= 0 && m_channel < kChannelCount ? m_channel : 0));
    SetWindowText(defaultName);
    SetDlgItemText(IDC_CHANNEL_NAME_CURRENT, m_curName.isEmpty() ? defaultName : m_curName);
    if (CWnd* edit = GetDlgItem(IDC_CHANNEL_NAME_NEW))
        edit->SetFocus();
    // Focus goes to the new-name edit, and the method returns false, where the other dialogs'
    // OnInitDialog return true.
    return false;
}

bool CSaveChannelName::OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) {
    if (kind == CTLCOLOR_EDIT || (ctl && ctl->GetDlgCtrlID() == IDC_CHANNEL_NAME_CURRENT))
        return false; // the edits, the read-only one too, keep the desktop's colours
    return CSecondaryDialog::OnCtlColor(ctl, kind, out);
}

bool AskChannelName(int channel, const char* currentName, QString& name) {
    CSaveChannelName dlg(channel, currentName);
    if (dlg.DoModal() != IDOK)
        return false;
    dlg.GetNewName(name);
    return true;
}
