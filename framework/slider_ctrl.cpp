/*
 * Makes a QSlider behave as a Windows trackbar. Qt's slider actions and the release of a dragged
 * thumb become trackbar codes, which are sent to the parent window as WM_HSCROLL or WM_VSCROLL.
 * The actionTriggered handler settles the value, picks a code and passes it to Notify; every code
 * except TB_THUMBTRACK is followed by TB_ENDTRACK. Keys go through triggerAction and wheel turns
 * through setSliderPosition, so both reach that same handler. ApplyStyle turns the style bits into
 * orientation, inversion and tick placement.
 */
#include "framework/slider_ctrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyleOptionSlider>
#include <QWheelEvent>

// The defaults are a range of 0..100, a line of 1 and a page of 20. Tracking makes a drag change
// the value as it goes, which is what produces the TB_THUMBTRACK notifications.
CSliderCtrl::CSliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent), CWnd(this) {
    setRange(0, 100);
    setSingleStep(1);
    setPageStep(20);
    setTracking(true);
    QObject::connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        // The position is already moved but not yet the value: settle it first, so the owner's
        // handler reads the new position with GetPos.
        const int before = value();
        setValue(sliderPosition());
        if (action != SliderMove && value() == before)
            return; // a key or a click at the end of the range: nothing moved
        // A drag of the thumb keeps TB_THUMBTRACK.
        UINT code = TB_THUMBTRACK;
        switch (action) {
        case SliderSingleStepAdd:
            code = TB_LINEDOWN;
            break;
        case SliderSingleStepSub:
            code = TB_LINEUP;
            break;
        case SliderPageStepAdd:
            code = TB_PAGEDOWN;
            break;
        case SliderPageStepSub:
            code = TB_PAGEUP;
            break;
        case SliderToMinimum:
            code = TB_TOP;
            break;
        case SliderToMaximum:
            code = TB_BOTTOM;
            break;
        case SliderMove:
            // The wheel reaches here as SliderMove without the thumb being held, and its direction
            // is read from the value change.
            if (!isSliderDown()) // the wheel
                code = value() < before ? TB_LINEUP : TB_LINEDOWN;
            break;
        // Any other action, such as SliderNoAction, sends nothing.
        default:
            return;
        }
        Notify(code);
        // A drag sends only TB_THUMBTRACK while moving; its TB_ENDTRACK comes from sliderReleased.
        if (code != TB_THUMBTRACK)
            Notify(TB_ENDTRACK);
    });
    QObject::connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        Notify(TB_THUMBPOSITION);
        Notify(TB_ENDTRACK);
    });
}

void CSliderCtrl::Notify(UINT code) {
    // Nothing is sent before the window is created or when no ancestor window is found.
    if (!IsCreated())
        return;
    CWnd* parent = FromAncestor(parentWidget());
    if (!parent)
        return;
    // Only the drag codes carry the position, for example MAKEWPARAM(TB_THUMBTRACK, 37). For the
    // others the high word is 0 and the owner reads GetPos.
    const UINT pos = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? UINT(value()) : 0;
    // The static_cast adjusts the pointer to the CWnd base of this class, which has two bases,
    // before it is packed into lParam.
    parent->SendMessage(IsVertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
                        reinterpret_cast<LPARAM>(static_cast<CWnd*>(this)));
}

void CSliderCtrl::SetRange(int minimum, int maximum, bool redraw) {
    // The maximum is raised to at least the minimum, so SetRange(50, 10) gives the range 50..50.
    setRange(minimum, std::max(minimum, maximum));
    if (redraw)
        update();
}

void CSliderCtrl::SetRangeMin(int minimum, bool redraw) {
    // A new minimum above the current maximum drags the maximum up to it.
    SetRange(minimum, maximum(), redraw);
}

void CSliderCtrl::SetRangeMax(int maximum, bool redraw) {
    SetRange(minimum(), maximum, redraw);
}

void CSliderCtrl::GetRange(int& minimum, int& maximum) const {
    minimum = this->minimum();
    maximum = this->maximum();
}

void CSliderCtrl::SetPos(int pos) {
    const int old = value();
    // Keeps setValue's signals, which is clamped to the range, from reaching any connection.
    const QSignalBlocker block(this);
    setValue(pos);
    if (value() != old)
        update(); // an unchanged position repaints nothing
}

int CSliderCtrl::GetPos() const {
    return value();
}

int CSliderCtrl::SetLineSize(int size) {
    const int prev = singleStep();
    setSingleStep(size);
    return prev;
}

int CSliderCtrl::GetLineSize() const {
    return singleStep();
}

int CSliderCtrl::SetPageSize(int size) {
    const int prev = pageStep();
    setPageStep(size);
    return prev;
}

int CSliderCtrl::GetPageSize() const {
    return pageStep();
}

void CSliderCtrl::GetThumbRect(CRect* rect) const {
    if (!rect)
        return;
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    // The rectangle comes from the current style, so it follows its metrics.
    const QRect r = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    *rect = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void CSliderCtrl::keyPressEvent(QKeyEvent* e) {
    // Qt turns Up into a step towards the maximum on a horizontal slider; the trackbar never does.
    SliderAction action = SliderNoAction;
    // Each key maps the same way in both orientations; keys not listed go to QSlider unchanged.
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = SliderToMinimum;
        break;
    case Qt::Key_End:
        action = SliderToMaximum;
        break;
    default:
        QSlider::keyPressEvent(e);
        return;
    }
    e->accept();
    // triggerAction runs the actionTriggered handler. At either end of the range nothing moves, so
    // no notification is sent.
    triggerAction(action);
}

void CSliderCtrl::wheelEvent(QWheelEvent* e) {
    e->accept();
    const QPoint d = e->angleDelta();
    // The vertical delta is used, or the horizontal one when the vertical is zero. Partial notches
    // add up: two events of 60 make one notch. Division truncates towards zero, so -200 gives -1
    // notch and keeps -80.
    m_wheelDelta += d.y() != 0 ? d.y() : d.x();
    const int notches = m_wheelDelta / 120;
    m_wheelDelta -= notches * 120;
    if (notches == 0)
        return;
    const bool page = (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
    // Ctrl or Shift moves by a page. Otherwise one notch away from the user, with a step of 1 and
    // 3 wheel lines, lowers the position by 3.
    const int step = page ? pageStep() : singleStep() * QApplication::wheelScrollLines();
    // Through the tracking path: the owner is told TB_LINEUP or TB_LINEDOWN once, if the thumb moved.
    setSliderPosition(value() - notches * step);
}

void CSliderCtrl::ApplyStyle(DWORD style) {
    CWnd::ApplyStyle(style);
    const bool vertical = (style & TBS_VERT) != 0;
    setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // Windows' vertical trackbar has its minimum at the top.
    setInvertedAppearance(vertical);
    // Inverting the controls as well keeps Qt's own handling consistent with the inverted
    // appearance.
    setInvertedControls(vertical);
    // With neither TBS_NOTICKS nor TBS_BOTH, the ticks go below.
    setTickPosition((style & TBS_NOTICKS)
                        ? QSlider::NoTicks
                        : ((style & TBS_BOTH) ? QSlider::TicksBothSides : QSlider::TicksBelow));
}
