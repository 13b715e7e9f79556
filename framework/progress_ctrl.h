#pragma once
// CProgressCtrl: a progress bar with Windows' operations.

#include <QProgressBar>

#include "framework/wnd.h"

class CProgressCtrl : public QProgressBar, public CWnd {
  public:
    explicit CProgressCtrl(QWidget* parent = nullptr);

    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos); // returns the previous position
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt(); // advances by the step, wrapping to the lower end past the upper one

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    void Move(int value);
    int m_step = 10;
};
