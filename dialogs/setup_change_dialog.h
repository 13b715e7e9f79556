#pragma once
// CSetupChangeDialog: a secondary dialog that hands the main window a change of the setup, on OK or from
// a button of its own. The main window may take no change for a while (the device is not in step) and
// tells the user so itself; the dialog then stays as it is, the change still in it, to be handed over
// again once it is taken.
//
//   DialogSubSetup dlg(g_channelName, g_subwooferMask);
//   dlg.SetChangeGate([this] { return SetupChangeTaken(); });
//   if (dlg.DoModal() == IDOK) ...

#include <functional>
#include <utility>

#include "dialogs/secondary_dialog.h"

class CSetupChangeDialog : public CSecondaryDialog {
  public:
    using CSecondaryDialog::CSecondaryDialog;

    // Asked before each change goes out: false keeps it in the dialog. Without a gate every change goes.
    void SetChangeGate(std::function<bool()> gate) { m_gate = std::move(gate); }

  protected:
    bool ChangeTaken() const { return !m_gate || m_gate(); }
    // An Enter the frame ignores hands nothing over, so it asks nothing.
    void OnOK() override {
        if (FrameRow().ok == DialogOkAction::Ignored || ChangeTaken())
            CSecondaryDialog::OnOK();
    }

  private:
    std::function<bool()> m_gate;
};
