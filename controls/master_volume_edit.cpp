/*
 * Drives the master attenuation from the edit. Steps and Enter write the value through the value
 * rules, then the text and slider follow. The mute bit and caption are brought in line at key-up
 * or after a wheel notch. Init must supply both the slider and the mute button first; until then
 * IsTied stops the step and Enter paths.
 */
#include "controls/master_volume_edit.h"

#include <string>

#include "framework/slider_ctrl.h"
#include "model/channel_levels.h"
#include "model/dsp_model.h"
#include "model/value_rules.h"

void CEditSystemVol::Init(CSliderCtrl* slider, CWnd* muteButton) {
    m_pSlider = slider;
    m_pMuteButton = muteButton;
}

// Examples: "-7" gives 7, "-05" gives 5, "-45" gives 45 and "-0" gives 0. "-60" is refused because
// 60 is not below kMasterAttenOff, and "07", "+5" and "" are refused as well.
std::optional<int> CEditSystemVol::ParseText(const QString& t) {
    auto digit = [&](int i) {
        // Only ASCII '0'..'9' count as digits; any other character gives -1, which fails every
        // check.
        return t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9') ? t[i].unicode() - '0' : -1;
    };
    if (t.size() == 3) {
        if (t.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0)
            return kMasterAttenOff;
        if (t[0] == QLatin1Char('-') && digit(1) >= 0 && digit(2) >= 0) {
            const int value = digit(1) * 10 + digit(2);
            if (value < kMasterAttenOff)
                return value;
        }
        return std::nullopt;
    }
    if (t.size() == 2 && t[0] == QLatin1Char('-') && digit(1) >= 0)
        return digit(1);
    if (t == QLatin1String("0"))
        return 0;
    return std::nullopt;
}

void ShowMasterMuteCaption(CWnd* button) {
    if (!button)
        return;
    if (g_muteBits & kMasterMuteBit)
        button->SetWindowText(QString::fromUtf8(kMutedMarker));
    else if (button->GetWindowText() == QString::fromUtf8(kMutedMarker))
        button->SetWindowText(QString::fromUtf8(kNotMutedMarker));
}

void CEditSystemVol::UpdateMuteCaption() {
    if (!m_pMuteButton)
        return;
    // The bit is set from the value before the caption is drawn, so the caption shows the new bit.
    MasterMuteBitFollowsAtten();
    ShowMasterMuteCaption(m_pMuteButton);
}

void CEditSystemVol::ShowValue() {
    std::string text;
    FormatMasterVolumeText(text);
    SetText(text);
}

void CEditSystemVol::MoveSlider() {
    m_pSlider->SetPos(g_masterAtten); // repaints itself when it moves
}

bool CEditSystemVol::Step(UINT vk) {
    // A false return from the step rule means no text or slider update and no mute work in the
    // callers.
    if (!IsTied() || !StepMasterAttenByKey(StepDirectionOf(vk)))
        return false;
    ShowValue();
    MoveSlider();
    return true;
}

void CEditSystemVol::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    // While a key repeats, value, text and slider follow every repeat; the mute state follows at key-up.
    Step(vk);
    CValueEdit::OnKeyDown(vk, repeat, flags);
}

void CEditSystemVol::OnKeyUp(UINT vk, UINT repeat, UINT flags) {
    // The mute state is updated only for step keys, and only on a release that IsRepeatRelease
    // does not flag.
    if (IsStepKey(vk) && !IsRepeatRelease(flags)) {
        SelectAllNoScroll();
        UpdateMuteCaption();
    }
    CEdit::OnKeyUp(vk, repeat, flags);
}

void CEditSystemVol::OnWheelNotch(UINT vk) {
    if (!Step(vk))
        return;
    SelectAllNoScroll();
    UpdateMuteCaption();
}

bool CEditSystemVol::PreTranslateMessage(MSG* msg) {
    if (IsKeyDown(msg, VK_RETURN) && IsTied()) {
        if (const std::optional<int> value = ParseText(GetWindowText())) {
            // FollowsAtKeyUp leaves the mute update to the Enter key-up branch below.
            SetMasterAtten(*value, MasterMute::FollowsAtKeyUp);
            MoveSlider();
        }
        ShowValue(); // a refused text gives way to the stored value's text
    } else if (IsKeyUp(msg, VK_RETURN) && IsTied()) {
        SelectAllNoScroll();
        UpdateMuteCaption();
    }
    return CValueEdit::PreTranslateMessage(msg);
}
