// Where the response view writes its texts. The fonts grow with the density and differ per face, so
// the places follow from the texts' measured boxes: the hot band's values keep clear of the band
// numbers and the markers, a marker's frequency of its letter, the gain labels of band 1's number.
#include <algorithm>
#include <cmath>

#include <QFontMetricsF>

#include "framework/dpi.h"
#include "framework/number_text.h"
#include "graph/spectrum.h"

namespace {
constexpr int kGap = 2;         // free pixels between two texts
constexpr int kNumberReach = 8; // how far left of its peak a band number starts (two digits)

const QString kGainLabels[] = {QStringLiteral("+15"), QStringLiteral("+10"), QStringLiteral(" +5"),
                               QStringLiteral("0dB"), QStringLiteral(" -5"), QStringLiteral("-10"),
                               QStringLiteral("-15")};
} // namespace

QRect SpectrumTextBox(const QFont& font, int x, int y, const QString& text) {
    // The visible part: trailing blanks take no room.
    QString shown = text;
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    const int width = static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(shown)));
    return QRect(x, y, width, TextLineHeight(font));
}

std::vector<CSpectrum::GainLabel> CSpectrum::GainLabels() const {
    const CRect& plot = m_layout.plot;
    const int row = m_layout.rowHeight;
    int widest = 0;
    for (const QString& text : kGainLabels)
        widest = std::max(widest, SpectrumTextBox(m_fontAxis, 0, 0, text).width());
    // Clear of a band number at 20 Hz, whatever the face's width.
    const int x = std::min(plot.left - ScaleForDpi(24), plot.left - kNumberReach - kGap - widest);
    const int y[] = {plot.bottom - 6 * row - 6,
                     plot.bottom - 5 * row - 6,
                     plot.bottom - 4 * row - 6,
                     plot.bottom - 3 * row - 6,
                     plot.bottom - 2 * row - 6,
                     plot.bottom - row - 6,
                     plot.bottom - 8};
    std::vector<GainLabel> labels;
    for (std::size_t i = 0; i < std::size(kGainLabels); ++i)
        labels.push_back({kGainLabels[i], QPoint(x, y[i])});
    return labels;
}

QRect CSpectrum::BandNumberBox(int band) const {
    const CPoint at = m_bezier.GetBandLabelPos(band);
    return SpectrumTextBox(m_fontBandNumber, at.x, at.y, QString::number(band + 1));
}

CSpectrum::MarkerPlaces CSpectrum::PlaceMarkers() const {
    const CRect& plot = m_layout.plot;
    const int row = m_layout.rowHeight;
    MarkerPlaces m;
    m.high = QPoint(MarkerX(m_layout, m_nHighPassFreq), plot.bottom - 2 * row);
    m.low = QPoint(MarkerX(m_layout, m_nLowPassFreq), plot.bottom - row - 15);
    if (m_nHotFilter != 0 && m_nHotFilter != 1)
        return m;
    const bool high = m_nHotFilter == 0;
    m.freqText = FormatC("F:%d ", high ? m_nHighPassFreq : m_nLowPassFreq);
    const QRect letter = SpectrumTextBox(m_fontText, 0, 0, high ? QStringLiteral("H") : QStringLiteral("L"));
    const QRect freq = SpectrumTextBox(m_fontText, 0, 0, m.freqText);
    int x = high ? m.high.x() : m.low.x();
    x = x < plot.left ? plot.left + 2 : std::min(x, plot.right - std::max(54, freq.width()));
    // Above "H", below "L", never on the letter.
    const int y = high ? std::min(m.high.y() - 15, m.high.y() - freq.height() - kGap)
                       : std::max(m.low.y() + 15, m.low.y() + letter.height() + kGap);
    m.freq = QPoint(x, y);
    return m;
}

QPoint CSpectrum::PlaceBandTip(const QString& text) const {
    const int b = m_nHotBand;
    const CRect& plot = m_layout.plot;
    const CPoint peak = m_bezier.BandPoints(b)[3];
    const QRect box = SpectrumTextBox(m_fontText, 0, 0, text);
    int x = peak.x - 50;
    if (x < plot.left)
        x = plot.left + 2;
    else if (x > plot.right - std::max(150, box.width()))
        x = plot.right - std::max(150, box.width());

    // What the values must not cover: the band numbers and the crossover letters.
    std::vector<QRect> taken;
    for (int n = 0; n < kSpectrumBands; ++n)
        taken.push_back(BandNumberBox(n));
    const MarkerPlaces m = PlaceMarkers();
    taken.push_back(SpectrumTextBox(m_fontText, m.high.x(), m.high.y(), QStringLiteral("H")));
    taken.push_back(SpectrumTextBox(m_fontText, m.low.x(), m.low.y(), QStringLiteral("L")));

    // Above a cut, below a boost or a flat band; moved on past whatever it would cover.
    const QRect own = BandNumberBox(b);
    auto place = [&](bool above) {
        int y = above ? std::min(peak.y - 20, own.top() - kGap - box.height())
                      : std::max(peak.y + 20, own.bottom() + 1 + kGap);
        for (bool moved = true; moved;) {
            moved = false;
            const QRect here(x, y, box.width(), box.height());
            for (const QRect& t : taken) {
                if (!here.marginsAdded(QMargins(kGap, kGap, kGap, kGap)).intersects(t))
                    continue;
                y = above ? t.top() - kGap - box.height() : t.bottom() + 1 + kGap;
                moved = true;
                break;
            }
        }
        return y;
    };
    const bool cut = peak.y > m_layout.zeroY;
    int y = place(cut);
    if (y < 0 || y + box.height() > height()) {
        const int other = place(!cut); // no room on its own side
        if (other >= 0 && other + box.height() <= height())
            y = other;
    }
    return QPoint(x, y);
}

std::vector<CSpectrum::TextBox> CSpectrum::TextBoxes() {
    EnsureFonts();
    UpdateBandShapes(false, kSpectrumBands);
    std::vector<TextBox> boxes;
    for (const GainLabel& g : GainLabels())
        boxes.push_back({g.text, SpectrumTextBox(m_fontAxis, g.at.x(), g.at.y(), g.text)});
    for (int n = 0; n < kSpectrumBands; ++n)
        boxes.push_back({QString::number(n + 1), BandNumberBox(n)});
    if (m_nHotBand >= 0 && m_nHotBand < kSpectrumBands) {
        const QString text = BandTipText();
        const QPoint at = PlaceBandTip(text);
        boxes.push_back({text, SpectrumTextBox(m_fontText, at.x(), at.y(), text)});
    }
    const MarkerPlaces m = PlaceMarkers();
    boxes.push_back(
        {QStringLiteral("H"), SpectrumTextBox(m_fontText, m.high.x(), m.high.y(), QStringLiteral("H"))});
    boxes.push_back(
        {QStringLiteral("L"), SpectrumTextBox(m_fontText, m.low.x(), m.low.y(), QStringLiteral("L"))});
    if (!m.freqText.isEmpty())
        boxes.push_back({m.freqText, SpectrumTextBox(m_fontText, m.freq.x(), m.freq.y(), m.freqText)});
    return boxes;
}

QString CSpectrum::BandTipText() const {
    const int b = m_nHotBand;
    return FormatC("F:%d ", m_bandFreq[b]) + FormatC("Q:%.2lf ", m_bandQ[b]) +
           FormatC("G:%.1lf", m_bandGain[b]);
}
