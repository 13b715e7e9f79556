// The response view in the main window: its place per bin, the hand-over of the setup, and the curve
// timer that pushes store changes to the view and pulls dragged values into the store and the linked
// channels.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "dialogs/dialog_reset_eq.h"
#include "dialogs/load_percent.h"
#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "graph/spectrum.h"
#include "link/device_link.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/dsp_model_shadow.h"
#include "model/param_images.h"
#include "model/param_text_file.h"
#include "model/value_rules.h"
#include "resources/layout/spectrum_layout.h"
#include "resources/templates/main_dialog_ids.h"
#include "resources/templates/reset_eq_ids.h"
#include "tests/dialogs/settings_dialogs_support.h"
#include "tests/graph/spectrum_fixture.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/test_console_dlg.h"

namespace {

class CurveSyncTest : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
    // A main window without threads, laid out at 96 dpi for an 8-channel model.
    CTestConsoleDlg& Open(int dpi = 96, int modelClass = 1) {
        g_dpiX = dpi;
        g_modelClass = modelClass;
        m_dlg = std::make_unique<CTestConsoleDlg>(NoThreads());
        EXPECT_TRUE(m_dlg->Create());
        return *m_dlg;
    }
    CSpectrum& View() { return *m_dlg->GetDlgItemAs<CSpectrum>(IDC_SPECTRUM); }
    void Tick() { m_dlg->OnTimer(IDT_CURVE_SYNC); }
    QPoint Peak(int band) { return ::Peak(View(), band); }
    // A whole drag: grabbed, moved and let go.
    void DragToAndRelease(QPoint from, QPoint to) {
        PressAndDragTo(View(), from, to);
        QTest::mouseRelease(&View(), Qt::LeftButton, {}, to);
    }
    // CH1's low-cut handle dragged from its corner to about 100 Hz and let go (not pulled yet).
    void DragLowCutCornerTo100Hz() {
        const SpectrumLayout& layout = View().Layout();
        const int x = MarkerX(layout, g_lowCutFreq[0]);
        const QPoint h(x + 3, layout.plot.bottom - 2 * layout.rowHeight + 3);
        DragToAndRelease(h, QPoint(FreqToX(layout, 100) + 5, h.y()));
    }
    void TearDown() override {
        m_dlg.reset();
        KoraTest::TearDown();
    }
    std::unique_ptr<CTestConsoleDlg> m_dlg;
};

} // namespace

TEST_F(CurveSyncTest, TheViewStandsInItsPlaceAtEveryBin) {
    for (int dpi : kDpiBinNominal) {
        for (int modelClass : {0, 4}) {
            Open(dpi, modelClass);
            const SpectrumPlace place = SpectrumPlaceFor(modelClass, DpiBin());
            const QRect r = View().geometry();
            EXPECT_EQ(r, QRect(place.x, place.y, place.width, place.height)) << dpi;
            // Above the band-number labels, left of the overlay buttons, the axis inside the view.
            constexpr int kBandLabelY[5] = {269, 347, 424, 480, 558};
            constexpr int kOverlayX[5] = {1021, 1164, 1454, 1748, 1890};
            EXPECT_LE(r.bottom(), kBandLabelY[DpiBin()] - 1) << dpi;
            EXPECT_LT(r.right(), kOverlayX[DpiBin()]) << dpi;
            const SpectrumLayout& layout = View().Layout();
            EXPECT_LT(layout.plot.right + 1, r.width()) << dpi;
            EXPECT_EQ(layout.zeroY - 3 * layout.rowHeight, layout.plot.top) << "six whole rows at " << dpi;
            m_dlg.reset();
            ResetProcessState();
        }
    }
}

TEST_F(CurveSyncTest, PushThenPullChangesNothingForEveryGainAndQ) {
    Open();
    for (int raw = 0; raw <= kEqGainMax; ++raw) {
        g_eqGain[0][raw % kBandCount] = raw;
        Tick(); // push
        Tick(); // pull: nothing to take
        ASSERT_EQ(g_eqGain[0][raw % kBandCount], raw);
        ASSERT_EQ(g_eqGainShadow[0][raw % kBandCount], raw);
    }
    for (int i = 0; i < kQTableSize; ++i) {
        const int b = i % kBandCount;
        g_eqQ[0][b] = kQTable[i];
        g_eqQIndex[0][b] = i;
        Tick();
        Tick();
        ASSERT_EQ(g_eqQ[0][b], kQTable[i]);
        ASSERT_EQ(g_eqQIndex[0][b], i);
    }
    for (int b = 0; b < kBandCount; ++b)
        EXPECT_EQ(View().GetBandGains()[b], 15.0 - g_eqGain[0][b] / 10.0);
}

