#include "controls/cut_freq_edits.h"

#include <string>

#include "model/propagation.h"
#include "model/value_rules.h"
#include "controls/eq_grid.h"

CCutFreqEdit::CCutFreqEdit(Kind kind) : m_kind(kind) {
    AcceptNavigation();
}

int& CCutFreqEdit::Value() const {
    return m_kind == Kind::LowCut ? g_lowCutFreq[g_curChannel] : g_highCutFreq[g_curChannel];
}

void CCutFreqEdit::RewriteText() {
    SetText(std::to_string(Value()));
}

void CCutFreqEdit::Step(UINT vk) {
    int& value = Value();
    if (vk == VK_UP && value < kFreqMax)
        ++value;
    else if (vk == VK_DOWN && value > kFreqMin)
        --value;
    else
        return;
    RewriteText();
    if (m_kind == Kind::LowCut)
        CopyLowCutToLinked();
    else
        CopyHighCutToLinked();
}

bool CCutFreqEdit::PreTranslateMessage(MSG* msg) {
    if (IsKeyDown(msg, VK_RETURN)) {
        // Accepted text stays as typed; refused or unchanged text is rewritten from the store.
        if (ApplyFrequencyEdit(Text(), 0, int(m_kind)) == 0) {
            RewriteText();
            SelectAllNoScroll();
        }
    } else if (IsKeyUp(msg, VK_RETURN)) {
        SelectAllNoScroll();
    } else if (IsKeyDown(msg, VK_LEFT) || IsKeyDown(msg, VK_RIGHT)) {
        // The other crossover edit of this edit's own dialog (the main window or the filter setup).
        SendToSibling(CutFreqEditId(m_kind != Kind::LowCut), WM_EDIT_NAVIGATE, 0, 0);
    }
    return CSteppedEdit::PreTranslateMessage(msg);
}
