// CEdit's paint: Qt's own, or the kept layout of a text Qt has already painted (edit.h).
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "framework/edit.h"

namespace {
// QLineEdit's space between its contents and the text line.
constexpr int kVerticalMargin = 1;
constexpr int kHorizontalMargin = 2;

// The text as the edit lays it out: these characters would be shown as blanks.
bool ShownAsTyped(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            c == QChar::ObjectReplacementCharacter)
            return false;
    }
    return !text.isRightToLeft();
}
} // namespace

void CEdit::paintEvent(QPaintEvent* e) {
    // A focused edit shows its caret, selection or typing state, which Qt alone knows.
    const bool keepable = !hasFocus() && !hasSelectedText() && echoMode() == QLineEdit::Normal &&
                          inputMask().isEmpty() && (placeholderText().isEmpty() || !text().isEmpty()) &&
                          layoutDirection() == Qt::LeftToRight && !isClearButtonEnabled() &&
                          actions().isEmpty() && styleSheet().isEmpty() && ShownAsTyped(text());
    if (keepable && m_kept && m_kept->Matches(*this)) {
        if (!m_kept->laidOut)
            LayOutKept();
        if (PaintKept())
            return;
    }
    QLineEdit::paintEvent(e);
    if (!keepable) {
        m_kept.reset();
        return;
    }
    if (m_kept && m_kept->Matches(*this))
        return; // a text too wide to fit: Qt scrolls it
    // Only what places the text, as of this paint. It is laid out at the next paint of the same text:
    // a text that changes at every paint (a value being dragged) is shaped once per paint, by Qt.
    m_kept = std::make_unique<KeptText>();
    KeptText& k = *m_kept;
    k.text = text();
    k.font = font();
    k.size = size();
    k.alignment = alignment();
    k.margins = textMargins();
    k.frame = hasFrame();
}

void CEdit::LayOutKept() {
    KeptText& k = *m_kept;
    k.layout.setFont(k.font);
    k.layout.setText(k.text);
    k.layout.setCacheEnabled(true);
    QTextOption option = k.layout.textOption();
    option.setTextDirection(layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    k.layout.setTextOption(option);
    k.layout.beginLayout();
    const QTextLine line = k.layout.createLine();
    k.layout.endLayout();
    k.ascent = qRound(line.ascent());
    k.widthUsed = qRound(line.naturalTextWidth()) + 1;
    const QFontMetrics fm = fontMetrics();
    k.height = std::max(fm.boundingRect(k.text).height(), fm.height());
    k.laidOut = true;
}

bool CEdit::KeptText::Matches(const CEdit& e) const {
    return text == e.text() && size == e.size() && alignment == e.alignment() && margins == e.textMargins() &&
           frame == e.hasFrame() && font == e.font();
}

bool CEdit::PaintKept() {
    KeptText& k = *m_kept;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect r =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(k.margins);
    const Qt::Alignment va = QStyle::visualAlignment(layoutDirection(), alignment());
    int top = r.y() + (r.height() - k.height + 1) / 2;
    if (va & Qt::AlignBottom)
        top = r.y() + r.height() - k.height - kVerticalMargin;
    else if (va & Qt::AlignTop)
        top = r.y() + kVerticalMargin;
    const QRect lineRect(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin, k.height);
    if (k.widthUsed > lineRect.width())
        return false;
    int scroll = 0;
    if (va & Qt::AlignRight)
        scroll = k.widthUsed - lineRect.width() + 1;
    else if (va & Qt::AlignHCenter)
        scroll = (k.widthUsed - lineRect.width()) / 2;

    const QPalette pal = palette();
    const QColor base = pal.brush(QPalette::Base).color();
    const QColor text = pal.text().color();
    auto draw = [&](QPainter& dp) {
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &dp, this);
        dp.setClipRect(r);
        dp.setPen(text);
        k.layout.draw(&dp, lineRect.topLeft() - QPoint(scroll, k.ascent - fontMetrics().ascent()), {}, r);
    };
    QPainter p(this);
    // Without a frame the panel is the base colour over every pixel: an opaque one makes the face a
    // picture that does not depend on what lies below, drawn once and copied.
    const bool copied = !k.frame && pal.brush(QPalette::Base).style() == Qt::SolidPattern &&
                        base.alpha() == 255 && p.transform().type() <= QTransform::TxTranslate &&
                        p.opacity() == 1.0 && p.compositionMode() == QPainter::CompositionMode_SourceOver &&
                        p.device()->devicePixelRatio() == 1.0;
    if (!copied) {
        draw(p);
        return true;
    }
    if (k.picture.isNull() || k.pictureBase != base.rgba() || k.pictureText != text.rgba()) {
        k.picture = QPixmap(size());
        QPainter fp(&k.picture);
        fp.setRenderHints(p.renderHints());
        draw(fp);
        k.pictureBase = base.rgba();
        k.pictureText = text.rgba();
    }
    p.drawPixmap(0, 0, k.picture);
    return true;
}
