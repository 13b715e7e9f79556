/*
 * Implements CWnd, which gives a QWidget Windows-style window operations: geometry, text,
 * visibility, focus and timer calls are forwarded to the widget the CWnd is mixed into.
 * SendMessage, PostMessage and timer ticks all end in WindowProc and then DefWindowProc, which
 * tries the message map, then OnCommand's command map for WM_COMMAND, then OnTimer. One
 * application-wide event filter is installed by the first CWnd built on the UI thread. It turns Qt
 * key, button and wheel events into MSG records and offers them to PreTranslateMessage from the
 * target up to its top-level window. GetDlgItem caches id lookups per window and trusts a cached
 * miss only while a global generation counter is unchanged. Control colours are asked of the
 * parent's OnCtlColor when a window is invalidated or created, never while painting.
 */
#include "framework/wnd.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>

#include "framework/font.h"
#include "framework/message_ids.h"
#include "framework/wnd_handle.h"
#include "framework/wnd_timers.h"

namespace {

// Returned by AfxGetMainWnd and cleared by that window's own destructor.
CWnd* g_mainWnd = nullptr;

// CRect's right and bottom lie just past the area: a QRect at (10,20) of size 30x40 gives
// (10,20,40,60), which QRect::right() (left+width-1) would not.
CRect ToCRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Key-state bits for mouse wParam: for example, the left button held with Shift gives 0x0001 |
// 0x0004 = 0x0005.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    UINT f = 0;
    if (buttons & Qt::LeftButton)
        f |= 0x0001;
    if (buttons & Qt::RightButton)
        f |= 0x0002;
    if (mods & Qt::ShiftModifier)
        f |= 0x0004;
    if (mods & Qt::ControlModifier)
        f |= 0x0008;
    if (buttons & Qt::MiddleButton)
        f |= 0x0010;
    return f;
}

// The window input to w is aimed at: the nearest CWnd among w and its ancestors, not beyond w's own
// window unless that is a popup (a combo's open list belongs to its combo). A window of its own that
// is not ours (a message box, a file dialog) has none: its keys are no business of its owner's.
CWnd* InputTarget(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (CWnd* wnd = CWnd::FromWidget(w))
            return wnd;
        if (w->isWindow() && w->windowType() != Qt::Popup)
            return nullptr;
    }
    return nullptr;
}

// Shows key, button and wheel input to PreTranslateMessage of the target window and its ancestors
// before the target sees it. Propagated copies (to parents) are not shown again.
class PreTranslateFilter : public QObject {
  public:
    // Installed on qApp, so it sees every event of every object; returning true swallows the event
    // before Qt delivers it.
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (!obj->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(obj);
        MSG msg;
        switch (ev->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Qt sends a key to the focus widget and then to its parents; only the first copy is
            // shown, or the copy a window gets when nothing has focus.
            QWidget* focus = QApplication::focusWidget();
            if (focus ? w != focus : !w->isWindow())
                return false;
            auto* ke = static_cast<QKeyEvent*>(ev);
            // Keys without a virtual-key code never reach PreTranslateMessage.
            const UINT vk = QtKeyToVk(ke->key());
            if (vk == 0)
                return false;
            msg.message = ev->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
            msg.wParam = vk;
            // Bit 30 is set for an auto-repeated press, as in Windows key messages.
            msg.lParam = ke->isAutoRepeat() ? LPARAM(1) << 30 : 0;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(ev);
            const QPoint p = me->position().toPoint();
            // Another widget under the point means Qt first gave the event to that child and is
            // now passing it up, so it was already offered.
            if (QWidget* child = w->childAt(p); child && child != w)
                return false; // a propagated copy
            const bool left = me->button() == Qt::LeftButton;
            const bool right = me->button() == Qt::RightButton;
            // Only left and right buttons become messages; a right double-click also passes
            // through untouched.
            if (!left && !right)
                return false;
            if (ev->type() == QEvent::MouseButtonPress)
                msg.message = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
            else if (ev->type() == QEvent::MouseButtonRelease)
                msg.message = left ? WM_LBUTTONUP : WM_RBUTTONUP;
            else if (left)
                msg.message = WM_LBUTTONDBLCLK;
            else
                return false;
            msg.wParam = MouseFlags(me->buttons(), me->modifiers());
            msg.lParam = MAKELPARAM(unsigned(p.x()), unsigned(p.y()));
            break;
        }
        case QEvent::Wheel: {
            auto* we = static_cast<QWheelEvent*>(ev);
            const QPoint p = we->position().toPoint();
            if (QWidget* child = w->childAt(p); child && child != w)
                return false;
            const QPoint g = we->globalPosition().toPoint();
            msg.message = WM_MOUSEWHEEL;
            // The vertical wheel delta rides signed in the high word (one notch is usually 120),
            // and the key states ride in the low word. Unlike button messages, lParam holds screen
            // coordinates.
            msg.wParam =
                MAKEWPARAM(MouseFlags(we->buttons(), we->modifiers()), unsigned(short(we->angleDelta().y())));
            msg.lParam = MAKELPARAM(unsigned(g.x()), unsigned(g.y()));
            break;
        }
        default:
            return false;
        }
        // w may be a plain QWidget inside a control; the message names the CWnd that owns it.
        msg.hwnd = InputTarget(w);
        if (!msg.hwnd)
            return false;
        // The walk stops after the top-level window; ancestors that are not CWnds are skipped, and
        // the first true answer swallows the event.
        for (QWidget* p = msg.hwnd->Widget(); p; p = p->isWindow() ? nullptr : p->parentWidget()) {
            if (CWnd* wnd = CWnd::FromWidget(p); wnd && wnd->PreTranslateMessage(&msg))
                return true;
        }
        return false;
    }
};

