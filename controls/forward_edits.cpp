#include "controls/forward_edits.h"

void CForwardEdit::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    // Sent on every press: the parent decides whether the value moves.
    if (IsStepKey(vk))
        SendToParent(m_stepMsg, vk, 0);
    CValueEdit::OnKeyDown(vk, repeat, flags);
}

void CForwardEdit::OnKillFocus(CWnd* newWnd) {
    CValueEdit::OnKillFocus(newWnd);
    SendToParent(m_commitMsg, 0, 0);
}

bool CForwardEdit::PreTranslateMessage(MSG* msg) {
    if (IsKeyDown(msg, VK_RETURN))
        SendToParent(m_commitMsg, 0, 0);
    return CValueEdit::PreTranslateMessage(msg);
}
