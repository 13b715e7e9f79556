#include "framework/dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include "framework/button.h"
#include "framework/combo_box.h"
#include "framework/dpi.h"
#include "framework/edit.h"
#include "framework/message_ids.h"
#include "framework/progress_ctrl.h"
#include "framework/slider_ctrl.h"
#include "framework/static_ctrl.h"
#include "framework/string_table.h"

CDialogEx::CDialogEx(UINT templateId, CWnd* parent)
    : QDialog(parent ? parent->Widget() : nullptr), CWnd(this), m_templateId(templateId) {
    MapCloseMessage();
}

CDialogEx::CDialogEx(const DialogTemplate& tmpl, CWnd* parent)
    : QDialog(parent ? parent->Widget() : nullptr), CWnd(this), m_templateId(tmpl.id), m_template(&tmpl) {
    MapCloseMessage();
}

// WM_CLOSE sent or posted by number closes the dialog as its close box does; a derived dialog's own
// mapping replaces this one.
void CDialogEx::MapCloseMessage() {
    MapMessage(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
        OnClose();
        return 0;
    });
}

CDialogEx::~CDialogEx() = default;

void CDialogEx::BindControl(UINT id, CWnd& member) {
    m_bound[id] = &member;
}

void CDialogEx::SetControlFactory(UINT id, ControlFactory factory) {
    m_factories[id] = std::move(factory);
}

CWnd* CreateDefaultControl(ControlKind kind, QWidget* parent) {
    switch (kind) {
    case ControlKind::Button:
        return new CButton(parent);
    case ControlKind::Edit:
        return new CEdit(parent);
    case ControlKind::Static:
        return new CStatic(parent);
    case ControlKind::ComboBox:
        return new CComboBox(parent);
    case ControlKind::Slider:
        return new CSliderCtrl(parent);
    case ControlKind::Progress:
        return new CProgressCtrl(parent);
    case ControlKind::Custom:
        break;
    }
    return nullptr;
}

void ApplyControlTemplate(CWnd* control, QWidget* parent, const ControlTemplate& row, int bin,
                          int fontPoints) {
    QWidget* w = control->Widget();
    if (w->parentWidget() != parent)
        w->setParent(parent);
    control->SetDlgCtrlID(row.id);
    const CRect r = MapDialogRect(CRect(row.x, row.y, row.x + row.cx, row.y + row.cy), bin, fontPoints);
    control->ModifyStyle(~DWORD(0), row.style);
    w->setGeometry(r.left, r.top, r.Width(), control->AdjustedHeight(r.Height()));
    if (row.text)
        control->SetWindowText(QString::fromUtf8(row.text));
    else if (row.textId != 0)
        control->SetWindowText(LoadString(row.textId));
    w->setVisible(!row.hidden);
    control->MarkCreated();
}

bool CDialogEx::ApplyTemplateFrame() {
    if (m_framed)
        return m_template || m_templateId == 0;
    m_framed = true;
    if (!m_template && m_templateId == 0)
        return true;
    if (!m_template)
        m_template = FindDialogTemplate(m_templateId);
    if (!m_template) {
        qWarning("dialog template %u is not registered", m_templateId);
        return false;
    }
    const int bin = DpiBin();
    if (!(m_template->style & WS_CAPTION))
        setWindowFlag(Qt::FramelessWindowHint, true);
    if (m_template->caption)
        setWindowTitle(QString::fromUtf8(m_template->caption));
    const int points = m_template->fontPoints;
    resize(DluToPixelX(m_template->cx, bin, points), DluToPixelY(m_template->cy, bin, points));
    return true;
}

bool CDialogEx::BuildControls() {
    if (m_built)
        return true;
    m_built = true;
    if (!ApplyTemplateFrame())
        return false;
    if (!m_template)
        return true;
    const int bin = DpiBin();
    const int points = m_template->fontPoints;
    setFont(DialogFont(QString::fromUtf8(m_template->fontFace ? m_template->fontFace : "MS Shell Dlg"),
                       points, bin));
    std::vector<QWidget*> created;
    created.reserve(m_template->controls.size());
    for (const ControlTemplate& row : m_template->controls) {
        CWnd* control = nullptr;
        if (auto it = m_bound.find(row.id); it != m_bound.end())
            control = it->second;
        else if (auto f = m_factories.find(row.id); f != m_factories.end())
            control = f->second(this);
        else
            control = CreateDefaultControl(row.kind, this);
        if (!control) {
            qWarning("dialog template %u: control %u has no class", m_templateId, row.id);
            continue;
        }
        ApplyControlTemplate(control, this, row, bin, points);
        created.push_back(control->Widget());
    }
    // The first control of a template lies on top, as Windows stacks them.
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        (*it)->raise();
    return true;
}