// The flag stays false until an application exists and the caller is on the UI thread, so a later
// CWnd constructor installs the filter then.
void EnsurePreTranslateFilter() {
    static bool installed = false;
    if (installed || !qApp || !IsUiThread())
        return;
    installed = true;
    qApp->installEventFilter(new PreTranslateFilter);
}

} // namespace

namespace {
// Bumped whenever a window's id, parent or existence may have changed; a control map built before
// the last bump is built again on its next miss.
unsigned g_controlTreeGeneration = 0;
} // namespace

// A new window may carry an id that a cached control map already recorded as missing, so the
// generation moves on.
CWnd::CWnd(QWidget* self) : m_self(self), m_handle(std::make_shared<CWndHandle>(this)) {
    ++g_controlTreeGeneration;
    EnsurePreTranslateFilter();
}

// The handle is detached first so waiting Sends from workers return instead of reaching this
// window; the timers stop before the maps are cleared.
CWnd::~CWnd() {
    ++g_controlTreeGeneration;
    DetachHandle();
    m_timers.reset();
    m_messageMap.clear();
    m_commandMap.clear();
    if (g_mainWnd == this)
        g_mainWnd = nullptr;
}

// A cross-cast from the widget half of a mixed-in class; a widget that is not a CWnd gives
// nullptr.
CWnd* CWnd::FromWidget(QWidget* w) {
    return w ? dynamic_cast<CWnd*>(w) : nullptr;
}

CWnd* CWnd::FromAncestor(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (CWnd* wnd = FromWidget(w))
            return wnd;
    }
    return nullptr;
}

// Plain container widgets are skipped; for a top-level window with a parent widget this crosses
// into the owner's CWnd.
CWnd* CWnd::GetParent() const {
    return FromAncestor(m_self->parentWidget());
}

void CWnd::SetDlgCtrlID(UINT id) {
    m_id = id;
    ++g_controlTreeGeneration;
}

void CWnd::MarkCreated() {
    m_created = true;
    ++g_controlTreeGeneration;
    RefreshCtlColor();
}

// Whether w is one of this window's controls: not a window itself, and no window lies between.
bool CWnd::IsOwnControl(const QWidget* w) const {
    if (w->isWindow())
        return false;
    const QWidget* p = w->parentWidget();
    while (p && p != m_self && !p->isWindow())
        p = p->parentWidget();
    return p == m_self;
}

// findChildren also returns the direct children again; try_emplace leaves those entries as they
// were.
void CWnd::BuildControlMap() const {
    m_controlMap.clear();
    // Direct children first, then deeper ones: the first control with an id wins.
    auto add = [this](QWidget* child) {
        CWnd* w = FromWidget(child);
        if (w && IsOwnControl(child))
            m_controlMap.try_emplace(w->m_id, child);
    };
    for (QObject* o : m_self->children())
        if (o->isWidgetType())
            add(static_cast<QWidget*>(o));
    for (QWidget* child : m_self->findChildren<QWidget*>())
        add(child);
    // Recorded so GetDlgItem can tell whether a miss against this map still holds.
    m_controlMapGeneration = g_controlTreeGeneration;
    m_controlMapBuilt = true;
}

