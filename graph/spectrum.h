#pragma once
// CSpectrum: the response view of the main window (control 1233). It shows the current channel's
// equaliser and crossover as one curve over a logarithmic frequency axis (20 Hz .. 20 kHz) and a gain
// axis (-15 .. +15 dB), with the curves of the overlaid channels, and lets the user drag band peaks,
// Q handles and the crossover markers.
//
// The view keeps its own copy of what it draws. The main dialog pushes the current channel's values,
// every channel's tables and the geometry in, and pulls dragged values back out on its curve timer:
//
//   m_spectrum.SetBandQs(g_eqQ[c], 31);  ...  m_spectrum.SetGraphRect(0, 0, w, h);
//   m_spectrum.SetCurrentChannel(c, true);
//   const double* gains = m_spectrum.GetBandGains();   // dB, as dragged
//
// A drag keeps going while the pointer leaves the view: the press holds the mouse (Qt's implicit
// grab) until the release. Painting goes to Qt's back buffer; the grid and the overlaid curves sit in
// a cached layer that is drawn again only when one of its inputs changed, so a drag repaints only the
// current channel's curve over it. The view remembers what it last painted in full, so an owner that
// refreshes everything can leave it alone when a paint would draw the same picture (NeedsRepaint).

#include <memory>
#include <vector>

#include <QImage>

#include "framework/font.h"
#include "framework/static_ctrl.h"
#include "graph/bezier.h"
#include "graph/spectrum_geometry.h"

inline constexpr int kSpectrumChannels = 16;
inline constexpr int kSpectrumBands = 31;
inline constexpr int kSpectrumTableSize = kSpectrumChannels * kSpectrumBands; // 496

class CSpectrum : public CStatic {
  public:
    explicit CSpectrum(QWidget* parent = nullptr);
    ~CSpectrum() override;

    // Geometry and mode.
    void SetGraphRect(int left, int top, int right, int bottom); // layout + all band shapes, no redraw
    void SetCurrentChannel(int channel, bool redraw);
    int GetCurrentChannel() const { return m_nCurChannel; }
    void SetEditMode(int mode); // 1 parametric (frequency and Q can be dragged), else gain only; redraws
    bool IsParametric() const { return m_bParametric; }

    // The current channel's bands; a count of 32 or more does nothing, out-of-range values are skipped.
    unsigned SetBandFreqs(const int* freqs, unsigned count);
    unsigned SetBandGains(const int* raw, unsigned count); // raw 0..300 -> 15 - raw / 10 dB
    unsigned SetBandQs(const double* q, unsigned count);
    // Every channel's tables, channel by channel (at most 496 entries), for the overlays.
    void SetOverlayBandFreqs(const int* freqs, unsigned count);
    void SetOverlayBandGains(const int* raw, unsigned count);
    void SetOverlayBandQs(const double* q, unsigned count);
    // The current channel's filters: slope index 0..7 = 6..48 dB/oct, any other index switches the
    // filter off. Frequencies are stored without limits.
    void SetCrossover(int highPassFreq, int lowPassFreq, int highPassSlope, int lowPassSlope,
                      int highPassType, int lowPassType, bool redraw);
    // 16 entries each, converted as SetCrossover does.
    void SetChannelCrossovers(const int* highPassFreq, const int* lowPassFreq, const int* highPassSlope,
                              const int* lowPassSlope, const int* highPassType, const int* lowPassType);
    // Whether the view holds these values as the setters above would store them: the current filters'
    // slopes and types (not their frequencies, which a drag moves), and every channel's crossover.
    bool HoldsFilterKinds(int highPassSlope, int lowPassSlope, int highPassType, int lowPassType) const;
    bool HoldsChannelCrossovers(const int* highPassFreq, const int* lowPassFreq, const int* highPassSlope,
                                const int* lowPassSlope, const int* highPassType,
                                const int* lowPassType) const;

    // Selection and highlight.
    void SelectBand(int band);                    // band >= 31: nothing
    void SelectCrossover(int which, bool redraw); // 0 high-pass, > 0 low-pass, < 0 none
    void SelectMarker(int which);

    // Overlays.
    void SetOverlayMask(int mask);         // low 16 bits, no redraw
    int ToggleOverlayChannel(int channel); // returns the new mask, no redraw
    int GetOverlayMask() const { return m_nOverlayMask; }

    // Values as set or dragged.
    int GetHighPassFreq() const { return m_nHighPassFreq; }
    int GetLowPassFreq() const { return m_nLowPassFreq; }
    int GetHighPassSlope() const { return m_nHighPassSlope; }
    int GetLowPassSlope() const { return m_nLowPassSlope; }
    int GetHighPassType() const { return m_nHighPassType; }
    int GetLowPassType() const { return m_nLowPassType; }
    const int* GetBandFreqs() const { return m_bandFreq; }
    const double* GetBandGains() const { return m_bandGain; }
    const double* GetBandQs() const { return m_bandQ; }

    // Control points of band 0..30, or of all bands for 31, from the stored values.
    void UpdateBandShapes(bool redraw, int band);

