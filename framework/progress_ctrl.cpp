#include "framework/progress_ctrl.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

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

void CProgressCtrl::paintEvent(QPaintEvent*) {
    // As QProgressBar paints, clipped to the bar: the style's groove draws a shadow line just above
    // the bar, which the widget's own clip hides anyway; without a clip of the painter's own the raster
    // engine splits that invisible line across Qt's fill thread pool, whose four threads the first
    // paint of a bar would start.
    QStylePainter painter(this);
    painter.setClipRect(rect());
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_ProgressBar, option);
}
