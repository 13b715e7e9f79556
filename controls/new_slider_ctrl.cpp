#include "controls/new_slider_ctrl.h"

#include <QEvent>
#include <QPainter>

#include "controls/new_slider_item.h"

CNewSliderCtrl::CNewSliderCtrl(QWidget* parent) : CSliderCtrl(parent) {}

CNewSliderCtrl::~CNewSliderCtrl() {
    FreeChannelBitmaps();
}

void CNewSliderCtrl::SetThumbBitmap(UINT bitmapId, int frameWidth, int frameHeight) {
    if (HasThumbWnd() || bitmapId == 0)
        return;
    if (!m_thumbWnd.Create(WS_VISIBLE, this, 0))
        return;
    m_thumbWnd.SetBitmap(bitmapId, frameWidth, frameHeight);
    m_thumbWnd.SetForwardMouse(true);
    PlaceThumbWnd();
}

void CNewSliderCtrl::SetChannelBitmaps(UINT maxSideBitmapId, UINT minSideBitmapId) {
    FreeChannelBitmaps();
    auto maxSide = std::make_unique<CNewSliderItem>(maxSideBitmapId, 0, 0);
    auto minSide = std::make_unique<CNewSliderItem>(minSideBitmapId, 0, 0);
    // A picture that cannot be loaded leaves the slider undrawn rather than half drawn.
    if (!maxSide->IsValid() || !minSide->IsValid()) {
        update();
        return;
    }
    const int w = minSide->GetBitmapWidth();
    const int h = minSide->GetBitmapHeight();
    m_pMaxSideItem = std::move(maxSide);
    m_pMinSideItem = std::move(minSide);
    SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE);
    update();
}

void CNewSliderCtrl::FreeChannelBitmaps() {
    m_pMinSideItem.reset();
    m_pMaxSideItem.reset();
}

bool CNewSliderCtrl::IsReadyToDraw() const {
    return HasThumbWnd() && m_pMinSideItem && m_pMaxSideItem;
}

void CNewSliderCtrl::GetThumbWndRect(CRect* rect) const {
    CRect t;
    GetThumbRect(&t);
    const int w = m_thumbWnd.width();
    const int h = m_thumbWnd.height();
    int left = 0;
    int top = 0;
    if (IsVertical()) {
        left = m_thumbOffset + t.left + (t.Width() - w) / 2;
        top = t.top + (t.Height() - h) / 2;
    } else {
        top = m_thumbOffset;
        left = t.left + (t.Width() - w) / 2;
    }
    *rect = CRect(left, top, left + w, top + h);
}

void CNewSliderCtrl::DrawChannel(QPainter& painter, bool moveThumb) {
    if (!IsReadyToDraw())
        return;
    CRect c;
    GetClientRect(&c);
    CRect r;
    GetThumbWndRect(&r);
    // Each picture is copied at its own coordinates, so it shows exactly its part of the track.
    if (IsVertical()) {
        const int split = moveThumb ? r.bottom : r.top;
        if (split > 0)
            m_pMinSideItem->Draw(&painter, 0, 0, c.Width(), split, 0, 0);
        if (c.bottom > r.bottom)
            m_pMaxSideItem->Draw(&painter, 0, r.bottom, c.Width(), c.bottom - r.bottom, 0, r.bottom);
    } else {
        const int split = moveThumb ? r.right : r.left;
        if (split > 0)
            m_pMinSideItem->Draw(&painter, 0, 0, split, c.Height(), 0, 0);
        if (c.right > r.right)
            m_pMaxSideItem->Draw(&painter, r.right, 0, c.right - r.right, c.Height(), r.right, 0);
    }
    if (moveThumb)
        PlaceThumbWnd();
}

void CNewSliderCtrl::PlaceThumbWnd() {
    if (!HasThumbWnd())
        return;
    CRect r;
    GetThumbWndRect(&r);
    if (m_thumbWnd.geometry() != QRect(r.left, r.top, r.Width(), r.Height()))
        m_thumbWnd.MoveWindow(r);
}

// The thumb window also follows at once when the position or size changes, so that it never shows
// at a stale place before the next paint.
void CNewSliderCtrl::sliderChange(SliderChange change) {
    CSliderCtrl::sliderChange(change);
    PlaceThumbWnd();
}

void CNewSliderCtrl::resizeEvent(QResizeEvent* e) {
    CSliderCtrl::resizeEvent(e);
    PlaceThumbWnd();
}

bool CNewSliderCtrl::event(QEvent* e) {
    const bool handled = CSliderCtrl::event(e);
    // The style asks for hover events, which repaint the slider each time the mouse comes or goes (a
    // dialog closing above it, too); the bitmaps look the same either way.
    if (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_Hover, false);
    return handled;
}

void CNewSliderCtrl::paintEvent(QPaintEvent*) {
    // The trackbar's own painting never runs.
    QPainter painter(this);
    DrawChannel(painter, true);
}
