// A polite end by signal closes the main window as its close box does: the edits not sent yet reach
// the device first (a value typed but not committed too), also while a modal dialog is up; a repeat of
// the signal does not cut that short, and a firmware upgrade or scene import that runs ends first.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/kora_console_app.h"
#include "framework/edit.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "link/image_reads.h"
#include "link/link_state.h"
#include "link/protocol.h"
#include "link/sync/link_transfers.h"
#include "link/sync/scene_transfer.h"
#include "link/sync/sync_state.h"
#include "mainwindow/about_dlg.h"
#include "mixer/dialog_ch_input_vol.h"
#include "model/dsp_model.h"
#include "model/param_images.h"
#include "resources/templates/main_dialog_ids.h"
#include "sim/simulated_device.h"
#include "tests/support/firmware_file.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/scene_file.h"
#include "tests/support/sim_console_dlg.h"
#include "tests/support/test_console_dlg.h"

namespace {

using namespace std::chrono_literals;

// One thing the test does from the window's event loop (nested loops too), once `ready` holds.
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

class EndBySignal : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
    void TearDown() override {
        AfxSetMainWnd(nullptr);
        KoraTest::TearDown();
    }

    // Runs `dlg` as the application does until it has closed, taking `steps` in order.
    static void RunUntilClosed(CKora_ConsoleDlg& dlg, const std::vector<Step>& steps) {
        std::size_t next = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (next < steps.size() && steps[next].ready())
                steps[next++].act(); // counted first: an act may run a nested loop
        });
        watch.start(5);
        CKora_ConsoleApp::RunMainDialog(dlg);
        watch.stop();
        EXPECT_EQ(next, steps.size()) << "steps taken";
        EXPECT_TRUE(dlg.IsEnded());
        EXPECT_EQ(dlg.Link(), nullptr) << "the window's close stopped the link";
        // The application's exit also ends every event loop started after it; the next case needs them.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }

    // The read-all is over and no other dialog is up.
    static std::function<bool()> ReadAndIdle(CKora_ConsoleDlg& dlg) {
        return [&dlg] {
            return g_imageCEnabled.load() == 1 && g_progress.load() == 1000 &&
                   QApplication::activeModalWidget() == &dlg;
        };
    }

    // Every band of every channel: dozens of chunks, where the upload sends one per tick.
    static void ChangeEveryBand() {
        for (int c = 0; c < kChannelCount; ++c)
            for (int b = 0; b < kBandCount; ++b)
                g_eqGain[c][b] = 100 + (c + b) % 40;
    }
};

using EndBySignalDeathTest = EndBySignal;

// A 6-channel device that waits for firmware at start, answering slowly enough for a signal to come
// halfway through the upgrade, and an image of `size` bytes that the console is given when it asks.
struct CWaitingDevice {
    explicit CWaitingDevice(std::size_t size) : file(size) {
        sim.Faults().SetReplyDelay(2ms);
        file.AnswerFirmwareRequest(boxes);
    }
    bool Started() { return file.Written() && sim.StartTcp(); }

    CFirmwareFile file;
    CSimulatedDevice sim{{.modelClass = 0, .firmwareDate = 210416, .startInUpgradeMode = true}};
    MessageBoxExpectations boxes;
};

TEST_F(EndBySignal, EditsNotSentYetReachTheDeviceBeforeTheWindowCloses) {
    for (const bool underAboutBox : {false, true}) {
        SCOPED_TRACE(underAboutBox ? "under the About box" : "no modal dialog");
        ResetProcessState();
        CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
        ASSERT_TRUE(sim.StartTcp());
        CTestConsoleDlg dlg(LoopbackTcp(sim.Port()));
        AfxSetMainWnd(&dlg);
        bool aboutUpAtSignal = false;
        RunUntilClosed(dlg, {{ReadAndIdle(dlg), [&] {
                                  ChangeEveryBand();
                                  if (!underAboutBox) {
                                      raise(SIGTERM);
                                      return;
                                  }
                                  QTimer::singleShot(20, [&] {
                                      aboutUpAtSignal = dynamic_cast<CAboutDlg*>(
                                                            QApplication::activeModalWidget()) != nullptr;
                                      raise(SIGTERM);
                                  });
                                  dlg.SendMessage(WM_SETUP_ACTION, kSetupActionAbout, 0);
                              }}});
        EXPECT_EQ(aboutUpAtSignal, underAboutBox);
        EXPECT_TRUE(DeviceHoldsImageA(sim));
    }
}

