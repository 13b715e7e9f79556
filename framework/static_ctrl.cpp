/*
 * Draws a label's text, or a stretched bitmap, over an optional background fill taken from the
 * control-colour answer, and lays the text out itself instead of using QLabel's painting.
 * TextLines wraps each newline-separated paragraph greedily. PlaceText turns those lines into x
 * and baseline positions and nudges them so glyph ink stays inside the box. paintEvent draws that
 * placement through PlacedLines, which memoizes it in one map shared by every label. FitFont
 * reuses PlaceText and TextExtent to narrow a font until the placed text fits. Mouse presses are
 * taken and reported to the parent only with SS_NOTIFY; without it they are ignored and reach the
 * parent.
 */
#include "framework/static_ctrl.h"

#include <algorithm>
#include <unordered_map>

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>

#include "framework/font.h"
#include "framework/laid_out_text.h"
#include "framework/to_color.h"

CStatic::CStatic(QWidget* parent) : QLabel(parent), CWnd(this) {}

void CStatic::SetWindowText(const QString& text) {
    // The colour answer is refreshed even when the text is unchanged; an equal text then returns
    // without setText or a repaint.
    RefreshCtlColor();
    if (text == m_text)
        return;
    // m_text, not QLabel's own text, is what paintEvent and GetWindowText read.
    m_text = text;
    setText(text);
    update();
}

QString CStatic::GetWindowText() const {
    return m_text;
}

void CStatic::SetBitmap(const QPixmap& bitmap) {
    m_bitmap = bitmap;
    update();
}

void CStatic::ApplyStyle(DWORD style) {
    CWnd::ApplyStyle(style);
    // SS_CENTER wins when both bits are set; SS_LEFT is zero, so neither bit means left.
    setAlignment((style & SS_CENTER) ? Qt::AlignHCenter
                                     : ((style & SS_RIGHT) ? Qt::AlignRight : Qt::AlignLeft));
}

UINT CStatic::CtlColorKind() const {
    return CTLCOLOR_STATIC;
}

void CStatic::showEvent(QShowEvent* e) {
    RefreshCtlColor();
    QLabel::showEvent(e);
}

void CStatic::changeEvent(QEvent* e) {
    // Only an enabled-state change refreshes the colour; paintEvent also picks the Active or
    // Disabled palette group from the same state.
    if (e->type() == QEvent::EnabledChange)
        RefreshCtlColor();
    QLabel::changeEvent(e);
}

void CStatic::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const CtlColor* cc = CtlColorAnswer();
    // The fill comes first, so it shows through any transparent pixels of a bitmap.
    if (cc && cc->fillBack)
        p.fillRect(rect(), ToColor(cc->back));
    // A bitmap, when set, replaces the text entirely.
    if (!m_bitmap.isNull()) {
        p.drawPixmap(rect(), m_bitmap);
        return;
    }
    if (m_text.isEmpty())
        return;
    QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    if (cc && cc->setText)
        color = ToColor(cc->text);
    p.setPen(color);
    p.setFont(font());
    // Draws exactly the cached placement, so the measurements made by PlaceText and TextExtent
    // match what appears on screen.
    for (const PlacedLine& line : PlacedLines())
        DrawTextAt(p, QPoint(line.x, line.baseline), line.text);
}

namespace {
// Everything PlaceText's result depends on; two labels with equal text, font, size and style share
// one entry.
struct PlacedKey {
    QString text;
    QFont font;
    QSize box;
    DWORD style = 0;
    bool operator==(const PlacedKey&) const = default;
};
struct PlacedKeyHash {
    std::size_t operator()(const PlacedKey& k) const {
        return qHashMulti(0, k.text, k.font, k.box.width(), k.box.height(), k.style);
    }
};
constexpr std::size_t kMaxPlacedTexts = 1024; // every label of the open windows, with room
} // namespace

const std::vector<CStatic::PlacedLine>& CStatic::PlacedLines() const {
    // One map serves all labels. When a miss finds it at the cap, every entry is dropped rather
    // than one, so a returned reference stays valid only until such a miss.
    static std::unordered_map<PlacedKey, std::vector<PlacedLine>, PlacedKeyHash> placed; // UI thread only
    PlacedKey key{m_text, font(), size(), GetStyle()};
    auto it = placed.find(key);
    if (it == placed.end()) {
        if (placed.size() >= kMaxPlacedTexts)
            placed.clear();
        // PlaceText reads key's fields before the key is moved into the map on the next line.
        std::vector<PlacedLine> lines = PlaceText(key.font, key.box, key.style, key.text);
        it = placed.emplace(std::move(key), std::move(lines)).first;
    }
    return it->second;
}