TEST_F(CurveSyncTest, OneKindIsPushedPerTickQFirst) {
    Open();
    g_eqQ[0][3] = 2.5;
    g_eqGain[0][9] = 100;
    Tick();
    EXPECT_EQ(View().GetBandQs()[3], 2.5);
    EXPECT_EQ(View().GetBandGains()[9], 0.0) << "the gain waits for the next tick";
    Tick();
    EXPECT_EQ(View().GetBandGains()[9], 5.0);
    EXPECT_EQ(g_eqGain[0][9], 100);
}

TEST_F(CurveSyncTest, ADraggedBandReachesTheStoreAndTheBridgedPartner) {
    CTestConsoleDlg& dlg = Open();
    dlg.show();
    g_curChannel = 2;
    g_linkPair[1] = 1; // CH3 + CH4 bridged
    dlg.RefreshEqCurve(true);
    const QPoint peak = Peak(17);
    const int rowHeight = View().Layout().rowHeight;
    DragToAndRelease(peak, peak - QPoint(0, rowHeight)); // +5 dB
    Tick();
    for (int c : {2, 3}) {
        EXPECT_EQ(g_eqGain[c][17], 100) << c;
        EXPECT_EQ(g_eqGainShadow[c][17], 100) << c;
    }
    EXPECT_EQ(g_eqGain[1][17], 150);
    EXPECT_EQ(dlg.GetDlgItem(kEqGainEditFirstId + 17)->GetWindowText(), "5.0");
    Tick();
    EXPECT_EQ(g_eqGain[2][17], 100) << "nothing pushed back";
}

// The dragged gain is stored as its nearest 0.1 dB step, and after the pull the view shows that step:
// the edit, the slider, the view's text and the device hold one value.
TEST_F(CurveSyncTest, ADraggedGainIsStoredAndShownAsItsNearestStep) {
    CTestConsoleDlg& dlg = Open();
    dlg.show();
    const int rowHeight = View().Layout().rowHeight;
    // A boost whose tenths lie in (0.05, 0.45) and a cut whose tenths lie in (0.55, 0.95): the rows
    // where cutting off the digits after the tenths would store another step than the nearest.
    auto rowsFor = [&](int sign, double lo, double hi) {
        for (int dy = 1; dy < 3 * rowHeight; ++dy) {
            const double tenths = 10.0 * dy * (5.0 / rowHeight);
            const double frac = tenths - std::floor(tenths);
            if (frac > lo && frac < hi)
                return sign * dy;
        }
        return 0;
    };
    const int band = 12;
    for (int dy : {rowsFor(-1, 0.05, 0.45), rowsFor(1, 0.55, 0.95)}) {
        ASSERT_NE(dy, 0);
        const QPoint peak = Peak(band);
        DragToAndRelease(peak, peak + QPoint(0, dy));
        const double dragged = View().GetBandGains()[band];
        Tick();
        const int raw = g_eqGain[0][band];
        EXPECT_EQ(raw, 150 - static_cast<int>(std::lround(10.0 * dragged))) << dragged;
        EXPECT_EQ(View().GetBandGains()[band], 15.0 - raw / 10.0) << "the view shows the stored step";
        EXPECT_EQ(dlg.GetDlgItem(kEqGainEditFirstId + band)->GetWindowText(),
                  QString::asprintf("%.1f", View().GetBandGains()[band]));
        EXPECT_EQ(dlg.GetDlgItemAs<CSliderCtrl>(kEqGainSliderId[band])->GetPos(), raw);
        Tick();
        EXPECT_EQ(g_eqGain[0][band], raw) << "nothing changes on the next tick";
        g_eqGain[0][band] = 150; // back to flat for the next row
        Tick();
    }
}

// A drag released in the same tick as a click on another channel's button lands on the channel it
// was made on, and the new channel keeps its own curve.
TEST_F(CurveSyncTest, ADragBeforeAChannelClickReachesItsChannel) {
    CTestConsoleDlg& dlg = Open();
    dlg.show();
    g_eqGain[3][6] = 170;
    const QPoint peak = Peak(6);
    DragToAndRelease(peak, peak - QPoint(0, 2 * View().Layout().rowHeight)); // +10 dB on CH1, not yet pulled
    dlg.OnBnClickedSelectChannel(3);
    EXPECT_EQ(g_eqGain[0][6], 50);
    EXPECT_EQ(g_eqGain[3][6], 170);
    Tick();
    Tick();
    EXPECT_EQ(g_eqGain[0][6], 50);
    EXPECT_EQ(g_eqGain[3][6], 170) << "CH4 keeps its own curve";
    EXPECT_EQ(View().GetCurrentChannel(), 3);
    EXPECT_EQ(View().GetBandGains()[6], -2.0);
}

