#pragma once
// CDialogCheckFirmware: shows the linked device's firmware identity and asks whether to upgrade; it
// answers by itself (result 0) after ten seconds, counted down on its NO button, or as soon as no
// device is identified any more. IDOK: upgrade; IDCANCEL: NO.

#include "dialogs/secondary_dialog.h"

class CDialogCheckFirmware : public CSecondaryDialog {
  public:
    static constexpr UINT_PTR IDT_FIRMWARE_COUNTDOWN = 20;
    static constexpr UINT kCountdownMs = 1000;

    explicit CDialogCheckFirmware(CWnd* parent = nullptr);
    CDialogCheckFirmware(const QString& firmwareId, CWnd* parent = nullptr);

    int Countdown() const { return m_countdown; }
    QString NoButtonText() const;

  protected:
    bool OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) override;

  private:
    int m_countdown = 10;
    QString m_firmwareId;
};
