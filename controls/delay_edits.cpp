/*
 * Turns keys, wheel notches and Enter into changes of a delay step, using the step, parse and
 * format rules of value_rules, and keeps the text in line with the stored value. CDelayEditBase
 * steps and parses whatever m_pValue points at. It calls three hooks around each change:
 * KeepPrevious before it, OnUserChange after it, and OnPreTranslateKeyDown for other key-downs.
 * CEditDelay fills the hooks for a channel entry in the store, while CEditDelayCale leaves them
 * empty and works on its own value.
 */
#include "controls/delay_edits.h"

#include <string>

#include "model/dsp_model.h"
#include "model/value_rules.h"

CDelayEditBase::CDelayEditBase() = default;

void CDelayEditBase::RewriteText() {
    std::string text;
    FormatDelayText(GetValue(), text);
    SetText(text);
}

void CDelayEditBase::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    if (IsStepKey(vk)) {
        KeepPrevious(); // also when the step then fails
        // A zero return from the step rule leaves both the text and the notification untouched.
        if (StepDelayByKey(StepDirectionOf(vk), m_pValue) != 0) {
            RewriteText();
            OnUserChange();
        }
    }
    // The base handler runs for every key, whether it stepped or not.
    CValueEdit::OnKeyDown(vk, repeat, flags);
}

void CDelayEditBase::OnWheelNotch(UINT vk) {
    // The previous value is kept before the step, so a refused step still copies the current step
    // into the previous slot.
    KeepPrevious();
    if (StepDelayByKey(StepDirectionOf(vk), m_pValue) == 0)
        return;
    RewriteText();
    // Unlike the key path, a wheel step also takes the focus and selects the text.
    TakeFocusAndSelectAll();
    OnUserChange();
}

bool CDelayEditBase::PreTranslateMessage(MSG* msg) {
    if (IsKeyDown(msg, VK_RETURN)) {
        std::string text = Text();
        // The previous value is kept before parsing, so even refused text moves the current step
        // into the previous slot.
        KeepPrevious();
        // The parser reformats accepted text itself; refused text is rebuilt from the kept value.
        const bool accepted = ParseDelayText(m_pValue, text) != 0;
        if (!accepted)
            FormatDelayText(GetValue(), text);
        SetText(text);
        SelectAllNoScroll();
        if (accepted)
            OnUserChange();
    } else if (msg->message == WM_KEYDOWN) {
        // Every other key-down reaches the hook, Left and Right included; Enter never does, since
        // the first branch takes it.
        OnPreTranslateKeyDown(UINT(msg->wParam));
    }
    return CValueEdit::PreTranslateMessage(msg);
}

// --- channel delay edits -----------------------------------------------------------------------

CEditDelay::CEditDelay() {
    AcceptNavigation();
}

CEditDelay::CEditDelay(int channel) : CEditDelay() {
    BindChannel(channel);
}

void CEditDelay::BindChannel(int channel) {
    // For an out-of-range channel, nothing changes: the edit keeps its current binding and
    // m_channel.
    if (channel < 0 || channel >= kChannelCount)
        return;
    m_channel = channel;
    BindValue(&g_delayStep[channel]);
    m_pPrev = &g_prevDelayStep[channel];
}

void CEditDelay::SetValue(uint32_t step, int /*unused*/) {
    // A bound channel goes through SetChannelDelay; an unbound edit keeps the previous value
    // itself and writes its own step.
    if (m_channel >= 0) {
        SetChannelDelay(m_channel, step);
    } else {
        KeepPrevious();
        *GetValuePointer() = step;
    }
    RewriteText();
}

void CEditDelay::OnUserChange() {
    // Only the user paths call this; SetValue never does.
    SendToMainWindow(WM_DELAY_CHANGED, 0, 0);
}

void CEditDelay::OnPreTranslateKeyDown(UINT vk) {
    // The main window moves the focus along the channel strips, ringed at the model's channel count.
    if (vk == VK_RIGHT || vk == VK_LEFT)
        SendToMainWindow(WM_EDIT_NAVIGATE, vk, 0);
}

// --- calculator edit ---------------------------------------------------------------------------

void CEditDelayCale::SetValue(uint32_t step) {
    *GetValuePointer() = step;
    // No previous value is kept here, because this class leaves KeepPrevious as the base's empty
    // hook.
    RewriteText();
}