namespace {
// Only the space character counts as a trailing blank; an empty or all-blank line measures 0.
int AdvanceWithoutTrailingBlanks(const QFontMetrics& fm, const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
        --end;
    return fm.horizontalAdvance(line.left(end));
}

// The pieces a paragraph may break between: its blank-separated words, and within a word that holds
// wide (CJK) characters, its line-break opportunities.
struct Piece {
    QString text;
    bool afterBlank;
    bool wide = false;
};
bool HasWideCharacter(const QString& text) {
    // Tests UTF-16 units, so a surrogate half, and therefore any character beyond the basic plane,
    // also counts as wide.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x2E80; });
}

// Consecutive blanks yield empty pieces, at which TextLines never breaks. Every word after the
// first has afterBlank set; of a wide word's pieces, only the first carries it.
std::vector<Piece> Pieces(const QString& paragraph) {
    std::vector<Piece> pieces;
    bool afterBlank = false;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
        const bool wide = HasWideCharacter(word);
        if (!wide) {
            pieces.push_back({word, afterBlank});
        } else {
            QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, word);
            qsizetype start = 0;
            // Each boundary after position 0 ends a piece; the last is the word's end, after which
            // toNextBoundary returns -1 and the loop stops.
            for (qsizetype at = breaks.toNextBoundary(); at > 0; at = breaks.toNextBoundary()) {
                pieces.push_back({word.mid(start, at - start), afterBlank && start == 0, true});
                start = at;
            }
        }
        afterBlank = true;
    }
    return pieces;
}
} // namespace

