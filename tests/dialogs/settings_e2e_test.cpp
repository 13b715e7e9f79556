// The setting dialogs from the main window's buttons to the simulated device over loopback TCP: what
// each leaves in the store reaches the device within a few ticks.
#include <cstring>

#include <QApplication>
#include <QTemporaryDir>

#include "dialogs/dialog_delay_cale.h"
#include "mainwindow/about_dlg.h"
#include "dialogs/dialog_delay_group.h"
#include "dialogs/dialog_filter_setup.h"
#include "dialogs/dialog_reset_eq.h"
#include "dialogs/dialog_setup.h"
#include "dialogs/dialog_sub_setup.h"
#include "dialogs/input_audio_source.h"
#include "dialogs/save_channel_name.h"
#include "framework/combo_box.h"
#include "framework/message_ids.h"
#include "link/protocol.h"
#include "model/device_info.h"
#include "model/param_images.h"
#include "resources/templates/delay_calc_ids.h"
#include "resources/templates/delay_group_ids.h"
#include "resources/templates/filter_setup_ids.h"
#include "resources/templates/input_source_ids.h"
#include "resources/templates/channel_name_ids.h"
#include "mainwindow/ui_state.h"
#include "resources/templates/main_dialog_ids.h"
#include "resources/templates/reset_eq_ids.h"
#include "resources/templates/setup_ids.h"
#include "resources/templates/sub_setup_ids.h"
#include "sim/simulated_device.h"
#include "tests/dialogs/settings_dialogs_support.h"
#include "tests/support/queued_commands.h"
#include "tests/support/test_console_dlg.h"

namespace {

using Payloads = std::vector<std::vector<std::uint8_t>>;

// Each test drives a simulated device over loopback TCP through a test console acting as the main
// window. SetUp returns only after the read-all at connection has finished and images A and C
// match the store.
class SettingsEndToEnd : public SettingsDialogs {
  protected:
    void SetUp() override {
        SettingsDialogs::SetUp();
        // The device's listener must be running before the window is built with its port.
        ASSERT_TRUE(m_sim.StartTcp());
        m_dlg = std::make_unique<CTestConsoleDlg>(LoopbackTcp(m_sim.Port()));
        AfxSetMainWnd(m_dlg.get());
        ASSERT_TRUE(m_dlg->Create());
        // g_imageCEnabled turning 1 marks the end of the read-all made at connection.
        ASSERT_TRUE(ProcessEventsUntil([] { return g_imageCEnabled.load() == 1; }))
            << "read-all at connection";
        ASSERT_TRUE(DeviceHolds(SimImage::A) && DeviceHolds(SimImage::C));
    }
    void TearDown() override {
        // Closes the window while it is still the main window, then clears the pointer before the
        // object is destroyed, so the main-window pointer never refers to a destroyed window.
        if (m_dlg)
            m_dlg->SendMessage(WM_CLOSE);
        AfxSetMainWnd(nullptr);
        m_dlg.reset();
        SettingsDialogs::TearDown();
    }

    // The device's image equals the store's: every edit has reached it.
    bool DeviceHolds(SimImage which) {
        // The buffer is sized for image A's capacity and used for either image; A's length comes
        // from GetImageASize, while C has the fixed kImageCSize.
        std::uint8_t image[kImageACapacity] = {};
        int size = kImageCSize;
        if (which == SimImage::A) {
            SerializeImageA(image);
            size = GetImageASize();
        } else {
            SerializeImageC(image);
        }
        const SimBytes device = m_sim.Device().Image(which);
        // The device may hold more bytes than the store serialises; only the first size bytes must
        // match.
        return static_cast<int>(device.size()) >= size && std::memcmp(device.data(), image, size) == 0;
    }
    bool Reaches(SimImage which) {
        // Polls with events running until the device matches or ProcessEventsUntil gives up, so
        // edits can cross the link in the meantime.
        return ProcessEventsUntil([&] { return DeviceHolds(which); });
    }

