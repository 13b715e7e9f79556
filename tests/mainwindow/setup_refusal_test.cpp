// How the main window tells a change of the setup it refuses while the device is not in step: a box for
// every refused gesture and never two at once, and the dialogs that hand over a change as a whole keep it
// and stay open. The real window against the simulated device, whose answer to image B is held.
#include <functional>
#include <memory>
#include <utility>

#include <QApplication>

#include <gtest/gtest.h>

#include "dialogs/dialog_delay_cale.h"
#include "dialogs/dialog_delay_group.h"
#include "dialogs/dialog_sub_setup.h"
#include "dialogs/setup_change_dialog.h"
#include "framework/message_ids.h"
#include "link/protocol.h"
#include "link/sync/sync_state.h"
#include "mainwindow/setup_baseline.h"
#include "model/dsp_model.h"
#include "resources/templates/delay_calc_ids.h"
#include "resources/templates/delay_group_ids.h"
#include "resources/templates/main_dialog_ids.h"
#include "resources/templates/sub_setup_ids.h"
#include "sim/simulated_device.h"
#include "tests/dialogs/settings_dialogs_support.h"
#include "tests/support/held_reply.h"
#include "tests/support/sim_console_dlg.h"

namespace {

const QString kRefused = QStringLiteral("the change was not taken");

// Runs `meanwhile` inside the first refusal box, while it is up; every box still goes to the handler there
// was. For as long as it lives.
class CWhileRefusalUp {
  public:
    explicit CWhileRefusalUp(std::function<void()> meanwhile) : m_meanwhile(std::move(meanwhile)) {
        m_previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            if (m_meanwhile && r.text.contains(kRefused))
                std::exchange(m_meanwhile, nullptr)();
            return m_previous(r);
        });
    }
    ~CWhileRefusalUp() { SetMessageBoxHandler(m_previous); }
    CWhileRefusalUp(const CWhileRefusalUp&) = delete;
    CWhileRefusalUp& operator=(const CWhileRefusalUp&) = delete;

  private:
    std::function<void()> m_meanwhile;
    MessageBoxHandler m_previous;
};

class SetupRefusal : public SettingsDialogs {
  protected:
    void SetUp() override {
        SettingsDialogs::SetUp();
        ASSERT_TRUE(m_sim.StartTcp());
        m_held = std::make_unique<CHeldReply>(m_sim, kCmdRequestImageB);
        m_dlg = std::make_unique<CSimConsoleDlg>(m_sim, Transport::Tcp);
        ASSERT_TRUE(m_dlg->CreateAsMainWindow());
        // Image A is in and its progress dialog closed; image B is due for as long as the test holds it.
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return m_held->Holding() && g_progress.load() == 1000 &&
                   QApplication::activeModalWidget() == nullptr;
        }));
        m_dlg->KillTimer(IDT_READALL_WATCHDOG); // the read waits, however slow the test
    }
    void TearDown() override {
        if (m_dlg)
            m_dlg->SendMessage(WM_CLOSE);
        AfxSetMainWnd(nullptr);
        m_dlg.reset();
        m_held.reset();
        QApplication::processEvents();
        SettingsDialogs::TearDown();
    }

    void Command(UINT id) {
        m_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                           reinterpret_cast<LPARAM>(m_dlg->GetDlgItem(id)));
    }
    std::size_t BoxesSeen() { return Boxes().Seen().size(); }
    // The held answer comes: the window is in step once the header says so.
    bool ComesIntoStep() {
        m_held->Release();
        return ProcessEventsUntil([&] {
            m_dlg->OnTimer(IDT_STATUS);
            return m_dlg->GetDlgItem(IDC_LINK_STATUS)->GetWindowText() == "Connected";
        });
    }

    CSimulatedDevice m_sim{{.modelClass = 4, .firmwareDate = 210416}};
    std::unique_ptr<CHeldReply> m_held;
    std::unique_ptr<CSimConsoleDlg> m_dlg;
};

const UINT kMute3 = static_cast<UINT>(kMuteButtonId[2]);

