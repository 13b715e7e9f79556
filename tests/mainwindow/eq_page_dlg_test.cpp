// The EQ page, the crossover, bridges, link groups, keyboard moves and the combo dispatch on the real
// main dialog: what a focus change, a click, a combo choice or a message does to the store and the
// controls. The decisions themselves are tested in tests/model (eq_page_test, propagation_test).
#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "framework/combo_box.h"
#include "framework/edit.h"
#include "framework/message_ids.h"
#include "framework/slider_ctrl.h"
#include "framework/string_table.h"
#include "framework/testing/qt_test_app.h"
#include "graph/spectrum.h"
#include "mainwindow/channel_ring.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/value_rules.h"
#include "resources/strings/sync_string_ids.h"
#include "resources/templates/main_dialog_ids.h"
#include "tests/mainwindow/main_dlg_controls_fixture.h"

namespace {

// The text a muted channel's mute button shows; the bridge test compares CH4's button against it.
const QString kMuted = QString::fromUtf8(kMutedMarker);

// Runs each test on the real main dialog with the slider ranges and combo lists the tests rely on,
// the store reset to its defaults, and the dialog shown and active.
class EqPageDlgTest : public MainDlgControlsTest {
  protected:
    // Everything that changes controls or the store runs before ShowActive, so each test starts on
    // a shown dialog whose store holds ResetAll's defaults.
    void SetUp() override {
        // A fatal failure in the base set-up, such as the dialog failing to be created, ends the
        // test here instead of going on with no dialog.
        ASSERT_NO_FATAL_FAILURE(MainDlgControlsTest::SetUp());
        // The channel level sliders span 0 to 600; a stored level of 600 is shown as OFF, as the
        // bridge test checks.
        for (int id : kChGainSliderId)
            Slider(id).SetRange(0, 600);
        // The EQ gain sliders span 0 to 300, with 150 as 0.0 dB and each step a tenth of a dB
        // downward: 180 shows -3.0 and 120 shows 3.0.
        for (int id : kEqGainSliderId)
            Slider(id).SetRange(0, 300);
        // The crossover and link combos' lists, as the set-up fills them (item index = stored value).
        for (int i = 0; i < 9; ++i) {
            // Only an empty combo is filled, so a list the dialog already holds is kept; nine
            // items make indexes 0 to 8 choosable, which Choose(kComboId[8], 8) needs.
            CComboBox& combo = Combo(kComboId[i]);
            if (combo.GetCount() == 0)
                for (int item = 0; item < 9; ++item)
                    combo.AddString(QStringLiteral("item %1").arg(item));
        }
        // The tests read ResetAll's defaults, for example a high-cut frequency of 20000 and CH1 as
        // the current channel.
        Dlg().ResetAll();
        // Focus waits for hasFocus, which Qt reports only for widgets in the active window, so the
        // dialog is shown active last.
        ShowActive(&Dlg());
    }