// Typed without Enter, then a way out that moves no focus: the edit commits first, as the close box's
// click would make it, and the value goes to the device with the rest.
TEST_F(EndBySignal, AValueTypedButNotCommittedReachesTheDeviceOnEveryWayOut) {
    enum class Way { Term, Hup, WindowManagerClose };
    struct Case {
        const char* name;
        bool inMixer;
        Way way;
    };
    const Case cases[] = {
        {"CH1 band 21 gain, TERM", false, Way::Term},
        {"CH1 band 21 gain, HUP", false, Way::Hup},
        {"CH1 band 21 gain, the window manager's close", false, Way::WindowManagerClose},
        {"a mixer cell, TERM", true, Way::Term},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessState();
        CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
        ASSERT_TRUE(sim.StartTcp());
        CTestConsoleDlg dlg(LoopbackTcp(sim.Port()));
        AfxSetMainWnd(&dlg);
        auto typeThenLeave = [&](QWidget& window, CEdit& edit, const char* text) {
            ShowActive(&window);
            edit.SetFocus();
            edit.SetSel(0, -1);
            QTest::keyClicks(&edit, text);
            EXPECT_EQ(edit.GetWindowText(), text);
            if (c.way == Way::WindowManagerClose)
                window.close(); // what a WM_DELETE_WINDOW comes to
            else
                raise(c.way == Way::Term ? SIGTERM : SIGHUP);
        };
        constexpr int kBand = 20;
        int mixChannel = -1;
        int mixBit = 0;
        auto typeInMainWindow = [&] {
            ASSERT_NE(g_eqGain[0][kBand], 100);
            typeThenLeave(dlg, *dlg.GetDlgItemAs<CEdit>(kEqGainEditFirstId + kBand), "5");
        };
        auto typeInMixer = [&] {
            QTimer::singleShot(0, [&] {
                auto* mixer = dynamic_cast<CDialogChInputVol*>(QApplication::activeModalWidget());
                ASSERT_TRUE(mixer);
                ShowActive(mixer);
                // The cell the mixer gives the focus when it opens.
                auto* cell = dynamic_cast<CEditGain*>(QApplication::focusWidget());
                ASSERT_TRUE(cell);
                mixChannel = cell->Channel();
                mixBit = static_cast<int>(cell->InputBit());
                ASSERT_NE(GetMixGain(mixChannel, mixBit), 7);
                typeThenLeave(*mixer, *cell, "-7");
            });
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INPUT_VOLUME, BN_CLICKED),
                            reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDC_INPUT_VOLUME))); // runs the mixer
        };
        RunUntilClosed(
            dlg, {{ReadAndIdle(dlg), c.inMixer ? std::function<void()>(typeInMixer) : typeInMainWindow}});
        if (c.inMixer) {
            ASSERT_GE(mixChannel, 0);
            EXPECT_EQ(GetMixGain(mixChannel, mixBit), 7);
            EXPECT_TRUE(DeviceHoldsImageB(sim));
        } else {
            EXPECT_EQ(g_eqGain[0][kBand], 100) << "+5 dB";
            EXPECT_TRUE(DeviceHoldsImageA(sim));
        }
    }
}

