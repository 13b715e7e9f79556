// CSpectrum painting: a dark plot with the logarithmic frequency grid and the gain grid, the overlaid
// curves, the current channel's curve with its selected area, band numbers, Q handles, the hot band's
// values and the crossover markers. Background, grid and overlays come from the cached layer.
#include <algorithm>

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "framework/dpi.h"
#include "framework/font.h"
#include "framework/laid_out_text.h"
#include "framework/skin_palette.h"
#include "framework/to_color.h"
#include "graph/spectrum.h"
#include "graph/spectrum_layer_key.h"

namespace {
// Only the background and the dim label grey come from the skin palette; the axis, grid and bright
// label colours are fixed.
const QColor kBackground = ToColor(kSkinBodyDeep);
const QColor kAxisColor(44, 99, 56);
const QColor kGridColor(59, 70, 53);
const QColor kLabelGrey = ToColor(kSkinTextDim);
const QColor kLabelBright(240, 240, 240);

// A labelled grid frequency. dx moves the text's left edge from the grid line so the text sits
// roughly under it.
struct FreqLabel {
    int freq;
    const char* text;
    int dx;
};
// The dotted verticals between the two ends. 20 Hz falls on the solid left axis and 20 kHz gets
// its own solid line, so neither is listed here. Only entries that also appear in kFreqLabels get
// a text.
constexpr int kGridFreqs[] = {30,  40,  50,  60,   70,   80,   90,   100,  200,  300,  400,  500,  600,
                              700, 800, 900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
constexpr FreqLabel kFreqLabels[] = {{50, "50", -5},   {100, "100", -8},  {200, "200", -8},
                                     {500, "500", -8}, {1000, "1K", -6},  {2000, "2K", -6},
                                     {5000, "5K", -5}, {10000, "10K", -8}};

QPen SolidPen(const QColor& color) {
    QPen pen(color);
    pen.setWidth(0); // one device pixel, whatever the transform
    return pen;
}

// With a width of 0, the 3, 3 pattern draws three pixels and then skips three.
QPen DottedPen(const QColor& color) {
    QPen pen(color);
    pen.setWidth(0);
    pen.setDashPattern({3.0, 3.0});
    return pen;
}

// Text with its top-left corner at (x, y), as the window system writes it.
void TextAt(QPainter& p, int x, int y, const QString& text) {
    // The substituted Chinese faces stand in their original's cell, as the layout's margins expect.
    DrawTextAt(p, QPoint(x, y + TextAscent(p.font())), text);
}
} // namespace

// Fonts are built again only when g_dpiX differs from the density they were made for; m_fontDpi
// starts at -1, so the first paint builds them. Example: a density of 144 gives axis text 14 high
// and band numbers 20 high.
void CSpectrum::EnsureFonts() {
    if (m_fontDpi == g_dpiX)
        return;
    m_fontDpi = g_dpiX;
    const int axisHeight = g_dpiX < 132 ? 12 : (g_dpiX < 158 ? 14 : (g_dpiX < 188 ? 16 : 18));
    const int numberHeight = g_dpiX < 132 ? 16 : (g_dpiX < 188 ? 20 : 24);
    constexpr BYTE kAnsiCharset = 0;
    constexpr BYTE kSwissFamily = 0x20;
    m_fontAxis.CreateFont(axisHeight, 0, 0, 0, 500, 0, 0, 0, kAnsiCharset, 0, 0, 0, kSwissFamily, "黑体");
    m_fontBandNumber.CreateFont(numberHeight, 0, 0, 0, 500, 0, 0, 0, kAnsiCharset, 0, 0, 0, kSwissFamily,
                                "黑体");
    // The plain font of the value texts and marker letters, sized with the density. Its texts are
    // Latin in every language, so it keeps the Latin face rather than the dialogs' Chinese one.
    m_fontText.CreateFont(ScaleForDpi(16), 0, 0, 0, FW_BOLD, 0, 0, 0, kAnsiCharset, 0, 0, 0, kSwissFamily,
                          QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

// Render runs before the key is taken, so the key matches what was drawn. A paint whose region
// covers the whole widget records its state as shown. A partial paint of a different state makes
// the screen a mix, so the record is dropped. A partial paint of the same state leaves it in
// place.
void CSpectrum::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    Render(p);
    ViewKey key = MakeViewKey();
    if (QRegion(rect()).subtracted(e->region()).isEmpty())
        m_shownKey = std::make_unique<ViewKey>(std::move(key));
    else if (m_shownKey && !(key == *m_shownKey))
        m_shownKey.reset(); // part of the view shows this state, the rest an older one
}

bool CSpectrum::NeedsRepaint() const {
    return !m_shownKey || !(MakeViewKey() == *m_shownKey);
}

namespace {
// shapes: the ones last drawn, which a frequency outside 20..20000 Hz leaves as they are.
SpectrumCurveKey CurveKey(const SpectrumLayout& layout, const int* freq, const double* gain, const double* q,
                          const std::array<int, 7>& crossover, const CPoint* highPassShape,
                          const CPoint* lowPassShape) {
    // The shapes are copied first and then recomputed. ComputeHighPassShape and
    // ComputeLowPassShape leave a shape alone outside 20..20000 Hz, so a filter at 25000 Hz keeps
    // its copied shape in the key, just as the paint keeps it.
    SpectrumCurveKey k;
    std::copy(freq, freq + kSpectrumBands, k.freq);
    std::copy(gain, gain + kSpectrumBands, k.gain);
    std::copy(q, q + kSpectrumBands, k.q);
    k.crossover = crossover;
    std::copy(highPassShape, highPassShape + kFilterPointCount, k.highPassShape);
    std::copy(lowPassShape, lowPassShape + kFilterPointCount, k.lowPassShape);
    ComputeHighPassShape(layout, crossover[0], crossover[2], crossover[4], k.highPassShape);
    ComputeLowPassShape(layout, crossover[1], crossover[3], crossover[5], k.lowPassShape);
    return k;
}
} // namespace

// Size and density are part of the key, so a resize or a new density rebuilds the layer. Hidden
// channels and the current channel keep default entries, so their edits never change the key.
CSpectrum::LayerKey CSpectrum::MakeLayerKey() const {
    LayerKey key;
    key.width = width();
    key.height = height();
    key.dpi = g_dpiX;
    key.layout = m_layout;
    key.mask = m_nOverlayMask;
    key.current = m_nCurChannel;
    for (int c = 0; c < kSpectrumChannels; ++c) {
        if (!(m_nOverlayMask & (1 << c)) || c == m_nCurChannel)
            continue;
        // The shapes the overlay would be drawn with, as UpdateOverlayFilterShapes leaves them.
        key.channels[static_cast<std::size_t>(c)] =
            CurveKey(m_layout, m_overlayFreq[c], m_overlayGain[c], m_overlayQ[c],
                     {m_chHighPassFreq[c], m_chLowPassFreq[c], m_chHighPassSlope[c], m_chLowPassSlope[c],
                      m_chHighPassType[c], m_chLowPassType[c], m_chFilterOffBits[c]},
                     m_chHighPassShape[c], m_chLowPassShape[c]);
    }
    return key;
}

// Besides the layer and the current curve, the key holds the selection, hover, Q drag side and
// mode. These change the fill, colours, handles, tip and markers that a paint draws over the
// layer.
CSpectrum::ViewKey CSpectrum::MakeViewKey() const {
    ViewKey key;
    key.layer = MakeLayerKey();
    key.curve = CurveKey(m_layout, m_bandFreq, m_bandGain, m_bandQ,
                         {m_nHighPassFreq, m_nLowPassFreq, m_nHighPassSlope, m_nLowPassSlope, m_nHighPassType,
                          m_nLowPassType, m_nFilterOffBits},
                         m_highPassShape, m_lowPassShape);
    key.selBand = m_nSelBand;
    key.selFilter = m_nSelFilter;
    key.hotBand = m_nHotBand;
    key.hotFilter = m_nHotFilter;
    key.qDragSide = m_nQDragSide;
    key.parametric = m_bParametric;
    return key;
}

// Order matters here. The client rectangle is fetched before FillBackground uses it, and fonts
// come before the layer because DrawGrid writes with the axis font. The layer goes down first so
// everything else lands on top. All band shapes, then the filter shapes, are rebuilt from the
// stored values before DrawResponse, so the curve always follows the values even after a drag
// moved the points.
void CSpectrum::Render(QPainter& p) {
    GetClientRect(&m_rcClient);
    EnsureFonts();
    EnsureLayer();
    p.drawImage(0, 0, m_layer);
    UpdateBandShapes(false, kSpectrumBands);
    UpdateFilterShapes();
    m_bezier.SetColorIndex(m_nCurChannel);
    const CRect& plot = m_layout.plot;
    m_bezier.DrawResponse(&p, m_nSelBand, m_layout.zeroY, plot.left, plot.top, plot.right, plot.bottom,
                          m_nSelFilter, m_nFilterOffBits);
    DrawBandNumbers(p);
    DrawQHandles(p);
    DrawBandTip(p);
    DrawCrossoverMarkers(p);
}

// The layer is built only when there is no image yet or the key differs from the one it was drawn
// from; each build counts in m_layerBuilds.
void CSpectrum::EnsureLayer() {
    LayerKey key = MakeLayerKey();
    if (!m_layer.isNull() && key == *m_layerKey)
        return;
    *m_layerKey = key;
    // At least 1 x 1, so a widget of zero size still leaves a non-null image and later paints can
    // compare keys instead of rebuilding.
    const QSize size(std::max(1, width()), std::max(1, height()));
    if (m_layer.size() != size) // drawn over in full: the pixels of the last layer need not go
        m_layer = QImage(size, QImage::Format_RGB32);
    {
        // The braces end this painter before DrawOverlays writes into the same image.
        QPainter p(&m_layer);
        FillBackground(p);
        DrawGrid(p);
    }
    DrawOverlays(); // straight into the layer's pixels, with no painter on it
    ++m_layerBuilds;
}

void CSpectrum::FillBackground(QPainter& p) {
    // Uses m_rcClient, which Render fetches before EnsureLayer calls this.
    p.fillRect(QRect(0, 0, m_rcClient.Width(), m_rcClient.Height()), kBackground);
}

void CSpectrum::DrawGrid(QPainter& p) {
    p.save();
    // Without antialiasing, the one-pixel lines fall on whole pixel columns and rows; save and
    // restore hand the caller its painter state back.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(m_fontAxis);
    const CRect& plot = m_layout.plot;
    const int row = m_layout.rowHeight;
    const QPen solid = SolidPen(kAxisColor);
    const QPen dotted = DottedPen(kGridColor);
    auto label = [&](int x, int y, const QString& text) {
        // Each label sets the grey pen itself, which is why the dotted pen is set again on every
        // pass of the loop below.
        p.setPen(kLabelGrey);
        TextAt(p, x, y, text);
    };

    // Left and bottom axes.
    p.setPen(solid);
    p.drawLine(plot.left, plot.top, plot.left, plot.bottom);
    p.drawLine(plot.left, plot.bottom, plot.right, plot.bottom);

    // Frequency grid, each label written before its line.
    label(plot.left - 5, plot.bottom + 4, QStringLiteral("20"));
    for (int f : kGridFreqs) {
        const int x = FreqToX(m_layout, f);
        for (const FreqLabel& l : kFreqLabels)
            if (l.freq == f)
                label(x + l.dx, plot.bottom + 4, QString::fromLatin1(l.text));
        p.setPen(dotted);
        p.drawLine(x, plot.bottom, x, plot.top);
    }
    // The 20 kHz line is solid and closes the plot on the right; its three-letter label is moved
    // 16 px left to sit under it.
    const int x20k = FreqToX(m_layout, 20000);
    label(x20k - 16, plot.bottom + 4, QStringLiteral("20K"));
    p.setPen(solid);
    p.drawLine(x20k, plot.bottom, x20k, plot.top);

    // Gain labels and rows.
    for (const GainLabel& g : GainLabels())
        label(g.at.x(), g.at.y(), g.text);
    p.setPen(dotted);
    // Rows 1 to 5 are dotted and row 3 is the 0 dB line. With rows of 31 and a bottom of 196, they
    // fall at 165, 134, 103, 72 and 41, and the solid top line falls at 10.
    for (int k = 1; k <= 5; ++k)
        p.drawLine(plot.left, plot.bottom - k * row, plot.right, plot.bottom - k * row);
    p.setPen(solid);
    p.drawLine(plot.left, plot.bottom - 6 * row, plot.right, plot.bottom - 6 * row);
    p.restore();
}

void CSpectrum::DrawOverlays() {
    const CRect& plot = m_layout.plot;
    // Each shown channel other than the current one is rebuilt into the one shared
    // m_overlayBezier, coloured by its channel index, and drawn thin into m_layer.
    for (int c = 0; c < kSpectrumChannels; ++c) {
        if (!(m_nOverlayMask & (1 << c)) || c == m_nCurChannel)
            continue;
        UpdateOverlayBandShapes(m_overlayBezier, c);
        UpdateOverlayFilterShapes(m_overlayBezier, c);
        m_overlayBezier.SetColorIndex(c);
        m_overlayBezier.DrawThinResponse(m_layer, m_layout.zeroY, plot.left, plot.top, plot.right,
                                         plot.bottom, m_chFilterOffBits[c]);
    }
}

void CSpectrum::DrawBandNumbers(QPainter& p) {
    p.save();
    p.setFont(m_fontBandNumber);
    // Number n labels band n - 1; only the hot band's number is bright, and BandNumberBox gives
    // its place.
    for (int n = 1; n <= kSpectrumBands; ++n) {
        p.setPen(n - 1 == m_nHotBand ? kLabelBright : kLabelGrey);
        const QRect box = BandNumberBox(n - 1);
        TextAt(p, box.left(), box.top(), QString::number(n));
    }
    p.restore();
}

void CSpectrum::GetQHandlePolygon(QPointF* points, int side) const {
    // Reads the selected band's points, so callers must make sure m_nSelBand is in range, as
    // DrawQHandles does.
    const CPoint peak = m_bezier.BandPoints(m_nSelBand)[3];
    const double px = peak.x;
    const double py = peak.y;
    const double o = m_nQHandleOffset;
    // Each handle is a ten-point double arrow, 18 px wide and 12 px high, centred on the peak's y.
    // Both sit 20 px plus the offset away from the peak. Example: Q 4.32 gives an offset of 56, so
    // the left handle spans px - 94 to px - 76.
    const double x0 = side == 0 ? px - 38 - o : px + 20 + o;
    const double xy[10][2] = {{x0, py},          {x0 + 6, py - 6}, {x0 + 6, py - 3},  {x0 + 12, py - 3},
                              {x0 + 12, py - 6}, {x0 + 18, py},    {x0 + 12, py + 6}, {x0 + 12, py + 3},
                              {x0 + 6, py + 3},  {x0 + 6, py + 6}};
    for (int i = 0; i < 10; ++i)
        points[i] = QPointF(xy[i][0], xy[i][1]);
}

void CSpectrum::DrawQHandles(QPainter& p) {
    // Handles appear only in parametric mode with a band selected.
    if (m_nSelBand < 0 || m_nSelBand >= kSpectrumBands || !m_bParametric)
        return;
    // Worked out again from the Q on every paint, so the handles also follow a Q that came in
    // through SetBandQs rather than a drag.
    m_nQHandleOffset = 99 - static_cast<int>(10 * m_bandQ[m_nSelBand]);
    QPointF left[10];
    QPointF right[10];
    GetQHandlePolygon(left, 0);
    GetQHandlePolygon(right, 1);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    const QColor yellow(255, 255, 0, 199);
    const QColor red(255, 0, 0);
    auto fill = [&](const QPointF* points, const QColor& color) {
        p.setBrush(color);
        p.drawPolygon(points, 10, Qt::OddEvenFill);
    };
    // The grabbed handle turns red: side -1 is the left one and side 1 the right one. A handle not
    // being dragged stays a translucent yellow.
    if (m_nQDragSide == -1) {
        fill(right, yellow);
        fill(left, red);
    } else if (m_nQDragSide == 1) {
        fill(left, yellow);
        fill(right, red);
    } else {
        fill(left, yellow);
        fill(right, yellow);
    }
    p.restore();
}

void CSpectrum::DrawBandTip(QPainter& p) {
    // A tip appears only while a band is hot; BandTipText and PlaceBandTip give its text and
    // place.
    if (m_nHotBand < 0 || m_nHotBand >= kSpectrumBands)
        return;
    const QString text = BandTipText();
    const QPoint at = PlaceBandTip(text);
    p.save();
    p.setFont(m_fontText);
    p.setPen(kLabelBright);
    TextAt(p, at.x(), at.y(), text);
    p.restore();
}

void CSpectrum::DrawCrossoverMarkers(QPainter& p) {
    const MarkerPlaces m = PlaceMarkers();
    p.save();
    p.setFont(m_fontText);
    // "H" and "L" are always written; each turns bright only while its filter is hot, and the
    // frequency text appears only when PlaceMarkers gives one.
    p.setPen(m_nHotFilter == 0 ? kLabelBright : kLabelGrey);
    TextAt(p, m.high.x(), m.high.y(), QStringLiteral("H"));
    p.setPen(m_nHotFilter == 1 ? kLabelBright : kLabelGrey);
    TextAt(p, m.low.x(), m.low.y(), QStringLiteral("L"));
    if (!m.freqText.isEmpty()) {
        p.setPen(kLabelBright);
        TextAt(p, m.freq.x(), m.freq.y(), m.freqText);
    }
    p.restore();
}