// A valid hit returns at once. A stale hit, or a miss with a map from an older generation,
// rebuilds the map once. On the second pass the generation matches, so a miss returns nullptr.
CWnd* CWnd::GetDlgItem(UINT id) const {
    // One scan of the tree builds the map of every id; a miss is answered from it as well until the
    // tree changes.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (auto it = m_controlMap.find(id); it != m_controlMap.end() && it->second) {
            QWidget* cached = it->second;
            CWnd* w = FromWidget(cached);
            // The entry is checked again because the widget may have been given another id or
            // moved under another window since the map was built.
            if (w && w->m_id == id && IsOwnControl(cached))
                return w;
        } else if (m_controlMapBuilt && m_controlMapGeneration == g_controlTreeGeneration) {
            return nullptr;
        }
        if (attempt == 0)
            BuildControlMap();
    }
    return nullptr;
}

void CWnd::ModifyStyle(DWORD remove, DWORD add) {
    // Bits are removed before they are added, so a bit given in both remove and add ends up set.
    m_style = (m_style & ~remove) | add;
    ApplyStyle(m_style);
    // Tab and a dialog's first focus reach only tab stops; a click or SetFocus still focuses any control.
    if (!m_self->isWindow() && (m_self->focusPolicy() & Qt::TabFocus) && !(m_style & WS_TABSTOP))
        m_self->setFocusPolicy(Qt::ClickFocus);
    else if (!m_self->isWindow() && m_self->focusPolicy() == Qt::ClickFocus && (m_style & WS_TABSTOP))
        m_self->setFocusPolicy(Qt::StrongFocus);
}

// The base only disables; a style without WS_DISABLED leaves the enabled state as it is.
void CWnd::ApplyStyle(DWORD style) {
    if (style & WS_DISABLED)
        m_self->setEnabled(false);
}

// Virtual, so a control can route its text somewhere other than the window title.
void CWnd::SetWindowText(const QString& text) {
    m_self->setWindowTitle(text);
}

QString CWnd::GetWindowText() const {
    return m_self->windowTitle();
}

void CWnd::SetDlgItemText(UINT id, const QString& text) {
    if (CWnd* w = GetDlgItem(id))
        w->SetWindowText(text);
}

QString CWnd::GetDlgItemText(UINT id) const {
    CWnd* w = GetDlgItem(id);
    return w ? w->GetWindowText() : QString();
}

bool CWnd::ShowWindow(int cmd) {
    // isHidden rather than isVisible: a child inside a hidden window counts as shown if it was not
    // hidden itself.
    const bool was = !m_self->isHidden();
    // Every cmd other than SW_HIDE shows the window.
    m_self->setVisible(cmd != SW_HIDE);
    return was;
}

bool CWnd::IsWindowVisible() const {
    return m_self->isVisible();
}

bool CWnd::EnableWindow(bool enable) {
    // The previous disabled state, so EnableWindow(false) on an enabled window returns false.
    const bool wasDisabled = !m_self->isEnabled();
    m_self->setEnabled(enable);
    return wasDisabled;
}

bool CWnd::IsWindowEnabled() const {
    return m_self->isEnabled();
}

// Each flag is applied on its own; the height passes through AdjustedHeight before negative sizes
// clamp to 0. With both show and hide flags, hide runs last and wins. The result is always true.
bool CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!(flags & SWP_NOMOVE))
        m_self->move(x, y);
    if (!(flags & SWP_NOSIZE))
        m_self->resize(std::max(0, cx), std::max(0, AdjustedHeight(cy)));
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == nullptr)
            m_self->raise();
        else if (insertAfter != this)
            m_self->stackUnder(insertAfter->Widget());
    }
    if (flags & SWP_SHOWWINDOW)
        m_self->show();
    if (flags & SWP_HIDEWINDOW)
        m_self->hide();
    return true;
}

void CWnd::MoveWindow(int x, int y, int cx, int cy, bool repaint) {
    // Moves and resizes in one step; repaint only queues an update.
    m_self->setGeometry(x, y, std::max(0, cx), std::max(0, AdjustedHeight(cy)));
    if (repaint)
        m_self->update();
}