    CComboBox& Combo(int id) { return *Dlg().GetDlgItemAs<CComboBox>(static_cast<UINT>(id)); }
    CSpectrum& View() { return *Dlg().GetDlgItemAs<CSpectrum>(IDC_SPECTRUM); }
    // Builds the WM_COMMAND a control sends its parent: id in the low word, notification code in
    // the high word, the control's window in lParam.
    void Command(int id, UINT code) {
        Dlg().SendMessage(WM_COMMAND, MAKEWPARAM(id, code),
                          reinterpret_cast<LPARAM>(Dlg().GetDlgItem(static_cast<UINT>(id))));
    }
    // Sets the selection and then notifies, as a user's choice does; an index of -1 leaves the
    // combo with nothing selected.
    void Choose(int comboId, int index) {
        Combo(comboId).SetCurSel(index);
        Command(comboId, CBN_SELCHANGE);
    }
};

// Linking pair 0 joins CH1 and CH2, so every accepted commit on CH1 must show up in index 1 of the
// store too.
TEST_F(EqPageDlgTest, BandEditsCommitOnFocusLossAndReachTheLinkedChannel) {
    g_linkPair[0] = 1;
    const struct {
        const char* name;
        int id;
        const char* typed;
        const char* shown;
        // Checked after the commit; it reads the store, not the controls.
        std::function<bool()> stored;
    } cases[] = {
        {"gain cut", kEqGainEditFirstId + 3, "-3.75", "-3.7",
         [] { return g_eqGain[0][3] == 187 && g_eqGain[1][3] == 187; }},
        {"gain refused", kEqGainEditFirstId + 3, "16", "-3.7", [] { return g_eqGain[0][3] == 187; }},
        // A wiped text is refused like any other (the value rules' choice): the band keeps its gain.
        {"gain empty", kEqGainEditFirstId + 3, "", "-3.7", [] { return g_eqGain[1][3] == 187; }},
        {"frequency as typed", kEqFreqEditId[13], "0500", "0500",
         [] { return g_eqFreq[0][13] == 500 && g_eqFreq[1][13] == 500; }},
        {"frequency refused", kEqFreqEditId[13], "19", "500", [] { return g_eqFreq[0][13] == 500; }},
        {"frequency unchanged", kEqFreqEditId[13], "500", "500", [] { return g_eqFreq[0][13] == 500; }},
        {"Q", kEqQEditId[29], "2", "2.00",
         [] { return g_eqQ[1][29] == 2.0 && g_eqQIndex[0][29] == 61 && g_eqQIndex[1][29] == 61; }},
        {"Q refused", kEqQEditId[29], ".5", "2.00", [] { return g_eqQ[0][29] == 2.0; }},
    };
    // The cases share one dialog and run in order: each refused case expects the text its accepted
    // predecessor committed. For example, "gain cut" stores -3.75 dB as 150 + 37.5, truncated to
    // 187, and the edit shows -3.7.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypeAndLeave(c.id, c.typed);
        // A refused entry is replaced by the stored value's text, while an accepted band frequency
        // keeps the text as typed ("0500").
        EXPECT_EQ(Text(c.id), QString::fromUtf8(c.shown));
        EXPECT_TRUE(c.stored());
    }
    // The slider still holds the first commit's 187, so the refused and empty entries did not move
    // it.
    EXPECT_EQ(Slider(kEqGainSliderId[3]).GetPos(), 187);
}

TEST_F(EqPageDlgTest, GainCommitMovesTheSliderAndFocusMovesCommitFirst) {
    // 3.5 dB is stored as 150 - 35 = 115, and the focus goes to band 7's Q edit instead of the
    // default master volume edit.
    TypeAndLeave(kEqGainEditFirstId + 6, "3.5", kEqQEditId[7]);
    EXPECT_EQ(g_eqGain[0][6], 115);
    EXPECT_EQ(Slider(kEqGainSliderId[6]).GetPos(), 115);
    // The commit neither keeps nor pulls back the focus it lost.
    EXPECT_TRUE(Widget(kEqQEditId[7])->hasFocus());
}

// Leaving one band edit for another commits the first, then the view selects the new band.
TEST_F(EqPageDlgTest, BandEditFocusSelectsItsBandOnTheViewAfterTheCommit) {
    // Focusing a band's Q edit alone selects that band on the view.
    Focus(kEqQEditId[6]);
    EXPECT_EQ(View().GetSelectedBand(), 6);
    TypeAndLeave(kEqQEditId[6], "2", kEqGainEditFirstId + 7);
    EXPECT_EQ(g_eqQ[0][6], 2.0);
    EXPECT_EQ(Text(kEqQEditId[6]), "2.00");
    // The view follows the new focus only after band 6's commit, so the selection ends on band 7.
    EXPECT_EQ(View().GetSelectedBand(), 7);
    Focus(kEqFreqEditId[30]);
    EXPECT_EQ(View().GetSelectedBand(), 30);
    // A cut-off edit selects its handle and drops the band.
    Focus(IDC_HIGH_CUT_FREQ);
    // Filter index 1 is the high-cut handle and 0 the low-cut one; -1 as the band means that no
    // band is selected.
    EXPECT_EQ(View().GetSelectedFilter(), 1);
    EXPECT_EQ(View().GetSelectedBand(), -1);
    Focus(IDC_LOW_CUT_FREQ);
    EXPECT_EQ(View().GetSelectedFilter(), 0);
}

