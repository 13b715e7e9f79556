// Response view of the main dialog: its place per model and density, the hand-over of the whole setup
// (RefreshEqCurve), the curve timer IDT_CURVE_SYNC that keeps the view and the setup store equal, and
// the curve-overlay buttons.
//
// The store and the view hold two copies of the current channel's equaliser and crossover: edits,
// resets and device reads change the store, the mouse changes the view. Each tick either pushes the
// first kind of store value that changed since the last hand-over (Q, then frequency, then gain;
// the crossovers besides) or, when no band value was pushed, pulls what was dragged on the view into
// the store and the channels linked with the current one. DspModelShadow remembers what the view was
// last given or what was last taken from it, for the values a drag changes. A channel click first
// pulls what is still pending on the view into the channel it was dragged on.
#include <algorithm>
#include <cmath>
#include <string>

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "mainwindow/kora_consoledlg.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/dsp_model_shadow.h"
#include "model/eq_bypass.h"
#include "model/propagation.h"
#include "model/value_rules.h"
#include "resources/layout/spectrum_layout.h"
#include "resources/templates/main_dialog_ids.h"

namespace {
constexpr unsigned kAllBands = kChannelCount * kBandCount; // the whole [16][31] tables

// The view's gain in dB as the store's raw value: the nearest 0.1 dB step, kept in 0..300. Cutting
// the digits off instead would store a boost up to 0.1 dB higher and a cut up to 0.1 dB flatter than
// the view shows.
int RawOfViewGain(double gainDb) {
    const double raw = std::round(150.0 - 10.0 * gainDb);
    return static_cast<int>(std::clamp(raw, 0.0, static_cast<double>(kEqGainMax)));
}

int ClampFreq(int freq) {
    return std::clamp(freq, kFreqMin, kFreqMax);
}

template <class Fn> void ForEachChannel(uint16_t mask, Fn fn) {
    for (int x = 0; x < kChannelCount; ++x)
        if (mask & (1u << x))
            fn(x);
}
} // namespace

void CKora_ConsoleDlg::MapCurveMessages() {
    for (int c = 0; c < kChannelCount; ++c)
        MapCommand(BN_CLICKED, static_cast<UINT>(kCurveButtonId[c]),
                   [this, c] { OnBnClickedCurveChannel(c); });
}

void CKora_ConsoleDlg::PlaceSpectrum() {
    const SpectrumPlace place = SpectrumPlaceFor(g_modelClass, DpiBin());
    m_spectrum.SetWindowPos(nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER);
    CRect client;
    m_spectrum.GetClientRect(&client);
    m_spectrum.SetGraphRect(client.left, client.top, client.right, client.bottom);
    m_spectrum.Invalidate();
}

void CKora_ConsoleDlg::RefreshEqCurve(bool redraw) {
    const int c = g_curChannel;
    // What the view is given is what it was last given: a store value that later returns to an older
    // shadow would otherwise look unchanged, and the pull would take the view's stale value for a drag
    // and send it to the device.
    std::copy_n(g_eqQ[c], kBandCount, g_eqQShadow[c]);
    std::copy_n(g_eqFreq[c], kBandCount, g_eqFreqShadow[c]);
    std::copy_n(g_eqGain[c], kBandCount, g_eqGainShadow[c]);
    g_lowCutFreqShadow[c] = g_lowCutFreq[c];
    g_highCutFreqShadow[c] = g_highCutFreq[c];
    CRect client;
    m_spectrum.GetClientRect(&client);
    m_spectrum.SetBandQs(g_eqQ[c], kBandCount);
    m_spectrum.SetBandFreqs(g_eqFreq[c], kBandCount);
    m_spectrum.SetBandGains(g_eqGain[c], kBandCount);
    m_spectrum.SetOverlayBandQs(&g_eqQ[0][0], kAllBands);
    m_spectrum.SetOverlayBandFreqs(&g_eqFreq[0][0], kAllBands);
    m_spectrum.SetOverlayBandGains(&g_eqGain[0][0], kAllBands);
    m_spectrum.SetGraphRect(client.left, client.top, client.right, client.bottom);
    // The low cut is the view's high-pass, the high cut its low-pass.
    m_spectrum.SetCrossover(g_lowCutFreq[c], g_highCutFreq[c], g_lowCutSlope[c], g_highCutSlope[c],
                            g_lowCutType[c], g_highCutType[c], false);
    m_spectrum.SetChannelCrossovers(g_lowCutFreq, g_highCutFreq, g_lowCutSlope, g_highCutSlope, g_lowCutType,
                                    g_highCutType);
    m_spectrum.SetCurrentChannel(c, redraw);
    m_spectrum.SelectCrossover(-1, false);
    m_spectrum.SetEditMode(m_bParametricEq ? 1 : 0);
}

