#pragma once
// CButton: push button, owner-drawn button, check box, radio button or group box (by template style).
//
// Owner-drawn (BS_OWNERDRAW): DrawItem gets a DRAWITEMSTRUCT with ODS_SELECTED (pressed),
// ODS_FOCUS, ODS_DISABLED and ODS_HOTLIGHT (mouse over); the base DrawItem hands it to the parent's
// OnDrawItem, so dialogs may draw their buttons there.
// Notifications: BN_CLICKED for a click; owner-drawn and BS_NOTIFY buttons report a double click as one
// BN_DOUBLECLICKED and never as a second click. A click takes the focus.
//
//   class CSkinButton : public CButton { void DrawItem(LPDRAWITEMSTRUCT dis) override { ... } };

#include <QPushButton>

#include "framework/wnd.h"

class CButton : public QPushButton, public CWnd {
  public:
    explicit CButton(QWidget* parent = nullptr);

    void SetWindowText(const QString& text) override;
    QString GetWindowText() const override;
    int GetCheck() const;     // 0 / 1
    void SetCheck(int check); // no notification
    UINT GetState() const;    // ODS_ bits as DrawItem would see them now
    bool IsOwnerDraw() const { return (GetStyle() & BS_OWNERDRAW) != 0; }

    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    void ApplyStyle(DWORD style) override;
    UINT CtlColorKind() const override;
    void ApplyCtlColor() override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    bool m_hot = false;
    bool m_swallowRelease = false; // release that ends a double click
};
