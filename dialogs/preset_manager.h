#pragma once
// CDialogFile: the preset manager. Five buttons close it and hand their work to the main window
// (recall, save and delete device presets, load and save the PC parameter file); two run the scene
// transfer while it stays open and shows the progress: the device's whole store saved to a scene file,
// or such a file loaded into the device. The transfer itself is the link's (g_linkTransfers); this
// dialog chooses the file, checks its header against the device, starts the transfer through
// WM_PRESET_ACTION 5 or 6, follows its progress and writes the file when a save is complete.

#include "dialogs/secondary_dialog.h"
#include "framework/progress_ctrl.h"

// Cell height of the action buttons' font for the current language and density.
int PresetManagerActionFontHeight();

class CDialogFile : public CSecondaryDialog {
  public:
    static constexpr UINT kProgressTimer = 1;
    static constexpr UINT kProgressPollMs = 50;
    static constexpr unsigned kMaxBlocks = 706;

    explicit CDialogFile(CWnd* parent = nullptr);

    enum class State { Idle, Saving, Loading };
    State GetState() const { return m_state; }

    // Blocks of the device's scene by firmware date: 522, 678 or 706.
    static unsigned DeviceSceneBlocks(int firmwareDate);

  protected:
    bool OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) override;

  private:
    void OnBnClickedClosing(unsigned action); // the five buttons that close the dialog
    void OnBnClickedSaveScene();
    void OnBnClickedLoadScene();
    void UpdateSceneProgress(unsigned progress);
    void EnableActions(bool enable, UINT except = 0);
    void EndTransfer();
    void ShowMismatch();

    CProgressCtrl m_progress;
    int m_shownSaveProgress = 0;
    int m_shownLoadProgress = 0;
    unsigned m_fileBlockCount = kMaxBlocks;
    State m_state = State::Idle;
};
