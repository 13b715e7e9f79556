// The main dialog's one-time control set-up: the value controls are of their classes and tied to their
// channels, sliders and buttons; sliders have their ranges; the combo boxes hold their items in the
// chosen language; keys and the wheel on the real window step every kind of value edit.
#include <functional>

#include <QApplication>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "controls/cut_freq_edits.h"
#include "controls/delay_edits.h"
#include "controls/eq_band_edits.h"
#include "controls/gain_edits.h"
#include "controls/master_volume_edit.h"
#include "controls/my_combo_box.h"
#include "controls/new_slider_ctrl.h"
#include "dialogs/secondary_dialog.h"
#include "framework/dpi.h"
#include "framework/skin.h"
#include "framework/string_table.h"
#include "framework/testing/qt_test_app.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "resources/templates/main_dialog_ids.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/test_console_dlg.h"

namespace {

class ControlSetupTest : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
    // A missing control is reported with its id but does not stop the test, so one absent control
    // does not hide the checks of the others; callers that go on to use the pointer assert it
    // first where a crash would follow.
    template <class T> static T* Item(CWnd& dlg, int id) {
        T* item = dlg.GetDlgItemAs<T>(UINT(id));
        EXPECT_NE(item, nullptr) << "control " << id;
        return item;
    }
};

// Every slider starts at 0 with a line step of 1 and no page step; only the top differs: 600 for a
// channel gain, 60 for the master, 300 for a band. The ASSERT in this void helper ends only the
// helper, so the calling test carries on.
void ExpectRange(CNewSliderCtrl* slider, int max) {
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetRangeMin(), 0) << slider->GetDlgCtrlID();
    EXPECT_EQ(slider->GetRangeMax(), max) << slider->GetDlgCtrlID();
    EXPECT_EQ(slider->GetLineSize(), 1);
    EXPECT_EQ(slider->GetPageSize(), 0);
    EXPECT_TRUE(slider->IsReadyToDraw()) << slider->GetDlgCtrlID() << ": thumb and both pictures";
}

} // namespace

// Each density gets fresh process state, because g_dpiX must be set before Create lays the dialog
// out.
TEST_F(ControlSetupTest, ValueControlsAreBoundAndSlidersHaveTheirRanges) {
    // Within a bin, ScaleForDpi follows the actual density: 16 and 40 pixel rows, fonts -10 and -25.
    struct Case {
        int dpi;
        int rowHeight;
        int fontPixels;
        int titleBar;
        int bandSliderWidth;
    } cases[] = {{100, 16, 10, 32, 33}, {240, 40, 25, 66, 61}};
    for (const Case& c : cases) {
        ResetProcessState();
        g_dpiX = c.dpi;
        CTestConsoleDlg dlg(NoThreads());
        ASSERT_TRUE(dlg.Create());
        // Each channel's delay and gain edits carry the loop index as their channel, so edit ch
        // drives slot ch of the store.
        for (int ch = 0; ch < kChannelCount; ++ch) {
            ExpectRange(Item<CNewSliderCtrl>(dlg, kChGainSliderId[ch]), 600);
            auto* delay = Item<CEditDelay>(dlg, kDelayEditId[ch]);
            auto* gain = Item<CEditGain>(dlg, kChGainEditId[ch]);
            ASSERT_TRUE(delay && gain);
            EXPECT_EQ(delay->Channel(), ch);
            EXPECT_EQ(gain->Channel(), ch);
            EXPECT_EQ(gain->InputBit(), 0u) << "a channel level, not a mixer cell";
        }
        ExpectRange(Item<CNewSliderCtrl>(dlg, IDC_MASTER_VOLUME_SLIDER), 60);
        EXPECT_NE(Item<CEditSystemVol>(dlg, IDC_MASTER_VOLUME_EDIT), nullptr);
        EXPECT_NE(Item<CEidtLowCutFreq>(dlg, IDC_LOW_CUT_FREQ), nullptr);
        EXPECT_NE(Item<CEditHighCutFreq>(dlg, IDC_HIGH_CUT_FREQ), nullptr);

        // Band 1's frequency edit supplies the reference font; later every band edit is compared
        // by pointer, so the edits must share this one font object, not merely an equal one.
        const CFont* eqFont = Item<CEqFreqEdit>(dlg, kEqFreqEditId[0])->GetFont();
        ASSERT_NE(eqFont, nullptr);
        EXPECT_EQ(eqFont->Font().pixelSize(), c.fontPixels);
        // -1 means no earlier slider yet, so band 1 is not compared. Each later slider must start
        // exactly one slider width past the previous one, e.g. 33 px further along at 100 dpi and
        // 61 px at 240 dpi.
        int sliderX = -1;
        for (int b = 0; b < kBandCount; ++b) {
            auto* slider = Item<CNewSliderCtrl>(dlg, kEqGainSliderId[b]);
            ExpectRange(slider, 300);
            // Side by side without gap, in band order whatever the ids.
            if (sliderX >= 0) {
                EXPECT_EQ(slider->Widget()->x(), sliderX + c.bandSliderWidth) << "band " << b + 1;
            }
            sliderX = slider->Widget()->x();
            // The gain edits' ids run on from a first id, while the frequency and Q ids come from
            // tables, so each kind is looked up its own way.
            CEqBandEdit* edits[3] = {Item<CEqFreqEdit>(dlg, kEqFreqEditId[b]),
                                     Item<CEqQEdit>(dlg, kEqQEditId[b]),
                                     Item<CEqGainEdit>(dlg, kEqGainEditFirstId + b)};
            for (CEqBandEdit* edit : edits) {
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->Band(), b);
                EXPECT_EQ(edit->GetFont(), eqFont);
                EXPECT_EQ(edit->Widget()->height(), c.rowHeight);
                EXPECT_FALSE(edit->GetStyle() & WS_TABSTOP) << "band edits are not tab stops";
            }
            EXPECT_EQ(edits[0]->Widget()->x(), edits[2]->Widget()->x()) << "one column per band";
        }
        EXPECT_EQ(g_titleBarHeight, c.titleBar);
    }
}

