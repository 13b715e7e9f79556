#pragma once
// The options dialog's forwarding edits: they hold no value and turn Up/Down, the wheel, Enter and
// focus loss into messages to their parent, which steps, parses and formats the value.
//   key-down Up/Down, wheel notch while focused   step message (VK_UP or VK_DOWN, 0)
//   Enter, focus loss                             commit message (0, 0)
// CEditVol (mix attenuation) sends WM_GAIN_STEP / WM_GAIN_COMMIT, CNewEdit (standby time)
// WM_EDIT_STEP / WM_EDIT_COMMIT.

#include "controls/value_edit.h"

class CForwardEdit : public CValueEdit {
  public:
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* newWnd) override;
    bool PreTranslateMessage(MSG* msg) override;

  protected:
    CForwardEdit(UINT stepMsg, UINT commitMsg) : m_stepMsg(stepMsg), m_commitMsg(commitMsg) {}

  private:
    void OnWheelNotch(UINT vk) override { SendToParent(m_stepMsg, vk, 0); }

    UINT m_stepMsg;
    UINT m_commitMsg;
};

class CEditVol final : public CForwardEdit {
  public:
    CEditVol() : CForwardEdit(WM_GAIN_STEP, WM_GAIN_COMMIT) {}
};

class CNewEdit final : public CForwardEdit {
  public:
    CNewEdit() : CForwardEdit(WM_EDIT_STEP, WM_EDIT_COMMIT) {}
};
