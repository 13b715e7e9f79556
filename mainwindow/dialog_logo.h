#pragma once
// CDialogLogo: the model chooser (template 556). Asks which model the window shows while no device has
// identified itself; closes by itself within one tick when a device does. Applying a choice stores
// the model in the device information; Cancel (or Esc) closes the whole application.

#include <QPixmap>

#include "framework/dialog.h"
#include "framework/font.h"
#include "resources/layout/chooser_layout.h"
#include "resources/templates/dialog_logo_ids.h"

// One selectable model and what applying it sets.
struct ModelChoice {
    const char* label;
    UINT buttonId;
    UINT labelId;
    int modelClass;
    int family;
    int plus;
    int delaySteps;
};
inline constexpr int kModelChoiceCount = kLogoModelCount;
extern const ModelChoice kModelChoices[kModelChoiceCount]; // selection value v is entry v - 1

// The selection that the current device information stands for (1..7).
int PreselectedModel();

class CDialogLogo : public CDialogEx {
  public:
    explicit CDialogLogo(CWnd* parent = nullptr);

    int SelectedModel() const { return m_nModel; }
    void SelectModel(int model);
    void OnBnClickedEnter();
    void OnBnClickedCancel();

  protected:
    bool OnInitDialog() override;
    void OnCancel() override { OnBnClickedCancel(); }
    void OnOK() override { OnBnClickedEnter(); }
    void OnTimer(UINT_PTR id) override;
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) override;
    bool OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) override;
    UINT OnNcHitTest(CPoint screenPoint) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    void InvalidateModelButtons();

    QPixmap m_bmpBack;
    CSize m_bmBack;
    int m_nModel = 1;
    CFont m_fontLabel;
    int m_nFontHeight = 0;
};
