// The model chooser: geometry per density bin, preselection, applying, cancelling, closing by itself.
#include <QKeyEvent>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "framework/timer_wake.h"
#include "link/link_state.h"
#include "link/sync/sync_state.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"
#include "model/param_images.h"
#include "framework/string_table.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/queued_commands.h"
#include "tests/support/test_console_dlg.h"
#include "mainwindow/dialog_logo.h"
#include "model/dsp_model.h"
#include "resources/templates/dialog_logo_ids.h"

namespace {

// Returns the control's widget geometry, or an empty QRect when the dialog has no item with that
// id, so a missing control fails the comparison instead of dereferencing null.
QRect ControlRect(CDialogEx& dlg, UINT id) {
    CWnd* w = dlg.GetDlgItem(id);
    return w ? w->Widget()->geometry() : QRect();
}

// A stand-in main window that records the WM_CLOSE the chooser sends it.
class CRecordingMainWnd : public CDialogEx {
  public:
    // Built from the chooser's template only to get a CDialogEx to install as main window; the
    // handler counts WM_CLOSE and returns 0 without closing, so a test can tell how many closes
    // arrived.
    CRecordingMainWnd() : CDialogEx(IDD_DIALOG_LOGO) {
        MapMessage(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
            ++closes;
            return 0;
        });
    }
    // The cancel test expects exactly 1 after each cancel or Esc.
    int closes = 0;
};

class ChooserTest : public KoraTest {
  protected:
    // Base setup runs first, then TestApp(), before any test body creates a dialog.
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
};

} // namespace

