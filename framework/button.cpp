/*
 * Implements CButton, a QPushButton that also works as a CWnd, so its template style decides how
 * it paints and behaves. ApplyStyle turns the BS_ bits into Qt's checkability, exclusivity and
 * focus policy. paintEvent then takes one of three paths: it builds a DRAWITEMSTRUCT for DrawItem,
 * or it draws a check box, radio button or group box through QStyle with the kept text colour, or
 * it leaves a push button to Qt. A click becomes BN_CLICKED to the parent. A double click on an
 * owner-drawn or BS_NOTIFY button becomes one BN_DOUBLECLICKED, and m_swallowRelease stops its
 * release from also giving a click.
 */
#include "framework/button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "framework/to_color.h"

namespace {
QColor TextColour(const CtlColor& cc) {
    return ToColor(cc.text);
}
} // namespace

CButton::CButton(QWidget* parent) : QPushButton(parent), CWnd(this) {
    // The button is neither default nor auto-default, so Qt does not route Enter to it on its own;
    // CDialogEx::keyPressEvent decides what Enter does.
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    // clicked fires on a release inside the button, so BN_CLICKED follows Qt's rules for what
    // counts as a click.
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(BN_CLICKED); });
}

void CButton::SetWindowText(const QString& text) {
    // The kept colour is refreshed even when the caption is unchanged and nothing else is done.
    RefreshCtlColor();
    if (text == this->text())
        return; // an unchanged caption repaints nothing
    setText(text);
    update();
}

QString CButton::GetWindowText() const {
    return text();
}

int CButton::GetCheck() const {
    return isChecked() ? 1 : 0;
}

void CButton::SetCheck(int check) {
    setChecked(check != 0);
}

UINT CButton::GetState() const {
    UINT s = 0;
    if (isDown())
        s |= ODS_SELECTED;
    if (hasFocus())
        s |= ODS_FOCUS;
    if (!isEnabled())
        s |= ODS_DISABLED;
    if (m_hot)
        s |= ODS_HOTLIGHT;
    return s;
}

void CButton::ApplyStyle(DWORD style) {
    CWnd::ApplyStyle(style);
    const bool checkable = (style & (BS_CHECKBOX | BS_RADIOBUTTON)) != 0;
    setCheckable(checkable);
    // A radio button is auto-exclusive, so Qt unchecks its checkable siblings that have the same
    // parent widget.
    setAutoExclusive((style & BS_RADIOBUTTON) != 0);
    const bool group = (style & BS_GROUPBOX) != 0;
    // A group box lets mouse events pass to the controls it surrounds and never takes focus.
    setAttribute(Qt::WA_TransparentForMouseEvents, group);
    setFocusPolicy(group ? Qt::NoFocus : Qt::StrongFocus);
    RefreshCtlColor();
}

void CButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    // The call goes up to the nearest ancestor that is a CWnd; if there is none, nothing is drawn.
    if (CWnd* parent = FromAncestor(parentWidget()))
        parent->OnDrawItem(int(GetDlgCtrlID()), dis);
}

void CButton::paintEvent(QPaintEvent* e) {
    const DWORD style = GetStyle();
    // An owner-drawn button is painted entirely by DrawItem through the painter in dis, and Qt's
    // own button painting is skipped.
    if (style & BS_OWNERDRAW) {
        QPainter p(this);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = GetDlgCtrlID();
        dis.itemState = GetState();
        dis.painter = &p;
        dis.rcItem = CRect(0, 0, width(), height());
        DrawItem(&dis);
        return;
    }
    const CtlColor* cc = CtlColorAnswer();
    if (style & (BS_CHECKBOX | BS_RADIOBUTTON | BS_GROUPBOX)) {
        QPainter p(this);
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.text = text();
        if (cc && cc->setText)
            opt.palette.setColor(QPalette::WindowText, TextColour(*cc));
        if (style & BS_GROUPBOX) {
            p.setPen(opt.palette.color(QPalette::Mid));
            // The frame starts half a text line down, so the caption, 8 pixels in and 4 pixels
            // wider than its text, sits across the top edge.
            const int top = fontMetrics().height() / 2;
            p.drawRect(QRect(0, top, width() - 1, height() - top - 1));
            const QRect textRect(8, 0, fontMetrics().horizontalAdvance(text()) + 4, fontMetrics().height());
            p.setPen(opt.palette.color(QPalette::WindowText));
            p.drawText(textRect, Qt::AlignCenter, text());
            return;
        }
        // initFrom sets no check or press state, so these bits are added by hand before QStyle
        // draws the control.
        opt.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
        if (isDown())
            opt.state |= QStyle::State_Sunken;
        QWidget::style()->drawControl((style & BS_RADIOBUTTON) ? QStyle::CE_RadioButton : QStyle::CE_CheckBox,
                                      &opt, &p, this);
        return;
    }
    QPushButton::paintEvent(e);
}

UINT CButton::CtlColorKind() const {
    return (GetStyle() & BS_OWNERDRAW) ? 0 : CTLCOLOR_BTN; // an owner-drawn one is drawn by its owner
}

void CButton::ApplyCtlColor() {
    // A push button paints with its palette; the other kinds take the kept colour when they paint.
    const CtlColor* cc = CtlColorAnswer();
    // Only plain push buttons take the colour through their palette, which is set only when it
    // differs. All other kinds repaint and read the colour in paintEvent.
    if (cc && cc->setText && !(GetStyle() & (BS_OWNERDRAW | BS_CHECKBOX | BS_RADIOBUTTON | BS_GROUPBOX))) {
        QPalette pal = palette();
        pal.setColor(QPalette::ButtonText, TextColour(*cc));
        if (pal != palette())
            setPalette(pal);
        return;
    }
    update();
}

void CButton::showEvent(QShowEvent* e) {
    RefreshCtlColor();
    QPushButton::showEvent(e);
}

void CButton::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange)
        RefreshCtlColor();
    QPushButton::changeEvent(e);
}

void CButton::mousePressEvent(QMouseEvent* e) {
    // A new press clears any release left pending from an earlier double click.
    m_swallowRelease = false;
    QPushButton::mousePressEvent(e);
}

void CButton::mouseReleaseEvent(QMouseEvent* e) {
    if (m_swallowRelease && e->button() == Qt::LeftButton) {
        // The release that ends a double click is not a second click.
        m_swallowRelease = false;
        // Lifting the pressed look that mouseDoubleClickEvent set.
        setDown(false);
        update();
        e->accept();
        return;
    }
    QPushButton::mouseReleaseEvent(e);
}

void CButton::mouseDoubleClickEvent(QMouseEvent* e) {
    // Only enabled owner-drawn or BS_NOTIFY buttons are handled here; a double click on any other
    // button goes to Qt.
    if (e->button() == Qt::LeftButton && (GetStyle() & (BS_OWNERDRAW | BS_NOTIFY)) && isEnabled()) {
        m_swallowRelease = true;
        // The button looks pressed and takes focus, as on a click, until the release that
        // m_swallowRelease swallows.
        setDown(true);
        setFocus(Qt::MouseFocusReason);
        update();
        e->accept();
        NotifyParent(BN_DOUBLECLICKED);
        return;
    }
    QPushButton::mouseDoubleClickEvent(e);
}

void CButton::enterEvent(QEnterEvent* e) {
    // m_hot feeds ODS_HOTLIGHT in GetState, and update lets an owner-drawn button repaint with it.
    m_hot = true;
    update();
    QPushButton::enterEvent(e);
}

void CButton::leaveEvent(QEvent* e) {
    m_hot = false;
    update();
    QPushButton::leaveEvent(e);
}