// A value the store changed but has not pushed yet wins over the view's old one at a channel click.
TEST_F(CurveSyncTest, AChannelClickDoesNotUndoATypedValue) {
    CTestConsoleDlg& dlg = Open();
    dlg.show();
    g_eqGain[0][9] = 120;
    g_eqQ[0][9] = 2.0;
    dlg.OnBnClickedSelectChannel(2);
    EXPECT_EQ(g_eqGain[0][9], 120);
    EXPECT_EQ(g_eqQ[0][9], 2.0);
}

// What a channel click handed to the view counts as handed over: when the store then goes back to an
// older value (a device read, a reset), the view follows it, and its stale value is never pulled as a
// drag (and sent to the device).
TEST_F(CurveSyncTest, AValueTakenBackAfterAChannelClickIsNotPulledAsADrag) {
    CTestConsoleDlg& dlg = Open();
    dlg.show();
    g_eqGain[3][6] = 170;
    g_lowCutFreq[3] = 80;
    dlg.OnBnClickedSelectChannel(3);
    ASSERT_EQ(View().GetHighPassFreq(), 80);
    g_eqGain[3][6] = kEqGainFlat;
    g_lowCutFreq[3] = 20;
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(g_eqGain[3][6], kEqGainFlat);
    EXPECT_EQ(g_lowCutFreq[3], 20);
    EXPECT_EQ(View().GetBandGains()[6], 0.0);
    EXPECT_EQ(View().GetHighPassFreq(), 20);
}

// A dragged band that a bypass had flattened forgets the gain kept then.
TEST_F(CurveSyncTest, ADragAfterABypassForgetsTheKeptGain) {
    CTestConsoleDlg& dlg = Open();
    dlg.show();
    g_eqGain[0][8] = 180;
    dlg.OnBnClickedBandBypass(8);
    Tick();
    ASSERT_EQ(g_eqGainBypassSave[0][8], 180);
    const QPoint peak = Peak(8);
    DragToAndRelease(peak, peak - QPoint(0, View().Layout().rowHeight));
    Tick();
    ASSERT_EQ(g_eqGain[0][8], 100);
    EXPECT_EQ(g_eqGainBypassSave[0][8], 150);
}

TEST_F(CurveSyncTest, ALinkGroupWinsOverThePair) {
    CTestConsoleDlg& dlg = Open();
    dlg.show();
    g_curChannel = 1;
    g_linkGroups[1] = (1 << 1) | (1 << 4) | (1 << 8);
    g_linkPair[0] = 1;
    dlg.RefreshEqCurve(true);
    // A Q handle of the selected band: Q 4.32 puts it 56 px out.
    View().SelectBand(20);
    RenderView(View()); // a paint places the handles
    ASSERT_EQ(View().GetQHandleOffset(), 56);
    const QPoint peak = Peak(20);
    const QPoint grab = peak + QPoint(20 + 56 + 4, 0);
    DragToAndRelease(grab, grab - QPoint(27, 0)); // 27 px inwards: Q 4.32 + 2.7
    Tick();
    for (int c : {1, 4, 8}) {
        EXPECT_EQ(g_eqQ[c][20], 7.02) << c;
        EXPECT_EQ(g_eqQIndex[c][20], 103) << c;
    }
    EXPECT_EQ(g_eqQ[0][20], kDefaultQ) << "CH1 is not in the group";
}

TEST_F(CurveSyncTest, ADraggedCrossoverCornerEndsInTheStore) {
    CTestConsoleDlg& dlg = Open();
    dlg.show();
    DragLowCutCornerTo100Hz();
    Tick();
    EXPECT_EQ(g_lowCutFreq[0], View().GetHighPassFreq());
    EXPECT_GT(g_lowCutFreq[0], 90);
    EXPECT_EQ(g_lowCutFreqShadow[0], g_lowCutFreq[0]);
    EXPECT_EQ(dlg.GetDlgItem(IDC_LOW_CUT_FREQ)->GetWindowText(), QString::number(g_lowCutFreq[0]));
}

