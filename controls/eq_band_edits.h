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
#include "controls/value_edit.h"

class CSliderCtrl;

class CEqBandEdit : public CValueEdit {
  public:
    int Band() const { return m_cell.band; }

    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    bool PreTranslateMessage(MSG* msg) override;

  protected:
    CEqBandEdit(EqRow row, int band);
    virtual void Step(UINT vk) = 0; // VK_UP raises, VK_DOWN lowers; nothing at a limit
    virtual void OnEnterKeyDown() = 0;
    virtual void OnEnterKeyUp() {}
    void OnWheelNotch(UINT vk) override { Step(vk); }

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
    static_assert(N >= 1 && N <= 31);

  public:
    TEqBandEdit() : Edit(N - 1) {}
};

#define KORA_EQ_BAND_ALIAS(Prefix, Edit, N) using Prefix##N = TEqBandEdit<Edit, N>;
#define KORA_EQ_BAND_ALIASES(Prefix, Edit)                                                                   \
    KORA_EQ_BAND_ALIAS(Prefix, Edit, 1)                                                                      \
    KORA_EQ_BAND_ALIAS(Prefix, Edit, 2)                                                                      \
    KORA_EQ_BAND_ALIAS(Prefix, Edit, 3) KORA_EQ_BAND_ALIAS(Prefix, Edit, 4) KORA_EQ_BAND_ALIAS(              \
        Prefix, Edit, 5) KORA_EQ_BAND_ALIAS(Prefix, Edit, 6) KORA_EQ_BAND_ALIAS(Prefix, Edit, 7)             \
        KORA_EQ_BAND_ALIAS(Prefix, Edit, 8) KORA_EQ_BAND_ALIAS(Prefix, Edit, 9)                              \
            KORA_EQ_BAND_ALIAS(Prefix, Edit, 10) KORA_EQ_BAND_ALIAS(Prefix, Edit, 11)                        \
                KORA_EQ_BAND_ALIAS(Prefix, Edit, 12) KORA_EQ_BAND_ALIAS(Prefix, Edit, 13)                    \
                    KORA_EQ_BAND_ALIAS(Prefix, Edit, 14) KORA_EQ_BAND_ALIAS(Prefix, Edit, 15)                \
                        KORA_EQ_BAND_ALIAS(Prefix, Edit, 16) KORA_EQ_BAND_ALIAS(Prefix, Edit, 17)            \
                            KORA_EQ_BAND_ALIAS(Prefix, Edit, 18) KORA_EQ_BAND_ALIAS(Prefix, Edit, 19)        \
                                KORA_EQ_BAND_ALIAS(Prefix, Edit, 20) KORA_EQ_BAND_ALIAS(Prefix, Edit, 21)    \
                                    KORA_EQ_BAND_ALIAS(Prefix, Edit, 22)                                     \
                                        KORA_EQ_BAND_ALIAS(Prefix, Edit, 23)                                 \
                                            KORA_EQ_BAND_ALIAS(Prefix, Edit, 24)                             \
                                                KORA_EQ_BAND_ALIAS(Prefix, Edit, 25)                         \
                                                    KORA_EQ_BAND_ALIAS(Prefix, Edit, 26)                     \
                                                        KORA_EQ_BAND_ALIAS(Prefix, Edit, 27)                 \
                                                            KORA_EQ_BAND_ALIAS(Prefix, Edit, 28)             \
                                                                KORA_EQ_BAND_ALIAS(Prefix, Edit, 29)         \
                                                                    KORA_EQ_BAND_ALIAS(Prefix, Edit, 30)     \
                                                                        KORA_EQ_BAND_ALIAS(Prefix, Edit, 31)

KORA_EQ_BAND_ALIASES(CEditFre, CEqFreqEdit)
KORA_EQ_BAND_ALIASES(CEditFreqGain, CEqGainEdit)
KORA_EQ_BAND_ALIASES(CEditQ, CEqQEdit)

#undef KORA_EQ_BAND_ALIASES
#undef KORA_EQ_BAND_ALIAS