    // The main window's button as the user's click reports it.
    void ClickMain(UINT id) {
        // Sends BN_CLICKED with the button's own window as the source, as a real click on the
        // button does.
        m_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                           reinterpret_cast<LPARAM>(m_dlg->GetDlgItem(id)));
    }

    template <class D>
    void WithDialog(const std::function<void()>& launch, const std::function<void(D&)>& act) {
        // WithModal reports whether a modal dialog of type D opened after launch and act ran on
        // it; a false result fails the test but lets it continue.
        EXPECT_TRUE(WithModal<D>(launch, act));
    }

    // Model class 4 and firmware 210416, the same values the options tests use.
    CSimulatedDevice m_sim{{.modelClass = 4, .firmwareDate = 210416}};
    std::unique_ptr<CTestConsoleDlg> m_dlg;
};

TEST_F(SettingsEndToEnd, DelayCalculatorResultsReachTheDevice) {
    // Channels 0 and 1 are set to 120 and 300 steps and the rest to 0, so the largest is 300:
    // channel 0 gets 300 − 120 = 180, channel 1 gets 0, and channel 15 gets the full 300.
    WithDialog<CDialogDelayCale>([&] { ClickMain(IDC_DELAY_CALC); },
                                 [&](CDialogDelayCale& calc) {
                                     calc.DistanceEdit(0).SetValue(120);
                                     calc.DistanceEdit(1).SetValue(300);
                                     Click(calc, IDC_DELAY_CALC_RUN);
                                 });
    EXPECT_EQ(g_delayStep[0], 180u);
    EXPECT_EQ(g_delayStep[1], 0u);
    EXPECT_EQ(g_delayStep[15], 300u);
    // The stored delays belong to image A and must reach the device.
    EXPECT_TRUE(Reaches(SimImage::A));
    // The next opening starts from the distances of these results.
    WithDialog<CDialogDelayCale>([&] { ClickMain(IDC_DELAY_CALC); },
                                 [&](CDialogDelayCale& calc) {
                                     // Reopened, channel 1 shows its 300 again.
                                     EXPECT_EQ(calc.DistanceEdit(1).GetValue(), 300u);
                                     Click(calc, IDC_DELAY_CALC_RESET);
                                 });
    // Reset zeroes every stored delay.
    EXPECT_EQ(g_delayStep[15], 0u);
    EXPECT_TRUE(Reaches(SimImage::A));
}

TEST_F(SettingsEndToEnd, DelayGroupsAndSubwooferSetReachTheDeviceOnlyOnOk) {
    WithDialog<DialogDelayGroup>([&] { ClickMain(IDC_DELAY_GROUP); },
                                 [&](DialogDelayGroup& d) {
                                     // Clicking channels 0 and 1 and then Cancel leaves group 0
                                     // empty in the store.
                                     Click(d, IDC_DELAY_GROUP_CHANNEL1 + 0);
                                     Click(d, IDC_DELAY_GROUP_CHANNEL1 + 1);
                                     Click(d, IDCANCEL);
                                 });
    EXPECT_EQ(g_delayGroup[0], 0);
    WithDialog<DialogDelayGroup>([&] { ClickMain(IDC_DELAY_GROUP); },
                                 [&](DialogDelayGroup& d) {
                                     // With group 2 current, channels 4 and 5 (bits 4 and 5) make
                                     // 0x0030, and OK stores both the mask and the current group.
                                     Click(d, kDelayGroupRowId[2]);
                                     Click(d, IDC_DELAY_GROUP_CHANNEL1 + 4);
                                     Click(d, IDC_DELAY_GROUP_CHANNEL1 + 5);
                                     Click(d, IDOK);
                                 });
    EXPECT_EQ(g_delayGroup[2], 0x0030);
    EXPECT_EQ(g_curDelayGroup, 2);
    ASSERT_TRUE(Reaches(SimImage::C));
    // Group 2's entry is read at offset 4 + 2 × 2 + 1 = 9 of image C.
    EXPECT_EQ(m_sim.Device().Image(SimImage::C)[4 + 2 * 2 + 1], 0x30);

    // Different gains on the two channels that will make up the subwoofer set.
    g_chGain[1] = 100;
    g_chGain[6] = 250;
    WithDialog<DialogSubSetup>([&] { ClickMain(IDC_SUB_SETUP); },
                               [&](DialogSubSetup& d) {
                                   Click(d, kSubChannelButtonId[1]);
                                   Click(d, kSubChannelButtonId[6]);
                                   Click(d, IDOK);
                               });
    // Channels 1 and 6 give 0x0002 | 0x0040 = 0x0042, and channel 6 now holds channel 1's gain of
    // 100.
    EXPECT_EQ(g_subwooferMask, 0x0042);
    EXPECT_EQ(g_chGain[6], 100) << "the set is brought to one level";
    ASSERT_TRUE(Reaches(SimImage::C));
    // Byte 3 of image C holds the mask, and the changed gain travels in image A.
    EXPECT_EQ(m_sim.Device().Image(SimImage::C)[3], 0x42);
    EXPECT_TRUE(Reaches(SimImage::A));
}