void CKora_ConsoleDlg::OnBnClickedCurveChannel(int channel) {
    m_spectrum.ToggleOverlayChannel(channel);
    RepaintChangedParts(); // the view and the button's own face, which the click painted before the toggle
}

void CKora_ConsoleDlg::OnCurveSyncTick() {
    const int c = g_curChannel;
    if (c < 0 || c >= kChannelCount)
        return;
    // The view still shows another channel (the current one changed without a hand-over): show this
    // one first, so the other channel's curve is never pulled into it.
    if (m_spectrum.GetCurrentChannel() != c) {
        RefreshEqCurve(true);
        return;
    }
    if (PushChangedBands(c)) {
        m_spectrum.UpdateBandShapes(true, kBandCount);
        return;
    }
    PushChangedCrossover(c);
    if (PullDraggedValues(c))
        ShowPulledValues(c);
}

void CKora_ConsoleDlg::PullPendingDrag() {
    // A drag released within the last tick has not been pulled yet: it goes into the channel it was
    // made on before the view is handed the next one, or before the close sends the store.
    const int c = g_curChannel;
    if (c < 0 || c >= kChannelCount || m_spectrum.GetCurrentChannel() != c)
        return;
    if (PullDraggedValues(c))
        ShowPulledValues(c);
}

void CKora_ConsoleDlg::ShowOverlaysAsStored() {
    m_spectrum.SetOverlayBandQs(&g_eqQ[0][0], kAllBands);
    m_spectrum.SetOverlayBandFreqs(&g_eqFreq[0][0], kAllBands);
    m_spectrum.SetOverlayBandGains(&g_eqGain[0][0], kAllBands);
    m_spectrum.SetChannelCrossovers(g_lowCutFreq, g_highCutFreq, g_lowCutSlope, g_highCutSlope, g_lowCutType,
                                    g_highCutType);
}

void CKora_ConsoleDlg::ShowPulledValues(int c) {
    // The view shows what was stored: a dragged gain as its 0.1 dB step.
    m_spectrum.SetBandGains(g_eqGain[c], kBandCount);
    ShowOverlaysAsStored();
    RepaintChangedParts(); // the view, a dragged gain's bypass button and the "BypassEQ"/"RestoreEQ" label
}

bool CKora_ConsoleDlg::PushChangedBands(int c) {
    // One kind per tick, in this order; each shadow entry that differs takes the store's value.
    auto takeChanged = [c](auto& shadow, const auto& live) {
        bool changed = false;
        for (int b = 0; b < kBandCount; ++b) {
            if (shadow[c][b] != live[c][b]) {
                shadow[c][b] = live[c][b];
                changed = true;
            }
        }
        return changed;
    };
    if (takeChanged(g_eqQShadow, g_eqQ)) {
        m_spectrum.SetBandQs(g_eqQ[c], kBandCount);
        m_spectrum.SetOverlayBandQs(&g_eqQ[0][0], kAllBands);
        return true;
    }
    if (takeChanged(g_eqFreqShadow, g_eqFreq)) {
        m_spectrum.SetBandFreqs(g_eqFreq[c], kBandCount);
        m_spectrum.SetOverlayBandFreqs(&g_eqFreq[0][0], kAllBands);
        return true;
    }
    if (takeChanged(g_eqGainShadow, g_eqGain)) {
        m_spectrum.SetBandGains(g_eqGain[c], kBandCount);
        m_spectrum.SetOverlayBandGains(&g_eqGain[0][0], kAllBands);
        RepaintChangedParts(); // the bypass buttons and the "BypassEQ"/"RestoreEQ" label
        return true;
    }
    return false;
}

