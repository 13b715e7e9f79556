#pragma once
// CNewSliderCtrl: the trackbar of the whole interface, drawn from bitmaps. The track is two full
// pictures of it: the minimum-side picture shows from the near end (top, or left) to the thumb, the
// maximum-side picture from the thumb to the far end. The thumb is a child window (CNewSliderWnd)
// centred over the trackbar's own thumb, shifted across the track by the thumb offset on a vertical
// slider, or with its top at the offset on a horizontal one. Range, position, steps, keys, mouse and
// the scroll notifications are the trackbar's own.
// Nothing is drawn until the thumb window exists and both pictures are loaded; a bitmap id that the
// skin does not know loads no picture.

#include <memory>

#include "controls/new_slider_wnd.h"
#include "framework/slider_ctrl.h"

class CNewSliderItem;

class CNewSliderCtrl : public CSliderCtrl {
  public:
    explicit CNewSliderCtrl(QWidget* parent = nullptr);
    ~CNewSliderCtrl() override;

    void SetChannelOffset(int offset) { m_thumbOffset = offset; }
    // Creates the thumb window on the first call with a non-zero id; later calls change nothing.
    void SetThumbBitmap(UINT bitmapId, int frameWidth, int frameHeight);
    // Replaces both pictures and sizes the control to the minimum-side picture, keeping its position.
    void SetChannelBitmaps(UINT maxSideBitmapId, UINT minSideBitmapId);
    void FreeChannelBitmaps();

    // Where the thumb window goes, in client coordinates.
    void GetThumbWndRect(CRect* rect) const;
    CNewSliderWnd& ThumbWnd() { return m_thumbWnd; }
    bool HasThumbWnd() const { return m_thumbWnd.IsCreated(); }
    bool IsReadyToDraw() const;

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void sliderChange(SliderChange change) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void DrawChannel(QPainter& painter, bool moveThumb);
    void PlaceThumbWnd();

    CNewSliderWnd m_thumbWnd;
    std::unique_ptr<CNewSliderItem> m_pMinSideItem;
    std::unique_ptr<CNewSliderItem> m_pMaxSideItem;
    int m_thumbOffset = 0;
};
