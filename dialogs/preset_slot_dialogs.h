#pragma once
// The device preset dialogs: CSaveModeToDsp (choose a slot and the name to save the current setup
// under), CImportModeDsp (choose the slot the device recalls) and CDialogDelectModeDsp (choose slots
// 1..6 and delete them on the device, watching for its acknowledgement).
//
// The save and recall dialogs only collect a choice; their callers act on it. A current slot the
// device reports as 7 (or anything outside 0..6) opens them with nothing chosen and OK disabled until
// one of the seven slots is picked; no name beyond slot 6 is ever read.

#include <QString>

#include "dialogs/secondary_dialog.h"
#include "framework/combo_box.h"
#include "framework/edit.h"
#include "framework/font.h"
#include "model/device_info.h"

using PresetNameTable = char[kPresetSlotCount][kNameBytes];

// The common part of the save and recall dialogs.
class CPresetSlotDialog : public CSecondaryDialog {
  public:
    int GetSelectedSlot() const { return m_slot; }

  protected:
    CPresetSlotDialog(UINT templateId, UINT idLabel, UINT nameLabel, int currentSlot,
                      const PresetNameTable& names, CWnd* parent);
    bool OnInitDialog() override;
    void OnCbnSelchangeSlot();
    void ShowSlotName();
    bool HasSlot() const { return m_slot >= 0 && m_slot < kPresetSlotCount; }

    int m_slot;
    int m_nameLimit = 0; // characters a typed name may have; 0: the field is read-only
    QString m_slotName[kPresetSlotCount];
    CComboBox m_comboSlot;
    CEdit m_editName;
    CFont m_fontText;

  private:
    UINT m_idLabel, m_nameLabel;
};

class CSaveModeToDsp : public CPresetSlotDialog {
  public:
    static constexpr int kMaxNameChars = 10;
    CSaveModeToDsp(int currentSlot, const PresetNameTable& names, CWnd* parent = nullptr);
    void GetPresetName(QString& name) const { name = m_name; }

  protected:
    void DoDataExchange(bool saveAndValidate) override;
    void OnOK() override; // refuses a name of more than ten characters
    bool OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) override;

  private:
    QString m_name;
};

class CImportModeDsp : public CPresetSlotDialog {
  public:
    CImportModeDsp(int currentSlot, const PresetNameTable& names, CWnd* parent = nullptr);

  protected:
    void OnOK() override;
    bool OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) override;
};

class CDialogDelectModeDsp : public CSecondaryDialog {
  public:
    static constexpr UINT kAckTimer = 1;
    static constexpr UINT kAckPollMs = 100;
    static constexpr int kAllSlots = 0x3F;

    explicit CDialogDelectModeDsp(CWnd* parent = nullptr);
    int GetSlotMask() const { return m_slotMask; }

  protected:
    bool OnInitDialog() override;
    void OnOK() override; // asks, then sends the delete; the dialog stays open
    void OnTimer(UINT_PTR id) override;
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) override;

  private:
    void OnBnClickedSlot(int slot); // 1..6
    void OnBnClickedAll();
    void SetStatus(UINT stringId);

    int m_slotMask = 0;
    CFont m_fontText;
};