void CKora_ConsoleDlg::PushChangedCrossover(int c) {
    // A corner frequency moved in the store (a device answer, a typed value) selects its handle. Types
    // and slopes, and the other channels' crossovers drawn as overlays, are compared with the view
    // itself: only the store changes them, by whichever path (a read-all, a file, a recall).
    const bool lowCutChanged = g_lowCutFreqShadow[c] != g_lowCutFreq[c];
    const bool freqChanged = lowCutChanged || g_highCutFreqShadow[c] != g_highCutFreq[c];
    if (!freqChanged &&
        m_spectrum.HoldsFilterKinds(g_lowCutSlope[c], g_highCutSlope[c], g_lowCutType[c], g_highCutType[c]) &&
        m_spectrum.HoldsChannelCrossovers(g_lowCutFreq, g_highCutFreq, g_lowCutSlope, g_highCutSlope,
                                          g_lowCutType, g_highCutType))
        return;
    // With the frequencies unchanged in the store the view keeps its own: a drag not pulled yet stays
    // for the pull that follows.
    int lowCut = m_spectrum.GetHighPassFreq();
    int highCut = m_spectrum.GetLowPassFreq();
    if (freqChanged) {
        m_spectrum.SelectCrossover(lowCutChanged ? 0 : 1, false);
        g_lowCutFreqShadow[c] = lowCut = g_lowCutFreq[c];
        g_highCutFreqShadow[c] = highCut = g_highCutFreq[c];
    }
    m_spectrum.SetChannelCrossovers(g_lowCutFreq, g_highCutFreq, g_lowCutSlope, g_highCutSlope, g_lowCutType,
                                    g_highCutType);
    m_spectrum.SetCrossover(lowCut, highCut, g_lowCutSlope[c], g_highCutSlope[c], g_lowCutType[c],
                            g_highCutType[c], true);
}

bool CKora_ConsoleDlg::PullDraggedValues(int c) {
    // Values leave the view clamped to the store's ranges: what is stored (and sent) is always valid.
    // Only values the store still holds as last handed over (store and shadow equal) are taken: on a
    // tick that is every value, as a changed one was pushed first; before a channel switch a value
    // typed but not yet pushed wins over the view's old one.
    const uint16_t linked = GetLinkedChannels();
    bool pulled = false;

    const int lowPass = ClampFreq(m_spectrum.GetLowPassFreq());
    const int highPass = ClampFreq(m_spectrum.GetHighPassFreq());
    const bool cutsKept =
        g_highCutFreq[c] == g_highCutFreqShadow[c] && g_lowCutFreq[c] == g_lowCutFreqShadow[c];
    if (cutsKept && lowPass != g_highCutFreq[c]) {
        ForEachChannel(linked, [&](int x) { g_highCutFreq[x] = g_highCutFreqShadow[x] = lowPass; });
        m_editHighCutFreq.SetWindowText(QString::number(g_highCutFreq[c]));
        pulled = true;
    } else if (cutsKept && highPass != g_lowCutFreq[c]) {
        ForEachChannel(linked, [&](int x) { g_lowCutFreq[x] = g_lowCutFreqShadow[x] = highPass; });
        m_editLowCutFreq.SetWindowText(QString::number(g_lowCutFreq[c]));
        pulled = true;
    }

    const int* freqs = m_spectrum.GetBandFreqs();
    const double* qs = m_spectrum.GetBandQs();
    const double* gains = m_spectrum.GetBandGains();
    for (int b = 0; b < kBandCount; ++b) {
        const int freq = ClampFreq(freqs[b]);
        if (freq != g_eqFreq[c][b] && g_eqFreq[c][b] == g_eqFreqShadow[c][b]) {
            ForEachChannel(linked, [&](int x) { g_eqFreq[x][b] = g_eqFreqShadow[x][b] = freq; });
            m_editEqFreq[b].SetFocus();
            m_editEqFreq[b].SetWindowText(QString::number(g_eqFreq[c][b]));
            pulled = true;
        }
        const double q = std::clamp(qs[b], kQTable[0], kQTable[kQTableSize - 1]);
        if (q != g_eqQ[c][b] && g_eqQ[c][b] == g_eqQShadow[c][b]) {
            ForEachChannel(linked, [&](int x) { g_eqQ[x][b] = g_eqQShadow[x][b] = q; });
            m_editEqQ[b].SetFocus();
            m_editEqQ[b].SetWindowText(QString::fromStdString(FormatEqQText(g_eqQ[c][b])));
            // The Q keeps the dragged value; every channel's index follows its Q.
            for (int x = 0; x < kChannelCount; ++x)
                g_eqQIndex[x][b] = QTableIndex(g_eqQ[x][b]);
            pulled = true;
        }
        const int raw = RawOfViewGain(gains[b]);
        if (raw != g_eqGain[c][b] && g_eqGain[c][b] == g_eqGainShadow[c][b]) {
            // A dragged gain is no bypass: the gain a bypass kept is forgotten.
            ForEachChannel(linked, [&](int x) {
                SetBandGain(x, b, raw);
                g_eqGainShadow[x][b] = raw;
            });
            m_editEqGain[b].SetFocus();
            std::string text;
            FormatEqGainText(text, b);
            m_editEqGain[b].SetWindowText(QString::fromStdString(text));
            m_sliderEqGain[b].SetPos(raw);
            pulled = true;
        }
    }
    return pulled;
}
