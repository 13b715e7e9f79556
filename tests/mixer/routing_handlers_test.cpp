// The main dialog's routing dots and labels, source combo and high-level mix switch.
#include <gtest/gtest.h>

#include <QTest>

#include "framework/combo_box.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "resources/templates/main_dialog_ids.h"
#include "tests/support/kora_test.h"
#include "tests/support/queued_commands.h"
#include "tests/support/test_console_dlg.h"

namespace {

using Payloads = std::vector<Payload>;

// Each test gets a fresh console dialog with no threads, so commands stay queued for the test to
// read.
class RoutingHandlers : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
        m_dlgOwner = std::make_unique<CTestConsoleDlg>(NoThreads());
        ASSERT_TRUE(Dlg().Create());
        Dlg().Link()->Socket().AssumeConnectedForTest(); // commands stay in the ring for the test
        // Drains what creation queued, so each test sees only the commands its own steps produce.
        TakeQueuedCommands();
    }
    void Command(UINT id, UINT code) {
        Dlg().SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Dlg().GetDlgItem(id)));
    }
    // The dialog is destroyed before the base teardown runs.
    void TearDown() override {
        m_dlgOwner.reset();
        KoraTest::TearDown();
    }
    std::unique_ptr<CTestConsoleDlg> m_dlgOwner;
    CTestConsoleDlg& Dlg() { return *m_dlgOwner; }
};

// Entry 1 of g_linkPair set to 1 bridges CH3 and CH4 (masks 2 and 3), so a dot or a label of
// either one switches the same bit in both.
TEST_F(RoutingHandlers, DotsAndLabelsSwitchTheirCellAndTheBridgedPartner) {
    g_modelClass = 1;
    g_linkPair[1] = 1;
    g_routeMask[2] = 0x1;
    g_routeMask[3] = 0x0;
    Command(kRouteButtonId[2][0], BN_CLICKED); // CH3 Hi.1 on -> off in both
    EXPECT_EQ(g_routeMask[2], 0u);
    EXPECT_EQ(g_routeMask[3], 0u);
    Command(kRouteLabelId[3][0], STN_CLICKED); // CH4's label -> on in both
    EXPECT_EQ(g_routeMask[2], 1u);
    EXPECT_EQ(g_routeMask[3], 1u);
    // With the entry at 2, the switch stays in CH4: bit 19 (0x80000) joins bit 0, giving 0x80001,
    // while CH3 keeps 1.
    g_linkPair[1] = 2;
    Command(kRouteButtonId[3][19], BN_CLICKED);
    EXPECT_EQ(g_routeMask[3], 0x80001u);
    EXPECT_EQ(g_routeMask[2], 1u);

    // Inert: positions 14 and 15, labels of positions 14..19 and of CH13..CH16.
    const uint32_t before[3] = {g_routeMask[0], g_routeMask[12], g_routeMask[4]};
    Command(kRouteButtonId[0][14], BN_CLICKED);
    Command(kRouteButtonId[0][15], BN_CLICKED);
    Command(kRouteLabelId[4][16], STN_CLICKED);
    Command(kRouteLabelId[12][0], STN_CLICKED);
    EXPECT_EQ(g_routeMask[0], before[0]);
    EXPECT_EQ(g_routeMask[12], before[1]);
    EXPECT_EQ(g_routeMask[4], before[2]);

    // CH1's labels name the inputs of every output in class 4; its dot still switches.
    g_modelClass = 4;
    g_routeMask[0] = 0;
    Command(kRouteLabelId[0][2], STN_CLICKED);
    EXPECT_EQ(g_routeMask[0], 0u);
    Command(kRouteButtonId[0][2], BN_CLICKED);
    EXPECT_EQ(g_routeMask[0], 4u);
    g_modelClass = 2;
    Command(kRouteLabelId[0][2], STN_CLICKED);
    EXPECT_EQ(g_routeMask[0], 0u);
    EXPECT_TRUE(TakeQueuedCommands().empty()) << "routing reaches the device with image B";
}

