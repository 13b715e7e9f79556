#pragma once
// CWnd: Windows' window operations on top of a QWidget, mixed into every window class:
//   class CEdit : public QLineEdit, public CWnd { ... CEdit() : CWnd(this) {} };
// CChildWnd is a plain child window (a QWidget) for classes that derive from Windows' CWnd.
//
// Message maps: register in the constructor, handlers run on the UI thread.
//   MapCommand(BN_CLICKED, IDC_MUTE, [this] { OnBnClickedMute(); });
//   MapCommand(BN_CLICKED, IDC_MUTE, &CMyDlg::OnBnClickedMute);           // member pointer form
//   MapCommandRange(BN_CLICKED, 1100, 1115, [this](UINT id) { ... });
//   MapMessage(WM_GAIN_STEP, [this](WPARAM w, LPARAM l) -> LRESULT { ...; return 0; });
//   MapScroll(WM_VSCROLL, [this](UINT code, UINT pos, CWnd* bar) { ... });
// Controls notify the nearest CWnd among their ancestors (the dialog) through WM_COMMAND; an unmapped
// BN_CLICKED of IDOK / IDCANCEL calls OnOK / OnCancel. MapMessage(WM_COMMAND, ...) takes every command
// before the command map does.
//
// SendMessage runs the handler now (UI thread only); PostMessage queues it (dropped if the window dies).
// Worker threads use GetHandle() (framework/wnd_handle.h), never the CWnd.
// Timers: SetTimer(id, ms) replaces a timer of the same id; OnTimer(id) runs on the UI thread, also
// inside nested modal loops, and may be re-entered by its own timer while a handler waits in a modal
// loop. A tick that knows its next ticks would do nothing may SnoozeTimer through them; the next tick
// that runs learns from TimerTicks how many grid ticks it stands for. WakeSnoozedTimers
// (framework/timer_wake.h) ends every snooze from any thread.
// PreTranslateMessage sees key, mouse-button and wheel input aimed at a window (and at its children)
// before it is dispatched, from the target up to its top-level window; TRUE consumes it.

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "framework/win_types.h"

class QPainter;
class CFont;
class CWndHandle;
class CWndTimers;

// What an owner-drawn button or combo item hands to DrawItem / OnDrawItem.
struct DRAWITEMSTRUCT {
    UINT CtlType = 0; // ODT_BUTTON, ODT_COMBOBOX
    UINT CtlID = 0;
    UINT itemID = 0; // list position for combo items (UINT(-1): no item)
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0; // ODS_ bits
    QPainter* painter = nullptr;
    CRect rcItem;
    std::uintptr_t itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
};

// What OnCtlColor answers for a control's text: colour, transparent background or a solid one.
struct CtlColor {
    COLORREF text = RGB(0, 0, 0);
    bool setText = false;     // false: the control's own text colour
    bool transparent = false; // text drawn straight over what lies below
    bool fillBack = false;    // fill the control with back
    COLORREF back = RGB(0, 0, 0);
    bool operator==(const CtlColor&) const = default;
};

