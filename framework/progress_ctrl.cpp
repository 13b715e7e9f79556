#include "framework/progress_ctrl.h"

CProgressCtrl::CProgressCtrl(QWidget* parent) : QProgressBar(parent), CWnd(this) {
    setTextVisible(false);
    setRange(0, 100);
    setValue(0);
}

void CProgressCtrl::SetRange32(int lower, int upper) {
    setRange(lower, std::max(lower, upper));
    if (value() < lower)
        setValue(lower);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    lower = minimum();
    upper = maximum();
}

void CProgressCtrl::Move(int value) {
    if (value == QProgressBar::value())
        return;
    // QProgressBar repaints at once on most changes; here the change is only marked, and the bar is
    // painted with the next paint of the window.
    const bool enabled = updatesEnabled();
    setUpdatesEnabled(false);
    setValue(value);
    setUpdatesEnabled(enabled);
    if (enabled)
        update();
}

int CProgressCtrl::SetPos(int pos) {
    const int prev = GetPos();
    Move(std::clamp(pos, minimum(), maximum()));
    return prev;
}

int CProgressCtrl::GetPos() const {
    return value() < minimum() ? minimum() : value();
}

int CProgressCtrl::OffsetPos(int delta) {
    return SetPos(GetPos() + delta);
}

int CProgressCtrl::SetStep(int step) {
    const int prev = m_step;
    m_step = step;
    return prev;
}

int CProgressCtrl::StepIt() {
    const int prev = GetPos();
    int next = prev + m_step;
    if (next > maximum())
        next = minimum() + (next - maximum());
    Move(std::clamp(next, minimum(), maximum()));
    return prev;
}
