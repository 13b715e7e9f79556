/*
 * Implements the shared value-edit input rules, plus helpers that send messages synchronously to a
 * control of the owner dialog, to the main window or to the parent. Each helper does nothing when
 * its target does not exist.
 */
#include "controls/value_edit.h"

#include <QWidget>

CValueEdit::CValueEdit(QWidget* parent) : CEdit(parent) {}

void CValueEdit::OnLButtonDown(UINT /*flags*/, CPoint /*pt*/) {
    // Not passed on: a click never places the caret or starts a drag selection.
    SetFocus();
    SetSel(0, -1);
}

void CValueEdit::OnKeyUp(UINT vk, UINT repeat, UINT flags) {
    // A real release selects all; the releases of an auto-repeated key carry kRepeatFlag and are
    // skipped.
    if (IsStepKey(vk) && !IsRepeatRelease(flags))
        SelectAllNoScroll();
    CEdit::OnKeyUp(vk, repeat, flags);
}

// A single notch steps through OnWheelNotch, which a subclass's Step answers, before the default
// handling runs.
bool CValueEdit::OnMouseWheel(UINT flags, short delta, CPoint screenPt) {
    // Several notches in one message, or a high-resolution wheel's small deltas, step nothing.
    if (hasFocus() && (delta == 120 || delta == -120))
        OnWheelNotch(delta > 0 ? VK_UP : VK_DOWN);
    return CEdit::OnMouseWheel(flags, delta, screenPt);
}

void CValueEdit::AcceptNavigation() {
    // Only edits that call this answer WM_EDIT_NAVIGATE.
    MapMessage(WM_EDIT_NAVIGATE, [this](WPARAM, LPARAM) -> LRESULT {
        TakeFocusAndSelectAll();
        return 0;
    });
}

void CValueEdit::TakeFocusAndSelectAll() {
    SetFocus();
    SelectAllNoScroll();
}

CWnd* CValueEdit::OwnerDialog() const {
    // The dialog is found from the top-level window, not from the direct parent.
    return CWnd::FromAncestor(window());
}

void CValueEdit::SendToSibling(UINT id, UINT msg, WPARAM wParam, LPARAM lParam) {
    CWnd* dialog = OwnerDialog();
    if (CWnd* target = dialog ? dialog->GetDlgItem(id) : nullptr)
        target->SendMessage(msg, wParam, lParam);
}

void CValueEdit::SendToMainWindow(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(msg, wParam, lParam);
}

void CValueEdit::SendToParent(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (CWnd* parent = GetParent())
        parent->SendMessage(msg, wParam, lParam);
}
