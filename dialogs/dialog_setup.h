#pragma once
// CDialogSetup: the device options and the language. Every option change leaves the dialog at once as
// a message to the main window (WM_MIX_VOLUME, WM_SETUP_ACTION); the language choice writes the
// language file. Firmware update, factory reset and About end the dialog first and are left to the
// caller (PendingAction), so their windows open after this dialog's modal loop has ended.

#include <optional>

#include "controls/forward_edits.h"
#include "controls/my_combo_box.h"
#include "dialogs/secondary_dialog.h"
#include "dialogs/setup_options.h"

class CDialogSetup : public CSecondaryDialog {
  public:
    // levelByte and setupWord as the device reports them (g_setupLevel, g_setupOptions); languageIndex
    // the list position chosen at start-up.
    CDialogSetup(int mixAtten, std::uint8_t levelByte, std::uint32_t setupWord, int languageIndex,
                 CWnd* parent = nullptr);

    int GetMixAttenuation() const { return m_mixAtten; }
    const SetupOptions& Options() const { return m_options; }
    // The WM_SETUP_ACTION wParam the caller sends once the dialog has ended (firmware update, factory
    // reset, About), if one was chosen.
    std::optional<WPARAM> PendingAction() const { return m_pendingAction; }

  protected:
    bool OnInitDialog() override;
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) override;
    bool OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) override;

  private:
    LRESULT OnGainStep(WPARAM wParam, LPARAM lParam);
    LRESULT OnGainCommit(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditStep(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditCommit(WPARAM wParam, LPARAM lParam);
    void OnBnClickedFirmwareUpdate();
    void OnBnClickedFactoryReset();
    void OnBnClickedAbout();
    void OnBnClickedStandby();
    void OnBnClickedDcDetect();
    void OnCbnSelchangeLanguage();
    void OnCbnSelchangeSignalVoltage();
    void OnCbnSelchangeAutoMute();

    void SetUpCombo(CMyComboBox& combo, const QStringList& items, int selection);
    void ApplyRowLayout();
    void ShowMixText();
    void ShowStandbyText();
    void SendMixVolume();
    void SendStandbySettings();
    void SendLevelSettings();
    void EndWithAction(WPARAM action);

    int m_mixAtten;
    SetupOptions m_options;
    int m_languageIndex; // the language that holds: read at start-up, then the last one recorded here
    std::optional<WPARAM> m_pendingAction;

    CEditVol m_editMixLevel;
    CMyComboBox m_comboLanguage;
    CMyComboBox m_comboVoltage;
    CMyComboBox m_comboAutoMute;
    CNewEdit m_editStandby;
    CFont m_fontText;
};
