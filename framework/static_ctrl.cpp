#include "framework/static_ctrl.h"

#include <QMouseEvent>
#include <QPainter>

CStatic::CStatic(QWidget* parent) : QLabel(parent), CWnd(this) {}

void CStatic::SetWindowText(const QString& text) {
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

void CStatic::paintEvent(QPaintEvent*) {
    QPainter p(this);
    CtlColor cc;
    const bool answered = QueryCtlColor(CTLCOLOR_STATIC, &cc);
    if (answered && cc.fillBack)
        p.fillRect(rect(), QColor(GetRValue(cc.back), GetGValue(cc.back), GetBValue(cc.back)));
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
    if (answered && cc.setText)
        color = QColor(GetRValue(cc.text), GetGValue(cc.text), GetBValue(cc.text));
    p.setPen(color);
    p.setFont(font());
    p.drawText(rect(), flags, m_text);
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
