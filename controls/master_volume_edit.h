#pragma once
// CEditSystemVol: the master volume edit. It steps and parses the master attenuation (0..60 dB, 60 =
// OFF; stored through model/channel_levels.h and value_rules.h), moves the master slider and keeps the
// mute button's caption in line with the value. It sends no message; focus loss is the main window's.
//
// The mute button carries the mute state as its caption; the edit writes the same two markers as the
// main window's mute handlers, so caption and mute bit always agree whoever wrote them last.

#include <optional>

#include <QString>

#include "controls/value_edit.h"

class CSliderCtrl;

// The master mute button's caption, on every path that changes the master: the muted marker while the
// master's mute bit is set; once it is clear, the unmuted marker where the caption still says muted.
// Any other caption stays. Null button: nothing.
void ShowMasterMuteCaption(CWnd* button);

class CEditSystemVol : public CValueEdit {
  public:
    CEditSystemVol() = default;
    // Until both are given, steps and Enter do nothing.
    void Init(CSliderCtrl* slider, CWnd* muteButton);
    // The mute bit follows the value (set at 60, clear below), then the caption (ShowMasterMuteCaption).
    void UpdateMuteCaption();

    // The edit's own reading of typed text (Enter): "OFF" in any case 60, "-N" / "-NN" below 60, "0".
    static std::optional<int> ParseText(const QString& text);

    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    bool PreTranslateMessage(MSG* msg) override;

  private:
    void OnWheelNotch(UINT vk) override;
    bool IsTied() const { return m_pSlider && m_pMuteButton; }
    bool Step(UINT vk); // true when the value changed
    void ShowValue();
    void MoveSlider();

    CSliderCtrl* m_pSlider = nullptr;
    CWnd* m_pMuteButton = nullptr;
};
