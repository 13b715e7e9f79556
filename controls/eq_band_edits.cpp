/*
 * Edits for the equaliser grid. The shared base routes Enter key-down and key-up to per-kind hooks
 * and sends Left, Right, Page Up and Page Down to the grid neighbour. Each kind steps its own
 * store array for g_curChannel and copies changes to the linked channels. Frequency steps g_eqFreq
 * itself by 1, gain goes through SetBandGain and mirrors the slider, and Q goes through
 * StepEqQByKey and ApplyEqQEdit. The channel is read at each key, so after a channel change the
 * same edit works on the new channel's values.
 */
#include "controls/eq_band_edits.h"

#include <string>

#include "framework/slider_ctrl.h"
#include "model/eq_bypass.h"
#include "model/propagation.h"
#include "model/value_rules.h"

CEqBandEdit::CEqBandEdit(EqRow row, int band) : m_cell{row, band} {
    AcceptNavigation();
}

bool CEqBandEdit::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        const UINT vk = UINT(msg->wParam);
        // Enter acts at key-down; the key-up only reaches OnEnterKeyUp, which the frequency edit
        // uses to select the text.
        if (vk == VK_RETURN)
            OnEnterKeyDown();
        else if (vk == VK_RIGHT || vk == VK_LEFT || vk == VK_NEXT || vk == VK_PRIOR)
            SendToSibling(EqGridEditId(EqGridNeighbour(m_cell, vk)), WM_EDIT_NAVIGATE, 0, 0);
    } else if (IsKeyUp(msg, VK_RETURN)) {
        OnEnterKeyUp();
    }
    return CSteppedEdit::PreTranslateMessage(msg);
}

// --- frequency ---------------------------------------------------------------------------------

void CEqFreqEdit::Step(UINT vk) {
    int& value = g_eqFreq[g_curChannel][Band()];
    const int before = value;
    if (vk == VK_UP && value < kFreqMax)
        ++value;
    else if (vk == VK_DOWN && value > kFreqMin)
        --value;
    // This check covers both a key other than Up or Down and a value already at its limit. For
    // example, kFreqMax with Up leaves the value equal to before and returns without a rewrite or
    // a copy.
    if (value == before)
        return;
    SetText(std::to_string(value));
    CopyEqFreqToLinked(Band());
}

// On a zero return from the rule, the text is rebuilt from g_eqFreq. On neither return is a copy
// to the linked channels made here.
void CEqFreqEdit::OnEnterKeyDown() {
    // An accepted entry keeps the text as typed (leading zeros stay until the next rewrite).
    if (ApplyFrequencyEdit(Text(), Band(), 0) == 0)
        SetText(std::to_string(g_eqFreq[g_curChannel][Band()]));
}

// --- gain --------------------------------------------------------------------------------------

void CEqGainEdit::ShowValue() {
    std::string text;
    FormatEqGainText(text, Band());
    SetText(text);
    // The slider is used without a check; Step, the only caller, has already returned when
    // m_pSlider is null.
    m_pSlider->SetPos(g_eqGain[g_curChannel][Band()]);
}

void CEqGainEdit::Step(UINT vk) {
    if (!m_pSlider)
        return;
    const int raw = g_eqGain[g_curChannel][Band()];
    // Up moves raw toward 0 and Down toward kEqGainMax, so raw 150 becomes 149 on Up. Raw 0 on Up,
    // raw kEqGainMax on Down, or any other key returns before the copy.
    if (vk == VK_UP && raw > 0)
        SetBandGain(g_curChannel, Band(), raw - 1);
    else if (vk == VK_DOWN && raw < kEqGainMax)
        SetBandGain(g_curChannel, Band(), raw + 1);
    else
        return;
    CopyEqGainToLinked(Band());
    ShowValue();
}

void CEqGainEdit::OnEnterKeyDown() {
    if (!m_pSlider)
        return;
    // The modify flag goes to the rule with the text. Only a return of 1 moves the slider and
    // copies the gain.
    if (ApplyEqGainEdit(Band(), Text(), GetModify()) == 1) {
        m_pSlider->SetPos(g_eqGain[g_curChannel][Band()]);
        CopyEqGainToLinked(Band());
    }
    // Normalises an accepted entry, restores a refused one.
    std::string text;
    FormatEqGainText(text, Band());
    SetText(text);
    SelectAllNoScroll();
}

// --- Q -----------------------------------------------------------------------------------------

void CEqQEdit::Step(UINT vk) {
    // The step starts from the stored index, never from the text on the screen.
    if (StepEqQByKey(StepDirectionOf(vk), Band()) == 0)
        return;
    const std::string text = FormatEqQText(g_eqQ[g_curChannel][Band()]);
    CopyEqQToLinked(Band());
    SetText(text);
}

void CEqQEdit::OnEnterKeyDown() {
    // The rule's result is not checked: accepted or refused, the text is rebuilt from the stored
    // index and the band is copied to the linked channels.
    ApplyEqQEdit(Band(), Text());
    const std::string text = FormatEqQText(g_eqQ[g_curChannel][Band()]);
    CopyEqQToLinked(Band());
    SetText(text);
    SelectAllNoScroll();
}