void CWnd::GetWindowRect(CRect* rect) const {
    if (!rect)
        return;
    // A top-level window reports its frame, title bar included; a child reports its own area
    // mapped to the screen.
    if (m_self->isWindow()) {
        *rect = ToCRect(m_self->frameGeometry());
    } else {
        const QPoint g = m_self->mapToGlobal(QPoint(0, 0));
        *rect = CRect(g.x(), g.y(), g.x() + m_self->width(), g.y() + m_self->height());
    }
}

void CWnd::GetClientRect(CRect* rect) const {
    if (rect)
        *rect = CRect(0, 0, m_self->width(), m_self->height());
}

void CWnd::ScreenToClient(CPoint* pt) const {
    // pt is used without a null check.
    const QPoint p = m_self->mapFromGlobal(QPoint(pt->x, pt->y));
    *pt = CPoint(p.x(), p.y());
}

// Only the top-left corner is mapped and the whole rectangle is shifted by the same offset. For
// example, screen (500,300,600,350) with the client origin at screen (400,200) becomes
// (100,100,200,150).
void CWnd::ScreenToClient(CRect* rect) const {
    const QPoint p = m_self->mapFromGlobal(QPoint(rect->left, rect->top));
    rect->OffsetRect(p.x() - rect->left, p.y() - rect->top);
}

void CWnd::ClientToScreen(CPoint* pt) const {
    const QPoint p = m_self->mapToGlobal(QPoint(pt->x, pt->y));
    *pt = CPoint(p.x(), p.y());
}

void CWnd::ClientToScreen(CRect* rect) const {
    const QPoint p = m_self->mapToGlobal(QPoint(rect->left, rect->top));
    rect->OffsetRect(p.x() - rect->left, p.y() - rect->top);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    // The owner is the explicit one, else the parent widget, else the main window (never for the
    // main window itself).
    QWidget* owner = alternateOwner ? alternateOwner->Widget() : m_self->parentWidget();
    if (!owner && g_mainWnd && g_mainWnd != this)
        owner = g_mainWnd->Widget();
    QRect area;
    // A hidden or missing owner falls back to the primary screen's available area; with no screen
    // nothing moves.
    if (owner && owner->isVisible()) {
        area = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    } else if (const QScreen* s = QGuiApplication::primaryScreen()) {
        area = s->availableGeometry();
    } else {
        return;
    }
    const QSize size = m_self->frameGeometry().size();
    // The frame is centred: for an area centred at (960,540) and a 400x300 frame, the top-left is
    // (760,390).
    QPoint topLeft = area.center() - QPoint(size.width() / 2, size.height() / 2);
    if (!m_self->isWindow())
        topLeft = m_self->parentWidget()->mapFromGlobal(topLeft);
    m_self->move(topLeft);
    if (m_self->isWindow())
        KeepInsideScreen(m_self);
}

void KeepInsideScreen(QWidget* window) {
    if (!window || !window->isWindow())
        return;
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // Right and bottom first, then left and top: the top-left corner wins for a window too large.
    int x = std::min(frame.x(), area.right() + 1 - frame.width());
    int y = std::min(frame.y(), area.bottom() + 1 - frame.height());
    x = std::max(x, area.left());
    y = std::max(y, area.top());
    if (x != frame.x() || y != frame.y())
        window->move(window->pos() + QPoint(x - frame.x(), y - frame.y()));
}

namespace {
// Asks again the colours of the controls inside w (not those of other windows) that lie in area, in
// w's coordinates; all of them without an area. They repaint with w's invalid region.
void RefreshChildCtlColors(QWidget* w, const QRect* area) {
    // The area is narrowed to each child's overlap and moved into that child's coordinates. For
    // example, area (0,0,100,100) and a 50x50 child at (80,80) give child-local (0,0,20,20). A
    // child outside the area is skipped together with everything inside it.
    for (QObject* o : w->children()) {
        if (!o->isWidgetType())
            continue;
        auto* child = static_cast<QWidget*>(o);
        if (child->isWindow())
            continue;
        QRect inside;
        if (area) {
            inside = *area & child->geometry();
            if (inside.isEmpty())
                continue;
            inside.translate(-child->pos());
        }
        if (CWnd* wnd = CWnd::FromWidget(child))
            wnd->RefreshCtlColor();
        RefreshChildCtlColors(child, area ? &inside : nullptr);
    }
}
} // namespace