TEST_F(EqPageDlgTest, CrossoverChoiceIsShownOnTheViewAtOnce) {
    // kComboId[8] is the high-cut slope; item 3 shows as 24 on the view.
    Choose(kComboId[8], 3);                  // high-cut slope 24 dB/oct
    EXPECT_EQ(View().GetLowPassSlope(), 24); // the view holds dB/oct, 0 for off
    // The choice also selects the filter's handle, as focusing a cut-off edit does.
    EXPECT_EQ(View().GetSelectedFilter(), 1);
    Choose(kComboId[5], 2); // low-cut type
    // On the view the low cut is the high-pass filter and the high cut the low-pass one.
    EXPECT_EQ(View().GetHighPassType(), 2);
    EXPECT_EQ(View().GetSelectedFilter(), 0);
    Choose(kComboId[6], -1); // nothing chosen: the view keeps its values
    // The high-pass slope is still ResetAll's off value, 0 on the view.
    EXPECT_EQ(View().GetHighPassSlope(), 0);
}

TEST_F(EqPageDlgTest, OverlayButtonsOfEachClass) {
    // Channel counts of classes 0 to 4, in order.
    const int channels[5] = {6, 8, 12, 10, 16};
    for (int cls = 0; cls < 5; ++cls) {
        SCOPED_TRACE(cls);
        g_modelClass = cls;
        // All bits are set first, so the layout step has to clear the bits of channels the class
        // lacks.
        View().SetOverlayMask(0xFFFF);
        Dlg().OnApplyModelLayout(0, 0);
        const int n = channels[cls];
        // For class 0, for example, six channels give (1 << 6) - 1 = 0x3F.
        EXPECT_EQ(View().GetOverlayMask(), (1 << n) - 1) << "channels the model lacks are not overlaid";
        for (int c = 0; c < kChannelCount; ++c)
            EXPECT_EQ(Dlg().GetDlgItem(static_cast<UINT>(kCurveButtonId[c]))->IsWindowVisible(), c < n) << c;
        // Each click on CH3's curve button toggles bit 2 (0x4): class 0 goes to 0x3B and back to
        // 0x3F.
        Command(kCurveButtonId[2], BN_CLICKED);
        EXPECT_EQ(View().GetOverlayMask(), ((1 << n) - 1) & ~0x4);
        Command(kCurveButtonId[2], BN_CLICKED);
        EXPECT_EQ(View().GetOverlayMask(), (1 << n) - 1);
    }
}

TEST_F(EqPageDlgTest, BypassButtonFlattensAndRestoresTheBand) {
    // 180 is -3.0 dB; RefreshChannelControls shows it before the bypass.
    g_eqGain[0][4] = 180;
    Dlg().RefreshChannelControls();
    // The bypass flattens the band to 150 (0.0 dB), keeps 180 for the second click, and selects
    // band 4 on the view.
    Command(kBandBypassFirstId + 4, BN_CLICKED);
    EXPECT_EQ(g_eqGain[0][4], 150);
    EXPECT_EQ(Text(kEqGainEditFirstId + 4), "0.0");
    EXPECT_EQ(Slider(kEqGainSliderId[4]).GetPos(), 150);
    EXPECT_EQ(View().GetSelectedBand(), 4);
    Command(kBandBypassFirstId + 4, BN_CLICKED);
    EXPECT_EQ(g_eqGain[0][4], 180);
    EXPECT_EQ(Text(kEqGainEditFirstId + 4), "-3.0");
    EXPECT_EQ(Slider(kEqGainSliderId[4]).GetPos(), 180);
}