// Each case fixes the expected layout for one density; 96 and 109 expect identical values, so both
// must land on the same layout.
TEST_F(ChooserTest, TakesTheBinsGeometry) {
    struct Case {
        int dpi;
        QSize window, cancel, dot, enter;
        int gap, lift;
        QPoint hessa, enterAt;
    };
    // Worked example at 120 dpi: window 750 wide and cancel 64x41 put cancel at x = 750 - 64 =
    // 686, y = 0, the top-right corner; the label's top-left is x = 280 + 12 + 6 = 298, y = 320 -
    // 1 = 319.
    const Case cases[] = {
        {96, {600, 312}, {50, 32}, {10, 10}, {100, 23}, 6, 1, {222, 257}, {431, 226}},
        {109, {600, 312}, {50, 32}, {10, 10}, {100, 23}, 6, 1, {222, 257}, {431, 226}},
        {120, {750, 390}, {64, 41}, {12, 12}, {124, 28}, 6, 1, {280, 320}, {538, 282}},
        {144, {900, 468}, {78, 50}, {15, 15}, {140, 33}, 6, 1, {335, 385}, {655, 339}},
        {168, {1048, 544}, {87, 56}, {17, 17}, {174, 38}, 7, 3, {390, 448}, {750, 395}},
        {240, {1200, 624}, {103, 66}, {20, 20}, {196, 44}, 9, 3, {440, 512}, {864, 452}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // Set before each new dialog is constructed, so Create lays that dialog out for this
        // density.
        g_dpiX = c.dpi;
        CDialogLogo dlg;
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(dlg.size(), c.window);
        EXPECT_EQ(ControlRect(dlg, IDCANCEL),
                  QRect(QPoint(c.window.width() - c.cancel.width(), 0), c.cancel));
        EXPECT_EQ(ControlRect(dlg, 1398), QRect(c.hessa, c.dot)); // Hessa's button
        EXPECT_EQ(ControlRect(dlg, IDC_LOGO_ENTER), QRect(c.enterAt, c.enter));
        const QRect label = ControlRect(dlg, 1543);
        EXPECT_EQ(label.topLeft(), QPoint(c.hessa.x() + c.dot.width() + c.gap, c.hessa.y() - c.lift));
        EXPECT_EQ(dlg.GetDlgItem(1543)->GetWindowText(), "Hessa");
        // Read after g_dpiX is set, so the model buttons are checked against the same bin row the
        // dialog used rather than against literal numbers.
        const int bin = DpiBin();
        for (int i = 0; i < kModelChoiceCount; ++i)
            EXPECT_EQ(ControlRect(dlg, kModelChoices[i].buttonId).topLeft(),
                      QPoint(kChooserBins[bin].modelCorner[i].x, kChooserBins[bin].modelCorner[i].y));
    }
}

TEST_F(ChooserTest, PreselectsTheCurrentModel) {
    struct Case {
        int modelClass, family, plus, expected;
    };
    // The plus flag wins for class 1: {1,0,1} and {1,1,1} both expect 7. Class 7 with family 1
    // expects 1, the same as class 1 with family 1.
    const Case cases[] = {
        {1, 1, 0, 1}, {1, 0, 0, 4}, {1, 0, 1, 7}, {1, 1, 1, 7}, {3, 0, 0, 2},
        {2, 1, 0, 3}, {0, 0, 0, 5}, {4, 0, 1, 6}, {7, 1, 0, 1},
    };
    for (const Case& c : cases) {
        g_modelClass = c.modelClass;
        g_modelFamily = c.family;
        g_modelPlus = c.plus;
        CDialogLogo dlg;
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(dlg.SelectedModel(), c.expected)
            << "class " << c.modelClass << " family " << c.family << " plus " << c.plus;
    }
}

TEST_F(ChooserTest, ApplyingStoresTheModelAndItsDefaults) {
    struct Case {
        int model, modelClass, family, plus, steps;
    };
    // The step count is 850 only for models 3 and 6 (classes 2 and 4), and 600 for the rest.
    const Case cases[] = {
        {1, 1, 1, 0, 600}, {2, 3, 1, 0, 600}, {3, 2, 0, 0, 850}, {4, 1, 0, 0, 600},
        {5, 0, 1, 0, 600}, {6, 4, 1, 0, 850}, {7, 1, 1, 1, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ResetProcessState();
        // Plus, the subwoofer mask and output 0's route mask start non-default, so the checks
        // below prove that applying overwrites them rather than leaving them.
        g_firmwareDate = 190101; // the step count follows the model, not the firmware
        g_modelPlus = 1;
        g_subwooferMask = 0x30;
        g_routeMask[0] = 0xFFFFF;
        CDialogLogo dlg;
        ASSERT_TRUE(dlg.Create());
        dlg.SelectModel(c.model);
        dlg.OnBnClickedEnter();
        EXPECT_TRUE(dlg.IsEnded());
        EXPECT_EQ(g_modelClass.load(), c.modelClass);
        EXPECT_EQ(g_modelFamily.load(), c.family);
        EXPECT_EQ(g_modelPlus.load(), c.plus);
        EXPECT_EQ(g_delayStepCount.load(), c.steps);
        EXPECT_EQ(g_modelChosen.load(), 1);
        EXPECT_EQ(g_subwooferMask, 0) << "image C state is cleared";
        for (int ch = 0; ch < kChannelCount; ++ch)
            EXPECT_EQ(g_routeMask[ch], DefaultRouteMask(c.modelClass, ch)) << "output " << ch;
    }
}

// Class 3 preselects model 2, so Return must apply it and leave class 3. The zero-delay timers
// queue the input until DoModal's event loop is running.
TEST_F(ChooserTest, EnterKeyAppliesThePreselectionAndDoubleClickAppliesThatModel) {
    g_modelClass = 3;
    {
        CDialogLogo dlg;
        QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Return); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(g_modelClass.load(), 3);
        EXPECT_EQ(g_modelChosen.load(), 1);
    }
    ResetProcessState();
    {
        CDialogLogo dlg;
        QTimer::singleShot(0, &dlg, [&] {
            // A double-click on this label both selects model 6 and applies it; the expected class
            // 4 and 850 steps match model 6's row in the apply test.
            QWidget* folviLabel = dlg.GetDlgItem(1739)->Widget();
            QTest::mouseDClick(folviLabel, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.SelectedModel(), 6);
        EXPECT_EQ(g_modelClass.load(), 4);
        EXPECT_EQ(g_delayStepCount.load(), 850);
    }
}

// Both ways out must return IDCANCEL, send one WM_CLOSE to the main window and leave the chosen
// flag and class at their reset values.
TEST_F(ChooserTest, CancelAndEscCloseTheMainWindowAndChangeNothing) {
    for (bool useEsc : {false, true}) {
        SCOPED_TRACE(useEsc ? "Esc" : "Cancel");
        ResetProcessState();
        CRecordingMainWnd main;
        AfxSetMainWnd(&main);
        CDialogLogo dlg;
        QTimer::singleShot(0, &dlg, [&] {
            if (useEsc)
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else
                QTest::mouseClick(dlg.GetDlgItem(IDCANCEL)->Widget(), Qt::LeftButton);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(main.closes, 1);
        EXPECT_EQ(g_modelChosen.load(), 0);
        EXPECT_EQ(g_modelClass.load(), 0);
        // main is destroyed at the end of each pass, so the main-window pointer is cleared rather
        // than left pointing at it.
        AfxSetMainWnd(nullptr);
    }
}

// The 50 ms timer stands for an identity reply arriving while the dialog runs. The dialog must end
// with IDOK on its own and keep the class the reply stored.
TEST_F(ChooserTest, ClosesByItselfWhenADeviceIdentifiesItself) {
    g_modelChosen = 0;
    CDialogLogo dlg;
    QTimer::singleShot(50, [] {
        g_modelClass = 2; // what the identity reply stored
        g_deviceIdentified = 1;
        WakeSnoozedTimers(); // as the reply dispatcher does
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(g_modelClass.load(), 2);
    EXPECT_EQ(g_modelChosen.load(), 0) << "nothing was applied";
}