TEST_F(ControlSetupTest, CombosHoldTheirItemsInTheChosenLanguage) {
    struct Case {
        WORD lang;
        const char* off;
        const char* highLevel;
        const char* basisCh3;
    } cases[] = {{kLangEn, "     OFF", "High Level", "Basis of CH3"},
                 {kLangDe, "     AUS", "Hochpegel", "Basis CH3"}};
    for (const Case& c : cases) {
        ResetProcessState();
        g_langId = c.lang;
        // Nonzero link values are set before Create so the checks at the end can show that the
        // set-up puts them back to 0.
        g_linkPair[1] = 1;
        g_link4 = 3;
        g_modelClass = 2; // the model that lists all six sources
        CTestConsoleDlg dlg(NoThreads());
        ASSERT_TRUE(dlg.Create());
        for (int id : {1056, 1057}) {
            auto* slope = Item<CMyComboBox>(dlg, id);
            ASSERT_EQ(slope->GetCount(), 9);
            // Slope items keep their leading spaces; the language changes only the off text at
            // index 8, not index 0.
            EXPECT_EQ(slope->GetLBText(0), " 6dB/Oct");
            EXPECT_EQ(slope->GetLBText(8), c.off) << "index 8 is off";
        }
        for (int id : {1054, 1055}) {
            auto* type = Item<CMyComboBox>(dlg, id);
            ASSERT_EQ(type->GetCount(), 3);
            EXPECT_EQ(type->GetLBText(0), "Butterworth");
        }
        auto* source = Item<CMyComboBox>(dlg, IDC_INPUT_SOURCE);
        ASSERT_EQ(source->GetCount(), 6);
        EXPECT_EQ(source->GetCurSel(), 0);
        EXPECT_EQ(source->GetLBText(0), c.highLevel);
        EXPECT_EQ(source->Record(0)->textColor, RGB(0xCC, 0xCC, 0xCC));
        // Every link combo shows off and its link value is 0.
        for (int id : {1058, 1198, 1248, 1199, 1278}) {
            auto* link = Item<CMyComboBox>(dlg, id);
            EXPECT_EQ(link->GetCurSel(), 0);
            EXPECT_EQ(link->GetLBText(0), c.off);
            // Combo 1199 holds five items and the other link combos three; in all of them index 0
            // is off.
            EXPECT_EQ(link->GetCount(), id == 1199 ? 5 : 3);
        }
        EXPECT_EQ(Item<CMyComboBox>(dlg, 1198)->GetLBText(1), c.basisCh3);
        EXPECT_EQ(g_linkPair[1], 0);
        EXPECT_EQ(g_link4, 0);
    }
}

