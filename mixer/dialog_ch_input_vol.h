#pragma once
// CDialogChInputVol: the mixer dialog (template 308). One cell per output and input, an edit and a
// slider showing the input's attenuation in that output (g_mixGain, 0..60 dB). Every accepted change
// goes into the store at once; the main window's upload carries it to the device with image B, and
// nothing is applied or undone on closing.
//
// Grid, places, texts and which cells are shown and enabled are fixed when the dialog opens (class,
// source, density); the band behind the source's rows, the white labels and the navigation follow the
// source as it changes. When the device's image B arrives while the dialog is open, the main window
// calls RefreshFromStore; a text the user is typing is kept and commits as usual.
//
//   CDialogChInputVol dlg(g_channelName);
//   dlg.DoModal();

#include <string>

#include <QString>

#include "controls/gain_edits.h"
#include "controls/new_slider_ctrl.h"
#include "dialogs/secondary_dialog.h"
#include "framework/font.h"
#include "model/dsp_model.h"
#include "resources/templates/mixer_ids.h"

class CDialogChInputVol : public CSecondaryDialog {
  public:
    explicit CDialogChInputVol(const std::string channelNames[kChannelCount], CWnd* parent = nullptr);
    explicit CDialogChInputVol(CWnd* parent = nullptr);

    // Every cell's text and slider from g_mixGain, except a text the user changed and has not committed.
    void RefreshFromStore();

    CEditGain& CellEdit(int channel, int k) { return m_cellEdit[channel][k]; }
    CNewSliderCtrl& CellSlider(int channel, int k) { return m_cellSlider[channel][k]; }

  protected:
    bool OnInitDialog() override;
    bool OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) override;
    void OnPaint(QPainter& painter) override;

    void InitLabels();
    void InitCellEdits();
    void InitCellSliders();
    void PaintActiveInputBand(QPainter& painter, const CRect& client);

    LRESULT OnGainStep(WPARAM wParam, LPARAM lParam);
    LRESULT OnGainCommit(WPARAM wParam, LPARAM lParam);
    void OnHScroll(UINT code, UINT pos, CWnd* scrollBar);
    LRESULT OnEditNavigate(WPARAM wParam, LPARAM lParam);

  private:
    void MapMessages();
    // The bit number of a cell named by a message: -1 for a hidden row, an unknown bit or channel.
    static int LiveBitNumber(WPARAM channel, LPARAM inputBit);
    // Writes a cell's text as the store has it; the text then counts as unchanged by the user.
    void WriteCellText(int channel, int k, const std::string& text);

    CFont m_fontHeader;
    CFont m_fontLabel;
    CFont m_fontCell; // the dialog font, as large as lets "-60dB" fit a cell
    CEditGain m_cellEdit[kChannelCount][kMixColumnCount];
    CNewSliderCtrl m_cellSlider[kChannelCount][kMixColumnCount];
    QString m_channelName[kChannelCount];
};