// A closing terminal hangs up the foreground group while the shell sends its jobs SIGHUP too: the
// repeat, a millisecond later, must not kill the process halfway through the drain.
TEST_F(EndBySignalDeathTest, ARepeatedSignalLetsTheDrainFinish) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signo : {SIGHUP, SIGTERM}) {
        EXPECT_EXIT(
            {
                CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
                if (!sim.StartTcp())
                    std::_Exit(2);
                CTestConsoleDlg dlg(LoopbackTcp(sim.Port()));
                AfxSetMainWnd(&dlg);
                RunUntilClosed(dlg, {{ReadAndIdle(dlg), [signo] {
                                          ChangeEveryBand();
                                          QTimer::singleShot(50, [signo] {
                                              raise(signo);
                                              std::this_thread::sleep_for(1ms);
                                              raise(signo);
                                          });
                                      }}});
                std::_Exit(DeviceHoldsImageA(sim) ? 0 : 3);
            },
            testing::ExitedWithCode(0), "")
            << signo;
    }
}

// The user cannot break an upgrade or a scene import off (they run under a progress display whose close
// does nothing), so neither can a signal: the transfer ends, then the window closes. The identity poll
// stops at the signal all the same: no query goes out while the end waits.
TEST_F(EndBySignal, ATransferRunningAtTheSignalEndsBeforeTheWindowCloses) {
    {
        SCOPED_TRACE("firmware upgrade");
        CWaitingDevice device(512 * 200 + 1);
        ASSERT_TRUE(device.Started());
        CTestConsoleDlg dlg(LoopbackTcp(device.sim.Port()));
        AfxSetMainWnd(&dlg);
        RunUntilClosed(dlg, {{[] { return g_linkTransfers.FirmwareRunning() && g_progress.load() > 100; },
                              [] { raise(SIGTERM); }}});
        EXPECT_EQ(device.sim.Device().UpgradesCompleted(), 1);
        EXPECT_EQ(device.sim.Device().FirmwareImage(), device.file.Image());
    }
    {
        SCOPED_TRACE("scene import");
        ResetProcessState();
        CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 191013});
        ASSERT_TRUE(sim.StartTcp());
        const CSceneFile file(191013);
        ASSERT_TRUE(file.Written());
        ASSERT_NE(sim.Device().SceneData(), file.Scene());
        CTestConsoleDlg dlg(LoopbackTcp(sim.Port()));
        AfxSetMainWnd(&dlg);
        std::size_t askedAtEnd = 0;
        RunUntilClosed(
            dlg, {{ReadAndIdle(dlg),
                   [&] {
                       sim.Faults().SetReplyDelay(2ms); // the signal comes halfway
                       g_loadIniPath = file.Path();
                       dlg.SendMessage(WM_PRESET_ACTION, kPresetActionSceneImport, 0);
                   }},
                  {[] { return g_linkTransfers.Import().BlocksAcknowledged() > 20; }, [] { raise(SIGTERM); }},
                  // The end has begun, and every query asked before it has been answered.
                  {[] { return g_linkTransfers.NewTransfersRefused() && IdentityQueriesDue() == 0; },
                   [&] { askedAtEnd = sim.Log().Count(kCmdIdentityQuery); }}});
        EXPECT_EQ(sim.Log().Count(kCmdSceneBlock), static_cast<std::size_t>(SceneFormatFor(191013).blocks));
        EXPECT_EQ(sim.Device().SceneData(), file.Scene());
        EXPECT_EQ(sim.Log().Count(kCmdIdentityQuery), askedAtEnd);
    }
}