// A message seen by PreTranslateMessage.
struct MSG {
    class CWnd* hwnd = nullptr; // the target window
    UINT message = 0;           // WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_LBUTTONDOWN, ..., WM_MOUSEWHEEL
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Moves a top-level window so its frame lies inside the available area of its screen (taskbars and
// panels excluded); a window larger than that area keeps its top-left corner, and so its caption
// buttons, on the screen.
void KeepInsideScreen(QWidget* window);

class CWnd {
  public:
    explicit CWnd(QWidget* self);
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    QWidget* Widget() const { return m_self; }
    static CWnd* FromWidget(QWidget* w);   // the CWnd of w itself, or nullptr
    static CWnd* FromAncestor(QWidget* w); // the nearest CWnd among w and its ancestors

    // Identity and tree.
    UINT GetDlgCtrlID() const { return m_id; }
    void SetDlgCtrlID(UINT id);
    CWnd* GetParent() const;
    CWnd* GetDlgItem(UINT id) const; // a direct or nested child with that id, or nullptr
    template <class T> T* GetDlgItemAs(UINT id) const { return dynamic_cast<T*>(GetDlgItem(id)); }
    bool IsCreated() const { return m_created; } // placed in a window (by a template or Create)
    QWidget* GetSafeHwnd() const { return m_created ? m_self : nullptr; }

    // Style bits of the template (framework/win_types.h); ApplyStyle lets a control react. A control
    // without WS_TABSTOP is focused only by a click or SetFocus, never by Tab or a dialog's first focus.
    DWORD GetStyle() const { return m_style; }
    void ModifyStyle(DWORD remove, DWORD add);

    // Text.
    virtual void SetWindowText(const QString& text);
    virtual QString GetWindowText() const;
    void SetDlgItemText(UINT id, const QString& text);
    QString GetDlgItemText(UINT id) const;

    // Visibility, state, geometry (pixels, parent's client coordinates unless said otherwise).
    bool ShowWindow(int cmd); // returns whether it was visible before
    bool IsWindowVisible() const;
    bool EnableWindow(bool enable = true); // returns whether it was disabled before
    bool IsWindowEnabled() const;
    // insertAfter nullptr brings the window to the top of its siblings unless SWP_NOZORDER;
    // another window places it just below that one. Moving and sizing alone keep the stacking order.
    bool SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void MoveWindow(int x, int y, int cx, int cy, bool repaint = true);
    void MoveWindow(const CRect& r, bool repaint = true) {
        MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint);
    }
    void GetWindowRect(CRect* rect) const; // screen coordinates
    void GetClientRect(CRect* rect) const; // (0, 0, width, height)
    void ScreenToClient(CRect* rect) const;
    void ScreenToClient(CPoint* pt) const;
    void ClientToScreen(CRect* rect) const;
    void ClientToScreen(CPoint* pt) const;
    void CenterWindow(CWnd* alternateOwner = nullptr);
    void Invalidate(bool erase = true);
    // Asks again the colours of this window and of its controls, repainting those whose colours changed.
    void RefreshControlColors();
    void InvalidateRect(const CRect* rect, bool erase = true);
    // After many controls were shown, hidden and moved at once: one repaint of the whole window (the
    // colours the controls are given stay as they are).
    // Qt queues a repaint for each control shown, which would run after the next paint and paint
    // those controls a second time.
    void InvalidateAfterRelayout();
    void UpdateWindow();

    // Fonts and focus.
    void SetFont(CFont* font, bool redraw = true); // the font must outlive this window
    CFont* GetFont() const { return m_font; }
    CWnd* SetFocus(); // returns the window that had the focus
    static CWnd* GetFocus();
    void SetCapture();
    static void ReleaseCapture();

    // Messages.
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    void PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    std::shared_ptr<CWndHandle> GetHandle(); // thread-safe handle for workers (any thread)
    // Marks the handle gone now: waiting Sends return 0 at once. Call it before joining worker
    // threads in a destructor; the CWnd destructor calls it too.
    void DetachHandle();

    // Timers.
    UINT_PTR SetTimer(UINT_PTR id, UINT ms);
    bool KillTimer(UINT_PTR id);
    // From the tick of `id`: skip its next `ticks` grid ticks (0: none). Ignored when a wake came since
    // the tick began.
    void SnoozeTimer(UINT_PTR id, UINT ticks);
    // In the tick of `id`: the grid ticks it stands for, 1 plus those its snooze skipped (1 when OnTimer
    // is called directly).
    UINT TimerTicks(UINT_PTR id) const;

    // Overridables.
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam); // the message map
    virtual bool OnCommand(UINT id, UINT code, CWnd* control);     // true when handled
    virtual void OnTimer(UINT_PTR id);
    virtual bool PreTranslateMessage(MSG* msg);
    virtual void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis);
    virtual void OnMeasureItem(int idCtl, MEASUREITEMSTRUCT* mis);
    // Asked by statics, edits and buttons (RefreshCtlColor below); return true when ctl is answered.
    virtual bool OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out);
    virtual void ApplyStyle(DWORD style);
    // Height a move or size request really gives the window (a combo box keeps its closed height).
    virtual int AdjustedHeight(int requested) const { return requested; }
    // Asks the parent's OnCtlColor for this control (false when nobody answers).
    bool QueryCtlColor(UINT kind, CtlColor* out);
    // A control keeps its parent's answer and paints with it; paint itself never asks, so a paint
    // changes no palette. It asks again whenever the answer may change: when it is placed or shown,
    // enabled or disabled, given another text or style, and when it, or a window around it over its
    // rectangle, is invalidated (what an owner does after changing what its OnCtlColor reads).
    void RefreshCtlColor();
    const CtlColor* CtlColorAnswer() const { return m_ctlColorAnswered ? &m_ctlColor : nullptr; }
    // The request a control makes (0: none), and what it does when the answer it keeps has changed.
    virtual UINT CtlColorKind() const { return 0; }
    virtual void ApplyCtlColor() { m_self->update(); }

    // Message-map registration (normally in the constructor).
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;
    void MapMessage(UINT msg, MessageHandler handler);
    void MapCommand(UINT code, UINT id, std::function<void()> handler);
    void MapCommandRange(UINT code, UINT firstId, UINT lastId, std::function<void(UINT)> handler);
    void MapScroll(UINT msg, std::function<void(UINT code, UINT pos, CWnd* bar)> handler);
    template <class T> void MapCommand(UINT code, UINT id, void (T::*fn)()) {
        MapCommand(code, id, [this, fn] { (static_cast<T*>(this)->*fn)(); });
    }
    template <class T> void MapMessage(UINT msg, LRESULT (T::*fn)(WPARAM, LPARAM)) {
        MapMessage(msg, [this, fn](WPARAM w, LPARAM l) { return (static_cast<T*>(this)->*fn)(w, l); });
    }

    // For controls: sends WM_COMMAND (code, own id) to the parent window.
    void NotifyParent(UINT code);
    // Used by the template builder and Create.
    void MarkCreated();
    static CWnd* ScrollSender(LPARAM lParam) { return reinterpret_cast<CWnd*>(lParam); }

  private:
    friend class CWndTimers;
    void RunTimer(UINT_PTR id);

    QWidget* m_self;
    UINT m_id = 0;
    DWORD m_style = 0;
    bool m_created = false;
    CFont* m_font = nullptr;
    CtlColor m_ctlColor;
    bool m_ctlColorAnswered = false;
    std::map<UINT, MessageHandler> m_messageMap;
    struct CommandEntry {
        UINT code, firstId, lastId;
        std::function<void(UINT)> handler;
    };
    std::vector<CommandEntry> m_commandMap;
    bool IsOwnControl(const QWidget* w) const;
    void BuildControlMap() const;
    // GetDlgItem: every control by id, checked on use and built again when the tree changed.
    mutable std::unordered_map<UINT, QPointer<QWidget>> m_controlMap;
    mutable unsigned m_controlMapGeneration = 0;
    mutable bool m_controlMapBuilt = false;
    std::shared_ptr<CWndHandle> m_handle;
    std::unique_ptr<CWndTimers> m_timers;
};

// The application's main window, owner of secondary dialogs (set by the application at start-up).
CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* wnd);

// Virtual key code of a Qt key (letters and digits as their upper-case ASCII codes), 0 if none.
UINT QtKeyToVk(int qtKey);

// True on the thread that runs the widgets.
bool IsUiThread();
