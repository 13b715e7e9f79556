#pragma once
// CStatic: a text label drawn transparent over its parent (or a bitmap with SetBitmap).
// Text colour and background come from the parent's OnCtlColor (CTLCOLOR_STATIC).
// With SS_NOTIFY it reports STN_CLICKED / STN_DBLCLK and takes the mouse; without it, presses fall
// through to the parent (so a skinned dialog can be dragged by a plain label).

#include <QLabel>
#include <QPixmap>

#include "framework/wnd.h"

class CStatic : public QLabel, public CWnd {
  public:
    explicit CStatic(QWidget* parent = nullptr);

    void SetWindowText(const QString& text) override;
    QString GetWindowText() const override;
    void SetBitmap(const QPixmap& bitmap); // drawn stretched over the control
    void ApplyStyle(DWORD style) override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    QString m_text;
    QPixmap m_bitmap;
};
