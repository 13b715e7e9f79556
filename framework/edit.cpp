/*
 * Puts a CWnd face on a line edit: each Qt input or focus event is handed to an On... overridable,
 * and the base versions run the line edit's own handling through the event stored in m_event. Text
 * changes and focus changes reach the parent as EN_CHANGE, EN_SETFOCUS and EN_KILLFOCUS. Style
 * bits set alignment, read-only, password echo, frame and digits-only input. The selection is
 * drawn only while the edit has the focus, and the colours from the ctl-colour answer are written
 * into the palette.
 */
#include "framework/edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "framework/to_color.h"

namespace {
UINT KeyFlags(const QKeyEvent* e) {
    // Auto-repeat is the only key flag reported; every other bit stays zero.
    return e->isAutoRepeat() ? 0x4000 : 0;
}

// Left held with Shift gives 0x0001 | 0x0004 = 0x0005.
UINT MouseFlags(const QMouseEvent* e) {
    UINT f = 0;
    if (e->buttons() & Qt::LeftButton)
        f |= 0x0001;
    if (e->buttons() & Qt::RightButton)
        f |= 0x0002;
    if (e->modifiers() & Qt::ShiftModifier)
        f |= 0x0004;
    if (e->modifiers() & Qt::ControlModifier)
        f |= 0x0008;
    return f;
}

CPoint Pt(const QMouseEvent* e) {
    // The fractional position is truncated toward zero.
    return {int(e->position().x()), int(e->position().y())};
}

// Ctrl+A or Alt+x is not a text key, so it reaches only OnKeyDown and never OnChar.
bool IsTextKey(const QKeyEvent* e) {
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}
} // namespace

CEdit::CEdit(QWidget* parent) : QLineEdit(parent), CWnd(this) {
    QObject::connect(this, &QLineEdit::textChanged, this, [this] {
        // Text set before the control is created sends no EN_CHANGE.
        if (IsCreated())
            NotifyParent(EN_CHANGE);
    });
    // Qt shows the caret of an edit given a selection without the focus; the platform shows none. Qt's
    // own focus-out hides it, and with this reason keeps the selection.
    QObject::connect(this, &QLineEdit::selectionChanged, this, [this] {
        if (!hasFocus()) {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QLineEdit::focusOutEvent(&out);
        }
    });
    // The selection starts hidden; focusInEvent shows it.
    ShowSelection(false);
}

// When hidden, the highlight takes the base brush and the highlighted text takes the text brush in
// all three groups, so selected text looks unselected. m_selectionShown lets ApplyCtlColor redo
// this after it changes the colours.
void CEdit::ShowSelection(bool shown) {
    m_selectionShown = shown;
    QPalette pal = palette();
    const QPalette look = QApplication::palette(this);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setBrush(group, QPalette::Highlight,
                     shown ? look.brush(group, QPalette::Highlight) : pal.brush(group, QPalette::Base));
        pal.setBrush(group, QPalette::HighlightedText,
                     shown ? look.brush(group, QPalette::HighlightedText) : pal.brush(group, QPalette::Text));
    }
    if (pal != palette())
        setPalette(pal);
}

void CEdit::SetWindowText(const QString& text) {
    // Unchanged text skips setText; the colours are refreshed either way.
    if (text != this->text())
        setText(text);
    RefreshCtlColor();
}

QString CEdit::GetWindowText() const {
    return text();
}

// The third argument is ignored. With text "12345", SetSel(2, -1) selects "345", and SetSel(9, 9)
// clamps both ends to 5 and leaves only the caret at 5.
void CEdit::SetSel(int start, int end, bool) {
    const int len = int(text().size());
    if (start < 0) {
        deselect();
        return;
    }
    if (end < 0 || end > len)
        end = len;
    start = std::min(start, len);
    if (start == end) {
        deselect();
        setCursorPosition(end);
        return;
    }
    setSelection(start, end - start);
}

void CEdit::GetSel(int& start, int& end) const {
    if (hasSelectedText()) {
        start = selectionStart();
        // The end is derived from the selected text's length; without a selection both ends are
        // the cursor.
        end = start + int(selectedText().size());
    } else {
        start = end = cursorPosition();
    }
}

void CEdit::ReplaceSel(const QString& text) {
    insert(text);
}

