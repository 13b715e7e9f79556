#pragma once
// CNewSliderItem: a bitmap of the skin divided into equal frames (stacked top to bottom when the
// bitmap is at least as high as wide, else left to right). A missing or empty bitmap gives no strip:
// IsValid() is false and every draw draws nothing.

#include <QPixmap>

#include "framework/win_types.h"

class QPainter;

class CNewSliderItem {
  public:
    // A frame size of 0 means the bitmap's full width or height.
    CNewSliderItem(UINT bitmapId, UINT frameWidth, UINT frameHeight);

    bool IsValid() const { return m_frameCount > 0; }
    // Copies the bitmap's cx x cy pixels at (srcX, srcY) to (x, y); cx 0 or cy 0 means the full size.
    bool Draw(QPainter* painter, int x, int y, int cx, int cy, int srcX, int srcY) const;
    // Frame `frame` at (0, 0), at frame size.
    bool DrawFrame(QPainter* painter, int frame) const;
    bool GetFrameRect(CRect* out, int frame) const;

    UINT GetFrameCount() const { return m_frameCount; }
    UINT GetFrameWidth() const { return m_frameWidth; }
    UINT GetFrameHeight() const { return m_frameHeight; }
    int GetBitmapWidth() const { return m_bitmap.width(); }
    int GetBitmapHeight() const { return m_bitmap.height(); }

  private:
    QPixmap m_bitmap;
    bool m_vertical = false;
    UINT m_frameCount = 0;
    UINT m_frameWidth = 0;
    UINT m_frameHeight = 0;
};