LOGFONT CDialogEx::GetDialogLogFont() const {
    const char* face = m_template && m_template->fontFace ? m_template->fontFace : "MS Shell Dlg";
    return DialogLogFont(QString::fromUtf8(face),
                         m_template ? m_template->fontPoints : kFramedDialogFontPoints, DpiBin());
}

bool CDialogEx::Create() {
    if (!parentWidget()) {
        CWnd* main = AfxGetMainWnd();
        if (main && main != this)
            setParent(main->Widget(), windowFlags());
    }
    if (!BuildControls())
        return false;
    MarkCreated();
    m_ended = false;
    const QPoint before = pos();
    if (OnInitDialog() && !m_ended)
        SetFirstFocus();
    if (!m_ended && pos() == before) {
        if (m_template && (m_template->style & WS_VISIBLE) && parentWidget()) {
            const int bin = DpiBin();
            const int points = m_template->fontPoints;
            move(parentWidget()->mapToGlobal(
                QPoint(DluToPixelX(m_template->x, bin, points), DluToPixelY(m_template->y, bin, points))));
        } else {
            CenterWindow();
        }
    }
    if (!m_ended)
        KeepInsideScreen(this); // wherever it opened or moved itself, a dialog stays on its screen
    return true;
}

int CDialogEx::DoModal() {
    if (!Create())
        return -1;
    return RunModalLoop();
}

bool CDialogEx::ShowForModalLoop() {
    if (!Create())
        return false;
    if (m_ended)
        return true; // ended during OnInitDialog: never shown
    // Modal from its first show, as exec() would make it: the modality of a shown window stays.
    setAttribute(Qt::WA_ShowModal, true);
    WaitForFirstPaint();
    return true;
}

namespace {
// Ends a wait once the watched window paints (its flush to the screen follows in the same dispatch)
// or is hidden.
class FirstPaintWatch : public QObject {
  public:
    explicit FirstPaintWatch(QEventLoop& loop) : m_loop(loop) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint || e->type() == QEvent::Hide)
            m_loop.quit();
        return false;
    }

  private:
    QEventLoop& m_loop;
};
// A window manager that never exposes the window must not hold up the caller's work.
constexpr int kFirstPaintWaitMs = 300;
} // namespace