// What the user types, by Enter or by leaving the edit, is committed once: 0 typed over a bypassed
// band's 0.0 drops the kept cut (an edit only passed through keeps it), and 0.125 in a Q edit is 0.13
// in the store and the text, which the focus leaving after Enter does not change again.
TEST_F(EqPageDlgTest, TypedGainForgetsTheKeptCutAndTypedQIsStoredOnce) {
    // Selects all and sends real key presses, so the typed text replaces the old one and the edit
    // marks itself modified, unlike TypeAndLeave.
    const auto type = [&](int id, const char* text) {
        Focus(id);
        static_cast<QLineEdit*>(Widget(id))->selectAll();
        QTest::keyClicks(Widget(id), QString::fromUtf8(text));
    };
    // Both bands are bypassed from -3.0 dB, so each keeps a cut of 180.
    for (int band : {4, 5}) {
        g_eqGain[0][band] = 180;
        Command(kBandBypassFirstId + band, BN_CLICKED);
    }
    // Band 4's edit only takes the focus and gives it up, with nothing typed.
    Focus(kEqGainEditFirstId + 4);
    Focus(IDC_MASTER_VOLUME_EDIT);
    type(kEqGainEditFirstId + 5, "0");
    Focus(IDC_MASTER_VOLUME_EDIT);
    EXPECT_EQ(Text(kEqGainEditFirstId + 5), "0.0");
    // IDC_RESET_GAIN toggles between bypassing and restoring all bands; with every band flat it
    // restores.
    Command(IDC_RESET_GAIN, BN_CLICKED); // all flat: restore all
    EXPECT_EQ(g_eqGain[0][4], 180) << "passed through: the cut comes back";
    EXPECT_EQ(g_eqGain[0][5], 150) << "typed: the band stays flat";

    type(kEqQEditId[7], "0.125");
    // Enter commits; 0.125 is stored rounded to two decimals as 0.13.
    QTest::keyClick(Widget(kEqQEditId[7]), Qt::Key_Return);
    EXPECT_EQ(g_eqQ[0][7], 0.13);
    EXPECT_EQ(Text(kEqQEditId[7]), "0.13");
    // Leaving the edit after Enter finds nothing new to commit, so both the store and the text
    // stay 0.13.
    Focus(IDC_MASTER_VOLUME_EDIT);
    EXPECT_EQ(g_eqQ[0][7], 0.13);
    EXPECT_EQ(Text(kEqQEditId[7]), "0.13");
}

// Clicking into a Q edit and out again, typing nothing, leaves the store as it is, whatever it holds
// (here a Q off the 0.01 grid, shown rounded): only a text the user edited is a new Q.
TEST_F(EqPageDlgTest, AQEditLeftUntouchedKeepsTheStoredQ) {
    g_linkPair[0] = 1;
    for (int c : {0, 1}) {
        // 2.675 lies off the 0.01 grid; both linked channels get it, with the matching table
        // index.
        g_eqQ[c][7] = 2.675;
        g_eqQIndex[c][7] = QTableIndex(2.675);
    }
    Dlg().RefreshChannelControls();
    // The rest of the test depends on the edit showing the rounded text, so a mismatch stops it
    // here.
    ASSERT_EQ(Text(kEqQEditId[7]), "2.67");
    Focus(kEqQEditId[7]);
    Focus(IDC_MASTER_VOLUME_EDIT);
    EXPECT_EQ(g_eqQ[0][7], 2.675);
    EXPECT_EQ(g_eqQ[1][7], 2.675);
    // SetModify marks the same text as typed, so it commits 2.67 to both linked channels.
    TypeAndLeave(kEqQEditId[7], "2.67");
    EXPECT_EQ(g_eqQ[0][7], 2.67) << "typed, the same text is the user's Q";
    EXPECT_EQ(g_eqQ[1][7], 2.67);
}

