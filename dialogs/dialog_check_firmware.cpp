/*
 * Asks whether the linked device's firmware is to be upgraded, and closes itself when nobody
 * answers. OnInitDialog fills the identity and question texts and starts a one-second timer. Each
 * tick in OnTimer takes one off m_countdown and repaints the NO button, whose text NoButtonText
 * builds from the count; the tick that finds the count at 0 ends the dialog with 0. OnDrawItem
 * paints IDOK and IDCANCEL as skinned text buttons.
 */
#include "dialogs/dialog_check_firmware.h"

#include "dialogs/settings_drawing.h"
#include "framework/dpi.h"
#include "framework/string_table.h"
#include "model/device_info.h"
#include "resources/skin/dialogs_skin_ids.h"
#include "resources/strings/settings_string_ids.h"
#include "resources/templates/firmware_prompt_ids.h"

namespace {
// NO: highlighted (934) until pressed.
constexpr SkinButtonImages kNoButtonImages{{934, 934, 934, 934, 934}, kTextButtonBImages.pressed};
} // namespace

CDialogCheckFirmware::CDialogCheckFirmware(CWnd* parent) : CDialogCheckFirmware(QString(), parent) {}

CDialogCheckFirmware::CDialogCheckFirmware(const QString& firmwareId, CWnd* parent)
    : CSecondaryDialog(IDD_FIRMWARE_PROMPT, parent), m_firmwareId(firmwareId) {}

QString CDialogCheckFirmware::NoButtonText() const {
    // Example: with 7 seconds left, the button reads the loaded text followed by (7s).
    return LoadString(IDS_FW_NO_COUNTDOWN) + "(" + QString::number(m_countdown) + "s)";
}

bool CDialogCheckFirmware::OnInitDialog() {
    CSecondaryDialog::OnInitDialog();
    SetDlgItemText(IDC_FIRMWARE_PROMPT_ID, LoadString(IDS_FW_ID).replace("%s", m_firmwareId));
    SetDlgItemText(IDC_FIRMWARE_PROMPT_QUESTION, LoadString(IDS_FW_QUESTION));
    for (UINT id : {IDC_FIRMWARE_PROMPT_ID, IDC_FIRMWARE_PROMPT_QUESTION})
        if (CWnd* w = GetDlgItem(id))
            w->SetFont(&m_fontTitle);
    SetTimer(IDT_FIRMWARE_COUNTDOWN, kCountdownMs);
    return true;
}

void CDialogCheckFirmware::OnTimer(UINT_PTR id) {
    if (id == IDT_FIRMWARE_COUNTDOWN) {
        if (m_countdown > 0) {
            --m_countdown;
            if (CWnd* no = GetDlgItem(IDCANCEL))
                no->Invalidate();
        } else {
            KillTimer(IDT_FIRMWARE_COUNTDOWN);
            EndDialog(0);
            // The return skips the device check below, so EndDialog is not called a second time.
            return;
        }
    }
    // Checked on every timer message whatever its id, so a device that is no longer identified
    // ends the dialog with 0 even while the count is still running.
    if (g_deviceIdentified == 0) {
        KillTimer(IDT_FIRMWARE_COUNTDOWN);
        EndDialog(0);
    }
}

void CDialogCheckFirmware::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) {
    if (idCtl == IDOK) {
        const SkinButtonText text = FrameButtonText(*dis, LoadString(IDS_FIRMWARE_UPDATE), kSkinTextDim);
        DrawSkinButton(*dis, kTextButtonBImages, IsPressed(*dis), DpiBin(), &text);
    } else if (idCtl == IDCANCEL) {
        const SkinButtonText text = FrameButtonText(*dis, NoButtonText(), kSkinTextLight);
        DrawSkinButton(*dis, kNoButtonImages, IsPressed(*dis), DpiBin(), &text);
    }
    CSecondaryDialog::OnDrawItem(idCtl, dis);
}