void CDialogEx::WaitForFirstPaint() {
    QEventLoop loop;
    FirstPaintWatch watch(loop);
    installEventFilter(&watch); // before the show: an offscreen platform may paint at once
    show();
    if (isVisible()) {
        QTimer::singleShot(kFirstPaintWaitMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    removeEventFilter(&watch);
}

int CDialogEx::RunModalLoop() {
    if (m_ended)
        return m_result; // ended during OnInitDialog or before its loop
    m_inModalLoop = true;
    const int r = exec();
    m_inModalLoop = false;
    if (!m_ended)
        CommitFocusedEdit(); // the loop was left from outside, the dialog still shown
    return m_ended ? m_result : r;
}

void CDialogEx::CommitFocusedEdit() {
    QWidget* focus = QApplication::focusWidget();
    if (focus && dynamic_cast<CEdit*>(focus) && isAncestorOf(focus))
        focus->clearFocus();
}

// The dialog manager's first focus: the first enabled tab stop that the window will show. An edit
// that gets it has its whole text selected, as on Tab, so that typing replaces the shown value.
void CDialogEx::SetFirstFocus() {
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabledTo(this) || !w->isVisibleTo(this) ||
            !isAncestorOf(w))
            continue;
        if (auto* edit = dynamic_cast<CEdit*>(w))
            edit->SetSel(0, -1);
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void CDialogEx::EndDialog(int result) {
    m_ended = true;
    m_result = result;
    if (m_inModalLoop)
        done(result);
    else
        hide();
}

void EndModalDialogsBelow(QWidget* owner, int result) {
    for (QDialog* child : owner->findChildren<QDialog*>()) {
        auto* dlg = dynamic_cast<CDialogEx*>(child);
        if (dlg && dlg->IsInModalLoop() && !dlg->IsEnded())
            dlg->EndDialog(result);
    }
}

bool CDialogEx::UpdateData(bool saveAndValidate) {
    DoDataExchange(saveAndValidate);
    return true;
}

void CDialogEx::SetWindowText(const QString& text) {
    setWindowTitle(text);
}

QString CDialogEx::GetWindowText() const {
    return windowTitle();
}

bool CDialogEx::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialogEx::OnOK() {
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialogEx::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialogEx::OnClose() {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void CDialogEx::DoDataExchange(bool) {}

UINT CDialogEx::OnNcHitTest(CPoint) {
    return m_dragByClientArea ? HTCAPTION : HTCLIENT;
}

bool CDialogEx::OnCommand(UINT id, UINT code, CWnd* control) {
    if (CWnd::OnCommand(id, code, control))
        return true;
    if (code == BN_CLICKED && id == UINT(IDOK)) {
        OnOK();
        return true;
    }
    if (code == BN_CLICKED && id == UINT(IDCANCEL)) {
        OnCancel();
        return true;
    }
    return false;
}

namespace {
// What QWidget::event does with a change of the window's activation, without sending the event to
// every visible control: a widget whose palette differs between active and inactive repaints, and
// line edits with a selection get the activation itself (they drop a selection they do not own when
// the window comes back; to any other edit, and to all on a deactivation, it is nothing more).
void PassActivationChange(QWidget* w, QEvent* e) {
    if (!w->palette().isEqual(QPalette::Active, QPalette::Inactive))
        w->update();
    for (QObject* o : w->children()) {
        if (!o->isWidgetType())
            continue;
        auto* child = static_cast<QWidget*>(o);
        if (!child->isVisible() || child->isWindow())
            continue;
        auto* edit = e->type() == QEvent::WindowActivate ? qobject_cast<QLineEdit*>(child) : nullptr;
        if (edit && edit->hasSelectedText())
            QCoreApplication::sendEvent(child, e);
        else
            PassActivationChange(child, e);
    }
}
} // namespace

bool CDialogEx::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        // A modal window blocks this one's input through its platform window, before any widget sees
        // the events. QWidget::event would pass the notice to every child, and none of our controls
        // reads it: for the main window some 1,100 sends each time a progress dialog opens and closes.
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // Sent when a dialog opens over this window and when it closes: some 750 sends otherwise.
        if (isVisible())
            PassActivationChange(this, e);
        return true;
    default:
        return QDialog::event(e);
    }
}

void CDialogEx::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // A focused plain push button takes Enter, as the dialog manager makes it the default one; an
        // owner-drawn button never becomes the default, so Enter goes to the default id, unless that
        // control is disabled.
        UINT id = m_defId;
        CWnd* control = nullptr;
        if (auto* b = dynamic_cast<CButton*>(CWnd::GetFocus());
            b && !(b->GetStyle() & (BS_CHECKBOX | BS_RADIOBUTTON | BS_GROUPBOX | BS_OWNERDRAW))) {
            id = b->GetDlgCtrlID();
            control = b;
        } else {
            control = GetDlgItem(id);
            if (control && !control->IsWindowEnabled())
                return;
        }
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(IDCANCEL)));
        return;
    }
    QWidget::keyPressEvent(e);
}

void CDialogEx::closeEvent(QCloseEvent* e) {
    e->ignore();
    OnClose();
}

void CDialogEx::reject() {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void CDialogEx::accept() {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void CDialogEx::mousePressEvent(QMouseEvent* e) {
    const QPoint g = e->globalPosition().toPoint();
    if (e->button() == Qt::LeftButton && OnNcHitTest(CPoint(g.x(), g.y())) == HTCAPTION) {
        m_dragging = true;
        m_dragOffset = g - frameGeometry().topLeft();
        e->accept();
        return;
    }
    QDialog::mousePressEvent(e);
}

void CDialogEx::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging && (e->buttons() & Qt::LeftButton)) {
        move(e->globalPosition().toPoint() - m_dragOffset);
        e->accept();
        return;
    }
    QDialog::mouseMoveEvent(e);
}

void CDialogEx::mouseReleaseEvent(QMouseEvent* e) {
    if (m_dragging && e->button() == Qt::LeftButton) {
        m_dragging = false;
        e->accept();
        return;
    }
    QDialog::mouseReleaseEvent(e);
}

void DDX_Text(CDialogEx* dlg, bool save, UINT id, QString& value) {
    CWnd* w = dlg->GetDlgItem(id);
    if (!w)
        return;
    if (save)
        value = w->GetWindowText();
    else
        w->SetWindowText(value);
}

void DDX_Text(CDialogEx* dlg, bool save, UINT id, int& value) {
    CWnd* w = dlg->GetDlgItem(id);
    if (!w)
        return;
    if (save)
        value = w->GetWindowText().trimmed().toInt();
    else
        w->SetWindowText(QString::number(value));
}

void DDV_MaxChars(CDialogEx* dlg, UINT id, int maxChars) {
    if (auto* e = dlg->GetDlgItemAs<CEdit>(id))
        e->SetLimitText(maxChars);
}