TEST_F(EqPageDlgTest, BypassAllAndRestoreShowTheCurrentChannel) {
    // CH1 band 2 gets +3.0 dB (120), and CH8 band 9 gets -5.0 dB (200) on a channel that is not
    // the current one.
    g_eqGain[0][2] = 120;
    g_eqGain[7][9] = 200;
    Command(kBandBypassFirstId + 2, BN_CLICKED); // bypassed on its own first
    // Bypass all flattens every channel, CH8 included.
    Command(IDC_RESET_GAIN, BN_CLICKED);         // bypass all
    EXPECT_EQ(g_eqGain[7][9], 150);
    // Restoring brings back both cuts, band 2's among them, even though it was bypassed on its own
    // first.
    Command(IDC_RESET_GAIN, BN_CLICKED); // restore all
    EXPECT_EQ(g_eqGain[0][2], 120);
    EXPECT_EQ(g_eqGain[7][9], 200);
    // The page shows the current channel, CH1, with the restored value.
    EXPECT_EQ(Text(kEqGainEditFirstId + 2), "3.0");
    EXPECT_EQ(Slider(kEqGainSliderId[2]).GetPos(), 120);
}

TEST_F(EqPageDlgTest, EqModeDisablesFrequencyAndQEditsAndKeepsTheirValues) {
    // The first click leaves the parametric mode; the second one returns to it.
    Command(IDC_EQ_MODE, BN_CLICKED);
    for (int b : {0, 30}) {
        EXPECT_FALSE(Widget(kEqFreqEditId[b])->isEnabled());
        EXPECT_FALSE(Widget(kEqQEditId[b])->isEnabled());
        EXPECT_TRUE(Widget(kEqGainEditFirstId + b)->isEnabled());
    }
    // The disabled edits keep their store values: band 30's default frequency is still 20000.
    EXPECT_EQ(g_eqFreq[0][30], 20000);
    EXPECT_FALSE(View().IsParametric());
    Command(IDC_EQ_MODE, BN_CLICKED);
    EXPECT_TRUE(View().IsParametric());
    EXPECT_TRUE(Widget(kEqFreqEditId[0])->isEnabled());
    EXPECT_TRUE(Widget(kEqQEditId[0])->isEnabled());
}

TEST_F(EqPageDlgTest, ResetAllAsksFirst) {
    g_chGain[3] = 77;
    g_curChannel = 5;
    // With IDNO the store is left untouched.
    Boxes().Expect("Reset all? It is not recoverable after reset.", IDNO);
    Command(IDC_RESET_ALL, BN_CLICKED);
    EXPECT_EQ(g_chGain[3], 77);
    // With IDYES the channel gain returns to 0 and the current channel to CH1.
    Boxes().Expect("Reset all?", IDYES);
    Command(IDC_RESET_ALL, BN_CLICKED);
    EXPECT_EQ(g_chGain[3], 0);
    EXPECT_EQ(g_curChannel, 0);
}

TEST_F(EqPageDlgTest, CrossoverCombosStoreTheChoiceForTheLinkedSet) {
    g_curChannel = 2;
    // 0x45 sets bits 0, 2 and 6 (CH1, CH3, CH7), and the current channel CH3 is a member.
    g_linkGroups[0] = 0x45; // CH1, CH3, CH7
    // CH3 and CH4 are also bridged, but the link group decides which channels get the choice.
    g_linkPair[1] = 1;
    // The item index is stored as it stands: index 8 is stored as 8.
    Choose(kComboId[8], 8); // high-cut slope off
    Choose(kComboId[5], 1); // low-cut type Bessel
    for (int c : {0, 2, 6}) {
        EXPECT_EQ(g_highCutSlope[c], 8);
        EXPECT_EQ(g_lowCutType[c], 1);
    }
    EXPECT_EQ(g_lowCutType[3], 0) << "the pair is not looked at";
    // No selection (-1) stores nothing.
    Choose(kComboId[6], -1);
    Choose(kComboId[7], -1);
    EXPECT_EQ(g_lowCutSlope[2], kSlopeOff);
    EXPECT_EQ(g_highCutType[2], 0);
}

