#pragma once
// CEdit: a single-line edit (QLineEdit) with Windows' operations and notifications.
//
// Notifications to the parent: EN_SETFOCUS / EN_KILLFOCUS from focus in/out (the base OnSetFocus /
// OnKillFocus send them; Return and popups such as the context menu never do), EN_CHANGE when the text
// changes (not while a template builds it). Subclasses see input first, Windows' way: override OnKeyDown,
// OnKeyUp, OnChar, OnMouseWheel, OnLButtonDown, ...; calling the base runs the default processing (caret,
// selection, focus), not calling it swallows the input. Keys arrive as VK_ codes. PreTranslateMessage runs
// before all of these (wnd.h). Enter and Esc are not used by the edit and go on to the dialog.
//
//   class CEditGain : public CEdit {
//       void OnKeyDown(UINT vk, UINT rep, UINT flags) override { if (vk == VK_UP) Step(+1);
//       CEdit::OnKeyDown(vk, rep, flags); }
//   };

#include <QLineEdit>
#include <QPixmap>
#include <QTextLayout>

#include <memory>

#include "framework/wnd.h"

class QEvent;

class CEdit : public QLineEdit, public CWnd {
  public:
    explicit CEdit(QWidget* parent = nullptr);

    void SetWindowText(const QString& text) override;
    QString GetWindowText() const override;
    // start 0, end -1 selects all; start -1 removes the selection. The caret goes to end.
    void SetSel(int start, int end, bool noScroll = false);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const QString& text);
    void SetLimitText(int maxChars);
    void SetReadOnly(bool readOnly = true);
    // Whether the user changed the text since the program last wrote it (SetWindowText with another text
    // clears it; SetModify sets it either way).
    bool GetModify() const { return isModified(); }
    void SetModify(bool modified = true) { setModified(modified); }

    // Overridables; the base versions are the default processing.
    virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT vk, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual bool OnMouseWheel(UINT flags, short delta, CPoint screenPt);
    virtual void OnLButtonDown(UINT flags, CPoint pt);
    virtual void OnLButtonUp(UINT flags, CPoint pt);
    virtual void OnLButtonDblClk(UINT flags, CPoint pt);
    virtual void OnMouseMove(UINT flags, CPoint pt);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);

    void ApplyStyle(DWORD style) override;
    UINT CtlColorKind() const override; // CTLCOLOR_STATIC while disabled or read-only
    void ApplyCtlColor() override;      // text and background go into the palette

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    // QLineEdit measures its whole text anew (shaping it) at every paint to place it. An edit without
    // the focus, a selection or a placeholder draws the same text in the same place each time: after
    // Qt has painted it once (so that its own scrolling state, which clicks are mapped with, is that
    // of this text and size), later paints draw a kept layout where Qt placed it (edit_paint.cpp).
    struct KeptText {
        // What places the text, as of the paint Qt made of it.
        QString text;
        QFont font;
        QSize size;
        Qt::Alignment alignment;
        QMargins margins;
        bool frame = false;

        bool laidOut = false;
        QTextLayout layout; // as the edit lays out its text, shaped once
        int height = 0;     // of the text line
        int ascent = 0;     // of the laid-out line, rounded
        int widthUsed = 0;
        QPixmap picture; // the whole face, for the colours below
        QRgb pictureBase = 0;
        QRgb pictureText = 0;

        bool Matches(const CEdit& e) const;
    };
    void LayOutKept();
    bool PaintKept();

    std::unique_ptr<KeptText> m_kept;
    // Windows draws an edit's selection only while the edit has the focus: without it the selected
    // text looks like the rest (the selection itself is kept).
    void ShowSelection(bool shown);

    QEvent* m_event = nullptr; // the Qt event being dispatched to an On... handler
    bool m_selectionShown = true;
};
