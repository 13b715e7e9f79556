// CSpectrum: construction, the data interface and the shapes.
#include "graph/spectrum.h"

#include <algorithm>
#include <cstring>

#include "framework/dpi.h"
#include "graph/spectrum_layer_key.h"

namespace {
// Slope index 0..7 -> dB/oct; any other index is "off" (0).
int SlopeOfIndex(int index) {
    // Maps index 0..7 to 6..48 in steps of 6 (index 3 gives 24); any other index gives 0, which
    // the crossover setters turn into the filter's off bit.
    return index >= 0 && index <= 7 ? 6 * (index + 1) : 0;
}

bool FreqInRange(int freq) {
    // Both bounds are inclusive; the data setters skip an entry outside them and keep the value
    // already stored.
    return freq >= 20 && freq <= 20000;
}

double GainOfRaw(int raw) {
    // Floating division: every raw value comes back unchanged through trunc(150 - 10 * gain).
    return 15.0 - raw / 10.0;
}
} // namespace

CSpectrum::CSpectrum(QWidget* parent) : CStatic(parent), m_layerKey(std::make_unique<LayerKey>()) {
    setMouseTracking(true); // hovering highlights peaks and markers
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

CSpectrum::~CSpectrum() {
    RemoveDragMouseHook(this);
}

void CSpectrum::Redraw() {
    Invalidate(true);
}

void CSpectrum::SetGraphRect(int left, int top, int right, int bottom) {
    m_rcClient = CRect(left, top, right, bottom);
    // The layout must be recomputed before the shapes, since every band shape is derived from it;
    // passing kSpectrumBands updates all bands without a redraw.
    m_layout = ComputeSpectrumLayout(m_rcClient, g_dpiX);
    UpdateBandShapes(false, kSpectrumBands);
}

void CSpectrum::SetCurrentChannel(int channel, bool redraw) {
    m_nCurChannel = channel;
    // The curve colour follows the channel number; CurveColor gives red for any channel outside
    // 0..15.
    m_bezier.SetColorIndex(channel);
    if (redraw)
        Redraw();
}

void CSpectrum::SetEditMode(int mode) {
    m_bParametric = mode == 1;
    Redraw();
}

unsigned CSpectrum::SetBandFreqs(const int* freqs, unsigned count) {
    // A count of 32 or more stores nothing, yet is returned unchanged just like an accepted count.
    if (count >= 32)
        return count;
    // Only the first kSpectrumBands entries are read, and each out-of-range frequency keeps that
    // band's previous value.
    for (unsigned i = 0; i < count && i < kSpectrumBands; ++i)
        if (FreqInRange(freqs[i]))
            m_bandFreq[i] = freqs[i];
    return count;
}

unsigned CSpectrum::SetBandGains(const int* raw, unsigned count) {
    if (count >= 32)
        return count;
    for (unsigned i = 0; i < count && i < kSpectrumBands; ++i)
        if (raw[i] >= 0 && raw[i] <= 300)
            m_bandGain[i] = GainOfRaw(raw[i]);
    return count;
}

unsigned CSpectrum::SetBandQs(const double* q, unsigned count) {
    if (count >= 32)
        return count;
    for (unsigned i = 0; i < count && i < kSpectrumBands; ++i)
        m_bandQ[i] = q[i];
    return count;
}

void CSpectrum::SetOverlayBandFreqs(const int* freqs, unsigned count) {
    int* table = &m_overlayFreq[0][0];
    // The overlay table is filled as one flat array, channel row after channel row, so entry i
    // lands in row i / bands, column i % bands.
    for (unsigned i = 0; i < count && i < kSpectrumTableSize; ++i)
        if (FreqInRange(freqs[i]))
            table[i] = freqs[i];
}

void CSpectrum::SetOverlayBandGains(const int* raw, unsigned count) {
    double* table = &m_overlayGain[0][0];
    for (unsigned i = 0; i < count && i < kSpectrumTableSize; ++i)
        if (raw[i] >= 0 && raw[i] <= 300)
            table[i] = GainOfRaw(raw[i]);
}

void CSpectrum::SetOverlayBandQs(const double* q, unsigned count) {
    double* table = &m_overlayQ[0][0];
    for (unsigned i = 0; i < count && i < kSpectrumTableSize; ++i)
        table[i] = q[i];
}

void CSpectrum::SetCrossover(int highPassFreq, int lowPassFreq, int highPassSlope, int lowPassSlope,
                             int highPassType, int lowPassType, bool redraw) {
    m_nHighPassFreq = highPassFreq;
    m_nLowPassFreq = lowPassFreq;
    m_nHighPassSlope = SlopeOfIndex(highPassSlope);
    m_nLowPassSlope = SlopeOfIndex(lowPassSlope);
    // A slope index outside 0..7 yields slope 0 and so sets the off bit; TraceResponse then skips
    // that filter entirely.
    m_nFilterOffBits =
        (m_nHighPassSlope == 0 ? kHighPassOffBit : 0) | (m_nLowPassSlope == 0 ? kLowPassOffBit : 0);
    m_nHighPassType = highPassType;
    m_nLowPassType = lowPassType;
    // The shapes are rebuilt before any redraw so the paint uses the new control points.
    UpdateFilterShapes();
    if (redraw)
        Redraw();
}

void CSpectrum::SetChannelCrossovers(const int* highPassFreq, const int* lowPassFreq,
                                     const int* highPassSlope, const int* lowPassSlope,
                                     const int* highPassType, const int* lowPassType) {
    // Every input array must hold kSpectrumChannels entries; the shapes are built later, per
    // channel, by UpdateOverlayFilterShapes.
    for (int c = 0; c < kSpectrumChannels; ++c) {
        m_chHighPassFreq[c] = highPassFreq[c];
        m_chLowPassFreq[c] = lowPassFreq[c];
        m_chHighPassSlope[c] = SlopeOfIndex(highPassSlope[c]);
        m_chLowPassSlope[c] = SlopeOfIndex(lowPassSlope[c]);
        m_chFilterOffBits[c] = (m_chHighPassSlope[c] == 0 ? kHighPassOffBit : 0) |
                               (m_chLowPassSlope[c] == 0 ? kLowPassOffBit : 0);
        m_chHighPassType[c] = highPassType[c];
        m_chLowPassType[c] = lowPassType[c];
    }
}

bool CSpectrum::HoldsFilterKinds(int highPassSlope, int lowPassSlope, int highPassType,
                                 int lowPassType) const {
    // Slopes are compared after conversion, so two different out-of-range indices both match a
    // stored 0.
    return m_nHighPassSlope == SlopeOfIndex(highPassSlope) && m_nLowPassSlope == SlopeOfIndex(lowPassSlope) &&
           m_nHighPassType == highPassType && m_nLowPassType == lowPassType;
}

bool CSpectrum::HoldsChannelCrossovers(const int* highPassFreq, const int* lowPassFreq,
                                       const int* highPassSlope, const int* lowPassSlope,
                                       const int* highPassType, const int* lowPassType) const {
    for (int c = 0; c < kSpectrumChannels; ++c) {
        if (m_chHighPassFreq[c] != highPassFreq[c] || m_chLowPassFreq[c] != lowPassFreq[c] ||
            m_chHighPassSlope[c] != SlopeOfIndex(highPassSlope[c]) ||
            m_chLowPassSlope[c] != SlopeOfIndex(lowPassSlope[c]) || m_chHighPassType[c] != highPassType[c] ||
            m_chLowPassType[c] != lowPassType[c])
            return false;
    }
    return true;
}

void CSpectrum::SelectBand(int band) {
    // Only the upper bound is checked: -1 passes and clears the band selection.
    if (band >= kSpectrumBands)
        return;
    // Selecting a band drops any filter selection, and the hot item follows the selection.
    m_nSelBand = m_nHotBand = band;
    m_nSelFilter = m_nHotFilter = -1;
    Redraw();
}

void CSpectrum::SelectCrossover(int which, bool redraw) {
    // 0 selects the high pass (0), any positive value the low pass (1), any negative value
    // neither.
    m_nSelFilter = m_nHotFilter = which == 0 ? 0 : (which > 0 ? 1 : -1);
    m_nSelBand = m_nHotBand = -1;
    if (redraw)
        Redraw();
}

void CSpectrum::SelectMarker(int which) {
    // Only the hot filter is set, so the marker is highlighted while nothing is selected and no
    // area is filled.
    m_nHotFilter = which;
    m_nSelBand = m_nHotBand = -1;
    m_nSelFilter = -1;
    Redraw();
}

void CSpectrum::SetOverlayMask(int mask) {
    // One bit per channel; bits above the sixteenth are dropped.
    m_nOverlayMask = mask & 0xFFFF;
}

int CSpectrum::ToggleOverlayChannel(int channel) {
    // A channel outside the range leaves the mask as it was and simply returns it.
    if (channel >= 0 && channel < kSpectrumChannels)
        m_nOverlayMask ^= 1 << channel;
    return m_nOverlayMask;
}

void CSpectrum::UpdateBandShapes(bool redraw, int band) {
    // band == kSpectrumBands means every band; any other value updates just that band, and one
    // outside 0..kSpectrumBands-1 returns without redrawing.
    const int first = band == kSpectrumBands ? 0 : band;
    const int last = band == kSpectrumBands ? kSpectrumBands - 1 : band;
    if (first < 0 || last >= kSpectrumBands)
        return;
    CPoint points[kBandPointCount];
    for (int b = first; b <= last; ++b) {
        ComputeBandShape(m_layout, m_bandFreq[b], m_bandGain[b], m_bandQ[b], points);
        m_bezier.SetBandPoints(points, b);
    }
    if (redraw)
        Redraw();
}

void CSpectrum::UpdateFilterShapes() {
    // The shapes are kept in members as well as copied into the bezier.
    ComputeHighPassShape(m_layout, m_nHighPassFreq, m_nHighPassSlope, m_nHighPassType, m_highPassShape);
    ComputeLowPassShape(m_layout, m_nLowPassFreq, m_nLowPassSlope, m_nLowPassType, m_lowPassShape);
    m_bezier.SetHighPassPoints(m_highPassShape);
    m_bezier.SetLowPassPoints(m_lowPassShape);
}

void CSpectrum::UpdateOverlayBandShapes(CBezier& bezier, int channel) const {
    CPoint points[kBandPointCount];
    // The caller's bezier gets shapes from the overlay tables of the channel, computed with the
    // current layout.
    for (int b = 0; b < kSpectrumBands; ++b) {
        ComputeBandShape(m_layout, m_overlayFreq[channel][b], m_overlayGain[channel][b],
                         m_overlayQ[channel][b], points);
        bezier.SetBandPoints(points, b);
    }
}

void CSpectrum::UpdateOverlayFilterShapes(CBezier& bezier, int channel) {
    // The results are kept per channel in m_chHighPassShape and m_chLowPassShape before being
    // copied into the caller's bezier.
    ComputeHighPassShape(m_layout, m_chHighPassFreq[channel], m_chHighPassSlope[channel],
                         m_chHighPassType[channel], m_chHighPassShape[channel]);
    ComputeLowPassShape(m_layout, m_chLowPassFreq[channel], m_chLowPassSlope[channel],
                        m_chLowPassType[channel], m_chLowPassShape[channel]);
    bezier.SetHighPassPoints(m_chHighPassShape[channel]);
    bezier.SetLowPassPoints(m_chLowPassShape[channel]);
}