// Every control's colour is asked again before the repaint is queued; erase is ignored.
void CWnd::Invalidate(bool) {
    RefreshControlColors();
    m_self->update();
}

void CWnd::RefreshControlColors() {
    RefreshCtlColor();
    RefreshChildCtlColors(m_self, nullptr);
}

void CWnd::InvalidateAfterRelayout() {
    // Only widgets whose window is this one lose their queued repaints; those in child windows
    // keep theirs, and the update below paints the rest.
    for (QWidget* child : m_self->findChildren<QWidget*>())
        if (child->window() == m_self)
            QCoreApplication::removePostedEvents(child, QEvent::UpdateLater);
    m_self->update();
}

// A null rect invalidates the whole window; rect is in client coordinates and erase is ignored.
void CWnd::InvalidateRect(const CRect* rect, bool) {
    if (!rect) {
        Invalidate();
        return;
    }
    const QRect area(rect->left, rect->top, rect->Width(), rect->Height());
    RefreshCtlColor();
    RefreshChildCtlColors(m_self, &area);
    m_self->update(area);
}

void CWnd::UpdateWindow() {
    // Paints at once rather than queuing a repaint.
    m_self->repaint();
}

void CWnd::SetFont(CFont* font, bool redraw) {
    // Only the pointer is kept; a null font leaves the widget's Qt font unchanged while GetFont
    // returns nullptr.
    m_font = font;
    if (font)
        m_self->setFont(font->Font());
    if (redraw)
        m_self->update();
}

CWnd* CWnd::SetFocus() {
    // Read before focus moves, so it may be nullptr when nothing had focus.
    CWnd* prev = GetFocus();
    m_self->setFocus(Qt::OtherFocusReason);
    return prev;
}

CWnd* CWnd::GetFocus() {
    // A focused inner widget of a composite control reports that control.
    return FromAncestor(QApplication::focusWidget());
}

void CWnd::SetCapture() {
    m_self->grabMouse();
}

void CWnd::ReleaseCapture() {
    // Releases whichever widget holds the mouse, not only one that called SetCapture.
    if (QWidget* g = QWidget::mouseGrabber())
        g->releaseMouse();
}

// On the UI thread this calls WindowProc directly, so handlers may re-enter; from other threads
// the handle carries it.
LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsUiThread())
        return GetHandle()->Send(msg, wParam, lParam);
    return WindowProc(msg, wParam, lParam);
}

void CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsUiThread()) {
        GetHandle()->Post(msg, wParam, lParam);
        return;
    }
    // The call is dropped if the widget is deleted before the queue reaches it, or if it no longer
    // resolves to this CWnd.
    QPointer<QWidget> guard(m_self);
    QMetaObject::invokeMethod(
        m_self,
        [this, guard, msg, wParam, lParam] {
            if (guard && FromWidget(guard) == this)
                WindowProc(msg, wParam, lParam);
        },
        Qt::QueuedConnection);
}

// Shared, so a worker may hold the handle past this window's lifetime; every call returns the same
// object.
std::shared_ptr<CWndHandle> CWnd::GetHandle() {
    return m_handle;
}

void CWnd::DetachHandle() {
    m_handle->Detach();
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT ms) {
    // Timer state is created on first use; the id is returned unchanged.
    if (!m_timers)
        m_timers = std::make_unique<CWndTimers>(this);
    m_timers->Set(id, ms);
    return id;
}

bool CWnd::KillTimer(UINT_PTR id) {
    // False when no timer was ever set here, or when Kill reports none.
    return m_timers && m_timers->Kill(id);
}

void CWnd::SnoozeTimer(UINT_PTR id, UINT ticks) {
    if (m_timers)
        m_timers->Snooze(id, ticks);
}

UINT CWnd::TimerTicks(UINT_PTR id) const {
    // Without timers a tick stands for one grid tick, the value with no snooze.
    return m_timers ? m_timers->Ticks(id) : 1;
}

// Called by CWndTimers; WM_TIMER goes through WindowProc so an override or a mapped WM_TIMER sees
// it before OnTimer.
void CWnd::RunTimer(UINT_PTR id) {
    WindowProc(WM_TIMER, id, 0);
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(msg, wParam, lParam);
}

