#pragma once
// DialogSubSetup: marks up to four output channels as subwoofer channels, on a copy of the mask; the
// caller takes the mask after IDOK (an OK its gate refuses keeps the dialog open).

#include <cstdint>
#include <string>

#include "dialogs/setup_change_dialog.h"
#include "model/dsp_model.h"

class DialogSubSetup : public CSetupChangeDialog {
  public:
    DialogSubSetup(const std::string (&channelNames)[kChannelCount], std::uint16_t subMask,
                   CWnd* parent = nullptr);

    std::uint16_t GetMask() const { return m_subMask; }
    void ToggleChannel(int channel);

  protected:
    bool OnInitDialog() override;
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) override;
    COLORREF TextColorFor(UINT id) const override;

  private:
    QString m_channelNames[kChannelCount];
    std::uint16_t m_subMask;
    int m_channelCount = kChannelCount; // of the model, taken at initialisation
};