TEST_F(SettingsEndToEnd, OptionsReachTheDeviceAndTheFactoryResetReadsItBack) {
    // Points the configuration folder at a temporary directory for this test; the old value is put
    // back at the end.
    QTemporaryDir config;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    WithDialog<CDialogSetup>([&] { ClickMain(IDC_SETUP); },
                             [&](CDialogSetup& d) {
                                 // One step down sets g_hiMixAtten to 1, which the device keeps in
                                 // the low seven bits of image B's byte 48.
                                 d.SendMessage(WM_GAIN_STEP, VK_DOWN, 0);
                                 Click(d, IDC_SETUP_STANDBY_SWITCH);
                             });
    EXPECT_EQ(g_hiMixAtten, 1);
    EXPECT_TRUE(ProcessEventsUntil([&] { return (m_sim.Device().Image(SimImage::B)[48] & 0x7F) == 1; }));
    // The standby switch sends exactly one standby command.
    EXPECT_TRUE(ProcessEventsUntil([&] { return m_sim.Log().Count(kCmdStandbySetting) == 1; }));

    // A non-zero gain that the factory reset must clear from the store.
    g_chGain[0] = 123;
    ASSERT_TRUE(Reaches(SimImage::A));
    // Counts the image A reads so far; a later read shows the reset was followed by a read-back.
    const std::size_t reads = m_sim.Log().Count(kCmdReadImageA);
    Boxes().Expect("This operation will restore factory settings!", IDYES);
    WithDialog<CDialogSetup>([&] { ClickMain(IDC_SETUP); },
                             [&](CDialogSetup& d) { Click(d, IDC_SETUP_FACTORY_RESET); });
    // Waits until both a new read of A has happened and the store's gain is back at 0.
    EXPECT_TRUE(ProcessEventsUntil([&] {
        return m_sim.Log().Count(kCmdReadImageA) > reads && g_chGain[0] == 0;
    })) << "window, store and device agree after the reset";
    EXPECT_EQ(m_sim.Device().FactoryResets(), 1);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// About (like the firmware choice) opens only once the options dialog's own loop has ended.
TEST_F(SettingsEndToEnd, AboutFromTheOptionsOpensAfterTheirLoopHasEnded) {
    // Stays false unless the About dialog opens; inside it, every options dialog among the
    // top-level widgets must be out of its loop and hidden.
    bool optionsGone = false;
    const bool aboutSeen = WithModal<CAboutDlg>(
        [&] {
            // The outer launch is itself a whole modal run of the options dialog, so About must
            // open only after that run returns.
            EXPECT_TRUE(WithModal<CDialogSetup>([&] { ClickMain(IDC_SETUP); },
                                                [&](CDialogSetup& d) { Click(d, IDC_SETUP_ABOUT); }));
        },
        [&](CAboutDlg&) {
            optionsGone = true;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* options = dynamic_cast<CDialogSetup*>(w))
                    optionsGone = optionsGone && !options->IsInModalLoop() && !options->isVisible();
        });
    EXPECT_TRUE(aboutSeen);
    EXPECT_TRUE(optionsGone);
}

