/*
 * Draws single lines of text through QTextLayout objects that are shaped once and kept, and passes
 * to QPainter::drawText the cases a kept layout would draw differently. DrawTextLine and
 * DrawTextAt check the alignment, the text and the painter, then look up or build a LaidOutLine in
 * a map keyed by text, font, vertical logical DPI and direction, and draw it. LaidOutLine's
 * constructor lays the line out once and records the metrics that Draw and DrawAt use to place it.
 * The map is a function-local static that is emptied whole when it reaches its limit.
 */
#include "framework/laid_out_text.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

namespace {
// As drawText lays out one line: line breaks and tabs become blanks, the line is as wide as it gets,
// aligned left within itself (the rectangle's alignment is applied when drawing).
QString SingleLine(const QString& text) {
    // Each break or tab is replaced one for one, so the text keeps its length.
    QString line = text;
    for (QChar& c : line)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return line;
}

struct LineKey {
    QString text;
    QFont font;
    int dpi = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool operator==(const LineKey&) const = default;
};

struct LineKeyHash {
    std::size_t operator()(const LineKey& k) const {
        // Hashes all four fields that operator== compares, so equal keys always hash equal.
        return qHashMulti(0, k.text, k.font, k.dpi, static_cast<int>(k.direction));
    }
};

constexpr std::size_t kMaxKeptLines = 512; // every button text in every language of a window, with room
} // namespace

LaidOutLine::LaidOutLine(const QString& text, const QFont& font, Qt::LayoutDirection direction)
    : m_layout(SingleLine(text), font) {
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true); // the shaped glyphs stay for every later draw
    m_layout.beginLayout();
    QTextLine line = m_layout.createLine();
    // A width of 0x01000000 pixels is far wider than any label, so the one line never wraps and
    // holds the whole text.
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    m_layout.endLayout();
    m_ascent = line.ascent();
    // Kept unrounded, so vertical centring can land between pixels, as drawText's can.
    m_height = line.ascent() + line.descent();
    m_width = line.naturalTextWidth();
    m_advance = line.horizontalAdvance();
}

void LaidOutLine::Draw(QPainter& p, const QRectF& r, Qt::Alignment align) const {
    qreal yoff = 0;
    if (align & Qt::AlignBottom)
        yoff = r.height() - m_height;
    else if (align & Qt::AlignVCenter)
        yoff = (r.height() - m_height) / 2;
    const bool centred = (align & Qt::AlignHCenter) != 0;
    const QRectF bounds(r.x() + (centred ? (r.width() - m_width) / 2 : 0), r.y() + yoff, m_width, m_height);
    // The test uses the natural width, so trailing blanks past the edge alone do not force a clip;
    // save and restore run only when something overhangs.
    const bool clip = !r.contains(bounds);
    if (clip) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    // Centring uses the advance, trailing blanks included: a 100 px rectangle and a 60 px advance
    // put the line at x = 20.
    const qreal x = centred ? (r.width() - m_advance) / 2 : 0;
    m_layout.lineAt(0).draw(&p, QPointF(r.x() + x, r.y() + yoff));
    if (clip)
        p.restore();
}

void LaidOutLine::DrawAt(QPainter& p, const QPointF& baselineStart) const {
    // QTextLine::draw takes the line's top-left corner, so the ascent is subtracted: baseline 30
    // and ascent 11.2 give a top of 18.8.
    m_layout.lineAt(0).draw(&p, QPointF(baselineStart.x(), baselineStart.y() - m_ascent));
}

namespace {
// Whether the kept line draws as drawText would with the painter's font and direction.
bool KeptLineDrawsAsDrawText(const QPainter& p) {
    const QFont& font = p.font();
    // A device is required because KeptLine reads its DPI for the key; right-to-left and decorated
    // fonts go to drawText.
    return p.device() && p.layoutDirection() != Qt::RightToLeft && !font.underline() && !font.overline() &&
           !font.strikeOut();
}

const LaidOutLine& KeptLine(const QPainter& p, const QString& text) {
    // Held by unique_ptr because LaidOutLine cannot be copied; a returned reference lasts only
    // until a later miss clears the map.
    static std::unordered_map<LineKey, std::unique_ptr<LaidOutLine>, LineKeyHash> lines; // UI thread only
    LineKey key{text, p.font(), p.device()->logicalDpiY(), p.layoutDirection()};
    auto it = lines.find(key);
    if (it == lines.end()) {
        // At 512 entries the whole map is dropped, and texts are shaped again as they are next
        // drawn.
        if (lines.size() >= kMaxKeptLines)
            lines.clear();
        auto line = std::make_unique<LaidOutLine>(text, key.font, key.direction);
        it = lines.emplace(std::move(key), std::move(line)).first;
    }
    return *it->second;
}
} // namespace

void DrawTextLine(QPainter& p, const QRect& rect, Qt::Alignment align, const QString& text) {
    // Right or justified alignment, any U+009C character, or a painter the kept line cannot match
    // go to drawText with TextSingleLine added.
    if ((align & (Qt::AlignRight | Qt::AlignJustify)) || text.contains(QChar(0x9c)) ||
        !KeptLineDrawsAsDrawText(p)) {
        p.drawText(rect, static_cast<int>(align) | Qt::TextSingleLine, text);
        return;
    }
    // An empty text draws nothing and builds no layout.
    if (!text.isEmpty())
        KeptLine(p, text).Draw(p, QRectF(rect), align);
}

void DrawTextAt(QPainter& p, const QPoint& baselineStart, const QString& text) {
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QChar(0x9c);
    });
    // A painter with no pen also goes to drawText.
    if (!plain || !KeptLineDrawsAsDrawText(p) || p.pen().style() == Qt::NoPen) {
        p.drawText(baselineStart, text);
        return;
    }
    if (!text.isEmpty())
        KeptLine(p, text).DrawAt(p, QPointF(baselineStart));
}