TEST_F(EqPageDlgTest, FilterSetupMessageStoresValidChoicesOnly) {
    // The current channel is CH5, bridged with CH6 through pair 2.
    g_curChannel = 4;
    g_linkPair[2] = 1;
    Combo(kComboId[7]).SetCurSel(0);
    // wParam is the filter field (2 is the high-cut type) and lParam the item index; the value
    // reaches both bridged channels.
    Dlg().SendMessage(WM_FILTER_SETUP, 2, 2);
    EXPECT_EQ(g_highCutType[4], 2);
    EXPECT_EQ(g_highCutType[5], 2);
    // The message stores the value without changing the main window's combo.
    EXPECT_EQ(Combo(kComboId[7]).GetCurSel(), 0) << "the main window's combo keeps its selection";
    // Field 1 is the low-cut slope.
    Dlg().SendMessage(WM_FILTER_SETUP, 1, 5);
    EXPECT_EQ(g_lowCutSlope[5], 5);
    // None of these five pairs changes the store, as the four checks after the loop show.
    for (auto [kind, index] : {std::pair{4, 1}, {0, 3}, {1, 9}, {3, -1}, {2, 1000}}) {
        Dlg().SendMessage(WM_FILTER_SETUP, static_cast<WPARAM>(kind), static_cast<LPARAM>(index));
    }
    EXPECT_EQ(g_lowCutType[4], 0);
    EXPECT_EQ(g_lowCutSlope[4], 5);
    EXPECT_EQ(g_highCutType[4], 2);
    EXPECT_EQ(g_highCutSlope[4], kSlopeOff);
}

TEST_F(EqPageDlgTest, CutFrequencyCommitsOnFocusLoss) {
    g_linkPair[0] = 1;
    // The low cut is committed when the edit loses focus, and the pair carries it to CH2.
    TypeAndLeave(IDC_LOW_CUT_FREQ, "150");
    EXPECT_EQ(g_lowCutFreq[0], 150);
    EXPECT_EQ(g_lowCutFreq[1], 150);
    EXPECT_EQ(Text(IDC_LOW_CUT_FREQ), "150");
    // Unlike the band frequency edit, the cut-off edit shows "0150" as the stored "150".
    TypeAndLeave(IDC_LOW_CUT_FREQ, "0150");
    EXPECT_EQ(Text(IDC_LOW_CUT_FREQ), "150");
    // Neither value outside the accepted range, nor letters, nor an empty text changes the high
    // cut: the store keeps 20000 and the text is redrawn from it.
    for (const char* refused : {"19", "20001", "1k", ""}) {
        SCOPED_TRACE(refused);
        TypeAndLeave(IDC_HIGH_CUT_FREQ, refused);
        EXPECT_EQ(g_highCutFreq[0], 20000);
        EXPECT_EQ(Text(IDC_HIGH_CUT_FREQ), "20000");
    }
}