TEST_F(SetupRefusal, EveryRefusedGestureIsToldByABoxOfItsOwnButNeverTwoAtOnce) {
    const CSetupBaseline before;
    // One gesture, many messages: one box, shown once the messages are handled.
    Boxes().Expect(kRefused, IDOK);
    Command(kMute3);
    Command(kMute3);
    Command(static_cast<UINT>(kMuteButtonId[4]));
    EXPECT_EQ(BoxesSeen(), 0u) << "never inside the message that was refused";
    QApplication::processEvents();
    EXPECT_EQ(BoxesSeen(), 1u);

    // The box was dismissed: the next gesture is told again.
    Boxes().Expect(kRefused, IDOK);
    Command(kMute3);
    QApplication::processEvents();
    EXPECT_EQ(BoxesSeen(), 2u);

    // Refusals while a box is up are put back without a box of their own.
    Boxes().Expect(kRefused, IDOK);
    {
        const CWhileRefusalUp meanwhile([&] {
            Command(kMute3);
            m_dlg->SendMessage(WM_CHANNEL_SETS_CHANGED, 0, 0x0030); // as the subwoofer dialog's OK did
            m_dlg->OnTimer(IDT_STATUS);
            QApplication::processEvents();
        });
        Command(kMute3);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    EXPECT_EQ(BoxesSeen(), 3u);
    EXPECT_FALSE(before.StoreDiffers());

    // A box still due when its reason goes (here the device leaves the link) is not shown.
    Command(kMute3);
    g_deviceIdentified = 0;
    QApplication::processEvents();
    EXPECT_EQ(BoxesSeen(), 3u);
}

// While refused, each dialog's OK (the calculator's Delay Calc and Reset) shows the box at once, keeps
// the dialog open with the user's change in it, and changes nothing in the window or the store.
TEST_F(SetupRefusal, TheSetupDialogsRefuseTheirOkAndStayOpen) {
    const auto calc = [](CDialogEx& d) -> CDialogDelayCale& { return dynamic_cast<CDialogDelayCale&>(d); };
    const struct {
        const char* name;
        UINT opener;
        std::function<void(CDialogEx&)> change;
        UINT ok;
        std::function<void(CDialogEx&)> kept;
    } cases[] = {
        {"subwoofer set", IDC_SUB_SETUP, [](CDialogEx& d) { Click(d, kSubChannelButtonId[1]); }, IDOK,
         [](CDialogEx& d) { EXPECT_NE(dynamic_cast<DialogSubSetup&>(d).GetMask(), g_subwooferMask); }},
        {"delay groups", IDC_DELAY_GROUP,
         [](CDialogEx& d) {
             Click(d, kDelayGroupRowId[2]);
             Click(d, IDC_DELAY_GROUP_CHANNEL1 + 4);
         },
         IDOK,
         [](CDialogEx& d) {
             EXPECT_NE(dynamic_cast<DialogDelayGroup&>(d).Groups().Mask(2), g_delayGroup[2]);
         }},
        {"delay calculator", IDC_DELAY_CALC, [&](CDialogEx& d) { calc(d).DistanceEdit(1).SetValue(300); },
         IDC_DELAY_CALC_RUN, [](CDialogEx&) {}},
        {"delay calculator's reset", IDC_DELAY_CALC,
         [&](CDialogEx& d) { calc(d).DistanceEdit(1).SetValue(300); }, IDC_DELAY_CALC_RESET,
         [&](CDialogEx& d) { EXPECT_EQ(calc(d).DistanceEdit(1).GetValue(), 300u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CSetupBaseline before;
        const std::size_t boxes = BoxesSeen();
        Boxes().Expect(kRefused, IDOK);
        EXPECT_TRUE(WithModal<CSetupChangeDialog>([&] { Command(c.opener); },
                                                  [&](CSetupChangeDialog& d) {
                                                      c.change(d);
                                                      Click(d, c.ok);
                                                      EXPECT_EQ(BoxesSeen(), boxes + 1) << "told at once";
                                                      EXPECT_FALSE(d.IsEnded());
                                                      c.kept(d);
                                                  }));
        QApplication::processEvents();
        EXPECT_EQ(BoxesSeen(), boxes + 1);
        EXPECT_FALSE(before.StoreDiffers());
    }
    // The calculator's distances are the window's only once their delays are taken.
    EXPECT_TRUE(WithModal<CDialogDelayCale>(
        [&] { Command(IDC_DELAY_CALC); },
        [](CDialogDelayCale& d) { EXPECT_EQ(d.DistanceEdit(1).GetValue(), 0u); }));
}

// The dialog kept open by a refusal hands its change over once the device is in step: no box then.
TEST_F(SetupRefusal, AChangeKeptInItsDialogIsTakenOnceInStep) {
    Boxes().Expect(kRefused, IDOK);
    EXPECT_TRUE(WithModal<DialogSubSetup>([&] { Command(IDC_SUB_SETUP); },
                                          [&](DialogSubSetup& d) {
                                              Click(d, kSubChannelButtonId[1]);
                                              Click(d, kSubChannelButtonId[6]);
                                              Click(d, IDOK);
                                              ASSERT_FALSE(d.IsEnded());
                                              ASSERT_TRUE(ComesIntoStep());
                                              Click(d, IDOK);
                                              EXPECT_TRUE(d.IsEnded());
                                          }));
    EXPECT_EQ(g_subwooferMask, 0x0042) << "the two channels marked before the refusal";
    Command(kMute3);
    QApplication::processEvents();
    EXPECT_EQ(BoxesSeen(), 1u);
    EXPECT_TRUE(DeviceHoldsImageA(m_sim));
}

} // namespace