TEST_F(ControlSetupTest, KeysAndWheelStepEveryValueEditOfTheWindow) {
    g_modelClass = 4; // every channel strip shown
    CTestConsoleDlg dlg(NoThreads());
    // The dialog is made the main window and shown active so the edits can really take focus; the
    // loop waits for that before sending keys.
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    ShowActive(&dlg);
    struct Case {
        const char* name;
        int id;
        std::function<int()> value;
        int afterUp; // one Up from the reset value; a wheel notch up steps once more the same way
        int afterWheel;
    } cases[] = {
        {"band 5 gain", kEqGainEditFirstId + 4, [] { return g_eqGain[0][4]; }, 149, 148},
        {"band 1 frequency", kEqFreqEditId[0], [] { return g_eqFreq[0][0]; }, 21, 22},
        {"band 31 Q index", kEqQEditId[30], [] { return g_eqQIndex[0][30]; }, 88, 89},
        {"low cut", IDC_LOW_CUT_FREQ, [] { return g_lowCutFreq[0]; }, 21, 22},
        {"channel 9 level", kChGainEditId[8], [] { return g_chGain[8]; }, 0, 0},
        {"channel 2 delay", kDelayEditId[1], [] { return int(g_delayStep[1]); }, 1, 2},
        {"master", IDC_MASTER_VOLUME_EDIT, [] { return g_masterAtten; }, 0, 0},
    };
    for (const Case& c : cases) {
        QWidget* edit = dlg.GetDlgItem(UINT(c.id))->Widget();
        edit->setFocus();
        // Waits up to 5000 ms in the event loop, because the focus change is applied through
        // events rather than at once.
        ASSERT_TRUE(ProcessEventsUntil([&] { return edit->hasFocus(); }, 5000)) << c.name;
        QTest::keyClick(edit, Qt::Key_Up);
        EXPECT_EQ(c.value(), c.afterUp) << c.name;
        const QPointF at(2, 2);
        // An angle delta of 120 on the y axis is one standard notch upwards in Qt's eighths of a
        // degree. sendEvent delivers it at once, so the value can be read on the next line.
        QWheelEvent wheel(at, edit->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(edit, &wheel);
        EXPECT_EQ(c.value(), c.afterWheel) << c.name;
    }
    // Down steps the other way too: a level at its top (0 dB) goes down to -0.1 dB, the master to -1.
    for (int id : {kChGainEditId[8], int(IDC_MASTER_VOLUME_EDIT)}) {
        QWidget* edit = dlg.GetDlgItem(UINT(id))->Widget();
        edit->setFocus();
        ASSERT_TRUE(ProcessEventsUntil([&] { return edit->hasFocus(); }, 5000));
        QTest::keyClick(edit, Qt::Key_Down);
    }
    // Stepping down from 0 stores 1 for both values, because the store counts steps downward from
    // the top.
    EXPECT_EQ(g_chGain[8], 1);
    EXPECT_EQ(g_masterAtten, 1);
    // The slider is checked against the band 5 value left by the wheel above (148), so an edit's
    // step also moves its slider.
    EXPECT_EQ(dlg.GetDlgItemAs<CNewSliderCtrl>(kEqGainSliderId[4])->GetPos(), 148)
        << "the band's slider follows";
    EXPECT_EQ(dlg.GetDlgItemAs<CNewSliderCtrl>(IDC_MASTER_VOLUME_SLIDER)->GetPos(), 1);
}

TEST_F(ControlSetupTest, SizeReferenceBitmapsHaveTheirOwnSizes) {
    // Every bitmap the set-up loads only for its size, per bin 96 / 120 / 144 / 168 / 192.
    struct Family {
        const char* role;
        // One bitmap id and one size per dpi bin, in the bin order listed above.
        UINT id[kDpiBinCount];
        QSize size[kDpiBinCount];
    } families[] = {
        {"master mute", {271, 358, 359, 641, 360}, {{50, 18}, {58, 21}, {72, 22}, {93, 23}, {98, 28}}},
        {"band bypass", {161, 320, 321, 605, 322}, {{10, 10}, {12, 12}, {14, 14}, {16, 16}, {18, 18}}},
        {"minimize and settings",
         {276, 399, 400, 613, 401},
         {{32, 32}, {41, 41}, {50, 50}, {56, 56}, {66, 66}}},
        {"close", {274, 387, 388, 609, 389}, {{50, 32}, {64, 41}, {78, 50}, {87, 56}, {103, 66}}},
        {"USB status", {193, 432, 433, 661, 434}, {{26, 16}, {30, 18}, {38, 24}, {41, 26}, {46, 28}}},
    };
    for (const Family& f : families)
        for (int bin = 0; bin < kDpiBinCount; ++bin)
            EXPECT_EQ(SkinBitmapSize(f.id[bin]), f.size[bin]) << f.role << ", bitmap " << f.id[bin];

    // The set-up sizes the buttons and the master edit by them (144 dpi: not 1.5 times the 96 dpi sizes).
    ResetProcessState();
    // 144 dpi falls in the third bin, so the controls take the third sizes: master mute 72 by 22
    // rather than 1.5 times 50 by 18 (75 by 27), and the bypass buttons 14 by 14 rather than 15 by
    // 15.
    g_dpiX = 144;
    CTestConsoleDlg dlg(NoThreads());
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetDlgItem(IDC_MASTER_MUTE)->Widget()->size(), QSize(72, 22));
    EXPECT_EQ(dlg.GetDlgItem(IDC_MASTER_VOLUME_EDIT)->Widget()->width(), 72);
    for (int b = 0; b < kBandCount; ++b)
        EXPECT_EQ(dlg.GetDlgItem(UINT(kBandBypassFirstId + b))->Widget()->size(), QSize(14, 14)) << b;
}
