#pragma once
// CDialogDelayCale: turns listening distances into time-alignment delays. Delay Calc gives the
// farthest channel the delay 0 and every other one the difference to it, and sends each channel's
// distance and delay to the main window (WM_DELAY_RESULT); the dialog stays open. Reset clears every
// distance and delay. Neither changes anything when the gate refuses. Distances are delay steps, shown
// and typed in the main window's delay unit.

#include <string>

#include "controls/delay_edits.h"
#include "dialogs/setup_change_dialog.h"
#include "model/dsp_model.h"

class CDialogDelayCale : public CSetupChangeDialog {
  public:
    explicit CDialogDelayCale(const std::string (&channelNames)[kChannelCount], CWnd* parent = nullptr);

    // The distances of channels 1..16 from the last results, before DoModal.
    void SetDistances(const int (&distances)[kChannelCount]);

    void OnBnClickedDelayCalc();
    void OnBnClickedReset();
    CEditDelayCale& DistanceEdit(int channel) { return m_editDistance[channel]; }

  protected:
    bool OnInitDialog() override;
    COLORREF TextColorFor(UINT id) const override;

  private:
    void CommitDistance(int channel);
    void SendResults();

    CEditDelayCale m_editDistance[kChannelCount];
    int m_nDistance[kChannelCount] = {};
    QString m_strChannelName[kChannelCount];
    CFont m_fontText;
    CFont m_fontUnit;
};