std::vector<QString> CStatic::TextLines(const QFont& font, int width, DWORD style, const QString& text) {
    std::vector<QString> lines;
    const QFontMetrics fm(font);
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        // SS_CENTERIMAGE never wraps: each paragraph is one line, however wide.
        if (style & SS_CENTERIMAGE) {
            lines.push_back(paragraph);
            continue;
        }
        // A paragraph that fits whole is its one line (each part of it fits too): measured once, not
        // word by word.
        if (!paragraph.startsWith(QLatin1Char(' ')) && !HasWideCharacter(paragraph) &&
            AdvanceWithoutTrailingBlanks(fm, paragraph) <= width) {
            lines.push_back(paragraph);
            continue;
        }
        // Words go on the line while they fit; a word wider than the box stands on a line of its own.
        // Chinese text has no blanks: it breaks between its characters where the line-break rules allow.
        QString line;
        // With width 50, line "ab" and a piece "cd" after a blank, the candidate is "ab cd". If it
        // measures 56, "ab" is pushed and "cd" starts the next line.
        for (const Piece& piece : Pieces(paragraph)) {
            const QString candidate =
                line.isEmpty() ? piece.text
                               : line + (piece.afterBlank ? QStringLiteral(" ") : QString()) + piece.text;
            int need = AdvanceWithoutTrailingBlanks(fm, candidate);
            if (piece.wide) // a full-width stop's ink may reach past its advance
                need = std::max(need, fm.tightBoundingRect(candidate).right() + 1);
            // A break needs a nonempty line, so an oversized first piece stays where it is; an
            // empty piece only adds its blank and never breaks.
            if (!line.isEmpty() && !piece.text.isEmpty() && need > width) {
                lines.push_back(line);
                line = piece.text;
            } else {
                line = candidate;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<CStatic::PlacedLine> CStatic::PlaceText(const QFont& font, QSize box, DWORD style,
                                                    const QString& text) {
    std::vector<PlacedLine> placed;
    const QFontMetrics fm(font);
    const int lineHeight = TextLineHeight(font);
    const int horizontal = (style & SS_CENTER) ? Qt::AlignHCenter : ((style & SS_RIGHT) ? Qt::AlignRight : 0);
    // With SS_CENTERIMAGE the first line is centred vertically, and later lines follow one line
    // height apart.
    int top = (style & SS_CENTERIMAGE) ? (box.height() - lineHeight) / 2 : 0;
    QRect ink;
    for (const QString& line : TextLines(font, box.width(), style, text)) {
        PlacedLine l;
        l.text = line;
        l.advance = AdvanceWithoutTrailingBlanks(fm, line);
        l.x = horizontal == Qt::AlignHCenter ? (box.width() - l.advance) / 2
              : horizontal == Qt::AlignRight ? box.width() - l.advance
                                             : 0;
        l.baseline = top + TextAscent(font);
        // Blank lines get empty ink, which skips the nudge below and adds nothing to the block's
        // ink.
        l.ink = line.trimmed().isEmpty() ? QRect() : fm.tightBoundingRect(line).translated(l.x, l.baseline);
        // A glyph's overhang past its advance (an "A" or "V" at the edge) moves in where there is room.
        if (!l.ink.isEmpty()) {
            const int left = std::min(l.x, l.ink.left());
            const int right = std::max(l.x + l.advance, l.ink.right() + 1);
            // With box width 100, x 0 and ink from -2 to 60, left is -2, so dx = min(2, 100 - 60)
            // = 2. A line with no room on the far side stays put.
            const int dx = left < 0              ? std::max(0, std::min(-left, box.width() - right))
                           : right > box.width() ? -std::max(0, std::min(right - box.width(), left))
                                                 : 0;
            l.x += dx;
            l.ink.translate(dx, 0);
        }
        ink |= l.ink;
        placed.push_back(l);
        top += lineHeight;
    }
    // Keep the ink inside the box: up by what crosses the bottom, as far as the top allows; down by what
    // crosses the top, as far as the bottom allows.
    int dy = 0;
    if (!ink.isEmpty()) {
        // With box height 20 and ink rows 2 to 21, below = 2 and dy = -min(2, 2) = -2. With ink
        // top 0, the block could not move up at all.
        const int below = ink.bottom() + 1 - box.height();
        if (below > 0)
            dy = -std::min(below, std::max(0, ink.top()));
        else if (ink.top() < 0)
            dy = std::min(-ink.top(), -below);
    }
    // The whole block moves by one dy, so line spacing is kept.
    for (PlacedLine& l : placed) {
        l.baseline += dy;
        l.ink.translate(0, dy);
    }
    return placed;
}

QRect CStatic::TextExtent(const std::vector<PlacedLine>& lines) {
    QRect extent;
    for (const PlacedLine& l : lines) {
        if (!l.ink.isEmpty())
            extent |= l.ink | QRect(l.x, l.ink.top(), l.advance, l.ink.height());
    }
    return extent;
}

void CStatic::FitFont(CFont& font, QSize box, DWORD style, const QString& text) {
    auto fits = [&] {
        return QRect(QPoint(0, 0), box).contains(TextExtent(PlaceText(font, box, style, text)));
    };
    // Blank text, or text that already fits, leaves the font untouched.
    if (text.trimmed().isEmpty() || fits())
        return;
    const QFontMetrics fm(font);
    // A box shorter than two lines, or SS_CENTERIMAGE, keeps each paragraph on one line, so whole
    // trimmed paragraphs are the pieces; otherwise each word must fit on its own.
    const bool oneLine = (style & SS_CENTERIMAGE) || box.height() < 2 * TextLineHeight(font);
    std::vector<QString> pieces;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (oneLine)
            pieces.push_back(paragraph.trimmed());
        else
            for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                pieces.push_back(word);
    }
    font.NarrowToFit(box.width(), pieces);
    // Whole pixels: the wrapped lines may still be one pixel wider than the fractional guess.
    for (int room = box.width() - 1; room > box.width() / 2 && !fits(); --room)
        font.NarrowToFit(room, pieces);
}

void CStatic::mousePressEvent(QMouseEvent* e) {
    // Without SS_NOTIFY, or for another button, the event is ignored so it propagates to the
    // parent.
    if ((GetStyle() & SS_NOTIFY) && e->button() == Qt::LeftButton) {
        e->accept();
        NotifyParent(STN_CLICKED);
        return;
    }
    e->ignore();
}

void CStatic::mouseReleaseEvent(QMouseEvent* e) {
    // With SS_NOTIFY a release is accepted for any button, not only the left one.
    if (GetStyle() & SS_NOTIFY)
        e->accept();
    else
        e->ignore();
}

void CStatic::mouseDoubleClickEvent(QMouseEvent* e) {
    if ((GetStyle() & SS_NOTIFY) && e->button() == Qt::LeftButton) {
        e->accept();
        NotifyParent(STN_DBLCLK);
        return;
    }
    e->ignore();
}