TEST_F(SettingsEndToEnd, FilterSetupAndEqResetReachTheDevice) {
    // Channel 2 is current, so both the filter change and a single-channel EQ reset act on it.
    g_curChannel = 2;
    WithDialog<CDialogFilterSetup>([&] { ClickMain(IDC_FILTER_SETUP); },
                                   [&](CDialogFilterSetup& d) {
                                       auto* list = d.GetDlgItemAs<CComboBox>(IDC_FILTER_LP_TYPE);
                                       // Selecting item 2 of the low-pass type list stores type 2
                                       // for channel 2.
                                       list->SetCurSel(2);
                                       d.SendMessage(WM_COMMAND,
                                                     MAKEWPARAM(IDC_FILTER_LP_TYPE, CBN_SELCHANGE),
                                                     reinterpret_cast<LPARAM>(static_cast<CWnd*>(list)));
                                   });
    EXPECT_EQ(g_highCutType[2], 2);
    EXPECT_TRUE(Reaches(SimImage::A));

    // Band 4 is raised on channels 2 and 5, and both values reach the device before any reset.
    g_eqGain[2][4] = 100;
    g_eqGain[5][4] = 100;
    ASSERT_TRUE(Reaches(SimImage::A));
    WithDialog<DialogResetEQ>([&] { ClickMain(IDC_RESET_EQ); },
                              [&](DialogResetEQ& d) { Click(d, IDOK); }); // the current channel only
    EXPECT_EQ(g_eqGain[2][4], kEqGainFlat);
    EXPECT_EQ(g_eqGain[5][4], 100);
    EXPECT_TRUE(Reaches(SimImage::A));
    WithDialog<DialogResetEQ>([&] { ClickMain(IDC_RESET_EQ); },
                              [&](DialogResetEQ& d) {
                                  // Marking "all" and then pressing Cancel leaves channel 5's band
                                  // untouched.
                                  Click(d, IDC_RESET_EQ_TEXT_ALL);
                                  Click(d, IDCANCEL);
                              });
    EXPECT_EQ(g_eqGain[5][4], 100) << "Cancel resets nothing";
    WithDialog<DialogResetEQ>([&] { ClickMain(IDC_RESET_EQ); },
                              [&](DialogResetEQ& d) {
                                  // Marking "all" with OK flattens channel 5 as well.
                                  Click(d, IDC_RESET_EQ_TEXT_ALL);
                                  Click(d, IDOK);
                              });
    EXPECT_EQ(g_eqGain[5][4], kEqGainFlat);
    EXPECT_TRUE(Reaches(SimImage::A));
}

