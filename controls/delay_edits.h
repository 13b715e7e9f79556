#pragma once
// Delay edits: a delay as a count of 48 kHz samples (steps 0..g_delayStepCount - 1), shown and typed
// in the unit of g_delayUnit.
//
// CEditDelay and the six fixed-channel classes are the main window's channel delay edits. Each is
// bound to its channel's entry in the store (g_delayStep, with g_prevDelayStep as the value before
// the latest change), so every reader and writer of a channel delay goes through the same entry.
// A user's key, wheel or Enter step sends WM_DELAY_CHANGED (0, 0) to the main window; Left and Right
// send WM_EDIT_NAVIGATE (the key, 0) there. SetValue sends nothing.
//
// CEditDelayCale is the delay calculator's edit: it owns its value and sends nothing.

#include <cstdint>

#include "controls/value_edit.h"

// Stepping, typing and text shared by both kinds.
class CDelayEditBase : public CValueEdit {
  public:
    uint32_t GetValue() const { return *m_pValue; }
    uint32_t* GetValuePointer() { return m_pValue; }

    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    bool PreTranslateMessage(MSG* msg) override;

  protected:
    CDelayEditBase();
    void BindValue(uint32_t* value) { m_pValue = value; }
    void RewriteText();

    // Before every user change: the channel edits keep the old step as the previous one.
    virtual void KeepPrevious() {}
    // After a user change (for Enter: after accepted text).
    virtual void OnUserChange() {}
    // Any other key-down seen before dispatch.
    virtual void OnPreTranslateKeyDown(UINT /*vk*/) {}

  private:
    void OnWheelNotch(UINT vk) override;
    uint32_t m_ownValue = 0;
    uint32_t* m_pValue = &m_ownValue;
};

class CEditDelay : public CDelayEditBase {
  public:
    CEditDelay();
    explicit CEditDelay(int channel);

    // Ties the edit to a channel's store entry (the edits of channels 7..16 are told by their owner).
    void BindChannel(int channel);
    int Channel() const { return m_channel; }

    // Keeps the current step as the previous one, stores step and rewrites the text; sends nothing.
    // The second argument, which the fixed-channel edits take, has no effect.
    void SetValue(uint32_t step, int unused = 0);
    uint32_t GetPrevValue() const { return *m_pPrev; }
    // Rewrites the text from the value (after a change of g_delayUnit).
    void Refresh() { RewriteText(); }

  protected:
    void KeepPrevious() override { *m_pPrev = GetValue(); }
    void OnUserChange() override;
    void OnPreTranslateKeyDown(UINT vk) override;

  private:
    int m_channel = -1;
    uint32_t m_ownPrev = 0;
    uint32_t* m_pPrev = &m_ownPrev;
};

template <int kChannel> class TChannelDelayEdit final : public CEditDelay {
  public:
    TChannelDelayEdit() : CEditDelay(kChannel) {}
};
using CEditDelayFL = TChannelDelayEdit<0>;
using CEditDelayFR = TChannelDelayEdit<1>;
using CEditDelayRL = TChannelDelayEdit<2>;
using CEditDelayRR = TChannelDelayEdit<3>;
using CEditDelayCenter = TChannelDelayEdit<4>;
using CEditDelaySubwoofer = TChannelDelayEdit<5>;

class CEditDelayCale : public CDelayEditBase {
  public:
    CEditDelayCale() = default;
    void SetValue(uint32_t step);
};