TEST_F(EqPageDlgTest, BridgeAsksCopiesAndShowsTheFirstChannel) {
    // CH3's level is 600 (OFF) with 60 kept from before the mute; CH3 also has band 0 at 100 and
    // route 0x1000, all of which the bridge copies to CH4.
    g_chGain[2] = 600;
    g_chGainBeforeMute[2] = 60;
    g_chGain[3] = 60;
    g_eqGain[2][0] = 100;
    g_routeMask[2] = 0x1000;
    g_curChannel = 7;
    // With IDNO nothing is bridged and CH4 keeps its own level.
    Boxes().Expect("Are you sure you want to set CH3 and CH4 to bridge mode?", IDNO);
    Command(kBridgeButtonId[1], BN_CLICKED);
    EXPECT_EQ(g_linkPair[1], 0);
    EXPECT_EQ(g_chGain[3], 60);

    Boxes().Expect("CH3 and CH4", IDYES);
    Command(kBridgeButtonId[1], BN_CLICKED);
    EXPECT_EQ(g_linkPair[1], 1);
    // Bridging makes the pair's first channel, CH3, the current one, even though CH8 was current
    // before.
    EXPECT_EQ(g_curChannel, 2);
    EXPECT_EQ(g_chGain[3], 600);
    EXPECT_EQ(Text(kChGainEditId[2]), "OFF");
    EXPECT_EQ(Text(kChGainEditId[3]), "OFF");
    EXPECT_EQ(Text(kMuteButtonId[3]), kMuted);
    EXPECT_TRUE(g_muteBits & MuteBitForChannel(3));
    EXPECT_EQ(g_routeMask[3], 0x1000u);
    // The page shows CH3's band 0: 100 is 150 - 100 = 50 tenths, so 5.0 dB.
    EXPECT_EQ(Text(kEqGainEditFirstId), "5.0") << "the page shows CH3";
    EXPECT_TRUE(Widget(kChGainEditId[2])->hasFocus());

    // A second click unbridges without a question and keeps the copy.
    Command(kBridgeButtonId[1], BN_CLICKED);
    EXPECT_EQ(g_linkPair[1], 0);
    EXPECT_EQ(g_eqGain[3][0], 100);
}

TEST_F(EqPageDlgTest, LinkButtonsJoinAndLeaveAfterTheQuestion) {
    g_curChannel = 0;
    g_eqGain[0][5] = 90;
    // With IDNO, CH1 and CH6 are not linked.
    Boxes().Expect("Are you sure to copy CH1 setting of EQ and Filter to CH6", IDNO);
    Command(kLinkButtonId[5], BN_CLICKED);
    EXPECT_EQ(g_linkGroups[0], 0);
    Boxes().Expect("CH1 setting of EQ and Filter to CH6", IDYES);
    Command(kLinkButtonId[5], BN_CLICKED);
    // Group 0 becomes 0x21 (bits 0 and 5): CH1, the current channel, and CH6, which gets CH1's
    // band 5 gain of 90.
    EXPECT_EQ(g_linkGroups[0], 0x21);
    EXPECT_EQ(g_eqGain[5][5], 90);
    Command(kLinkButtonId[5], BN_CLICKED); // a member leaves without a question
    EXPECT_EQ(g_linkGroups[0], 0x01);
    Command(kLinkButtonId[0], BN_CLICKED); // the owner dissolves
    EXPECT_EQ(g_linkGroups[0], 0);
}

TEST_F(EqPageDlgTest, HiddenCombosToggleTheirPairAndSetTheFourChannelLink) {
    Boxes().Expect("CH1 and CH2", IDYES);
    // wParam carries the combo's window; combo 1058 toggles pair 0 after the question.
    Dlg().SendMessage(WM_COMBO_SELCHANGED, reinterpret_cast<WPARAM>(Dlg().GetDlgItem(1058)), 0);
    EXPECT_EQ(g_linkPair[0], 1);
    Boxes().Expect("CH7 and CH8", IDYES);
    // Combo 1278 toggles pair 3 whatever index is chosen.
    Choose(1278, 0); // CH7+CH8, whatever the combo shows
    EXPECT_EQ(g_linkPair[3], 1);
    Dlg().SendMessage(WM_COMBO_SELCHANGED, reinterpret_cast<WPARAM>(Dlg().GetDlgItem(1278)), 0);
    EXPECT_EQ(g_linkPair[3], 0) << "unbridged without a question";
    // Combo 1199's selection index is stored in g_link4.
    Combo(1199).SetCurSel(3);
    Dlg().SendMessage(WM_COMBO_SELCHANGED, reinterpret_cast<WPARAM>(Dlg().GetDlgItem(1199)), 0);
    EXPECT_EQ(g_link4, 3);
    // Through this message the crossover combo stores for the current channel, which is still CH7
    // after the bridge and unbridge above.
    Combo(kComboId[8]).SetCurSel(2);
    Dlg().SendMessage(WM_COMBO_SELCHANGED, reinterpret_cast<WPARAM>(Dlg().GetDlgItem(kComboId[8])), 0);
    EXPECT_EQ(g_curChannel, 6) << "bridging CH7+CH8 selected CH7";
    EXPECT_EQ(g_highCutSlope[6], 2);
    // A null window and a control that is not a combo are both ignored: g_link4 stays 3.
    Dlg().SendMessage(WM_COMBO_SELCHANGED, 0, 0); // no combo: nothing
    Dlg().SendMessage(WM_COMBO_SELCHANGED, reinterpret_cast<WPARAM>(Dlg().GetDlgItem(IDC_RESET_EQ)), 0);
    EXPECT_EQ(g_link4, 3);
}