// A mapped message wins over everything, WM_COMMAND included; the result of OnCommand is dropped,
// and unmapped messages return 0.
LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (auto it = m_messageMap.find(msg); it != m_messageMap.end())
        return it->second(wParam, lParam);
    if (msg == WM_COMMAND) {
        // Low word is the control id, high word the notification code, lParam the sending control.
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CWnd*>(lParam));
        return 0;
    }
    if (msg == WM_TIMER)
        OnTimer(wParam);
    return 0;
}

bool CWnd::OnCommand(UINT id, UINT code, CWnd*) {
    // Entries are tried in registration order, so the first matching single id or range wins.
    for (const CommandEntry& e : m_commandMap) {
        if (e.code == code && id >= e.firstId && id <= e.lastId) {
            auto handler = e.handler; // the handler may change the map
            handler(id);
            // Returning at once keeps the loop from going on after the handler has reallocated the
            // vector.
            return true;
        }
    }
    return false;
}

void CWnd::OnTimer(UINT_PTR) {}

bool CWnd::PreTranslateMessage(MSG*) {
    return false;
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) {}

void CWnd::OnMeasureItem(int, MEASUREITEMSTRUCT*) {}

bool CWnd::OnCtlColor(CWnd*, UINT, CtlColor*) {
    return false;
}

bool CWnd::QueryCtlColor(UINT kind, CtlColor* out) {
    // The nearest CWnd ancestor answers, skipping plain container widgets.
    CWnd* parent = FromAncestor(m_self->parentWidget());
    return parent && parent->OnCtlColor(this, kind, out);
}

void CWnd::RefreshCtlColor() {
    const UINT kind = CtlColorKind();
    // Controls that make no request, or are not yet placed, are skipped; MarkCreated asks again
    // once they are placed.
    if (kind == 0 || !m_created)
        return;
    CtlColor answer;
    const bool answered = QueryCtlColor(kind, &answer);
    // ApplyCtlColor runs only on a change: a parent starting to answer, stopping, or answering
    // another colour. The same answer twice causes no repaint.
    if (answered == m_ctlColorAnswered && (!answered || answer == m_ctlColor))
        return;
    m_ctlColorAnswered = answered;
    m_ctlColor = answered ? answer : CtlColor{};
    ApplyCtlColor();
}

void CWnd::MapMessage(UINT msg, MessageHandler handler) {
    // A later handler for the same message replaces the earlier one, unlike commands, where the
    // earlier one keeps matching.
    m_messageMap[msg] = std::move(handler);
}

void CWnd::MapCommand(UINT code, UINT id, std::function<void()> handler) {
    // A single id is stored as the range id..id.
    MapCommandRange(code, id, id, [h = std::move(handler)](UINT) { h(); });
}

void CWnd::MapCommandRange(UINT code, UINT firstId, UINT lastId, std::function<void(UINT)> handler) {
    m_commandMap.push_back({code, firstId, lastId, std::move(handler)});
}

void CWnd::MapScroll(UINT msg, std::function<void(UINT, UINT, CWnd*)> handler) {
    MapMessage(msg, [h = std::move(handler)](WPARAM w, LPARAM l) -> LRESULT {
        // Low word is the scroll code, high word the position, and lParam the scroll bar's CWnd.
        h(LOWORD(w), HIWORD(w), ScrollSender(l));
        return 0;
    });
}

void CWnd::NotifyParent(UINT code) {
    // Goes to the nearest CWnd ancestor, with the own id in the low word and code in the high
    // word; on the UI thread the handler runs before this returns.
    if (CWnd* parent = FromAncestor(m_self->parentWidget()))
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_id, code), reinterpret_cast<LPARAM>(this));
}

CWnd* AfxGetMainWnd() {
    return g_mainWnd;
}

void AfxSetMainWnd(CWnd* wnd) {
    g_mainWnd = wnd;
}

bool IsUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    // Before an application exists, every thread counts as the UI thread.
    return !app || QThread::currentThread() == app->thread();
}

UINT QtKeyToVk(int key) {
    // Qt's codes for digits and letters equal their upper-case ASCII codes, which are also their
    // virtual-key codes.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return UINT(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 0x70 + UINT(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    // The main Return key and the keypad Enter both give VK_RETURN; Shift+Tab arrives as Backtab
    // and also gives VK_TAB.
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Period:
        return 0xBE;
    case Qt::Key_Minus:
        return 0xBD;
    case Qt::Key_Comma:
        return 0xBC;
    // 0 tells the event filter to let the key pass untouched.
    default:
        return 0;
    }
}
