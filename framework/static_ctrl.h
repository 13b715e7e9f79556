#pragma once
// CStatic: a text label drawn transparent over its parent (or a bitmap with SetBitmap).
// Text colour and background come from the parent's OnCtlColor (CTLCOLOR_STATIC), kept as wnd.h says.
// With SS_NOTIFY it reports STN_CLICKED / STN_DBLCLK and takes the mouse; without it, presses fall
// through to the parent (so a skinned dialog can be dragged by a plain label).

#include <QLabel>
#include <QPixmap>

#include <vector>

#include "framework/wnd.h"

class CStatic : public QLabel, public CWnd {
  public:
    // The lines a label's text is drawn in (word-wrapped unless SS_CENTERIMAGE), each with its width;
    // the text needs lines.size() * TextLineHeight(font) pixels of height.
    static std::vector<QString> TextLines(const QFont& font, int width, DWORD style, const QString& text);

    explicit CStatic(QWidget* parent = nullptr);

    void SetWindowText(const QString& text) override;
    QString GetWindowText() const override;
    void SetBitmap(const QPixmap& bitmap); // drawn stretched over the control
    void ApplyStyle(DWORD style) override;
    UINT CtlColorKind() const override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    QString m_text;
    QPixmap m_bitmap;
};
