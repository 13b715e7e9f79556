#pragma once
// CDialogEx: a modal or modeless dialog built from a dialog template (framework/dialog_template.h).
//
//   class CDialogSetup : public CDialogEx {
//   public:
//       CDialogSetup() : CDialogEx(IDD_SETUP) {   // ids from resources/templates/<name>_ids.h
//           BindControl(IDC_VOLUME, m_editVolume);                  // member object, its own class
//           SetControlFactory(IDC_CHART, [](QWidget* p) { return new CSpectrum(p); }); // heap, owned by Qt
//           MapCommand(BN_CLICKED, IDC_RESET, &CDialogSetup::OnBnClickedReset);
//       }
//   protected:
//       bool OnInitDialog() override { CDialogEx::OnInitDialog(); ...; return true; }
//       CEditSystemVol m_editVolume;
//   };
//   CDialogSetup dlg;  if (dlg.DoModal() == IDOK) { ... read members ... }
//
// DoModal builds the controls, runs OnInitDialog and enters the modal loop only if the dialog was not
// ended during OnInitDialog (the window is then never shown). When OnInitDialog returns true, the
// first enabled, shown tab stop gets the focus; an edit then has its whole text selected.
// Enter sends BN_CLICKED of the default id (IDOK unless SetDefID), Esc that of IDCANCEL, closing the
// window or WM_CLOSE calls OnClose (default OnCancel).
// Unmapped IDOK/IDCANCEL clicks call OnOK (UpdateData, EndDialog(IDOK)) / OnCancel (EndDialog(IDCANCEL)).
// A dialog without WS_CAPTION in its template is frameless: a press where OnNcHitTest answers
// HTCAPTION drags the window (set SetDragByClientArea(true) for "everywhere").
// Without a parent the dialog is owned by AfxGetMainWnd(); a dialog its initialisation did not move
// is centred over its owner.
// ShowForModalLoop then RunModalLoop is DoModal in two steps, for a caller with work to do while the
// dialog is already on the screen. A modal loop left from outside (the application's exit) leaves the
// dialog's focused edit as its own close would: CommitFocusedEdit.

#include <functional>
#include <map>

#include <QDialog>

#include "framework/dialog_template.h"
#include "framework/font.h"
#include "framework/wnd.h"

class CDialogEx : public QDialog, public CWnd {
  public:
    using ControlFactory = std::function<CWnd*(QWidget* parent)>;

    explicit CDialogEx(UINT templateId, CWnd* parent = nullptr);
    // From a template that is not registered (built at run time); it must outlive the dialog.
    explicit CDialogEx(const DialogTemplate& tmpl, CWnd* parent = nullptr);
    ~CDialogEx() override;

    // Before the controls are built (normally in the constructor).
    void BindControl(UINT id, CWnd& member);
    void SetControlFactory(UINT id, ControlFactory factory);

    // Builds the controls and runs OnInitDialog without showing the window (modeless use and tests).
    bool Create();
    // The window's frame, caption and size from the template, ahead of its controls (Create applies
    // them too): for a window that another one's owner needs before it is built.
    bool ApplyTemplateFrame();
    int DoModal();
    // Create, then shows the dialog modal and returns once its first picture is on the screen (or after
    // a short bounded wait). Input that comes meanwhile waits for RunModalLoop.
    bool ShowForModalLoop();
    // The modal loop of a dialog that Create or ShowForModalLoop has built; the result of an ended one.
    int RunModalLoop();
    void EndDialog(int result);
    bool IsEnded() const { return m_ended; }
    bool IsInModalLoop() const { return m_inModalLoop; }
    // Takes the focus off the dialog's focused edit, so that its focus-loss handler commits what was
    // typed there now, as a click elsewhere or the dialog's hiding would: for a way out that moves no
    // focus before it acts. An edit of an inactive window has lost the focus already.
    void CommitFocusedEdit();
    void SetDefID(UINT id) { m_defId = id; }
    UINT GetDefID() const { return m_defId; }
    const DialogTemplate* Template() const { return m_template; }
    // The template's font at the current bin, which controls without their own font use.
    LOGFONT GetDialogLogFont() const;
    void SetDragByClientArea(bool on) { m_dragByClientArea = on; }

    // Data exchange: OnOK calls UpdateData(true); OnInitDialog calls UpdateData(false).
    bool UpdateData(bool saveAndValidate = true);

    void SetWindowText(const QString& text) override;
    QString GetWindowText() const override;

  protected:
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnClose();
    virtual void DoDataExchange(bool saveAndValidate);
    virtual UINT OnNcHitTest(CPoint screenPoint);
    bool OnCommand(UINT id, UINT code, CWnd* control) override;

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void reject() override; // routed to OnCancel
    void accept() override; // routed to OnOK

  private:
    bool BuildControls();
    void SetFirstFocus();
    void WaitForFirstPaint();
    void MapCloseMessage();

    UINT m_templateId;
    const DialogTemplate* m_template = nullptr;
    std::map<UINT, CWnd*> m_bound;
    std::map<UINT, ControlFactory> m_factories;
    bool m_framed = false;
    bool m_built = false;
    bool m_ended = false;
    bool m_inModalLoop = false;
    int m_result = IDCANCEL;
    UINT m_defId = IDOK;
    bool m_dragByClientArea = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

// Ends, with `result`, every dialog of ours (CDialogEx) below owner that runs its modal loop. Other
// dialogs there (message boxes, file dialogs) are left alone: CDialogEx has no Q_OBJECT, so
// findChildren<CDialogEx*> would take any QDialog for one.
void EndModalDialogsBelow(QWidget* owner, int result);

// Data-exchange helpers for DoDataExchange.
void DDX_Text(CDialogEx* dlg, bool save, UINT id, QString& value);
void DDX_Text(CDialogEx* dlg, bool save, UINT id, int& value);
void DDV_MaxChars(CDialogEx* dlg, UINT id, int maxChars);

// Creates the default class for a template row (CEdit, CButton, ...); nullptr for ControlKind::Custom.
CWnd* CreateDefaultControl(ControlKind kind, QWidget* parent);
// Applies a template row to an existing control: parent, id, geometry for the bin, style, text, hidden.
void ApplyControlTemplate(CWnd* control, QWidget* parent, const ControlTemplate& row, int bin,
                          int fontPoints = kFramedDialogFontPoints);