// Left and right wrap around the class's channel count (6, 8, 12, 10 and 16 for classes 0 to 4);
// any other key, or a start channel outside the class, gives -1.
TEST(ChannelRing, LeftAndRightCloseTheRingOfEachModelClass) {
    const struct {
        int modelClass;
        int from;
        UINT key;
        int to;
    } cases[] = {
        {0, 5, VK_RIGHT, 0},  {0, 0, VK_LEFT, 5},   {1, 7, VK_RIGHT, 0},   {1, 0, VK_LEFT, 7},
        {1, 5, VK_RIGHT, 6},  {2, 5, VK_RIGHT, 6},  {2, 11, VK_RIGHT, 0},  {2, 0, VK_LEFT, 11},
        {3, 9, VK_RIGHT, 0},  {3, 0, VK_LEFT, 9},   {3, 7, VK_RIGHT, 8},   {4, 11, VK_RIGHT, 12},
        {4, 15, VK_RIGHT, 0}, {4, 0, VK_LEFT, 15},  {4, 8, VK_LEFT, 7},    {2, 3, VK_UP, -1},
        {2, 3, VK_NEXT, -1},  {0, 16, VK_LEFT, -1}, {0, -1, VK_RIGHT, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NeighbourChannel(c.from, c.key, c.modelClass), c.to)
            << "class " << c.modelClass << " from " << c.from << " key " << c.key;
}

// The focus moves along the delay row and the level row, never across.
TEST_F(EqPageDlgTest, ArrowMessageMovesAlongItsRow) {
    // Class 0 has six channels, so left from CH1 wraps to CH6.
    g_modelClass = 0;
    const struct {
        int from;
        UINT key;
        int to;
    } cases[] = {
        {kDelayEditId[5], VK_RIGHT, kDelayEditId[0]},       {kChGainEditId[0], VK_LEFT, kChGainEditId[5]},
        {kChGainEditId[2], VK_RIGHT, kChGainEditId[3]},     {kChGainEditId[2], VK_UP, kChGainEditId[2]},
        {kEqGainEditFirstId, VK_RIGHT, kEqGainEditFirstId},
    };
    // Each strip edit answers the message as the value edits do; the test records who got it.
    std::vector<int> reached;
    // The edits of both rows record their id when the message reaches them and then take the
    // focus.
    for (const int* row : {kDelayEditId, kChGainEditId}) {
        for (int c = 0; c < kChannelCount; ++c) {
            CWnd* edit = Dlg().GetDlgItem(static_cast<UINT>(row[c]));
            edit->MapMessage(WM_EDIT_NAVIGATE, [&reached, edit, id = row[c]](WPARAM, LPARAM) -> LRESULT {
                reached.push_back(id);
                edit->SetFocus();
                return 0;
            });
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        reached.clear();
        Focus(c.from);
        // The dialog forwards the arrow to the neighbour in the same row; the EQ gain edit belongs
        // to neither row, so nothing is sent.
        Dlg().SendMessage(WM_EDIT_NAVIGATE, c.key, 0);
        // When the focus should stay where it is, no edit may receive the message.
        EXPECT_EQ(reached, c.to == c.from ? std::vector<int>{} : std::vector<int>{c.to});
        EXPECT_TRUE(Widget(c.to)->hasFocus());
    }
}

} // namespace