    // State the tests and the owner look at.
    const SpectrumLayout& Layout() const { return m_layout; }
    const CBezier& Bezier() const { return m_bezier; }
    int GetSelectedBand() const { return m_nSelBand; }
    int GetSelectedFilter() const { return m_nSelFilter; }
    int GetHotBand() const { return m_nHotBand; }
    int GetHotFilter() const { return m_nHotFilter; }
    int GetQHandleOffset() const { return m_nQHandleOffset; }
    bool IsHooked() const { return m_bHooked; }
    // "H" (0) or "L" (1) box holding the point, else -1.
    int HitTestMarker(CPoint point) const;
    // Every text a paint writes and the box it takes (tests check that none covers another).
    struct TextBox {
        QString text;
        QRect rect;
    };
    std::vector<TextBox> TextBoxes();
    // Paints the whole view (background, grid, overlays, curve, labels) as one paint does.
    void Render(QPainter& painter);
    // How often the cached grid-and-overlay layer was drawn (benchmarks and tests).
    int LayerBuildCount() const { return m_layerBuilds; }
    // Whether the screen may show something other than what a paint would draw now: before the first
    // paint, after a change of anything drawn, and after a partial paint that drew another state.
    bool NeedsRepaint() const;

    // The drag's hold on the mouse ends (the main window calls it when it closes).
    void EndDrag();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    // Mouse editing.
    void OnLButtonDown(CPoint point);
    void OnMouseMove(CPoint point);
    void OnLButtonUp();
    void HoverBand(int x, int y);
    void TrackMarker(int x, int y);
    void ReshapeBand(int band);
    void HoldMouse(); // the press holds the mouse for a drag

    // Shapes.
    void UpdateFilterShapes();
    void UpdateOverlayBandShapes(CBezier& bezier, int channel) const;
    void UpdateOverlayFilterShapes(CBezier& bezier, int channel);
    void Redraw();

    // Painting steps.
    void FillBackground(QPainter& p);
    void DrawGrid(QPainter& p);
    void DrawOverlays();
    void DrawBandNumbers(QPainter& p);
    void DrawQHandles(QPainter& p);
    void DrawBandTip(QPainter& p);
    void DrawCrossoverMarkers(QPainter& p);
    void GetQHandlePolygon(QPointF* points, int side) const;
    // Text places (spectrum_texts.cpp).
    struct GainLabel {
        QString text;
        QPoint at; // top-left corner
    };
    struct MarkerPlaces {
        QPoint high, low; // the letters "H" and "L"
        QPoint freq;      // the highlighted marker's frequency text
        QString freqText; // empty with no marker highlighted
    };
    std::vector<GainLabel> GainLabels() const;
    QRect BandNumberBox(int band) const;
    MarkerPlaces PlaceMarkers() const;
    QString BandTipText() const;
    QPoint PlaceBandTip(const QString& text) const;
    void EnsureLayer();
    void EnsureFonts();
    struct LayerKey;
    struct ViewKey;
    LayerKey MakeLayerKey() const;
    ViewKey MakeViewKey() const;

    CRect m_rcClient;
    SpectrumLayout m_layout;
    int m_nDragBand = -1;
    int m_nQDragSide = 0;
    int m_nMarkerDrag = -1;
    int m_nQHandleOffset = 0;
    int m_nQGrabX = 0;     // pointer x at the press on a Q handle
    double m_dQAtGrab = 0; // the band's Q then: the drag moves it by what the pointer moved
    CBezier m_bezier;      // always holds the current channel's points
    int m_nSelBand = -1;
    double m_bandGain[kSpectrumBands] = {};
    int m_bandFreq[kSpectrumBands] = {};
    double m_bandQ[kSpectrumBands] = {};
    bool m_bParametric = false;
    int m_nHighPassFreq = 0;
    int m_nLowPassFreq = 0;
    int m_nHighPassSlope = 0;
    int m_nLowPassSlope = 0;
    int m_nHighPassType = 0;
    int m_nLowPassType = 0;
    int m_nSelFilter = -1;
    int m_nFilterOffBits = 0;
    bool m_bHooked = false;
    double m_overlayGain[kSpectrumChannels][kSpectrumBands] = {};
    int m_overlayFreq[kSpectrumChannels][kSpectrumBands] = {};
    double m_overlayQ[kSpectrumChannels][kSpectrumBands] = {};
    int m_chHighPassFreq[kSpectrumChannels] = {};
    int m_chLowPassFreq[kSpectrumChannels] = {};
    int m_chHighPassSlope[kSpectrumChannels] = {};
    int m_chLowPassSlope[kSpectrumChannels] = {};
    int m_chHighPassType[kSpectrumChannels] = {};
    int m_chLowPassType[kSpectrumChannels] = {};
    int m_chFilterOffBits[kSpectrumChannels] = {};
    int m_nHotBand = -1;
    int m_nHotFilter = -1;
    int m_nOverlayMask = 0;
    int m_nCurChannel = 0;

    // A filter whose frequency leaves 20..20000 Hz keeps its last shape: kept per channel.
    CPoint m_highPassShape[kFilterPointCount] = {};
    CPoint m_lowPassShape[kFilterPointCount] = {};
    CPoint m_chHighPassShape[kSpectrumChannels][kFilterPointCount] = {};
    CPoint m_chLowPassShape[kSpectrumChannels][kFilterPointCount] = {};

    // The cached layer: background, grid and overlaid curves, with what it was drawn from.
    QImage m_layer;
    std::unique_ptr<LayerKey> m_layerKey;
    std::unique_ptr<ViewKey> m_shownKey; // what the screen shows in full; null when unknown
    int m_layerBuilds = 0;
    CBezier m_overlayBezier;
    CFont m_fontAxis;
    CFont m_fontBandNumber;
    CFont m_fontText; // the plain font of the band and marker texts
    int m_fontDpi = -1;
};

// The box a text takes with its top-left corner at (x, y): its visible width, the font's line height.
QRect SpectrumTextBox(const QFont& font, int x, int y, const QString& text);

// Ends a drag's hold on the mouse for that window (the response view); true when one was held.
bool RemoveDragMouseHook(CWnd* window);