TEST_F(SettingsEndToEnd, ChannelNameReachesTheDeviceOnlyOnOk) {
    SetChannelNamePrompt(&AskChannelName); // as the application sets it up
    // Counts the name commands so far, so the test can later show that only one more was sent.
    const std::size_t sent = m_sim.Log().Count(kCmdChannelName);
    EXPECT_TRUE(WithModal<CSaveChannelName>([&] { m_dlg->RenameChannel(3); },
                                            [&](CSaveChannelName& d) {
                                                // The name is typed and then cancelled, so the
                                                // stored name stays the default CH4.
                                                d.SetDlgItemText(IDC_CHANNEL_NAME_NEW, "Woof");
                                                Click(d, IDCANCEL);
                                            }));
    EXPECT_EQ(g_channelName[3], "CH4");
    EXPECT_TRUE(WithModal<CSaveChannelName>(
        [&] { m_dlg->RenameChannel(3); },
        [&](CSaveChannelName& d) {
            // The dialog opens showing the stored name, still the default.
            EXPECT_EQ(d.GetDlgItem(IDC_CHANNEL_NAME_CURRENT)->GetWindowText(), "CH4");
            d.SetDlgItemText(IDC_CHANNEL_NAME_NEW, "Woof");
            Click(d, IDOK);
        }));
    EXPECT_EQ(g_channelName[3], "Woof");
    // The device keeps the 20 bytes as they came: the name, then zeros.
    EXPECT_TRUE(ProcessEventsUntil([&] {
        const SimName name = m_sim.Device().ChannelName(3);
        // Compares five bytes: the name and the zero byte after it.
        return std::string(reinterpret_cast<const char*>(name.data()), 5) == std::string("Woof\0", 5);
    }));
    EXPECT_EQ(m_sim.Log().Count(kCmdChannelName), sent + 1) << "the cancelled rename sent nothing";
}

// The hidden source button and its menu command: the list's "Coaxial" stores the coaxial source.
TEST_F(SettingsDialogs, InputSourceLauncherStoresTheChosenSourceAndSendsIt) {
    // Built without threads and marked connected, so commands collect in a queue the test reads
    // directly.
    CTestConsoleDlg dlg(NoThreads());
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    dlg.Link()->Socket().AssumeConnectedForTest();
    // Emptied so that only commands from the runs below are taken.
    TakeQueuedCommands();
    // The identity poll runs beside: only the source commands count here.
    auto sourceCommands = [] {
        Payloads out;
        // Keeps only non-empty payloads that begin with 0x10.
        for (const Payload& p : TakeQueuedCommands())
            if (!p.empty() && p[0] == 0x10)
                out.push_back(p);
        return out;
    };
    auto run = [&](UINT id, int item, int result) {
        // The click is reported with 0 as lParam, so no control window is given.
        return WithModal<CInputAudioSource>(
            [&] { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); },
            [&](CInputAudioSource& d) {
                auto* list = d.GetDlgItemAs<CComboBox>(IDC_INPUT_SOURCE_LIST);
                // A negative item leaves the list as it opened, with no selection change.
                if (item >= 0) {
                    list->SetCurSel(item);
                    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INPUT_SOURCE_LIST, CBN_SELCHANGE),
                                  reinterpret_cast<LPARAM>(static_cast<CWnd*>(list)));
                }
                // Ends the dialog directly with the given code, as OK or Cancel would.
                d.EndDialog(result);
            });
    };
    g_inputSource = 1;
    // Starting from source 1, choosing item 4 (Coaxial) with OK stores source 8 and sends it as
    // the second byte.
    ASSERT_TRUE(run(ID_CMD_INPUT_SOURCE, 4, IDOK));
    EXPECT_EQ(g_inputSource.load(), 8);
    EXPECT_EQ(sourceCommands(), (Payloads{{0x10, 0x08}}));
    g_inputSource = 5; // optical has no item: OK keeps it and sends it again
    // This time through the hidden button, with no selection made.
    ASSERT_TRUE(run(IDC_CMD_SOURCE, -1, IDOK));
    EXPECT_EQ(g_inputSource.load(), 5);
    EXPECT_EQ(sourceCommands(), (Payloads{{0x10, 0x05}}));
    // Choosing item 5 and then Cancel keeps source 5 and sends nothing.
    ASSERT_TRUE(run(IDC_CMD_SOURCE, 5, IDCANCEL));
    EXPECT_EQ(g_inputSource.load(), 5);
    EXPECT_TRUE(sourceCommands().empty());
    dlg.SendMessage(WM_CLOSE);
    AfxSetMainWnd(nullptr);
}

} // namespace
