#pragma once
// CNewSliderWnd: the thumb of a bitmap slider, a child window showing one frame of a strip. With
// forwarding on, it hands its mouse input on to its parent (the trackbar) at the same screen point,
// so a press on it starts the trackbar's own drag.

#include <memory>

#include "framework/child_wnd.h"

class CNewSliderItem;

class CNewSliderWnd : public CChildWnd {
  public:
    CNewSliderWnd();
    ~CNewSliderWnd() override;

    // The window must exist. Replaces the strip and sizes the window to one frame at (0, 0).
    void SetBitmap(UINT bitmapId, int frameWidth, int frameHeight);
    void SetForwardMouse(bool forward) { m_forwardMouse = forward; }
    int Frame() const { return m_frame; }

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

  private:
    void Forward(QMouseEvent* e);
    UINT FrameCount() const;

    int m_frame = 0;
    std::unique_ptr<CNewSliderItem> m_pItem;
    bool m_forwardMouse = false;
};