// Once an end was asked for, the device's request for firmware after a lost link starts nothing: the
// window closes as soon as the upgrade that ran is over, and no box of a stalled upgrade comes.
TEST_F(EndBySignal, NoUpgradeStartsAfterTheSignal) {
    CWaitingDevice device(512 * 300 + 1);
    ASSERT_TRUE(device.Started());
    CSimulatedDevice& sim = device.sim;
    CTestConsoleDlg dlg(LoopbackTcp(sim.Port()));
    AfxSetMainWnd(&dlg);
    // The cut right after the signal: the device falls back to waiting for firmware and asks again
    // as soon as it is linked again.
    RunUntilClosed(dlg, {{[] { return g_linkTransfers.FirmwareRunning() && g_progress.load() > 100; },
                          [] { raise(SIGTERM); }},
                         {[] { return true; }, [&] { sim.CloseConnection(); }}});
    EXPECT_EQ(sim.Log().Count(kCmdFirmwareStart), 1u);
    EXPECT_EQ(sim.Device().UpgradesCompleted(), 0);
}

// A death test's child ends with std::_Exit, which runs no destructor, so what it made must be gone by
// then. It names its firmware file's folder on stderr (after kFolderLine), and the parent, given
// KeepFolder(folder) as the matcher of that output, looks for the folder once the child has ended.
constexpr char kFolderLine[] = "firmware folder: ";

testing::Matcher<const std::string&> KeepFolder(QString& folder) {
    return testing::Truly([&folder](const std::string& err) {
        const std::size_t at = err.find(kFolderLine);
        if (at != std::string::npos) {
            const std::size_t start = at + std::strlen(kFolderLine);
            folder = QFile::decodeName(
                QByteArray::fromStdString(err.substr(start, err.find('\n', start) - start)));
        }
        return true;
    });
}

// The start window (the model chooser, before the main window runs) has a device waiting for firmware
// upgraded from it. A signal during the upgrade waits for it as the main window would; one after a cut
// link, before the device asks again, starts nothing. Either way the process ends as after a close.
TEST_F(EndBySignalDeathTest, ASignalDuringAnUpgradeFromTheStartWindowWaitsForItAndStartsNoOther) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QString folders[2];
    for (const bool cutFirst : {false, true}) {
        EXPECT_EXIT(
            {
                // The device and its file go before the exit, which would leave the file's folder.
                const int code = [cutFirst] {
                    CWaitingDevice device(512 * 200 + 1);
                    std::fprintf(stderr, "%s%s\n", kFolderLine,
                                 QFile::encodeName(QFileInfo(device.file.Path()).path()).constData());
                    if (!device.Started())
                        return 2;
                    CSimulatedDevice& sim = device.sim;
                    CTestConsoleDlg dlg(LoopbackTcp(sim.Port()), /*runChooser=*/true);
                    AfxSetMainWnd(&dlg);
                    bool fromStartWindow = false;
                    auto signal = [&] {
                        fromStartWindow = !dlg.IsInModalLoop();
                        raise(SIGTERM);
                    };
                    auto halfway = [] {
                        return g_linkTransfers.FirmwareRunning() && g_progress.load() > 100;
                    };
                    if (cutFirst)
                        RunUntilClosed(dlg, {{halfway, [&] { sim.CloseConnection(); }},
                                             {[] { return !g_linkTransfers.FirmwareRunning(); }, signal}});
                    else
                        RunUntilClosed(dlg, {{halfway, signal}});
                    AfxSetMainWnd(nullptr);
                    const bool delivered = cutFirst ? sim.Log().Count(kCmdFirmwareStart) == 1
                                                    : sim.Device().UpgradesCompleted() == 1 &&
                                                          sim.Device().FirmwareImage() == device.file.Image();
                    return !fromStartWindow ? 3 : delivered ? 0 : 4;
                }();
                std::_Exit(code);
            },
            testing::ExitedWithCode(0), KeepFolder(folders[cutFirst]))
            << (cutFirst ? "after a cut" : "during the upgrade");
    }
    // After the loop: a child runs the case again from its start, up to its own statement.
    for (const QString& folder : folders) {
        EXPECT_FALSE(folder.isEmpty()) << "a child named no folder";
        EXPECT_FALSE(QFileInfo::exists(folder)) << "a child left " << folder.toStdString();
    }
}

} // namespace