// A type and slope the store changed reach the view at the next tick, and a corner dragged but not
// pulled yet stays where it was dropped and reaches the store in that tick.
TEST_F(CurveSyncTest, ACrossoverTypeChangeKeepsADragNotPulledYet) {
    CTestConsoleDlg& dlg = Open();
    dlg.show();
    DragLowCutCornerTo100Hz();
    const int dragged = View().GetHighPassFreq();
    ASSERT_GT(dragged, 90);
    g_lowCutType[0] = 1;  // Bessel
    g_lowCutSlope[0] = 6; // 42 dB/oct
    Tick();
    EXPECT_EQ(View().GetHighPassType(), 1);
    EXPECT_EQ(View().GetHighPassSlope(), 42);
    EXPECT_EQ(View().GetHighPassFreq(), dragged);
    EXPECT_EQ(g_lowCutFreq[0], dragged);
}

TEST_F(CurveSyncTest, ACrossoverPushAndABandPullShareATick) {
    CTestConsoleDlg& dlg = Open();
    dlg.show();
    const QPoint peak = Peak(4);
    DragToAndRelease(peak, peak + QPoint(0, View().Layout().rowHeight)); // -5 dB
    g_highCutFreq[0] = 12000;
    Tick();
    EXPECT_EQ(View().GetLowPassFreq(), 12000);
    EXPECT_EQ(g_eqGain[0][4], 200);
}

TEST_F(CurveSyncTest, AChannelSwitchNeverCopiesOneCurveIntoAnother) {
    CTestConsoleDlg& dlg = Open();
    dlg.show();
    const QPoint peak = Peak(6);
    DragToAndRelease(peak, peak - QPoint(0, 2 * View().Layout().rowHeight)); // +10 dB on CH1, not yet pulled
    g_curChannel = 3;                                                        // switched without a hand-over
    Tick();
    EXPECT_EQ(View().GetCurrentChannel(), 3);
    EXPECT_EQ(g_eqGain[3][6], 150);
    Tick();
    EXPECT_EQ(g_eqGain[3][6], 150) << "CH4 keeps its own curve";
    EXPECT_EQ(View().GetBandGains()[6], 0.0);
}

TEST_F(CurveSyncTest, AModelResetIsNotUndoneByTheNextPull) {
    CTestConsoleDlg& dlg = Open();
    dlg.show();
    g_eqGain[0][12] = g_eqGainShadow[0][12] = 60; // shown and handed over
    dlg.RefreshEqCurve(true);
    dlg.ResetAll(); // resets values and shadows alike
    Tick();
    EXPECT_EQ(g_eqGain[0][12], kEqGainFlat) << "the view's old +9 dB is not pulled back";
    EXPECT_EQ(View().GetBandGains()[12], 0.0);
}

