#pragma once
// CKora_ConsoleDlg: the application's one main window (template 102), run modally by the start-up.
// It owns every control of the tuning screen and the link object with the worker threads; the threads
// are stopped and joined before the window closes.
//
// The class is declared in sections by role; each role's handlers, message map entries and members
// live together, and each role with code has one source file, kora_consoledlg_<role>.cpp. A new
// handler goes to the section of its role (and its Map...Messages function), not into another.

#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QBrush>
#include <QIcon>
#include <QPixmap>

#include "framework/button.h"
#include "framework/combo_box.h"
#include "framework/dialog.h"
#include "framework/edit.h"
#include "framework/font.h"
#include "framework/slider_ctrl.h"
#include "framework/static_ctrl.h"
#include "controls/cut_freq_edits.h"
#include "controls/master_volume_edit.h"
#include "controls/my_combo_box.h"
#include "controls/new_slider_ctrl.h"
#include "graph/spectrum.h"
#include "link/device_link.h"
#include "mainwindow/button_look.h"
#include "mainwindow/control_row.h"
#include "model/dsp_model.h"

class CDialogChInputVol;
class CDialogLogo;
class CSetupBaseline;
class CWndHandle;
enum class StripKind : int; // resources/layout/main_layout.h

// Where the link finds the device: a HID backend (null: hidapi) and the TCP endpoint.
struct LinkSetup {
    HidBackend* backend = nullptr;
    LinkConfig config;
};

class CKora_ConsoleDlg : public CDialogEx {
  public:
    explicit CKora_ConsoleDlg(CWnd* parent = nullptr, LinkSetup linkSetup = {});
    ~CKora_ConsoleDlg() override;

    CDeviceLink* Link() const { return m_link.get(); }
    // At start-up, before DoModal: the model chooser shows at once, and this window builds its controls
    // while it is on the screen; its loop runs where the initialisation runs the chooser.
    void ShowModelChooserFirst();

    //
    // Set-up (kora_consoledlg_setup.cpp): construction, member binding, the message map,
    // initialisation, the timer dispatch, the close, the model chooser and the caption buttons.
    //
  public:
    void OnBnClickedMinimize();
    void OnBnClickedClose();
    void OnBnClickedOk() {}
    // The end has begun (the window's close, a signal to the process): the identity poll stops first,
    // so that no query goes out after it. While a transfer that the end waits for runs, the poll's tick
    // only watches that transfer, and stops with it.
    void BeginEnd();

  protected:
    bool OnInitDialog() override;
    void OnCancel() override {} // Esc and the cancel command leave the window open
    void OnClose() override;
    UINT OnNcHitTest(CPoint screenPoint) override;
    void OnTimer(UINT_PTR id) override;
    // Every message, then the refusal of what it changed in the setup while the device is not in step.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void resizeEvent(QResizeEvent* e) override;
    // Start-up steps that tests observe (the model chooser runs modally inside the initialisation).
    virtual void RunModelChooser();
    void PlaceCaptionButtons();

  private:
    void BindMembers();
    void MapMessages(); // calls each role's Map...Messages
    void MapSetupMessages();
    void OnEndingPollTick();

    LinkSetup m_linkSetup;
    QIcon m_hIcon;
    std::unique_ptr<CDialogLogo> m_shownChooser; // shown by ShowModelChooserFirst, its loop not yet run
    bool m_ending = false;                       // BeginEnd was called

    //
    // Layout (kora_consoledlg_layout.cpp): everything that depends on the model class and the pixel
    // density, in one pass: background and window size, channel strips, routing cells and labels,
    // launcher buttons, title-band labels, visibility, enabling and clamps for the model, model name.
    // The numbers are in resources/layout/main_layout_tables.h.
    //
  public:
    LRESULT OnApplyModelLayout(WPARAM wParam, LPARAM lParam); // the visibility step

  protected:
    virtual void RelayoutControls();

