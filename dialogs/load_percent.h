#pragma once
// CLoadPercent: the small modal dialog that shows g_progress (permille) during the read-all and the
// firmware upgrade and closes itself when it reaches 1000. The user cannot close it; the owner may
// give it a test that tells when the operation behind it has stopped, so it never outlives it.

#include <functional>

#include "framework/dialog.h"
#include "framework/progress_ctrl.h"

class CLoadPercent : public CDialogEx {
  public:
    static constexpr UINT kTemplateId = 157;
    static constexpr UINT kProgressId = 1252;
    static constexpr UINT kPollMs = 50;

    explicit CLoadPercent(CWnd* parent = nullptr);

    // Polled with the progress: true ends the dialog with IDCANCEL (the operation has stopped).
    void SetStoppedCheck(std::function<bool()> stopped) { m_stopped = std::move(stopped); }
    int Position() const { return m_progress.GetPos(); }

  protected:
    bool OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override {}

  private:
    CProgressCtrl m_progress;
    std::function<bool()> m_stopped;
};
