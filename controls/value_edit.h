#pragma once
// CValueEdit: the input pattern every value edit shares.
//   - a left click takes the focus and selects the whole text; it is not passed on (no caret, no drag);
//   - key-up of Up or Down selects the whole text;
//   - the wheel acts only while the edit has the focus and only for one notch (+120 as Up, -120 as
//     Down); OnWheelNotch gets the key it stands for;
//   - keys and wheel always go on to the default processing afterwards; nothing is consumed;
//   - an edit that takes part in focus moves answers WM_EDIT_NAVIGATE by taking the focus and
//     selecting its whole text (returns 0).
// Messages to owners and neighbours are synchronous (SendMessage).

#include <string>

#include "framework/edit.h"
#include "framework/message_ids.h"
#include "model/value_rules.h"

class CValueEdit : public CEdit {
  public:
    explicit CValueEdit(QWidget* parent = nullptr);

    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    bool OnMouseWheel(UINT flags, short delta, CPoint screenPt) override;

  protected:
    // A wheel notch while focused: VK_UP for +120, VK_DOWN for -120.
    virtual void OnWheelNotch(UINT /*vk*/) {}

    // Registers the WM_EDIT_NAVIGATE handler (take the focus, select all, return 0).
    void AcceptNavigation();
    void TakeFocusAndSelectAll();
    void SelectAllNoScroll() { SetSel(0, -1, true); }

    // The window this edit's dialog is: where its neighbours live.
    CWnd* OwnerDialog() const;
    // Sends msg to the control id of the owner dialog; nothing when there is no such control.
    void SendToSibling(UINT id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Sends msg to the application's main window, if there is one.
    static void SendToMainWindow(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Sends msg to the parent window, if there is one.
    void SendToParent(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    std::string Text() const { return GetWindowText().toStdString(); }
    void SetText(const std::string& text) { SetWindowText(QString::fromStdString(text)); }

    static bool IsStepKey(UINT vk) { return vk == VK_UP || vk == VK_DOWN; }
    // The model steps by direction, not by key code.
    static StepDirection StepDirectionOf(UINT vk) {
        return vk == VK_UP ? StepDirection::Up : vk == VK_DOWN ? StepDirection::Down : StepDirection::Other;
    }
    // A held key repeats its key-down only; the releases that come with each repeat are not key-ups.
    static bool IsRepeatRelease(UINT flags) { return (flags & kRepeatFlag) != 0; }
    static constexpr UINT kRepeatFlag = 0x4000; // the framework's key flag of an auto-repeated key
    static bool IsKeyDown(const MSG* msg, UINT vk) { return msg->message == WM_KEYDOWN && msg->wParam == vk; }
    static bool IsKeyUp(const MSG* msg, UINT vk) { return msg->message == WM_KEYUP && msg->wParam == vk; }
};