// A whole store brought in, or every channel's equaliser reset, while CH2 of a 6-channel model is
// current and CH3 overlaid: CH3's curve is drawn with its bands as well as its crossovers, as a click on
// CH2 again would hand them over. CH2 itself stays as it was, so its own ticks carry nothing over.
TEST_F(CurveSyncTest, ChangesBeyondTheCurrentChannelDrawTheOverlaysAsStored) {
    g_firmwareDate = 210416; // firmware that keeps the overlays of a file
    CTestConsoleDlg& dlg = Open(96, 0);
    for (UINT timer : {IDT_STATUS, IDT_LINK_POLL, IDT_PARAM_SYNC, IDT_CURVE_SYNC})
        dlg.KillTimer(timer); // the test runs the ticks
    dlg.show();
    dlg.Link()->Socket().AssumeConnectedForTest();
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    constexpr int kCh3 = 2, kBand11 = 10, kOverlayCh3 = 1 << kCh3;
    // CH3 low-passed at 2 kHz with band 11 at -9 dB, or as the reset leaves it.
    auto shapeCh3 = [](bool dipped) {
        g_highCutFreq[kCh3] = dipped ? 2000 : kFreqMax;
        g_highCutSlope[kCh3] = dipped ? 3 : kSlopeOff;
        g_eqGain[kCh3][kBand11] = dipped ? 240 : kEqGainFlat;
    };
    // The source holds CH3 dipped; the store keeps its own until the source is read.
    auto dippedSource = [&](const std::function<void()>& write) {
        shapeCh3(true);
        write();
        shapeCh3(false);
    };
    auto answer = [&](UINT message, CBlockMap& blocks) {
        for (int b = 0; b < CBlockMap::kMaxBlocks; ++b)
            blocks.Mark(b);
        dlg.SendMessage(message, 0, 0);
    };
    const struct {
        const char* what;
        bool dippedBefore;
        std::function<void()> change;
    } changes[] = {
        {"a parameter file", false,
         [&] {
             const QString path = files.filePath("setup.txt");
             dippedSource([&] {
                 const auto bytes = BuildParamTextFile(CaptureParamFileSetup(kOverlayCh3));
                 QFile f(path);
                 ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                 f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
             });
             Boxes().ExpectFile(path);
             dlg.OnLoadParamsFromPc();
         }},
        {"image A of a read-all", false,
         [&] {
             g_deviceIdentified = 1; // the poll tick starts the read
             EXPECT_TRUE(WithModal<CLoadPercent>([&] { dlg.OnTimer(IDT_LINK_POLL); },
                                                 [&](CLoadPercent&) {
                                                     dippedSource([] { SerializeImageA(); });
                                                     answer(WM_IMAGE_A_RECEIVED, g_imageABlocks);
                                                     SerializeImageB(kOverlayCh3);
                                                     answer(WM_IMAGE_B_RECEIVED, g_imageBBlocks);
                                                     SerializeImageC();
                                                     dlg.SendMessage(WM_IMAGE_C_RECEIVED, 0, 0);
                                                 }));
         }},
        {"image A of a recalled preset", false,
         [&] {
             ASSERT_TRUE(dlg.LoadPresetFromDevice(1));
             dippedSource([] { SerializeImageA(); });
             answer(WM_IMAGE_A_RECEIVED, g_imageABlocks);
             // Its image B too: until it is in, the console is not in step and takes no edit.
             SerializeImageB(kOverlayCh3);
             answer(WM_IMAGE_B_RECEIVED, g_imageBBlocks);
         }},
        {"the equaliser of every channel reset", true,
         [&] {
             EXPECT_TRUE(WithModal<DialogResetEQ>(
                 [&] {
                     dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RESET_EQ, BN_CLICKED),
                                     reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDC_RESET_EQ)));
                 },
                 [](DialogResetEQ& reset) {
                     Click(reset, IDC_RESET_EQ_MARK_ALL);
                     Click(reset, IDOK);
                 }));
         }},
        {"the reset of everything", true,
         [&] {
             Boxes().Expect("Reset all", IDYES);
             dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RESET_ALL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDC_RESET_ALL)));
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        shapeCh3(c.dippedBefore);
        View().SetOverlayMask(kOverlayCh3);
        dlg.OnBnClickedSelectChannel(1); // CH2 current, everything handed over
        const QImage before = RenderView(View());
        c.change();
        for (int t = 0; t < 4; ++t) // the current channel's own values, one kind per tick
            Tick();
        const QImage shown = RenderView(View());
        ASSERT_EQ(View().GetOverlayMask(), kOverlayCh3);
        dlg.OnBnClickedSelectChannel(g_curChannel); // hands everything over anew
        EXPECT_TRUE(shown == RenderView(View())) << "CH3 drawn as the store holds it";
        EXPECT_TRUE(shown != before) << "the change shows";
    }
}

TEST_F(CurveSyncTest, PulledValuesAreClampedToTheStoresRanges) {
    Open();
    // Values the view holds outside the store's ranges (a frequency stored without limits).
    View().SetCrossover(5, 90000, 0, 0, 0, 0, false);
    Tick();
    EXPECT_EQ(g_highCutFreq[0], 20000);
    Tick();
    EXPECT_EQ(g_lowCutFreq[0], 20);
    const double q[1] = {12.5};
    View().SetBandQs(q, 1);
    Tick();
    EXPECT_EQ(g_eqQ[0][0], 10.0);
    EXPECT_EQ(g_eqQIndex[0][0], kQTableSize - 1);
    Tick();
    EXPECT_EQ(g_eqQ[0][0], 10.0) << "the clamped value stays, nothing flaps";
}

TEST_F(CurveSyncTest, OverlayButtonsSwitchOverlays) {
    CTestConsoleDlg& dlg = Open();
    auto* button = dlg.GetDlgItem(kCurveButtonId[5]);
    ASSERT_NE(button, nullptr);
    button->NotifyParent(BN_CLICKED);
    EXPECT_EQ(View().GetOverlayMask(), 1 << 5);
    button->NotifyParent(BN_CLICKED);
    EXPECT_EQ(View().GetOverlayMask(), 0);
}

TEST_F(CurveSyncTest, TheEqPageDrivesTheView) {
    CTestConsoleDlg& dlg = Open();
    dlg.OnEnSetfocusBandEdit(7);
    EXPECT_EQ(View().GetSelectedBand(), 7) << "a band edit taking the focus selects its band";
    ASSERT_TRUE(View().IsParametric());
    dlg.OnBnClickedParamEq();
    EXPECT_FALSE(View().IsParametric()) << "GEQ: the view drags gains only";
    dlg.OnBnClickedParamEq();
    EXPECT_TRUE(View().IsParametric());
}