void CEdit::SetLimitText(int maxChars) {
    // Zero or a negative count sets the limit to 32767.
    setMaxLength(maxChars > 0 ? maxChars : 32767);
}

void CEdit::SetReadOnly(bool readOnly) {
    setReadOnly(readOnly);
    RefreshCtlColor();
}

void CEdit::ApplyStyle(DWORD style) {
    CWnd::ApplyStyle(style);
    // ES_CENTER wins over ES_RIGHT when both are set.
    Qt::Alignment h = Qt::AlignLeft;
    if (style & ES_CENTER)
        h = Qt::AlignHCenter;
    else if (style & ES_RIGHT)
        h = Qt::AlignRight;
    setAlignment(h | Qt::AlignVCenter);
    // Read-only, echo mode and frame follow the bits on every call, so a style without them clears
    // them.
    setReadOnly((style & ES_READONLY) != 0);
    setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    setFrame((style & WS_BORDER) != 0);
    // A borderless edit keeps one pixel beside its text, as Windows' does, not the line edit's two: a
    // band frequency of five digits fills its narrow cell without scrolling.
    const int margin = (style & WS_BORDER) ? 0 : -1;
    setTextMargins(margin, 0, margin, 0);
    if (style & ES_NUMBER)
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    RefreshCtlColor();
}

void CEdit::OnKeyDown(UINT, UINT, UINT) {
    auto* e = static_cast<QKeyEvent*>(m_event);
    // Text keys are left to OnChar, which keyPressEvent calls next; passing them here too would
    // insert each character twice.
    if (e && !IsTextKey(e))
        QLineEdit::keyPressEvent(e);
}

void CEdit::OnChar(UINT, UINT, UINT) {
    // Qt's key handling inserts the character.
    if (auto* e = static_cast<QKeyEvent*>(m_event))
        QLineEdit::keyPressEvent(e);
}

void CEdit::OnKeyUp(UINT, UINT, UINT) {
    if (auto* e = static_cast<QKeyEvent*>(m_event))
        QLineEdit::keyReleaseEvent(e);
}

bool CEdit::OnMouseWheel(UINT, short, CPoint) {
    if (auto* e = static_cast<QWheelEvent*>(m_event))
        QLineEdit::wheelEvent(e);
    return true;
}

void CEdit::OnLButtonDown(UINT, CPoint) {
    if (auto* e = static_cast<QMouseEvent*>(m_event))
        QLineEdit::mousePressEvent(e);
}

void CEdit::OnLButtonUp(UINT, CPoint) {
    if (auto* e = static_cast<QMouseEvent*>(m_event))
        QLineEdit::mouseReleaseEvent(e);
}

void CEdit::OnLButtonDblClk(UINT, CPoint) {
    if (auto* e = static_cast<QMouseEvent*>(m_event))
        QLineEdit::mouseDoubleClickEvent(e);
}

void CEdit::OnMouseMove(UINT, CPoint) {
    if (auto* e = static_cast<QMouseEvent*>(m_event))
        QLineEdit::mouseMoveEvent(e);
}

void CEdit::OnSetFocus(CWnd*) {
    if (auto* e = static_cast<QFocusEvent*>(m_event))
        QLineEdit::focusInEvent(e);
    // The parent is notified even when no event is stored.
    NotifyParent(EN_SETFOCUS);
}

void CEdit::OnKillFocus(CWnd*) {
    if (auto* e = static_cast<QFocusEvent*>(m_event))
        QLineEdit::focusOutEvent(e);
    NotifyParent(EN_KILLFOCUS);
}

// Each Qt event is handed to the On... overridable; m_event lets the base version run Qt's default.
// The previous value is restored so that handlers re-entering the event loop stay consistent.
namespace {
// Sets the slot for its lifetime and puts back the previous event on leaving the scope.
struct EventScope {
    QEvent*& slot;
    QEvent* prev;
    EventScope(QEvent*& s, QEvent* e) : slot(s), prev(s) { slot = e; }
    ~EventScope() { slot = prev; }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;
};
} // namespace

