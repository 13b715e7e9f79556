/*
 * Steps a channel level or a mixer cell through StepGainByKey, then reports the change to its
 * owner, which rewrites the text. Enter reports a commit, and so does focus loss for a mixer cell.
 * Init chooses what the edit drives: input bit 0 is the channel level and any other bit is a mixer
 * cell. The fixed-channel constructor sets m_fixed, which keeps the edit a channel level.
 */
#include "controls/gain_edits.h"

#include "model/value_rules.h"

CEditGain::CEditGain() {
    AcceptNavigation();
}

CEditGain::CEditGain(int fixedChannel) : CEditGain() {
    m_nChannel = fixedChannel;
    // With m_fixed set, IsMixerCell is false, so every message goes to the main window and focus
    // loss commits nothing.
    m_fixed = true;
}

void CEditGain::Init(int channel, uint32_t inputBit) {
    m_nChannel = channel;
    m_nInputBit = inputBit;
}

void CEditGain::SendToOwner(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (IsMixerCell())
        SendToParent(msg, wParam, lParam);
    else
        SendToMainWindow(msg, wParam, lParam);
}

bool CEditGain::StepStore(UINT vk) {
    // Only a return of 1 counts as a change, and the owner is told only then.
    return StepGainByKey(StepDirectionOf(vk), m_nChannel, int(m_nInputBit)) == 1;
}

void CEditGain::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    if (IsStepKey(vk) && StepStore(vk))
        SendToOwner(WM_GAIN_STEP, WPARAM(m_nChannel), LPARAM(m_nInputBit));
    CValueEdit::OnKeyDown(vk, repeat, flags);
}

void CEditGain::OnWheelNotch(UINT vk) {
    if (!StepStore(vk))
        return;
    // A general edit selects after its owner rewrote the text; a fixed-channel edit selects first.
    if (m_fixed) {
        TakeFocusAndSelectAll();
        SendToOwner(WM_GAIN_STEP, WPARAM(m_nChannel), 0);
    } else {
        SendToOwner(WM_GAIN_STEP, WPARAM(m_nChannel), LPARAM(m_nInputBit));
        TakeFocusAndSelectAll();
    }
}

void CEditGain::OnKillFocus(CWnd* newWnd) {
    CValueEdit::OnKillFocus(newWnd);
    // A channel level is committed by the main window's own focus-loss handler.
    if (IsMixerCell())
        SendToParent(WM_GAIN_COMMIT, WPARAM(m_nChannel), LPARAM(m_nInputBit));
}

bool CEditGain::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        const UINT vk = UINT(msg->wParam);
        if (vk == VK_RETURN) {
            // Enter commits through the owner even when nothing was stepped, then selects the
            // text.
            SendToOwner(WM_GAIN_COMMIT, WPARAM(m_nChannel), LPARAM(m_nInputBit));
            SelectAllNoScroll();
        } else if (vk == VK_RIGHT || vk == VK_LEFT) {
            SendToOwner(WM_EDIT_NAVIGATE, vk, 0);
        } else if ((vk == VK_NEXT || vk == VK_PRIOR) && IsMixerCell()) {
            // Page Up and Page Down navigate only between mixer cells; for a channel level they
            // pass straight to the base.
            SendToParent(WM_EDIT_NAVIGATE, vk, 0);
        }
    }
    return CValueEdit::PreTranslateMessage(msg);
}
