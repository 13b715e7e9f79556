#pragma once
// The 93 edits of the equaliser grid: band frequency, band gain and band Q of g_curChannel.
// Each steps the stored value with Up/Down and the wheel, takes typed text on Enter, copies every
// change to the linked channels and sends WM_EDIT_NAVIGATE (0, 0) straight to its neighbour in the
// grid on Left, Right, Page Up and Page Down. None notifies the main window: the periodic curve and
// parameter synchronisation pick the change up from the store. Focus loss is the owner's.
//
// One class per kind serves all bands; CEditFre1..31, CEditFreqGain1..31 and CEditQ1..31 name the
// band-bound classes.

#include "controls/eq_grid.h"
#include "controls/stepped_edit.h"
#include "model/dsp_model.h"

class CSliderCtrl;

class CEqBandEdit : public CSteppedEdit {
  public:
    int Band() const { return m_cell.band; }

    bool PreTranslateMessage(MSG* msg) override;

  protected:
    CEqBandEdit(EqRow row, int band);
    virtual void OnEnterKeyDown() = 0;
    virtual void OnEnterKeyUp() {}

  private:
    EqCell m_cell;
};

// Centre frequency, whole hertz 20..20000, shown as a plain decimal.
class CEqFreqEdit : public CEqBandEdit {
  public:
    explicit CEqFreqEdit(int band) : CEqBandEdit(EqRow::Freq, band) {}

  protected:
    void Step(UINT vk) override;
    void OnEnterKeyDown() override;
    void OnEnterKeyUp() override { SelectAllNoScroll(); }
};

// Band gain, raw 0..300 (150 = 0 dB, Up = raw - 1); keeps the band's slider at the raw value.
class CEqGainEdit : public CEqBandEdit {
  public:
    explicit CEqGainEdit(int band) : CEqBandEdit(EqRow::Gain, band) {}
    void SetSlider(CSliderCtrl* slider) { m_pSlider = slider; }

  protected:
    // Until the owner has tied the edit to its slider, steps and Enter do nothing.
    void Step(UINT vk) override;
    void OnEnterKeyDown() override;

  private:
    void ShowValue();
    CSliderCtrl* m_pSlider = nullptr;
};

// Band Q, stepped along kQTable from the stored index; shown with two decimals.
class CEqQEdit : public CEqBandEdit {
  public:
    explicit CEqQEdit(int band) : CEqBandEdit(EqRow::Q, band) {}

  protected:
    void Step(UINT vk) override;
    void OnEnterKeyDown() override;
};

// The edit of band N (1..31).
template <class Edit, int N> class TEqBandEdit final : public Edit {
    static_assert(N >= 1 && N <= kBandCount);

  public:
    TEqBandEdit() : Edit(N - 1) {}
};

// clang-format off
#define KORA_FOR_EACH_BAND(X) \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) \
    X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31)
// clang-format on
#define KORA_FREQ_EDIT(N) using CEditFre##N = TEqBandEdit<CEqFreqEdit, N>;
#define KORA_GAIN_EDIT(N) using CEditFreqGain##N = TEqBandEdit<CEqGainEdit, N>;
#define KORA_Q_EDIT(N) using CEditQ##N = TEqBandEdit<CEqQEdit, N>;
KORA_FOR_EACH_BAND(KORA_FREQ_EDIT)
KORA_FOR_EACH_BAND(KORA_GAIN_EDIT)
KORA_FOR_EACH_BAND(KORA_Q_EDIT)
#undef KORA_Q_EDIT
#undef KORA_GAIN_EDIT
#undef KORA_FREQ_EDIT
#undef KORA_FOR_EACH_BAND
