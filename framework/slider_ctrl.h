#pragma once
// CSliderCtrl: a trackbar (QSlider). TBS_VERT makes it vertical with the minimum at the top.
// Keys and wheel act as on Windows' trackbar in either orientation: Up and Left lower the position,
// Down and Right raise it, a wheel turn away from the user lowers it; a key that cannot move the
// position notifies nobody.
// The owner gets WM_VSCROLL (vertical) or WM_HSCROLL with MAKEWPARAM(code, pos) and the slider in
// lParam (CWnd::ScrollSender): TB_LINEUP/TB_LINEDOWN for keys and wheel, TB_PAGEUP/TB_PAGEDOWN for a
// click on the track, TB_TOP/TB_BOTTOM for Home/End, TB_THUMBTRACK while dragging, TB_THUMBPOSITION at
// the end of a drag; each action ends with TB_ENDTRACK. GetPos already holds the new position.
// SetPos, SetRange, ... notify nobody.

#include <QSlider>

#include "framework/wnd.h"

class CSliderCtrl : public QSlider, public CWnd {
  public:
    explicit CSliderCtrl(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum, bool redraw = false);
    void SetRangeMin(int minimum, bool redraw = false);
    void SetRangeMax(int maximum, bool redraw = false);
    void GetRange(int& minimum, int& maximum) const;
    int GetRangeMin() const { return minimum(); }
    int GetRangeMax() const { return maximum(); }
    void SetPos(int pos);
    int GetPos() const;
    int SetLineSize(int size); // returns the previous one
    int GetLineSize() const;
    int SetPageSize(int size);
    int GetPageSize() const;
    // The trackbar's own thumb rectangle, in client coordinates.
    void GetThumbRect(CRect* rect) const;
    bool IsVertical() const { return (GetStyle() & TBS_VERT) != 0; }

    void ApplyStyle(DWORD style) override;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

  private:
    void Notify(UINT code);

    int m_wheelDelta = 0; // wheel turns below one notch, kept for the next event
};
