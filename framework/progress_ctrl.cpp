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

int CProgressCtrl::SetPos(int pos) {
    const int prev = GetPos();
    setValue(std::clamp(pos, minimum(), maximum()));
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
    setValue(std::clamp(next, minimum(), maximum()));
    return prev;
}