// A double click switches once: the mask goes from 0 to 1 and not back to 0.
TEST_F(RoutingHandlers, ADoubleClickOnADotOrALabelSwitchesOnce) {
    ShowActive(&Dlg());
    g_modelClass = 1;
    for (const int id : {kRouteButtonId[1][0], kRouteLabelId[1][0]}) {
        SCOPED_TRACE(id);
        g_routeMask[1] = 0;
        QWidget* w = Dlg().GetDlgItem(UINT(id))->Widget();
        ASSERT_TRUE(w->isVisible());
        // Clicks 3 pixels inside the control's corner, mapped into dialog coordinates.
        QTest::mouseDClick(Dlg().windowHandle(), Qt::LeftButton, {}, w->mapTo(&Dlg(), QPoint(3, 3)));
        EXPECT_EQ(g_routeMask[1], 1u);
    }
}

TEST_F(RoutingHandlers, SourceComboStoresAndSendsTheSourceOfItsItem) {
    auto* combo = Dlg().GetDlgItemAs<CComboBox>(IDC_INPUT_SOURCE);
    ASSERT_TRUE(combo);
    struct Case {
        int cls, items, index, source;
    };
    // The item index maps to a source by class. For example, class 0 item 2 gives source 3, class
    // 1 item 3 gives 5, and class 2 items 3, 4 and 5 give 5, 7 and 8.
    const Case cases[] = {
        {0, 3, 2, 3}, {1, 4, 3, 5}, {2, 6, 3, 5}, {2, 6, 4, 7},
        {2, 6, 5, 8}, {3, 4, 0, 1}, {4, 4, 3, 5}, {2, 6, -1, 0}, // no selection: nothing is stored or sent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.cls << " index " << c.index);
        g_modelClass = c.cls;
        g_inputSource = 2;
        combo->ResetContent();
        for (int i = 0; i < c.items; ++i)
            combo->AddString(QStringLiteral("item %1").arg(i));
        combo->SetCurSel(c.index);
        Command(IDC_INPUT_SOURCE, CBN_SELCHANGE);
        EXPECT_EQ(g_inputSource.load(), c.source == 0 ? 2 : c.source);
        // A stored source is sent as one two-byte command: 0x10 followed by the source.
        const Payloads expected = c.source == 0 ? Payloads{} : Payloads{{0x10, uint8_t(c.source)}};
        EXPECT_EQ(TakeQueuedCommands(), expected);
        // The same through the combo-selection message that names the combo's window.
        g_inputSource = 2;
        Dlg().SendMessage(WM_COMBO_SELCHANGED, reinterpret_cast<WPARAM>(static_cast<CWnd*>(combo)), 0);
        EXPECT_EQ(g_inputSource.load(), c.source == 0 ? 2 : c.source);
        EXPECT_EQ(TakeQueuedCommands(), expected);
        // The message with no combo window in wParam stores and sends nothing.
        Dlg().SendMessage(WM_COMBO_SELCHANGED, 0, 0);
        EXPECT_TRUE(TakeQueuedCommands().empty());
    }
}

// Sources 1 and 7 refuse to switch the mix on, so both clicks leave it at 0. Every other source
// turns it on with the first click and off with the second, for the switch and its caption alike.
TEST_F(RoutingHandlers, HiLevelMixSwitchAndLabelAreRefusedUnderHighAndLowLevel) {
    for (const UINT id : {UINT(IDC_HI_MIX), UINT(IDC_HI_MIX_CAPTION)}) {
        for (int source : {1, 2, 3, 5, 7, 8}) {
            SCOPED_TRACE(testing::Message() << id << " source " << source);
            g_inputSource = source;
            g_hiMixOn = 0;
            Command(id, BN_CLICKED);
            EXPECT_EQ(g_hiMixOn, source == 1 || source == 7 ? 0 : 1);
            Command(id, BN_CLICKED);
            EXPECT_EQ(g_hiMixOn, 0);
        }
    }
    EXPECT_TRUE(TakeQueuedCommands().empty()) << "the switch reaches the device with image B";
}

} // namespace