  private:
    void MapLayoutMessages();
    void ClampCurrentChannel();
    void LayoutBackground();
    void LayoutSideButtons();
    void LayoutChannelButtons();
    void LayoutChGainEdits();
    void LayoutMuteButtons();
    void LayoutPhaseButtons();
    void LayoutChGainSliders();
    void LayoutDelayEdits();
    void LayoutDelayLabels();
    void LayoutDelayUnitButtons();
    void LayoutRouteCells();
    void SetRouteLabelTexts();
    void LayoutRouteLabels();
    void LayoutBridgeButtons();
    void LayoutLinkButtons();
    void LayoutCurveButtons();
    // The response view's place for the model and density (its rows are graph/'s, in
    // resources/layout/spectrum_layout.h).
    void LayoutResponseView();
    void LayoutPanelLabels();
    void UpdateModelLabel();
    void FillInputSourceCombo(int modelClass);
    // Places the sixteen controls of a strip kind (ids in channel order).
    void PlaceStrip(StripKind kind, const int* ids);

    //
    // Control set-up (kora_consoledlg_init.cpp): OnInitDialog and its one-time steps, in their order.
    //
  protected:
    void ReadScreenDpi();

  private:
    void InitChannelGainSliders();
    void InitChannelGainEdits();
    void InitComboBoxes();
    void InitMasterVolume();
    void InitEqGainSliders();
    void InitEqFreqEdits();
    void InitEqGainEdits();
    void InitEqQEdits();
    void PlaceEqAndCommandButtons();
    void InitDelayEdits();
    void InitLabelTexts();
    void FitPanelLabelFonts();
    void SetTitleBarHeight();
    void InitCrossoverControls();
    void SizeUsbStatusIcon();
    static void ApplySliderSkin(CNewSliderCtrl& slider, const struct SliderSkin& skin);
    template <class Row> void PlaceEqRow(Row& row, int y);

    //
    // Status and painting: the status items (kora_consoledlg_status.cpp), the background, control
    // colours, marker line and the repaint after a store change (kora_consoledlg_paint.cpp), the owner-drawn
    // buttons (kora_consoledlg_draw_item.cpp) and the channel view refresh (kora_consoledlg_refresh.cpp).
    // Handlers that change the store call these; nothing here draws outside a paint.
    //
  public:
    // The band and crossover controls from the current channel's values, then RepaintChangedParts.
    void RefreshChannelControls();
    // Rewrites row `row`'s high-level or optical labels for a mode (1, 7, 5, 8) and repaints them.
    void SetRoutingLabels(int row, int mode);
    // The source combo's selection, and the high-level-mix button's visibility, from g_inputSource.
    void UpdateSourceCombo();
    // The frequency and Q edits enabled by m_bParametricEq; the response view's edit mode.
    void EnableParametricEdits();
    // Asks for a channel's new name (PromptChannelName), stores and sends it.
    void RenameChannel(int channel);
    void RequestPresetNameQuery();
    // The input source a routing label stands for (1, 2, 3, 5, 7, 8), 9 for any other control.
    int GetInputSourceOfControl(int id) const;
    // After a change of input source (g_inputSourceShown old, g_inputSource new).
    void RefreshRoutingForSource();
    // The marker line under the current channel's select button: the old and new lines repainted.
    void PaintChannelSelection();
    // The one repaint rule after a change of the store. Whatever changed the store (a handler, a file
    // load, a reset, a device read) calls this once the store holds the new values, in place of
    // repainting controls by hand. Two kinds of change are shown by a tick that takes them on to the rest
    // of the window, and the tick calls this: a band value moved on a gain slider or typed into a band
    // edit reaches the response view and the bypass buttons with the curve tick (PushChangedBands), a
    // new input source reaches the routing labels, the source combo and the mix button with the status
    // tick (UpdateSourceCombo). A relayout repaints the whole window instead. It repaints every
    // owner-drawn button whose look (ChooseButtonLook) differs from the one it was last painted with,
    // the response view when it would draw something else, and the marker line where it moved; a look
    // captures everything such a button draws, and a clicked button's own face is painted before its
    // handler runs. What no look captures repaints itself: a standard control (edit, slider, combo,
    // label) when its content or colours change (after RefreshControlColors where colours may follow
    // the change: images A, B and C change none), a button when its caption is set (a mute button's
    // caption and mute bit follow the level together: UpdateMuteButton), a transparent label with the
    // background under it (InvalidateControlRect). The background itself does not follow the store.
    void RepaintChangedParts();
    // Status items.
    void UpdateSaveModeText();
    void UpdateSourceText();
    void UpdatePresetLabel();
    void UpdateUsbStatusIcon();
    void UpdateTcpStatusIcon();
    // The link header as the link and the read-all stand now: the USB picture, the text ("Connected",
    // "Not in step", "Disconnect") and, once per fall of the USB link, WM_LINK_LOST.
    void UpdateLinkStatus();
    // The device has just identified itself (WM_DEVICE_IDENTIFIED comes before the link publishes it):
    // the header says at once that a device is there whose setup is not in yet.
    void ShowDeviceIdentified();

