/*
 * Lets the user choose between resetting the current channel's equaliser and resetting every
 * channel's, and keeps the choice in m_resetAll. A click on either mark or on its text calls
 * SelectOption, which stores the choice and repaints both marks. OnInitDialog sets the choice back
 * to the current channel and lays out the marks from kResetEqMarkPlace, with the texts beside
 * them.
 */
#include "dialogs/dialog_reset_eq.h"

#include "dialogs/settings_drawing.h"
#include "framework/dpi.h"
#include "framework/string_table.h"
#include "resources/layout/dialogs_layout.h"
#include "resources/skin/settings_skin_ids.h"
#include "resources/strings/dialogs_string_ids.h"
#include "resources/strings/settings_string_ids.h"
#include "resources/templates/reset_eq_ids.h"

DialogResetEQ::DialogResetEQ(CWnd* parent) : CSecondaryDialog(IDD_RESET_EQ, parent) {
    MapCommand(BN_CLICKED, IDC_RESET_EQ_MARK_ONE, [this] { SelectOption(0); });
    MapCommand(STN_CLICKED, IDC_RESET_EQ_TEXT_ONE, [this] { SelectOption(0); });
    MapCommand(BN_CLICKED, IDC_RESET_EQ_MARK_ALL, [this] { SelectOption(1); });
    MapCommand(STN_CLICKED, IDC_RESET_EQ_TEXT_ALL, [this] { SelectOption(1); });
    SetTextButton(IDOK, TextButtonFamily::B, IDS_BUTTON_OK, kSkinTextLight, kSkinTextLight);
    SetTextButton(IDCANCEL, TextButtonFamily::B, IDS_BUTTON_CANCEL, kSkinTextLight, kSkinTextLight);
}

bool DialogResetEQ::OnInitDialog() {
    CSecondaryDialog::OnInitDialog();
    // Every opening starts on the current channel, whatever the last opening chose.
    m_resetAll = 0;
    const int bin = DpiBin();
    m_fontText.CreateFont(kResetEqTextHeights[bin], 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "黑体");
    SetDlgItemText(IDC_RESET_EQ_TEXT_ONE, LoadString(IDS_RESET_SELECTED));
    SetDlgItemText(IDC_RESET_EQ_TEXT_ALL, LoadString(IDS_RESET_ALL));
    for (UINT id : {IDC_RESET_EQ_TEXT_ONE, IDC_RESET_EQ_TEXT_ALL})
        if (CWnd* w = GetDlgItem(id))
            w->SetFont(&m_fontText);
    // Both marks take the size of the pressed image at this DPI bin, so the drawn bitmap fills the
    // button.
    const QSize mark = SkinBitmapSize(kResetEqMarkImages.pressed[bin]);
    const ResetEqMarkPlace& place = kResetEqMarkPlace[bin];
    if (CWnd* w = GetDlgItem(IDC_RESET_EQ_MARK_ONE))
        w->SetWindowPos(nullptr, place.left, place.topOne, mark.width(), mark.height(), SWP_NOZORDER);
    if (CWnd* w = GetDlgItem(IDC_RESET_EQ_MARK_ALL))
        w->SetWindowPos(nullptr, place.left, place.topAll, mark.width(), mark.height(), SWP_NOZORDER);
    // The option texts stand beside their marks, vertically centred on them.
    for (auto [markId, textId] : {std::pair{IDC_RESET_EQ_MARK_ONE, IDC_RESET_EQ_TEXT_ONE},
                                  std::pair{IDC_RESET_EQ_MARK_ALL, IDC_RESET_EQ_TEXT_ALL}}) {
        CWnd* m = GetDlgItem(markId);
        CWnd* t = GetDlgItem(textId);
        if (!m || !t)
            continue;
        const QRect mr = m->Widget()->geometry();
        const int h = kResetEqTextHeights[bin] + 6;
        // right() is the mark's last pixel column, so the text starts 6 scaled pixels past it. The
        // text box is the text height plus 6 tall, and its top sits half that height above the
        // mark's centre.
        t->SetWindowPos(nullptr, mr.right() + 1 + ScaleForDpi(6), mr.center().y() - h / 2,
                        t->Widget()->width(), h, SWP_NOZORDER);
    }
    return true;
}

void DialogResetEQ::SelectOption(int resetAll) {
    m_resetAll = resetAll;
    for (UINT id : {IDC_RESET_EQ_MARK_ONE, IDC_RESET_EQ_MARK_ALL})
        if (CWnd* w = GetDlgItem(id))
            w->Invalidate();
}

void DialogResetEQ::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) {
    const UINT id = static_cast<UINT>(idCtl);
    if (id == IDC_RESET_EQ_MARK_ONE || id == IDC_RESET_EQ_MARK_ALL) {
        // The ALL mark is chosen when m_resetAll is nonzero and the ONE mark when it is 0, so
        // exactly one mark is drawn pressed.
        const bool chosen = (id == IDC_RESET_EQ_MARK_ALL) == (m_resetAll != 0);
        DrawSkinButton(*dis, kResetEqMarkImages, chosen, DpiBin());
    }
    CSecondaryDialog::OnDrawItem(idCtl, dis);
}
