#pragma once
// Channel level and mixer-cell edits. They step the store through the level rule and tell their
// owner, which redraws the slider and rewrites the text; typed text goes to the owner for parsing.
// The edit never writes its own text.
//
// Owner: the main window for a channel level (input bit 0) and for the fixed-channel classes; the
// parent window (the mixer dialog) for a mixer cell (any other input bit).
//   step by key or wheel  WM_GAIN_STEP (channel, input bit)
//   Enter                 WM_GAIN_COMMIT (channel, input bit); a mixer cell also on focus loss
//   Left / Right          WM_EDIT_NAVIGATE (the key, 0); a mixer cell also Page Up / Page Down

#include <cstdint>

#include "controls/value_edit.h"

class CEditGain : public CValueEdit {
  public:
    CEditGain();
    // channel 0..15; input bit 0 = the channel's level, else the mixer cell of that input.
    void Init(int channel, uint32_t inputBit);
    int Channel() const { return m_nChannel; }
    uint32_t InputBit() const { return m_nInputBit; }

    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* newWnd) override;
    bool PreTranslateMessage(MSG* msg) override;

  protected:
    // The fixed-channel classes: always the main window's level of that channel, no focus-loss commit.
    explicit CEditGain(int fixedChannel);

  private:
    void OnWheelNotch(UINT vk) override;
    bool IsMixerCell() const { return !m_fixed && m_nInputBit != 0; }
    void SendToOwner(UINT msg, WPARAM wParam, LPARAM lParam);
    bool StepStore(UINT vk);

    int m_nChannel = 0;
    uint32_t m_nInputBit = 0;
    bool m_fixed = false;
};

template <int kChannel> class TChannelGainEdit final : public CEditGain {
  public:
    TChannelGainEdit() : CEditGain(kChannel) {}
};
using CEditGainFL = TChannelGainEdit<0>;
using CEditGainFR = TChannelGainEdit<1>;
using CEditGainRL = TChannelGainEdit<2>;
using CEditGainRR = TChannelGainEdit<3>;
using CEditGainCenter = TChannelGainEdit<4>;
using CEditGainSubwoofer = TChannelGainEdit<5>;