  protected:
    // IDT_STATUS: status texts and pictures, the source refresh, the link header (UpdateLinkStatus).
    void OnStatusTick();
    bool OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) override;
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    // The header's text for a device linked or not, in step or not; repainted only on a change.
    void ShowLinkText(bool linked, bool outOfStep);

    QBrush m_brushBack;
    int m_markedChannel = 0;            // the channel whose marker line was drawn last
    std::optional<CRect> m_markerAsked; // where the marker line was last asked to be painted
    // The look and item state each owner-drawn button was last painted with, by control id.
    struct PaintedLook {
        ButtonLook look;
        UINT itemState = 0;
    };
    std::unordered_map<int, PaintedLook> m_paintedLooks;
    int m_laidOutClass = -1;    // the model class the controls were last laid out for
    bool m_chooserOpen = false; // the model chooser runs; the window is laid out after it
    UINT m_backId = 0;          // the background image of the layout (0: none)
    // Classes 0..3 at 192 dpi stretch their bin-96 image over the window: the one copy, made once per
    // image and size. Every other background is painted straight into the window.
    QPixmap m_backStretched;
    UINT m_backStretchedId = 0;
    UINT m_usbPictureId = 0; // the link pictures shown (0: none yet)
    UINT m_netPictureId = 0;
    CFont m_fontText[5];
    std::deque<CFont> m_fontFitted; // narrowed copies for labels whose text the panel font draws too wide
    CStatic m_staticSaveMode;
    CStatic m_staticCurMode;
    CStatic m_staticSource;

    //
    // Channels (kora_consoledlg_channels.cpp): the output channel strips (name, delay, gain, mute,
    // phase), channel linking and the master volume.
    //
  public:
    LRESULT OnChannelNameChanged(WPARAM wParam, LPARAM lParam);
    // The strips' buttons, edits and sliders; the decisions are in model/channel_*.h.
    void OnBnClickedSelectChannel(int channel);
    void OnBnDoubleclickedChannel(int channel);
    void OnBnClickedPhase(int channel);
    void OnBnClickedMute(int channel);
    void OnBnClickedDelayUnit();
    void OnEnKillfocusDelayEdit(int channel);
    void OnEnKillfocusChannelGain(int channel);
    void OnEnKillfocusMasterVolume();
    void OnBnClickedMasterMute();
    void OnVScroll(UINT code, UINT pos, CWnd* bar);
    LRESULT OnGainCommit(WPARAM wParam, LPARAM lParam);
    LRESULT OnGainStep(WPARAM wParam, LPARAM lParam);
    LRESULT OnDelayChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnDelayResult(WPARAM wParam, LPARAM lParam);
    // The window's halves of the model's operations: the model reset, then every strip shown anew.
    void ResetAll();
    void ShowChannelGainText(int channel, int editId);
    void SyncSubwooferGain(int channel);
    void ApplyEqGainSlider(int band, CSliderCtrl* slider, int editId);

  private:
    void MapChannelMessages();
    // Level text, slider and mute caption of each channel of the mask (bit c = channel c).
    void ShowChannelLevels(uint16_t channels);
    void ShowChannelDelays(uint16_t channels);
    void ShowPhaseCaption(int channel);
    // Master text, slider and mute caption.
    void ShowMasterVolume();
    // Every strip, the master, the current channel's page and the view's overlaid channels as the store
    // holds them, then RepaintChangedParts: after every change of the whole store (the reset, image A of
    // a read-all or a recall, a parameter file).
    void ShowWholeStore();

    CDelayEditRow m_editDelay;
    CNewSliderCtrl m_sliderChGain[kChannelCount];
    CChGainEditRow m_editChGain;
    int m_nDelayCalcDistance[kChannelCount] = {};
    CMyComboBox m_comboLinkPair[4];
    CMyComboBox m_comboLink4;
    CNewSliderCtrl m_sliderSystemVol;
    CEditSystemVol m_editSystemVol;
    // The strip and master edits' fonts, made once for the bin (kora_consoledlg_init.cpp).
    CFont m_fontChGainEdit;
    CFont m_fontDelayEdit;
    CFont m_fontSystemVolEdit;

    //
    // EQ members: band editing, the low and high cut, the response view.
    //
  private:
    CNewSliderCtrl m_sliderEqGain[kBandCount];
    CEqFreqEditRow m_editEqFreq;
    CEqGainEditRow m_editEqGain;
    CEqQEditRow m_editEqQ;
    CFont m_fontEqEdit;
    CEidtLowCutFreq m_editLowCutFreq;
    CEditHighCutFreq m_editHighCutFreq;
    CFont m_fontCutFreqEdit;
    CMyComboBox m_comboLowCutType;
    CMyComboBox m_comboLowCutSlope;
    CMyComboBox m_comboHighCutType;
    CMyComboBox m_comboHighCutSlope;
    CSpectrum m_spectrum;
    int m_bParametricEq = 1;

    //
    // EQ page: band edits, bypass and the EQ page commands (kora_consoledlg_eq.cpp), the crossover
    // (kora_consoledlg_crossover.cpp), bridged pairs and link groups (kora_consoledlg_bridge.cpp),
    // keyboard moves between the strips and the combo dispatch (kora_consoledlg_navigation.cpp).
    // The decisions are in model/ (crossover_choice.h, eq_bypass.h, propagation.h, model_reset.h).
    //
  public:
    void OnEnSetfocusBandEdit(int band);
    void OnEnKillfocusBandFreq(int band);
    void OnEnKillfocusBandQ(int band);
    void OnEnKillfocusBandGain(int band);
    void OnBnClickedBandBypass(int band);
    void OnBnClickedResetGain(); // "BypassEQ"/"RestoreEQ"
    void OnBnClickedParamEq();   // "GEQ"/"PEQ"
    void OnBnClickedResetEq();
    void OnBnClickedResetAll();
    // The window's halves of the model's EQ resets: true when the current channel changed, and then
    // its controls are shown anew. The reset of every channel also shows the overlaid channels.
    bool ResetChannelEq();
    bool ResetAllChannelsEq();

    void OnCbnSelchangeLowCutType();
    void OnCbnSelchangeLowCutSlope();
    void OnCbnSelchangeHighCutType();
    void OnCbnSelchangeHighCutSlope();
    void OnEnKillfocusLowCutFreq();
    void OnEnKillfocusHighCutFreq();
    void OnEnSetfocusCrossoverFreq(int handle); // 0 low cut (1051), 1 high cut (1052)
    LRESULT OnFilterSetup(WPARAM wParam, LPARAM lParam);

    void OnBnClickedBridge(int pair);
    // Bridge toggle of pair p (the hidden pair combos and the bridge buttons): unbridges, or asks and
    // copies the first channel into the second, then shows the result.
    void ToggleBridge(int pair);
    int ConfirmBridge(int first, int second); // IDYES or IDNO
    void OnCbnSelchangeLink4();
    void OnBnClickedLink(int channel);
    void ToggleLinkGroup(uint32_t channelBit);
    void CopyGroupSettings(int owner);

    LRESULT OnEditNavigate(WPARAM wParam, LPARAM lParam);
    LRESULT OnComboSelChanged(WPARAM wParam, LPARAM lParam); // wParam: a combo (CWnd*)

  private:
    void MapEqMessages();
    void MapCrossoverMessages();
    void MapBridgeMessages();
    void MapNavigationMessages();
    void ApplyCrossoverChoice(int kind, int index);
    void CommitCutFreq(int kind, UINT editId, const int* stored);
    // The response view's part of these handlers (band and handle selection, crossover, the whole
    // hand-over); see kora_consoledlg_eq.cpp.
    void SelectViewBand(int band);
    void SelectViewCrossover(int handle, bool repaint);
    void ShowViewCrossover(int handle);
    void HandEqToView();

    //
    // Response view (kora_consoledlg_curve.cpp): its place, the whole hand-over of the setup, the curve
    // timer that keeps view and store equal, and the curve-overlay buttons.
    //
  public:
    // Hands the current channel, every channel's tables and the mode to the view (redraw: repaint now).
    void RefreshEqCurve(bool redraw);
    // Pulls what was dragged on the view and not yet taken into the current channel (a drag released
    // within the last curve tick); called before another channel becomes current and before the close
    // sends what is pending.
    void PullPendingDrag();
    void OnBnClickedCurveChannel(int channel);

  protected:
    // IDT_CURVE_SYNC: pushes the first changed kind of store value to the view, or pulls dragged values
    // into the store and the linked channels.
    void OnCurveSyncTick();
    // Places the view for the model class and density bin and gives it its new client rectangle.
    void PlaceSpectrum();

  private:
    void MapCurveMessages();
    bool PushChangedBands(int channel);
    void PushChangedCrossover(int channel);
    bool PullDraggedValues(int channel);
    void ShowPulledValues(int channel);
    // Every channel's bands and crossovers, what the overlaid curves are drawn from, as the store holds
    // them; no repaint. A change beyond the current channel needs it: the curve timer hands the overlay
    // tables over only with a change of the current channel's own bands.
    void ShowOverlaysAsStored();

    //
    // Routing and mixer (kora_consoledlg_routing.cpp): the routing matrix, the input source and the
    // high-level mix.
    //
  public:
    LRESULT OnMixVolume(WPARAM wParam, LPARAM lParam);
    // A reacting dot (any channel, inputs 0..13 and 16..19) and a reacting label of the matrix.
    void OnBnClickedRouteCell(int channel, int position);
    void OnStnClickedRouteLabel(UINT id);
    void OnCbnSelchangeInputSource();
    void OnBnClickedHiLevelMix();
    void OnStnClickedHiLevelMix();
    // The mixer dialog, modal; it writes the mixer table itself while it is open.
    void OnBnClickedInputVolume();

  protected:
    // After image B was decoded: an open mixer dialog shows the device's table.
    void RefreshMixerAfterImageB();
    void RefreshMixerForSource(); // its band and labels follow the source; the live cells stay

  private:
    void MapRoutingMessages();

    CMyComboBox m_comboInputSource;
    CDialogChInputVol* m_pMixerDlg = nullptr; // while the mixer dialog runs

    //
    // Commands and dialog launchers (kora_consoledlg_commands.cpp): About, and the preset and setup
    // actions the secondary dialogs send.
    //
  public:
    void OnAbout();
    LRESULT OnPresetAction(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetupAction(WPARAM wParam, LPARAM lParam);

  protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    void MapCommandMessages();

    //
    // Files and presets (kora_consoledlg_files.cpp): the PC parameter file, the C-source export, the
    // preset manager and the device preset dialogs' launchers.
    //
  public:
    void OnSaveParamsToPc();
    void OnLoadParamsFromPc();
    void OnExportMcuParams();
    void OnBnClickedPresetManager();
    void OnDeleteDevicePresets();
    // False (the user was told) when the master is off or a silent CH1..CH6 is refused.
    bool CheckMuteBeforeSave();

  private:
    void MapFileMessages();
    void ShowFileMessage(UINT stringId, UINT type = 0);
    // Asks before a file is replaced; true when it does not exist or may be replaced.
    bool MayReplace(const QString& path);
    bool WriteExportFile(const QString& path, const std::string& bytes);

    //
    // Setting dialogs (kora_consoledlg_dialogs.cpp): the launchers of the delay calculator, delay
    // groups, subwoofer set, filter setup, options, input source and EQ reset, and what they send back.
    //
  public:
    void OnBnClickedDelayCalc();
    void OnBnClickedDelayGroup();
    void OnBnClickedSubSetup();
    void OnBnClickedFilterSetup();
    void OnBnClickedSetup();
    void OnSelectInputSource();

  private:
    void MapDialogMessages();

    //
    // Link side (kora_consoledlg_link.cpp): the link's start and stop, identity poll, read-all,
    // periodic upload, image messages, device presets, scenes, firmware and the re-read after a
    // factory reset. The work itself is in link/ and link/sync/.
    //
  protected:
    void StartLink();
    void StopLink();
    // Timer work of IDT_LINK_POLL, IDT_PARAM_SYNC and IDT_READALL_WATCHDOG.
    void OnLinkPollTick();
    void OnParamSyncTick();
    void OnReadAllWatchdogTick();
    // Private messages of the reply dispatchers and of the window itself.
    LRESULT OnImageAReceived(WPARAM wParam, LPARAM lParam);
    LRESULT OnImageBReceived(WPARAM wParam, LPARAM lParam);
    LRESULT OnImageCReceived(WPARAM wParam, LPARAM lParam);
    LRESULT OnFirmwareRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnLinkLost(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeviceIdentified(WPARAM wParam, LPARAM lParam);
    LRESULT OnChannelSetsChanged(WPARAM wParam, LPARAM lParam);
    // Device presets, scenes, firmware and factory reset, reached through the action dispatch.
    void OnLoadPresetFromDevice();
    void OnSavePresetToDevice();
    void OnImportFirmwareFile();
    void OnSceneImportStart();
    void OnSceneExportStart(int arg);
    // The factory reset of the device and the store, then the device read anew so window, store and
    // device agree.
    void FactoryResetDevice();
    // A PC file replaced the store: a recall still on its way gives way to it.
    void WholeStoreReplaced();
    // Not in step: the device's setup is still being read, or its read gave up; edits do not reach it.
    bool SyncOutOfStep();
    // What ends the sync side's box of `stringId` (EndMessageBoxes).
    static const void* SyncBoxTag(UINT stringId);
    // A USB device is open or the TCP client is connected.
    bool IsLinkUp();
    // The window is closing: edits the device has not got yet go out first while the link lasts (at
    // most 3 s), with the window already hidden.
    void SendPendingEditsBeforeClose();
    // The link's hooks that belong to the read-all and transfer side.
    void AddSyncHooks(LinkHooks& hooks);
    // Called once the worker threads are joined: nothing reads the firmware buffers any more.
    void ReleaseFirmwareBuffers();
    // Entry points of the device preset dialogs: save under a slot and name, recall a slot.
    bool SavePresetToDevice(int slot, const QString& name);
    bool LoadPresetFromDevice(int slot);
    // Starts the transfer the device waits for, asking for an image first; false when none was had.
    bool RunFirmwareUpgrade();
    // The firmware button's chosen file goes on to the model check and 0x14 only for a device that has
    // identified itself on the link up as the dialog closes. Otherwise nothing is sent: after an upgrade
    // that ran while the user chose, or to a device that waits for firmware (its own prompt follows),
    // silently; without an identified device the user is told that nothing was sent.
    bool FirmwareChoiceGoesOn(bool transferAtOpen);
    // The response view's overlay mask. Setting it repaints nothing: the caller's RepaintChangedParts
    // shows it.
    std::uint16_t GetOverlayMask();
    void SetOverlayMask(std::uint16_t mask);
    // A read-all or recall gave up and the device is still linked: a PC file is refused (the user is
    // told), as its setup could reach the device neither now nor after the next read.
    bool FileRefusedOutOfStep();
    // Edits while the window is linked to an identified device it is not in step with (a read on its
    // way, one that gave up, a device gone silent): none is taken. The store goes back to the baseline
    // the link side left and the window shows it (see mainwindow/setup_baseline.h). Every refused
    // gesture is told by a box, one at a time: refusals while a box is due or up add none, and a box
    // whose reason is gone before it shows is dropped. Refused after every message the window handles
    // (WindowProc), at the status tick, and before a load.
    void RefuseSetupEdits();
    // For a dialog that hands the setup a change as a whole (subwoofer set, delay groups, delay
    // calculator): false while edits are refused, and the user is told; the dialog then keeps the change
    // and stays open, instead of handing it over to be put back.
    bool SetupChangeTaken();
    // Loads. A load replaces the store from elsewhere than the user's gestures: an image the device sends
    // (a read, a recall's answer), a PC file, the factory reset, the layout for another model. It is
    // taken out of step too: it is what the device holds or will hold, and putting it back would keep a
    // setup the device no longer has. Whatever the user does in the window (a click, a typed value, a
    // dialog's OK, a reset of the EQ or of everything) is an edit, however much it changes. Code that
    // adds a load writes the store inside a CSetupLoad scope: without one, the refusal after the message
    // (WindowProc) or at the status tick takes the load for an edit and puts it back. The scope refuses
    // an edit still pending first (the new baseline would take it in), refuses nothing inside, and the
    // store it leaves is the new baseline.
    class CSetupLoad {
      public:
        explicit CSetupLoad(CKora_ConsoleDlg& dlg);
        ~CSetupLoad();
        CSetupLoad(const CSetupLoad&) = delete;
        CSetupLoad& operator=(const CSetupLoad&) = delete;

      private:
        CKora_ConsoleDlg& m_dlg;
    };

  public:
    // Whether the device is in step may have changed (ISyncHost::SyncStepChanged): the link header
    // shows it now, and a period out of step starts from the store as it is. Safe at any time on the UI
    // thread: in nested loops, before the controls exist, after the close.
    void SyncStepChanged();

  private:
    class CSyncSide; // the read-all engine and the dialog's face for it
    void MapLinkMessages();
    LinkHooks MakeLinkHooks();
    CSyncSide& SyncSide();
    // The channels from `first` on leave the overlay of the response view (the layout, for a model
    // without them).
    void SwitchOffOverlaysFrom(int first);
    void PollSceneImport();
    // An export whose blocks stopped coming is ended and reported.
    void PollSceneExport();
    // type: MB_ flags. A box of the same text already up (its loop runs the link timer that asks again)
    // is not stacked on itself.
    void ShowSyncMessage(UINT stringId, UINT type = 0);
    // Linked to an identified device and not in step, outside the model chooser: edits are refused.
    bool GuardsSetup();
    // Holds a baseline while edits are refused, none otherwise.
    void FollowSyncStep();
    // The refusal's box, unless one is due or up already.
    void TellSetupRefused();
    // True (and the user is told) when no device is linked: a command asked for now would only be
    // dropped when the next connection starts, so it is not queued at all.
    bool RefusedWithoutLink();
    // The link generation now (0 without a link object): a device's request names the one it came on.
    unsigned LinkGeneration() const;
    // The connection of `generation` is still the one up.
    bool LinkStillUp(unsigned generation);

    // The worker threads: the link object in place of the thread pointers and the TCP client.
    std::shared_ptr<CWndHandle> m_linkTarget;
    std::unique_ptr<HidBackend> m_ownBackend;
    std::unique_ptr<CDeviceLink> m_link;
    // A worker's closure running here (it may hold a nested loop such as a message box) keeps the
    // window, and so the worker, alive: a close asked for meanwhile waits until it has returned.
    int m_linkApplyDepth = 0;
    bool m_closePending = false;
    std::shared_ptr<CSyncSide> m_syncSide;
    std::vector<UINT> m_syncBoxesUp;                 // string ids of the ShowSyncMessage boxes open now
    std::unique_ptr<CSetupBaseline> m_setupBaseline; // while edits are refused
    bool m_setupRefusalBoxDue = false;               // the refusal's box is posted or up
    int m_setupLoads = 0;                            // CSetupLoad scopes open
    unsigned m_firmwareRequestLink = 0; // the link generation the device's firmware request came on
    // What the device on the link of `generation` said last: its identity, or a request for firmware
    // (answered or not). The firmware button's choice is judged by it.
    struct LinkedDevice {
        unsigned generation = 0;
        bool waitsForFirmware = false;
    };
    std::optional<LinkedDevice> m_linkedDevice;
};
