/*
 * Owns one frame strip, sizes itself to one frame, and paints the frame that the last press or
 * release chose. When forwarding is on, each press, release and move is also resent to the parent.
 */
#include "controls/new_slider_wnd.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "controls/new_slider_item.h"

CNewSliderWnd::CNewSliderWnd() = default;
CNewSliderWnd::~CNewSliderWnd() = default;

void CNewSliderWnd::SetBitmap(UINT bitmapId, int frameWidth, int frameHeight) {
    // Negative frame sizes become 0, which the strip reads as the bitmap's full side.
    m_pItem = std::make_unique<CNewSliderItem>(bitmapId, UINT(std::max(frameWidth, 0)),
                                               UINT(std::max(frameHeight, 0)));
    // A bitmap that does not load leaves a 0x0 window that paints nothing.
    const int w = m_pItem->IsValid() ? int(m_pItem->GetFrameWidth()) : 0;
    const int h = m_pItem->IsValid() ? int(m_pItem->GetFrameHeight()) : 0;
    setGeometry(0, 0, w, h);
    update();
}

UINT CNewSliderWnd::FrameCount() const {
    return m_pItem ? m_pItem->GetFrameCount() : 0;
}

void CNewSliderWnd::paintEvent(QPaintEvent*) {
    if (!m_pItem)
        return;
    QPainter painter(this);
    m_pItem->DrawFrame(&painter, m_frame);
}

void CNewSliderWnd::mousePressEvent(QMouseEvent* e) {
    // A press shows frame 2 and a release shows frame 1, but only when the strip has that many
    // frames; with fewer frames, frame 0 shows.
    m_frame = FrameCount() > 2 ? 2 : 0;
    update();
    Forward(e);
}

void CNewSliderWnd::mouseReleaseEvent(QMouseEvent* e) {
    m_frame = FrameCount() > 1 ? 1 : 0;
    update();
    Forward(e);
}

void CNewSliderWnd::mouseMoveEvent(QMouseEvent* e) {
    Forward(e);
}

// Only the local position is mapped into the parent; the global position is kept, so the trackbar
// sees the same screen point.
void CNewSliderWnd::Forward(QMouseEvent* e) {
    QWidget* parent = parentWidget();
    if (!m_forwardMouse || !parent)
        return;
    QMouseEvent copy(e->type(), mapToParent(e->position()), e->globalPosition(), e->button(), e->buttons(),
                     e->modifiers());
    QCoreApplication::sendEvent(parent, &copy);
}
