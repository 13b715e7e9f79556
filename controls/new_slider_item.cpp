/*
 * Loads one skin bitmap, cuts it into equal frames along its stacking side, and copies either any
 * rectangle of it or one whole frame to a painter. DrawFrame gets the frame's rectangle from
 * GetFrameRect and hands it to Draw.
 */
#include "controls/new_slider_item.h"

#include <QPainter>

#include "framework/skin.h"

CNewSliderItem::CNewSliderItem(UINT bitmapId, UINT frameWidth, UINT frameHeight) {
    if (bitmapId == 0)
        return;
    m_bitmap = LoadSkinBitmap(bitmapId);
    const int w = m_bitmap.width();
    const int h = m_bitmap.height();
    if (m_bitmap.isNull() || w <= 0 || h <= 0)
        return;
    m_vertical = h >= w;
    // A zero size takes the bitmap's whole side, so with both sizes 0 the strip is a single frame.
    m_frameWidth = frameWidth ? frameWidth : UINT(w);
    m_frameHeight = frameHeight ? frameHeight : UINT(h);
    // Only whole frames count: a 20x50 bitmap with frame height 16 gives 3 frames, and its last 2
    // rows are never shown.
    m_frameCount = m_vertical ? UINT(h) / m_frameHeight : UINT(w) / m_frameWidth;
}

bool CNewSliderItem::Draw(QPainter* painter, int x, int y, int cx, int cy, int srcX, int srcY) const {
    if (!painter || !IsValid())
        return false;
    if (cx == 0)
        cx = m_bitmap.width();
    if (cy == 0)
        cy = m_bitmap.height();
    // Source and target rectangles have the same size, so the copy is never scaled.
    painter->drawPixmap(QRect(x, y, cx, cy), m_bitmap, QRect(srcX, srcY, cx, cy));
    return true;
}

bool CNewSliderItem::GetFrameRect(CRect* out, int frame) const {
    if (!out || frame < 0 || UINT(frame) >= m_frameCount)
        return false;
    const int fw = int(m_frameWidth);
    const int fh = int(m_frameHeight);
    *out =
        m_vertical ? CRect(0, frame * fh, fw, (frame + 1) * fh) : CRect(frame * fw, 0, (frame + 1) * fw, fh);
    return true;
}

bool CNewSliderItem::DrawFrame(QPainter* painter, int frame) const {
    CRect r;
    if (!painter || !GetFrameRect(&r, frame))
        return false;
    return Draw(painter, 0, 0, r.Width(), r.Height(), r.left, r.top);
}