void CEdit::keyPressEvent(QKeyEvent* e) {
    // Enter and Esc belong to the dialog, as Windows' dialog manager takes them.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        // The ignored event goes on to the parent, where the dialog handles it.
        e->ignore();
        return;
    }
    EventScope scope(m_event, e);
    const UINT vk = QtKeyToVk(e->key());
    OnKeyDown(vk, 1, KeyFlags(e));
    if (IsTextKey(e))
        OnChar(UINT(e->text().at(0).unicode()), 1, KeyFlags(e));
}

void CEdit::keyReleaseEvent(QKeyEvent* e) {
    EventScope scope(m_event, e);
    OnKeyUp(QtKeyToVk(e->key()), 1, KeyFlags(e));
}

void CEdit::wheelEvent(QWheelEvent* e) {
    EventScope scope(m_event, e);
    const QPoint g = e->globalPosition().toPoint();
    // The wheel reports no flags, the vertical angle delta as a short and the position in screen
    // coordinates.
    OnMouseWheel(0, short(e->angleDelta().y()), CPoint(g.x(), g.y()));
}

void CEdit::mousePressEvent(QMouseEvent* e) {
    EventScope scope(m_event, e);
    // Only the left button goes through the overridables; the other buttons take Qt's handling
    // directly.
    if (e->button() == Qt::LeftButton)
        OnLButtonDown(MouseFlags(e), Pt(e));
    else
        QLineEdit::mousePressEvent(e);
}

void CEdit::mouseReleaseEvent(QMouseEvent* e) {
    EventScope scope(m_event, e);
    if (e->button() == Qt::LeftButton)
        OnLButtonUp(MouseFlags(e), Pt(e));
    else
        QLineEdit::mouseReleaseEvent(e);
}

void CEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    EventScope scope(m_event, e);
    if (e->button() == Qt::LeftButton)
        OnLButtonDblClk(MouseFlags(e), Pt(e));
    else
        QLineEdit::mouseDoubleClickEvent(e);
}

void CEdit::mouseMoveEvent(QMouseEvent* e) {
    EventScope scope(m_event, e);
    // Every move passes through OnMouseMove, whatever buttons are held.
    OnMouseMove(MouseFlags(e), Pt(e));
}

// A popup (the edit's own context menu) takes no focus on Windows: Qt's focus events for it are
// not reported, or a value edit would commit its text when the menu opens.
void CEdit::focusInEvent(QFocusEvent* e) {
    // The selection is shown even for a popup's focus change.
    ShowSelection(true);
    if (e->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusInEvent(e);
        return;
    }
    EventScope scope(m_event, e);
    OnSetFocus(nullptr);
}

void CEdit::focusOutEvent(QFocusEvent* e) {
    if (e->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusOutEvent(e);
        return;
    }
    // A popup's focus-out returns above, so the selection stays visible while the context menu is
    // open.
    ShowSelection(false);
    EventScope scope(m_event, e);
    // OnKillFocus receives whatever CWnd::GetFocus returns at this point.
    OnKillFocus(CWnd::GetFocus());
}

UINT CEdit::CtlColorKind() const {
    // A disabled or read-only edit asks as a label does, as Windows' edit does.
    return IsWindowEnabled() && !isReadOnly() ? CTLCOLOR_EDIT : CTLCOLOR_STATIC;
}

void CEdit::ApplyCtlColor() {
    const CtlColor* cc = CtlColorAnswer();
    // Without an answer the palette is left as it is.
    if (!cc)
        return;
    QPalette pal = palette();
    if (cc->setText)
        pal.setColor(QPalette::Text, ToColor(cc->text));
    // A filled background wins over transparency when both are asked for.
    if (cc->fillBack)
        pal.setColor(QPalette::Base, ToColor(cc->back));
    else if (cc->transparent)
        pal.setColor(QPalette::Base, Qt::transparent);
    if (pal != palette())
        setPalette(pal);
    ShowSelection(m_selectionShown); // the hidden selection takes the new colours
}

void CEdit::showEvent(QShowEvent* e) {
    // Colours are refreshed before the first paint, so it uses them.
    RefreshCtlColor();
    QLineEdit::showEvent(e);
}

void CEdit::changeEvent(QEvent* e) {
    // Enabling or disabling changes CtlColorKind, so the colours are asked for again.
    if (e->type() == QEvent::EnabledChange)
        RefreshCtlColor();
    QLineEdit::changeEvent(e);
}
