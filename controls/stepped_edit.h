#pragma once
// CSteppedEdit: a value edit that steps its stored value itself, alike for Up/Down and for a wheel
// notch while it has the focus (the band grid's edits, the crossover frequency edits). Every key then
// goes on to the default processing.

#include "controls/value_edit.h"

class CSteppedEdit : public CValueEdit {
  public:
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override {
        if (IsStepKey(vk))
            Step(vk);
        CValueEdit::OnKeyDown(vk, repeat, flags);
    }

  protected:
    // VK_UP or VK_DOWN; nothing at a limit.
    virtual void Step(UINT vk) = 0;

  private:
    void OnWheelNotch(UINT vk) final { Step(vk); }
};
