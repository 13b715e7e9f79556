#include "framework/static_ctrl.h"

#include <QMouseEvent>
#include <QPainter>

#include "framework/font.h"

CStatic::CStatic(QWidget* parent) : QLabel(parent), CWnd(this) {}

void CStatic::SetWindowText(const QString& text) {
    RefreshCtlColor();
    if (text == m_text)
        return;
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
    if (e->type() == QEvent::EnabledChange)
        RefreshCtlColor();
    QLabel::changeEvent(e);
}

void CStatic::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const CtlColor* cc = CtlColorAnswer();
    if (cc && cc->fillBack)
        p.fillRect(rect(), QColor(GetRValue(cc->back), GetGValue(cc->back), GetBValue(cc->back)));
    if (!m_bitmap.isNull()) {
        p.drawPixmap(rect(), m_bitmap);
        return;
    }
    if (m_text.isEmpty())
        return;
    const DWORD style = GetStyle();
    int flags =
        (style & SS_CENTER) ? Qt::AlignHCenter : ((style & SS_RIGHT) ? Qt::AlignRight : Qt::AlignLeft);
    flags |= (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : (Qt::AlignTop | Qt::TextWordWrap);
    QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    if (cc && cc->setText)
        color = QColor(GetRValue(cc->text), GetGValue(cc->text), GetBValue(cc->text));
    p.setPen(color);
    p.setFont(font());
    // Line by line at the line height of our fonts, so a Chinese face's label one em high keeps its
    // line inside the box as the original face did.
    const std::vector<QString> lines = TextLines(font(), width(), style, m_text);
    const int lineHeight = TextLineHeight(font());
    const QFontMetrics fm(font());
    int top = 0;
    if (style & SS_CENTERIMAGE)
        top = (height() - lineHeight) / 2;
    const int horizontal = flags & Qt::AlignHorizontal_Mask;
    for (const QString& line : lines) {
        const int w = fm.horizontalAdvance(line);
        const int x = horizontal == Qt::AlignHCenter ? (width() - w) / 2
                      : horizontal == Qt::AlignRight ? width() - w
                                                     : 0;
        p.drawText(x, top + TextAscent(font()), line);
        top += lineHeight;
    }
}

std::vector<QString> CStatic::TextLines(const QFont& font, int width, DWORD style, const QString& text) {
    std::vector<QString> lines;
    const QFontMetrics fm(font);
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (style & SS_CENTERIMAGE) {
            lines.push_back(paragraph);
            continue;
        }
        // Words go on the line while they fit; a word wider than the box stands on a line of its own.
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

void CStatic::mousePressEvent(QMouseEvent* e) {
    if ((GetStyle() & SS_NOTIFY) && e->button() == Qt::LeftButton) {
        e->accept();
        NotifyParent(STN_CLICKED);
        return;
    }
    e->ignore();
}

void CStatic::mouseReleaseEvent(QMouseEvent* e) {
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
