#pragma once
// One line of text drawn exactly as QPainter::drawText(rect, align | Qt::TextSingleLine, text) or
// drawText(point, text) draws it, but shaped once per text and font: shaping is most of the cost of
// drawing a short text, and buttons, labels and the response view draw the same few texts at every
// paint.
//
//   p.setFont(font);
//   DrawTextLine(p, rect, Qt::AlignCenter, text); // shaped at the first paint, kept for the next ones
//   DrawTextAt(p, QPoint(x, baseline), text);

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>

class QPainter;

class LaidOutLine {
  public:
    // font and direction as the painter holds them (QPainter::font(), layoutDirection()), so the glyphs
    // are those drawText would use.
    LaidOutLine(const QString& text, const QFont& font, Qt::LayoutDirection direction);
    LaidOutLine(const LaidOutLine&) = delete;
    LaidOutLine& operator=(const LaidOutLine&) = delete;

    // Left-aligned or horizontally centred, top, centred or bottom; with the painter's pen, clipped to
    // rect when the text does not fit it.
    void Draw(QPainter& p, const QRectF& rect, Qt::Alignment align) const;
    // From the start of its baseline.
    void DrawAt(QPainter& p, const QPointF& baselineStart) const;

  private:
    QTextLayout m_layout;
    qreal m_ascent = 0;
    qreal m_height = 0;  // ascent + descent, unrounded
    qreal m_width = 0;   // natural width of the text
    qreal m_advance = 0; // advance including trailing blanks
};

// Draws with the painter's font and pen. The laid-out lines are kept per text, font, resolution and
// direction (a few hundred at most, UI thread only); right-aligned, justified or right-to-left text,
// and decorated fonts, are drawn by drawText itself.
void DrawTextLine(QPainter& p, const QRect& rect, Qt::Alignment align, const QString& text);
// As drawText(baselineStart, text); a text with line breaks or tabs is drawn by drawText itself.
void DrawTextAt(QPainter& p, const QPoint& baselineStart, const QString& text);
