// The real main dialog against the simulated device over loopback TCP: read-all under the progress
// dialog, upload of edits, and the device that waits for firmware when it is found.

#include "dialogs/load_percent.h"
#include "graph/spectrum.h"
#include "framework/ansi_codepage.h"
#include "framework/slider_ctrl.h"
#include "framework/message_ids.h"
#include "framework/testing/message_box_expect.h"
#include "framework/testing/qt_test_app.h"
#include "framework/testing/test_timer_clock.h"
#include "link/device_commands.h"
#include "link/frame_codec.h"
#include "link/sync/link_transfers.h"
#include "link/sync/scene_transfer.h"
#include "link/sync/sync_state.h"
#include "mainwindow/kora_consoledlg.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/param_images.h"
#include "model/param_text_file.h"
#include "resources/templates/main_dialog_ids.h"
#include "sim/simulated_device.h"
#include "tests/graph/spectrum_fixture.h"
#include "tests/support/firmware_file.h"
#include "tests/support/held_reply.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/queued_commands.h"
#include "tests/support/scene_file.h"
#include "tests/support/sim_console_dlg.h"
#include "tests/support/test_console_dlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <sys/stat.h>

#include <cstring>

namespace {

// The link counts as up although no thread runs: commands stay in the ring for the test to read.
void AsIfLinked(CKora_ConsoleDlg& dlg) {
    dlg.Link()->Socket().AssumeConnectedForTest();
}

// And the device on it has identified itself, as the reply dispatcher tells the window.
void AsIfIdentified(CKora_ConsoleDlg& dlg) {
    AsIfLinked(dlg);
    g_deviceIdentified = 1;
    dlg.SendMessage(WM_DEVICE_IDENTIFIED, 0, 0);
}

// The device leaves the link and another takes its place, waiting for firmware or not: over TCP on a
// new connection, over USB unplugged and plugged in. Returns once the window's link is up again.
void ReplaceDevice(CSimulatedDevice& sim, CKora_ConsoleDlg& dlg, Transport transport, bool waiting) {
    const bool usb = transport == Transport::Usb;
    const int accepted = sim.TcpConnectionsAccepted();
    if (usb) {
        sim.SetUsbPresent(false);
        EXPECT_TRUE(ProcessEventsUntil([] { return g_usbConnected.load() == 0; }));
    }
    sim.Device().RestartWaitingForFirmware(waiting);
    if (usb)
        sim.SetUsbPresent(true);
    else
        sim.CloseConnection();
    EXPECT_TRUE(ProcessEventsUntil(
        [&] {
            return usb ? g_usbConnected.load() == 1
                       : dlg.Link()->SocketState() != 0 && sim.TcpConnectionsAccepted() > accepted;
        },
        5000));
}

// Answers the console's prompt for a device's firmware image with OK after running `meanwhile` (the
// file dialog follows); other boxes go to the handler there was. For as long as it lives.
class CPromptSeam {
  public:
    explicit CPromptSeam(std::function<void()> meanwhile) {
        m_previous = SetMessageBoxHandler([this, meanwhile](const MessageBoxRequest& r) {
            if (!r.text.contains("Please import the upgrade file."))
                return m_previous(r);
            ++m_prompts;
            meanwhile();
            return IDOK;
        });
    }
    ~CPromptSeam() { SetMessageBoxHandler(m_previous); }
    CPromptSeam(const CPromptSeam&) = delete;
    CPromptSeam& operator=(const CPromptSeam&) = delete;
    int Prompts() const { return m_prompts; }

  private:
    MessageBoxHandler m_previous;
    int m_prompts = 0;
};

// The setup as the upload would send it, the view's overlay aside.
std::vector<std::uint8_t> SetupImages() {
    std::vector<std::uint8_t> bytes(kImageACapacity + kImageBCapacity + kImageCSize);
    SerializeImageA(bytes.data());
    SerializeImageB(0, bytes.data() + kImageACapacity);
    SerializeImageC(bytes.data() + kImageACapacity + kImageBCapacity);
    return bytes;
}

// What each control of the window shows: its text, and a slider's position.
std::map<UINT, QString> ControlsShown(CWnd& dlg) {
    std::map<UINT, QString> shown;
    for (QWidget* w : dlg.Widget()->findChildren<QWidget*>()) {
        CWnd* control = CWnd::FromWidget(w);
        if (!control || control->GetDlgCtrlID() == 0)
            continue;
        QString& text = shown[control->GetDlgCtrlID()];
        text += control->GetWindowText();
        if (auto* slider = dynamic_cast<CSliderCtrl*>(control))
            text += QString::number(slider->GetPos());
    }
    return shown;
}

// The screen holds what a repaint of everything draws: every owner-drawn button as the store says.
bool ScreenAsRepaintedWhole(QWidget& dlg) {
    QCoreApplication::processEvents();
    const auto grab = [&] { return dlg.screen()->grabWindow(dlg.winId()).toImage(); };
    const QImage shown = grab();
    dlg.repaint();
    for (QWidget* w : dlg.findChildren<QWidget*>())
        if (w->isVisible())
            w->repaint();
    return grab() == shown;
}

// The window after image A of its read-all, while the device's answer to the request for image B is
// held. The watchdog is stopped, so the wait never gives up however long the test takes.
void UntilImageBIsDue(CSimConsoleDlg& dlg, const CHeldReply& held) {
    ASSERT_TRUE(dlg.CreateAsMainWindow());
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return held.Holding() && g_progress.load() == 1000 && QApplication::activeModalWidget() == nullptr;
    }));
    dlg.KillTimer(IDT_READALL_WATCHDOG);
}

void Command(CWnd& dlg, int id, UINT code) {
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<UINT>(id), code),
                    reinterpret_cast<LPARAM>(dlg.GetDlgItem(static_cast<UINT>(id))));
}

class ConsoleSync : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
    void TearDown() override {
        AfxSetMainWnd(nullptr); // the test's window is gone
        QApplication::processEvents();
        KoraTest::TearDown();
    }
};

TEST_F(ConsoleSync, ReadAllUnderTheProgressDialogThenEditsReachTheDevice) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    CHeldReply held(sim, kCmdReadImageA); // the progress dialog stays up until it has been seen
    CSimConsoleDlg dlg(sim, Transport::Tcp);
    bool sawProgressDialog = false;
    QTimer watch; // runs inside the nested modal loop too
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!sawProgressDialog && dynamic_cast<CLoadPercent*>(QApplication::activeModalWidget())) {
            sawProgressDialog = true;
            held.Release();
        }
    });
    watch.start(5);
    ASSERT_TRUE(dlg.CreateAsMainWindow());
    ASSERT_TRUE(dlg.WaitReadAll());
    EXPECT_TRUE(sawProgressDialog);
    const auto deviceA = sim.Device().Image(SimImage::A);
    EXPECT_EQ(std::memcmp(g_imageA, deviceA.data(), deviceA.size()), 0);

    g_chGain[3] = 42;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        const auto a = sim.Device().Image(SimImage::A);
        SerializeImageA();
        return std::memcmp(g_imageA, a.data(), a.size()) == 0;
    }));
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(dlg.Link(), nullptr);
}

// The progress dialog of the read-all keeps the window from the user: a click on a channel button does
// nothing until it has closed, and selects that channel afterwards. The refresh after the images
// leaves every control with the colours its owner answers now, as a repaint of everything would.
TEST_F(ConsoleSync, TheWindowTakesNoInputDuringTheReadAllAndShowsTheDeviceAfterIt) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    CHeldReply held(sim, kCmdReadImageA); // the progress dialog stays up until the click is done
    g_modelClass = 4;
    CSimConsoleDlg dlg(sim, Transport::Tcp);
    ASSERT_TRUE(dlg.CreateAsMainWindow());
    dlg.show();
    auto clickChannel3 = [&] {
        QWidget* button = dlg.GetDlgItem(kChannelButtonId[2])->Widget();
        QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&dlg, button->rect().center()));
    };
    int channelAfterClickInDialog = -1;
    QTimer watch; // runs inside the nested modal loop too
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (channelAfterClickInDialog < 0 && dynamic_cast<CLoadPercent*>(QApplication::activeModalWidget())) {
            clickChannel3();
            channelAfterClickInDialog = g_curChannel;
            held.Release();
        }
    });
    watch.start(5);
    ASSERT_TRUE(dlg.WaitReadAll());
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    watch.stop();
    EXPECT_EQ(channelAfterClickInDialog, 0);
    EXPECT_EQ(g_curChannel, 0);

    int checked = 0;
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
        CWnd* control = CWnd::FromWidget(w);
        if (!control || w->window() != &dlg || control->CtlColorKind() == 0 || !control->CtlColorAnswer())
            continue;
        CtlColor now;
        ASSERT_TRUE(control->QueryCtlColor(control->CtlColorKind(), &now));
        EXPECT_EQ(*control->CtlColorAnswer(), now) << control->GetDlgCtrlID();
        ++checked;
    }
    EXPECT_GT(checked, 100);

    clickChannel3();
    EXPECT_EQ(g_curChannel, 2);
    dlg.SendMessage(WM_CLOSE);
}

// Edits made just before the window closes reach the device before the link goes, over either link:
// a change of every band of every channel is dozens of chunks, where the upload sends one per tick.
TEST_F(ConsoleSync, EditsNotSentYetReachTheDeviceBeforeTheWindowCloses) {
    for (const bool usb : {false, true}) {
        SCOPED_TRACE(usb ? "usb" : "tcp");
        ResetProcessState();
        CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
        auto dlg = ConsoleDlgAfterReadAll(sim, usb ? Transport::Usb : Transport::Tcp);
        ASSERT_TRUE(dlg);
        for (int c = 0; c < kChannelCount; ++c)
            for (int b = 0; b < kBandCount; ++b)
                g_eqGain[c][b] = 100 + (c + b) % 40;
        dlg->SendMessage(WM_CLOSE);
        EXPECT_EQ(dlg->Link(), nullptr);
        EXPECT_TRUE(DeviceHoldsImageA(sim));
        AfxSetMainWnd(nullptr);
    }
}

// A band dragged on the view lives there until the next curve tick: a close within that tick takes it
// into the store before the pending edits go out.
TEST_F(ConsoleSync, ADragReleasedJustBeforeTheCloseReachesTheDevice) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    auto dlg = ConsoleDlgAfterReadAll(sim, Transport::Tcp);
    ASSERT_TRUE(dlg);
    dlg->show();
    ASSERT_TRUE(ProcessEventsUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    auto& view = *dlg->GetDlgItemAs<CSpectrum>(IDC_SPECTRUM);
    constexpr int kBand = 9;
    const int before = g_eqGain[0][kBand];
    ASSERT_GE(before, 100);
    const CPoint p = view.Bezier().BandPoints(kBand)[3];
    const QPoint peak(p.x, p.y);
    const QPoint up = peak - QPoint(0, 2 * view.Layout().rowHeight); // +10 dB
    Hover(&view, peak);
    QTest::mousePress(&view, Qt::LeftButton, {}, peak);
    QTest::mouseMove(&view, up);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, up);
    ASSERT_EQ(g_eqGain[0][kBand], before) << "still only in the view";
    dlg->SendMessage(WM_CLOSE);
    EXPECT_EQ(g_eqGain[0][kBand], before - 100);
    EXPECT_TRUE(DeviceHoldsImageA(sim));
}

// A read-all that gives up leaves the window saying so (and the link never looks in step) until a
// later read-all succeeds.
TEST_F(ConsoleSync, AReadAllThatGivesUpShowsNotInStepUntilTheDeviceIsRead) {
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    std::atomic<bool> silenced{false};
    sim.Log().SetListener([&](const SimCommandRecord& r) { // before the device acts on it
        if (r.payload.at(0) == 0x0F && !silenced.exchange(true))
            sim.Faults().SetSilent(true);
    });
    MessageBoxExpectations boxes;
    boxes.Expect("Import failed", IDOK);
    CTestConsoleDlg dlg(LoopbackTcp(sim.Port()));
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    auto status = [&] { return dlg.GetDlgItem(IDC_LINK_STATUS)->GetWindowText(); };
    // The failure is told once the device owes no read any more.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !boxes.Seen().empty(); }));
    EXPECT_EQ(status(), "Not in step");
    sim.Faults().SetSilent(false);
    ASSERT_TRUE(ProcessEventsUntil([&] { return g_imageCEnabled.load() == 1 && status() != "Not in step"; }));
    dlg.SendMessage(WM_CLOSE);
    sim.Log().SetListener(nullptr);
}

// Image A alone does not bring the console in step: until image B is in, edits do not reach the
// device, and the window does not say "Connected"; "Not in step" has the colour of a link that is not
// usable. The link side tells the window when being in step may have changed, and the header follows
// without the status tick; told so before the window's controls exist or after its close, it fails
// nothing.
TEST_F(ConsoleSync, TheStatusSaysConnectedOnlyOnceImageBIsIn) {
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    CHeldReply held(sim, kCmdRequestImageB);
    CSimConsoleDlg dlg(sim, Transport::Tcp);
    dlg.SyncStepChanged(); // no controls yet
    UntilImageBIsDue(dlg, held);
    dlg.KillTimer(IDT_STATUS); // the test says when the tick runs
    auto status = [&] { return dlg.GetDlgItem(IDC_LINK_STATUS)->GetWindowText(); };
    auto colour = [&] {
        CtlColor out;
        EXPECT_TRUE(dlg.GetDlgItem(IDC_LINK_STATUS)->QueryCtlColor(CTLCOLOR_STATIC, &out));
        return out.text;
    };
    dlg.OnTimer(IDT_STATUS);
    EXPECT_EQ(status(), "Not in step");
    const COLORREF notUsable = colour();
    EXPECT_EQ(notUsable, RGB(204, 68, 41));
    held.Release();
    EXPECT_TRUE(ProcessEventsUntil([&] { return status() == "Connected"; }));
    EXPECT_NE(colour(), notUsable);
    dlg.SendMessage(WM_CLOSE);
    dlg.SyncStepChanged();
}

// While the device's image B is awaited the console is not in step: whatever the user changes of the
// setup goes back at once, every control shows the store again (the routing cell the click drew on
// is drawn off), and a box says so for each edit. The view's overlays ride in image B but are
// no setup. Once in step, the same edits are taken and reach the device.
TEST_F(ConsoleSync, EditsWhileTheDeviceIsNotInStepAreRefusedAndTheWindowShowsTheStore) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    CHeldReply held(sim, kCmdRequestImageB);
    CSimConsoleDlg dlg(sim, Transport::Tcp);
    UntilImageBIsDue(dlg, held);
    dlg.KillTimer(IDT_STATUS); // the status items stay as they are while the screen is compared
    dlg.show();
    ASSERT_TRUE(ScreenAsRepaintedWhole(dlg)); // every button painted once
    const auto typed = [&](int id, const char* text) {
        dlg.SetDlgItemText(static_cast<UINT>(id), text);
        Command(dlg, id, EN_KILLFOCUS);
    };
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"routing cell", [&] { Command(dlg, kRouteButtonId[0][1], BN_CLICKED); }},
        {"mute", [&] { Command(dlg, kMuteButtonId[2], BN_CLICKED); }},
        {"level typed", [&] { typed(kChGainEditId[1], "-12.5"); }},
        {"band gain typed", [&] { typed(kEqGainEditFirstId + 3, "6.0"); }},
        {"subwoofer set", [&] { dlg.SendMessage(WM_CHANNEL_SETS_CHANGED, 0, 0x0030); }},
    };
    MessageBoxExpectations boxes;
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        boxes.Expect("the change was not taken", IDOK);
        const auto setup = SetupImages();
        const auto controls = ControlsShown(dlg);
        e.edit();
        EXPECT_EQ(SetupImages(), setup);
        EXPECT_EQ(ControlsShown(dlg), controls);
        EXPECT_TRUE(ScreenAsRepaintedWhole(dlg));
    }
    EXPECT_TRUE(ProcessEventsUntil([&] { return !boxes.Seen().empty(); }));
    Command(dlg, kCurveButtonId[2], BN_CLICKED);
    EXPECT_EQ(dlg.GetOverlayMask(), 1 << 2);

    held.Release();
    ASSERT_TRUE(ProcessEventsUntil([&] {
        dlg.OnTimer(IDT_STATUS);
        return dlg.GetDlgItem(IDC_LINK_STATUS)->GetWindowText() == "Connected";
    }));
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        const auto setup = SetupImages();
        e.edit();
        EXPECT_NE(SetupImages(), setup);
    }
    EXPECT_TRUE(DeviceHoldsImageA(sim));
    EXPECT_TRUE(DeviceHoldsImageB(sim));
    EXPECT_EQ(boxes.Seen().size(), std::size(edits));
    dlg.SendMessage(WM_CLOSE);
}

// While only a read's answer is due a PC file is taken, and no tick undoes it. A read that gave up
// leaves the console out of step: a file is then refused with a box of its own and changes nothing.
TEST_F(ConsoleSync, APcFileIsRefusedOnlyOnceAReadGaveUp) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    CHeldReply held(sim, kCmdRequestImageB); // and whatever the device is asked after it
    CSimConsoleDlg dlg(sim, Transport::Tcp);
    UntilImageBIsDue(dlg, held);
    const QTemporaryDir dir;
    const QString path = dir.filePath("car.txt");
    const int level = g_chGain[3];
    g_chGain[3] = level + 50; // the file's level; the store keeps its own until the load
    const auto bytes = BuildParamTextFile(CaptureParamFileSetup(0));
    g_chGain[3] = level;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.close();

    Boxes().ExpectFile(path);
    dlg.OnLoadParamsFromPc();
    for (int tick = 0; tick < 3; ++tick)
        dlg.OnTimer(IDT_STATUS);
    EXPECT_EQ(g_chGain[3], level + 50);

    ASSERT_TRUE(dlg.LoadPresetFromDevice(1)); // a recall the held device cannot answer
    for (int tick = 0; tick < 1000; ++tick)   // silence far past any pace: the recall gives up
        dlg.OnTimer(IDT_READALL_WATCHDOG);
    const auto setup = SetupImages();
    Boxes().Expect("the file was not loaded", IDOK); // and no file dialog
    dlg.OnLoadParamsFromPc();
    EXPECT_EQ(SetupImages(), setup);
    dlg.SendMessage(WM_CLOSE);
}

TEST_F(ConsoleSync, ADeviceWaitingForFirmwareGetsTheImageTheUserChooses) {
    const CFirmwareFile file(1500);
    ASSERT_TRUE(file.Written());

    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416, .startInUpgradeMode = true});
    ASSERT_TRUE(sim.StartTcp());
    MessageBoxExpectations boxes;
    file.AnswerFirmwareRequest(boxes);
    CSimConsoleDlg dlg(sim, Transport::Tcp);
    ASSERT_TRUE(dlg.CreateAsMainWindow());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return sim.Device().UpgradesCompleted() == 1 && g_upgradeMode == 0; }));
    EXPECT_EQ(sim.Device().FirmwareImage(), file.Image());
    EXPECT_FALSE(g_linkTransfers.Firmware().HasImage());
    dlg.SendMessage(WM_CLOSE);
}

// A lost TCP link ends the upgrade at once, as a USB removal does: the device falls back to waiting for
// firmware, and its request after the reconnect sends the kept image again. No box: nothing stalled.
TEST_F(ConsoleSync, ALostTcpLinkEndsTheUpgradeAndTheDevicesRequestStartsItAgain) {
    const CFirmwareFile file(512 * 300 + 1);
    ASSERT_TRUE(file.Written());
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416, .startInUpgradeMode = true});
    sim.Faults().SetReplyDelay(std::chrono::milliseconds(2));
    ASSERT_TRUE(sim.StartTcp());
    file.AnswerFirmwareRequest(Boxes());
    CSimConsoleDlg dlg(sim, Transport::Tcp);
    ASSERT_TRUE(dlg.CreateAsMainWindow());
    // The upgrade runs in the progress dialog's loop: a timer acts from inside it.
    bool cut = false;
    bool endedWhileDown = false; // the link still down, the transfer already over
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!cut && g_linkTransfers.FirmwareRunning() && g_progress.load() > 100) {
            cut = true;
            sim.CloseConnection();
        } else if (cut && dlg.Link()->SocketState() == 0 && !g_linkTransfers.FirmwareRunning() &&
                   g_upgradeMode.load() == 0 && g_progress.load() == 1000) {
            endedWhileDown = true;
        }
    });
    watch.start(5);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return sim.Device().UpgradesCompleted() == 1 && g_upgradeMode == 0; }, 60000));
    watch.stop();
    EXPECT_TRUE(cut);
    EXPECT_TRUE(endedWhileDown);
    EXPECT_EQ(sim.Log().Count(kCmdFirmwareStart), 2u);
    EXPECT_EQ(sim.Device().FirmwareImage(), file.Image());
    dlg.SendMessage(WM_CLOSE);
}

// The device waits for firmware and the prompt for its image is up while the link is cut and comes back
// three times: the device's requests meanwhile open no second prompt. Answered with the image, the
// upgrade runs once and the window goes on with the device it leaves behind.
class FirmwarePromptAcrossCuts : public ConsoleSync, public ::testing::WithParamInterface<Transport> {};

TEST_P(FirmwarePromptAcrossCuts, OnePromptAndOneUpgrade) {
    const bool usb = GetParam() == Transport::Usb;
    const CFirmwareFile file(512 * 20 + 1);
    ASSERT_TRUE(file.Written());
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416, .startInUpgradeMode = true});
    ASSERT_TRUE(usb || sim.StartTcp());
    CSimConsoleDlg dlg(sim, GetParam());
    const auto linkUp = [&] { return usb ? g_usbConnected.load() == 1 : dlg.Link()->SocketState() != 0; };
    int prompts = 0;
    MessageBoxHandler boxSeam;
    boxSeam = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        if (!r.text.contains("Please import the upgrade file."))
            return boxSeam(r);
        if (++prompts > 1)
            return IDOK;
        for (int cut = 0; cut < 3; ++cut) {
            const int accepted = sim.TcpConnectionsAccepted();
            if (usb) {
                sim.SetUsbPresent(false);
                EXPECT_TRUE(ProcessEventsUntil([&] { return !linkUp(); }));
                sim.SetUsbPresent(true);
            } else {
                sim.CloseConnection();
            }
            EXPECT_TRUE(ProcessEventsUntil(
                [&] { return linkUp() && (usb || sim.TcpConnectionsAccepted() > accepted); }, 5000));
            ProcessEventsUntil([&] { return prompts > 1; }, 1000); // time for the device to ask again
        }
        return IDOK;
    });
    int fileDialogs = 0;
    const FileDialogHandler fileSeam = SetFileDialogHandler([&](const FileDialogRequest&) {
        ++fileDialogs;
        // The device's waiting reply (USB sends one for each command it gets while it waits) meets the
        // user's choice: it starts nothing of its own, the window's start is the only one.
        dlg.Link()->DispatchReply(std::vector<std::uint8_t>{kReplyFirmwareWaiting},
                                  usb ? LinkKind::Usb : LinkKind::Stream);
        return std::optional<QString>(file.Path());
    });
    ASSERT_TRUE(dlg.CreateAsMainWindow());
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return sim.Device().UpgradesCompleted() == 1 && g_upgradeMode == 0; }, 30000));
    EXPECT_TRUE(dlg.WaitReadAll()) << "the upgraded device is read";
    SetMessageBoxHandler(boxSeam);
    SetFileDialogHandler(fileSeam);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(fileDialogs, 1);
    EXPECT_EQ(sim.Log().Count(kCmdFirmwareStart), 1u);
    EXPECT_EQ(sim.Device().UpgradesCompleted(), 1);
    EXPECT_EQ(sim.Device().FirmwareImage(), file.Image());
    EXPECT_FALSE(dlg.IsEnded());
    dlg.SendMessage(WM_CLOSE);
}

// While the prompt is up the device is replaced by one that does not wait for firmware: the answer
// starts nothing on it (the connection that asked is gone). It is identified and read as usual, and the
// image chosen for the other device is forgotten.
TEST_P(FirmwarePromptAcrossCuts, ADeviceThatNoLongerWaitsIsReadAndGetsNoStart) {
    const CFirmwareFile file(512 * 20 + 1);
    ASSERT_TRUE(file.Written());
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416, .startInUpgradeMode = true});
    ASSERT_TRUE(GetParam() == Transport::Usb || sim.StartTcp());
    CSimConsoleDlg dlg(sim, GetParam());
    const CPromptSeam prompt([&] { ReplaceDevice(sim, dlg, GetParam(), false); });
    Boxes().ExpectFile(file.Path());
    ASSERT_TRUE(dlg.CreateAsMainWindow());
    EXPECT_TRUE(dlg.WaitReadAll()) << "the device there now is read";
    EXPECT_EQ(prompt.Prompts(), 1);
    EXPECT_EQ(sim.Log().Count(kCmdFirmwareStart), 0u);
    EXPECT_EQ(sim.Device().UpgradeState(), CSimDevice::Upgrade::Off);
    EXPECT_FALSE(g_linkTransfers.Firmware().HasImage());
    EXPECT_EQ(g_upgradeMode, 0);
    EXPECT_FALSE(dlg.IsEnded());
    dlg.SendMessage(WM_CLOSE);
}

INSTANTIATE_TEST_SUITE_P(Links, FirmwarePromptAcrossCuts, ::testing::Values(Transport::Tcp, Transport::Usb),
                         [](const auto& info) { return info.param == Transport::Tcp ? "tcp" : "usb"; });

// What is linked in place of the device, model class 4, by the time the firmware button's file dialog
// closes.
enum class Meanwhile { WaitingDevice, SameDeviceBack, OtherModel, NoDevice };

struct ButtonChoiceRow {
    const char* name;
    Meanwhile meanwhile;
    const char* box; // the one box the button's choice shows, or none
    int prompts;     // of the device's own request, after the button's question
    int enterUpgrade;
    int upgrades; // with the chosen file
    friend void PrintTo(const ButtonChoiceRow& row, std::ostream* os) { *os << row.name; }
};

class FirmwareButtonChoice : public ConsoleSync, public ::testing::WithParamInterface<ButtonChoiceRow> {};

// The firmware button's choice is judged against the device linked when its dialog closes, however
// often the link was renewed meanwhile: an identified device of the file's model gets 0x14 and the
// upgrade, one of another model the wrong-file box, a device that waits for firmware nothing (it is
// asked for its own image next), and only without a device is the user told that nothing was sent.
// While the dialog and its box are up they are the one image question: a device's request opens no
// prompt on them.
TEST_P(FirmwareButtonChoice, TheFirmwareButtonsDialogIsTheOnlyImageQuestionWhileItIsUp) {
    const ButtonChoiceRow& row = GetParam();
    const CFirmwareFile file(512 * 20 + 1); // the name model class 4 takes
    ASSERT_TRUE(file.Written());
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    std::optional<CSimulatedDevice> other; // model class 2, on the same port
    auto dlg = ConsoleDlgAfterReadAll(sim, Transport::Tcp);
    ASSERT_TRUE(dlg);
    const auto linkDown = [&] { return ProcessEventsUntil([&] { return dlg->Link()->SocketState() == 0; }); };
    // A new device on the link is read (the header reads "Connected") before the user confirms.
    const auto readAnew = [&](CSimulatedDevice& device) {
        const std::size_t reads = device.Log().Count(kCmdReadImageA);
        EXPECT_TRUE(ProcessEventsUntil([&] { return device.Log().Count(kCmdReadImageA) > reads; }, 10000));
        EXPECT_TRUE(dlg->WaitReadAll());
        EXPECT_TRUE(ProcessEventsUntil(
            [&] { return dlg->GetDlgItem(IDC_LINK_STATUS)->GetWindowText() == "Connected"; }));
    };
    bool inButtonsQuestion = false;
    int prompts = 0, promptsOnTheButtons = 0, fileDialogs = 0;
    std::vector<std::string> boxes;
    // The waiting device's request, certainly handled while the button's dialog or box is up (in the
    // box also where none waits: the question is the box's as much as the dialog's).
    const auto deviceAsks = [&] {
        inButtonsQuestion = true;
        dlg->SendMessage(WM_FIRMWARE_REQUEST, dlg->Link()->LinkGeneration(), 0);
        inButtonsQuestion = false;
    };
    const MessageBoxHandler boxSeam = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        if (r.text.contains("Please import the upgrade file.")) {
            ++prompts;
            promptsOnTheButtons += inButtonsQuestion ? 1 : 0;
        } else {
            boxes.push_back(r.text.toStdString());
            deviceAsks();
        }
        return IDOK;
    });
    const FileDialogHandler fileSeam = SetFileDialogHandler([&](const FileDialogRequest&) {
        if (++fileDialogs > 1)
            return std::optional<QString>(file.Path());
        switch (row.meanwhile) {
        case Meanwhile::WaitingDevice:
            ReplaceDevice(sim, *dlg, Transport::Tcp, true);
            deviceAsks();
            break;
        case Meanwhile::SameDeviceBack:
            ReplaceDevice(sim, *dlg, Transport::Tcp, false);
            readAnew(sim);
            break;
        case Meanwhile::OtherModel: {
            const std::uint16_t port = sim.Port();
            sim.StopTcp();
            EXPECT_TRUE(linkDown());
            other.emplace(SimConfig{.modelClass = 2, .firmwareDate = 210416});
            EXPECT_TRUE(other->StartTcp(port));
            readAnew(*other);
            break;
        }
        case Meanwhile::NoDevice:
            sim.StopTcp();
            EXPECT_TRUE(linkDown());
            break;
        }
        return std::optional<QString>(file.Path());
    });
    dlg->SendMessage(WM_SETUP_ACTION, kSetupActionFirmware, 0);
    CSimulatedDevice& linked = other ? *other : sim;
    if (row.upgrades > 0) {
        EXPECT_TRUE(ProcessEventsUntil(
            [&] { return linked.Device().UpgradesCompleted() == row.upgrades && g_upgradeMode == 0; },
            30000));
        EXPECT_TRUE(dlg->WaitReadAll()) << "the upgraded device is read";
        EXPECT_EQ(linked.Device().FirmwareImage(), file.Image());
    }
    SetMessageBoxHandler(boxSeam);
    SetFileDialogHandler(fileSeam);
    if (row.box) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(row.box), std::string::npos) << boxes[0];
    } else {
        EXPECT_TRUE(boxes.empty()) << boxes.front();
    }
    EXPECT_EQ(promptsOnTheButtons, 0);
    EXPECT_EQ(prompts, row.prompts);
    EXPECT_EQ(fileDialogs, 1 + row.prompts);
    EXPECT_EQ(linked.Log().Count(kCmdEnterUpgrade), static_cast<std::size_t>(row.enterUpgrade));
    EXPECT_EQ(linked.Log().Count(kCmdFirmwareStart), static_cast<std::size_t>(row.upgrades));
    EXPECT_EQ(linked.Device().UpgradesCompleted(), row.upgrades);
    EXPECT_FALSE(dlg->IsEnded());
    dlg->SendMessage(WM_CLOSE);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FirmwareButtonChoice,
    ::testing::Values(ButtonChoiceRow{"waitingDevice", Meanwhile::WaitingDevice, nullptr, 1, 0, 1},
                      ButtonChoiceRow{"sameDeviceBack", Meanwhile::SameDeviceBack, nullptr, 0, 1, 1},
                      ButtonChoiceRow{"otherModel", Meanwhile::OtherModel, "Error file", 0, 0, 0},
                      ButtonChoiceRow{"noDevice", Meanwhile::NoDevice, "not connected", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// An image the user was told was not sent is not sent later: the next device that waits for firmware,
// of another model here, is asked for its own image.
TEST_F(ConsoleSync, AnImageRefusedWithoutALinkIsNotSentToTheNextWaitingDevice) {
    const CFirmwareFile refused(600, "system_Kelda.img");
    const CFirmwareFile own(512 * 20 + 1, "system_Norra.img");
    ASSERT_TRUE(refused.Written() && own.Written());
    CSimulatedDevice first({.modelClass = 2, .firmwareDate = 210416});
    auto dlg = ConsoleDlgAfterReadAll(first, Transport::Tcp);
    ASSERT_TRUE(dlg);
    const std::uint16_t port = first.Port();
    first.StopTcp();
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg->Link()->SocketState() == 0; }));
    {
        MessageBoxExpectations boxes;
        boxes.ExpectFile(refused.Path());
        boxes.Expect("not connected", IDOK);
        dlg->SendMessage(WM_SETUP_ACTION, kSetupActionFirmware, 0);
    }
    EXPECT_FALSE(g_linkTransfers.Firmware().HasImage());
    CSimulatedDevice waiting({.modelClass = 4, .firmwareDate = 210416, .startInUpgradeMode = true});
    MessageBoxExpectations boxes;
    own.AnswerFirmwareRequest(boxes);
    ASSERT_TRUE(waiting.StartTcp(port));
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return waiting.Device().UpgradesCompleted() == 1 && g_upgradeMode == 0; }, 30000));
    EXPECT_EQ(waiting.Log().Count(kCmdFirmwareStart), 1u);
    EXPECT_EQ(waiting.Device().FirmwareImage(), own.Image());
    dlg->SendMessage(WM_CLOSE);
}

// The prompt is answered after the device that asked went; a device of another model comes in its
// place, not waiting for firmware: it is identified and read, gets no upgrade, and the image chosen
// for the other one is forgotten (a device that waits later is asked anew).
TEST_F(ConsoleSync, AnImageChosenForAWaitingDeviceIsNotKeptForAnotherModel) {
    const CFirmwareFile file(600, "system_Kelda.img");
    ASSERT_TRUE(file.Written());
    CSimulatedDevice waiting({.modelClass = 2, .firmwareDate = 210416, .startInUpgradeMode = true});
    ASSERT_TRUE(waiting.StartTcp());
    const std::uint16_t port = waiting.Port();
    CSimConsoleDlg dlg(waiting, Transport::Tcp);
    const CPromptSeam prompt([&] {
        waiting.StopTcp();
        EXPECT_TRUE(ProcessEventsUntil([&] { return dlg.Link()->SocketState() == 0; }));
    });
    Boxes().ExpectFile(file.Path());
    ASSERT_TRUE(dlg.CreateAsMainWindow());
    ASSERT_TRUE(ProcessEventsUntil([] { return g_linkTransfers.Firmware().HasImage(); }));
    CSimulatedDevice other({.modelClass = 4, .firmwareDate = 210416});
    ASSERT_TRUE(other.StartTcp(port));
    EXPECT_TRUE(dlg.WaitReadAll());
    EXPECT_EQ(g_modelClass.load(), 4);
    EXPECT_EQ(other.Log().Count(kCmdFirmwareStart), 0u);
    EXPECT_EQ(other.Log().Count(kCmdEnterUpgrade), 0u);
    EXPECT_FALSE(g_linkTransfers.Firmware().HasImage());
    EXPECT_FALSE(dlg.IsEnded());
    dlg.SendMessage(WM_CLOSE);
}

// The prompt is answered while the link is down, after the window took the loss: a start now would be
// dropped with the ring when the link comes back, and stall. The device's request once it is back
// starts the upgrade with the chosen image, with no stall and no box.
TEST_F(ConsoleSync, AnImageChosenWhileTheWaitingDeviceIsAwayReachesItAfterTheReconnect) {
    const CFirmwareFile file(512 * 20 + 1);
    ASSERT_TRUE(file.Written());
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416, .startInUpgradeMode = true});
    ASSERT_TRUE(sim.StartTcp());
    CSimConsoleDlg dlg(sim, Transport::Tcp);
    const CPromptSeam prompt([&] {
        sim.CloseConnection();
        EXPECT_TRUE(ProcessEventsUntil([&] { return dlg.Link()->SocketState() == 0; }));
        ProcessEventsUntil([] { return false; }, 300); // the loss reaches the window
    });
    Boxes().ExpectFile(file.Path());
    ASSERT_TRUE(dlg.CreateAsMainWindow());
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return sim.Device().UpgradesCompleted() == 1 && g_upgradeMode == 0; }, 30000));
    EXPECT_EQ(sim.Log().Count(kCmdFirmwareStart), 1u);
    EXPECT_EQ(sim.Device().FirmwareImage(), file.Image());
    EXPECT_FALSE(dlg.IsEnded());
    dlg.SendMessage(WM_CLOSE);
}

// A lost TCP link ends a scene import or export at once, while the link is still down (not by the
// device's silence 5 s later), and the user is told it failed; a cut export leaves no file behind.
TEST_F(ConsoleSync, ALostTcpLinkEndsASceneTransferAtOnce) {
    struct Case {
        const char* name;
        bool import;
        const char* box;
    };
    for (const Case& c : {Case{"import", true, "Import failed"}, Case{"export", false, "Export failed"}}) {
        SCOPED_TRACE(c.name);
        ResetProcessState();
        CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 191013});
        auto dlg = ConsoleDlgAfterReadAll(sim, Transport::Tcp);
        ASSERT_TRUE(dlg);
        const CSceneFile file(191013);
        ASSERT_TRUE(file.Written());
        const QTemporaryDir exportDir;
        sim.Faults().SetReplyDelay(std::chrono::milliseconds(2));
        MessageBoxExpectations boxes;
        boxes.Expect(c.box, IDOK);
        bool boxWhileDown = false;
        MessageBoxHandler boxSeam;
        boxSeam = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
            boxWhileDown = dlg->Link()->SocketState() == 0;
            return boxSeam(r);
        });
        if (c.import) {
            g_loadIniPath = file.Path();
            dlg->SendMessage(WM_PRESET_ACTION, kPresetActionSceneImport, 0);
            ASSERT_TRUE(
                ProcessEventsUntil([] { return g_linkTransfers.Import().BlocksAcknowledged() > 20; }));
        } else {
            g_saveIniPath = exportDir.filePath("scene.ini").toStdString();
            dlg->SendMessage(WM_PRESET_ACTION, kPresetActionSceneExport, 0);
            ASSERT_TRUE(ProcessEventsUntil([] { return g_linkTransfers.Export().BlocksStored() > 20; }));
        }
        sim.CloseConnection();
        EXPECT_TRUE(ProcessEventsUntil([&] { return !boxes.Seen().empty(); }, 10000));
        SetMessageBoxHandler(boxSeam);
        EXPECT_TRUE(boxWhileDown);
        EXPECT_TRUE(g_loadIniPath.empty() && g_saveIniPath.empty());
        if (c.import) {
            EXPECT_EQ(g_linkTransfers.Import().GetState(), SceneImport::State::Failed);
            EXPECT_LT(sim.Log().Count(kCmdSceneBlock),
                      static_cast<std::size_t>(SceneFormatFor(191013).blocks));
        } else {
            EXPECT_FALSE(g_linkTransfers.Export().Running());
            EXPECT_TRUE(
                QDir(exportDir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
        dlg->SendMessage(WM_CLOSE);
        AfxSetMainWnd(nullptr);
    }
}

// The box of a stalled upgrade opens from the link timer. While it is up the device falls back to
// waiting for firmware, takes the kept image again and stalls again: that second stall stacks no second
// box on the first.
TEST_F(ConsoleSync, ALinkTimerBoxIsNeverStackedOnTheSameBox) {
    const CFirmwareFile file(512 * 20 + 1);
    ASSERT_TRUE(file.Written());
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416, .startInUpgradeMode = true});
    sim.Faults().SetStallAfterBlocks(3);
    ASSERT_TRUE(sim.StartTcp());
    g_linkTransfers.Firmware().SetStallLimit(std::chrono::milliseconds(300));
    file.AnswerFirmwareRequest(Boxes());
    int stallBoxes = 0;
    int open = 0;
    int mostOpen = 0;
    MessageBoxHandler seam;
    seam = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        if (!r.text.contains("stopped answering"))
            return seam(r);
        ++stallBoxes;
        mostOpen = std::max(mostOpen, ++open);
        if (stallBoxes == 1) {
            sim.Faults().SetStallAfterBlocks(3);
            sim.Device().ConnectionClosed(SimTransport::Tcp); // back to waiting, still linked
            EXPECT_TRUE(ProcessEventsUntil(
                [&] { return sim.Log().Count(kCmdFirmwareStart) == 2 && !g_linkTransfers.FirmwareBusy(); }));
        }
        --open;
        return IDOK;
    });
    CSimConsoleDlg dlg(sim, Transport::Tcp);
    ASSERT_TRUE(dlg.CreateAsMainWindow());
    EXPECT_TRUE(ProcessEventsUntil([&] { return stallBoxes >= 1 && open == 0; }));
    SetMessageBoxHandler(seam);
    EXPECT_EQ(mostOpen, 1);
    EXPECT_EQ(stallBoxes, 1);
    dlg.SendMessage(WM_CLOSE);
}

TEST_F(ConsoleSync, PresetNamesFitTwentyBytesAndAreNeverCutInsideACharacter) {
    CTestConsoleDlg dlg(NoThreads());
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    AsIfLinked(dlg);
    SetAnsiCodePage("GBK");
    struct Case {
        const char* name;
        std::size_t bytes;
    } cases[] = {
        {"Bass", 4},
        {"", 0},
        {"低音低音低音低音低音", 20},  // ten double-byte characters fill the row exactly
        {"a低音低音低音低音低音", 19}, // the tenth would not fit whole: it is left out
    };
    for (const auto& c : cases) {
        TakeQueuedCommands();
        ASSERT_TRUE(dlg.SavePresetToDevice(2, QString::fromUtf8(c.name))) << c.name;
        const auto sent = TakeQueuedCommands();
        ASSERT_FALSE(sent.empty());
        const Payload& p = sent.back();
        ASSERT_EQ(p.size(), 22u);
        EXPECT_EQ(p[0], kCmdPresetName);
        EXPECT_EQ(p[1], 2);
        const std::string expected = ToAnsi(QString::fromUtf8(c.name), 20);
        EXPECT_EQ(expected.size(), c.bytes) << c.name;
        EXPECT_EQ(std::string(p.begin() + 2, p.begin() + 2 + static_cast<long>(c.bytes)), expected);
        EXPECT_TRUE(
            std::all_of(p.begin() + 2 + static_cast<long>(c.bytes), p.end(), [](auto b) { return b == 0; }));
        EXPECT_EQ(std::memcmp(g_presetName[2], p.data() + 2, 20), 0);
        EXPECT_EQ(FromAnsi(g_presetName[2], 20).size(),
                  QString::fromUtf8(c.name).size() - (c.bytes == 19 ? 1 : 0));
    }
    EXPECT_FALSE(dlg.SavePresetToDevice(7, "x"));
    EXPECT_FALSE(dlg.SavePresetToDevice(-1, "x"));
    EXPECT_TRUE(TakeQueuedCommands().empty());
    SetAnsiCodePage(nullptr);
    dlg.SendMessage(WM_CLOSE);
}

TEST_F(ConsoleSync, FirmwareFileIsCheckedByNameSizeAndChecksumBeforeTheDeviceIsAsked) {
    CTestConsoleDlg dlg(NoThreads());
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    AsIfIdentified(dlg);
    const QString root = QDir::temp().filePath("kora_sync_fw_checks");
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* box; // nullptr: accepted, 0x14 goes out
    } cases[] = {
        {"system_Jorva.img", {1, 2, 3}, "Error file, upgrade failed!"}, // the plus model's name
        {"system_ilmar.img", {1, 2, 3}, "Error file, upgrade failed!"}, // letter case counts
        {"system_Ilmar.img", {7}, "Error file, upgrade failed!"},       // no data byte
        {"system_Ilmar.img", {1, 2, 4}, "Error checksum, upgrade failed!"},
        {"system_Ilmar.img", {1, 2, 3}, nullptr},
    };
    int i = 0;
    for (const auto& c : cases) {
        g_modelClass = 1;
        g_modelPlus = 0;
        g_linkTransfers.Firmware().Release();
        const QString dir = root + "/" + QString::number(i++);
        QDir().mkpath(dir);
        const QString path = dir + "/" + c.name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<qint64>(c.bytes.size()));
        f.close();
        TakeQueuedCommands();
        MessageBoxExpectations boxes;
        boxes.ExpectFile(path);
        if (c.box)
            boxes.Expect(c.box, IDOK);
        dlg.SendMessage(WM_SETUP_ACTION, kSetupActionFirmware, 0);
        if (c.box) {
            ASSERT_EQ(boxes.Seen().size(), 1u) << c.name;
            EXPECT_TRUE(boxes.Seen()[0].type & MB_ICONWARNING);
            EXPECT_FALSE(g_linkTransfers.Firmware().HasImage()) << c.name;
            EXPECT_TRUE(g_linkTransfers.Firmware().Path().empty()) << c.name;
            EXPECT_TRUE(TakeQueuedCommands().empty()) << c.name;
        } else {
            EXPECT_EQ(g_linkTransfers.Firmware().Path(), path.toStdString());
            EXPECT_EQ(TakeQueuedCommands(), (std::vector<Payload>{{0x14}}));
        }
    }
    QDir(root).removeRecursively();
    g_linkTransfers.Firmware().Release();
    dlg.SendMessage(WM_CLOSE);
}

TEST_F(ConsoleSync, ADeviceWaitingForFirmwareWithoutAnImageClosesTheConsole) {
    CTestConsoleDlg dlg(NoThreads());
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    MessageBoxExpectations boxes;
    boxes.Expect("Please import the upgrade file.", IDOK);
    boxes.ExpectFile(std::nullopt);
    dlg.SendMessage(WM_FIRMWARE_REQUEST, 0, 0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return dlg.IsEnded(); }));
}

// A scene import the device leaves ends failed and says so at once after a link loss, and once its
// silence is over after a stall, also while a box of the same text is up (the read-all's give-up
// says "Import failed" too): the import's failure is its own box, and nothing more of the scene goes
// out. Time is the test clock's and the import's own, never the scheduler's.
TEST_F(ConsoleSync, ACutOrStalledSceneImportFailsWhileABoxOfTheSameTextIsUp) {
    static SceneImport::Clock::time_point s_now;
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut" : "stall");
        ResetProcessState();
        s_now = SceneImport::Clock::time_point(std::chrono::hours(1));
        g_linkTransfers.SetSceneClock([] { return s_now; });
        CTestConsoleDlg dlg(NoThreads());
        AfxSetMainWnd(&dlg);
        ASSERT_TRUE(dlg.Create());
        AsIfLinked(dlg);
        g_firmwareDate = 191013;
        const CSceneFile file(191013);
        ASSERT_TRUE(file.Written());
        CTestTimerClock clock;
        std::vector<QString> boxes;
        std::size_t boxesInside = 0;
        MessageBoxHandler seam = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
            boxes.push_back(r.text);
            if (boxes.size() > 1)
                return IDOK;
            // Up: the import starts and is left by the device while this box holds its tick.
            TakeQueuedCommands();
            g_loadIniPath = file.Path();
            dlg.SendMessage(WM_PRESET_ACTION, kPresetActionSceneImport, 0);
            EXPECT_EQ(Codes(TakeQueuedCommands()), (std::vector<std::uint8_t>{kCmdSceneBlock}));
            g_linkTransfers.OnSceneImportAck(0); // block 1 goes out
            TakeQueuedCommands();
            if (cut) {
                g_linkTransfers.OnLinkLost(); // the link's hook
            } else {
                s_now += SceneImport::kSilenceLimit - std::chrono::milliseconds(10);
                clock.Advance(std::chrono::milliseconds(50));
                EXPECT_EQ(g_linkTransfers.Import().GetState(), SceneImport::State::Running);
                s_now += std::chrono::milliseconds(10);
            }
            clock.Advance(std::chrono::milliseconds(50));
            boxesInside = boxes.size();
            EXPECT_TRUE(g_loadIniPath.empty());
            g_linkTransfers.OnSceneImportAck(1); // a late acknowledgement sends no further block
            const auto sent = Codes(TakeQueuedCommands());
            EXPECT_EQ(std::count(sent.begin(), sent.end(), kCmdSceneBlock), 0);
            return IDOK;
        });
        g_loadIniPath = "/nonexistent/scene.ini"; // refused: the first "Import failed" box
        dlg.SendMessage(WM_PRESET_ACTION, kPresetActionSceneImport, 0);
        SetMessageBoxHandler(seam);
        g_linkTransfers.SetSceneClock(nullptr);
        EXPECT_EQ(boxesInside, 2u);
        EXPECT_EQ(boxes, (std::vector<QString>{"Import failed", "Import failed"}));
        EXPECT_EQ(g_linkTransfers.Import().GetState(),
                  cut ? SceneImport::State::Failed : SceneImport::State::Silent);
        dlg.SendMessage(WM_CLOSE);
        AfxSetMainWnd(nullptr);
    }
}

TEST_F(ConsoleSync, SceneActionsRefuseABadFileWithoutSendingAndStartAGoodOne) {
    CTestConsoleDlg dlg(NoThreads());
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    g_firmwareDate = 191013;
    auto sceneFile = [](int badLine) {
        std::string text = "2\r\n16706\r\n";
        for (int line = 2; line < 16706; ++line)
            text += (line == badLine ? "256" : std::to_string(line % 251)) + "\r\n";
        return EncodeSceneFile(text);
    };
    const QString path = QDir::temp().filePath("kora_sync_scene.ini");
    auto write = [&](const std::vector<std::uint8_t>& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    };
    TakeQueuedCommands();
    write(sceneFile(16000)); // the bad line lies far beyond the first block
    // A named pipe nobody writes to and an endless device are refused without being read.
    const QString pipe = QDir::temp().filePath("kora_sync_scene.pipe");
    QFile::remove(pipe);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& refused : {path, pipe, QString("/dev/zero")}) {
        SCOPED_TRACE(refused.toStdString());
        g_loadIniPath = refused.toStdString();
        MessageBoxExpectations boxes;
        boxes.Expect("Import failed", IDOK);
        dlg.SendMessage(WM_PRESET_ACTION, kPresetActionSceneImport, 0);
        EXPECT_TRUE(TakeQueuedCommands().empty());
        EXPECT_TRUE(g_loadIniPath.empty());
    }
    QFile::remove(pipe);
    write(sceneFile(-1));
    g_loadIniPath = path.toStdString();
    dlg.SendMessage(WM_PRESET_ACTION, kPresetActionSceneImport, 0);
    Payload block0{0x1C, 0, 0};
    for (int line = 2; line < 34; ++line)
        block0.push_back(static_cast<std::uint8_t>(line % 251));
    EXPECT_EQ(TakeQueuedCommands(), (std::vector<Payload>{block0}));
    dlg.SendMessage(WM_PRESET_ACTION, kPresetActionSceneExport, 0);
    EXPECT_EQ(TakeQueuedCommands(), (std::vector<Payload>{{0x18, 0}}));
    g_loadIniPath.clear();
    QFile::remove(path);
    dlg.SendMessage(WM_CLOSE);
}

TEST_F(ConsoleSync, SceneExportStartRefusedByAFullRingGoesOutOnceAtALaterTick) {
    CTestConsoleDlg dlg(NoThreads());
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    TakeQueuedCommands();
    while (!g_sockTxRing.Full())
        g_sockTxRing.TryEnqueue(std::span<const std::uint8_t>(Payload{0x5A, 1, 0x01, 0x01}));
    MessageBoxExpectations boxes; // a delayed start is no failure
    dlg.SendMessage(WM_PRESET_ACTION, kPresetActionSceneExport, 0x07);
    const auto refused = Codes(TakeQueuedCommands()); // the ring's room returns only now
    EXPECT_EQ(std::count(refused.begin(), refused.end(), kCmdSceneExportStart), 0);
    ASSERT_TRUE(ProcessEventsUntil([] { return !g_sockTxRing.Empty(); }));
    ProcessEventsUntil([] { return false; }, 100);
    EXPECT_EQ(TakeQueuedCommands(), (std::vector<Payload>{{0x18, 0x07}}));
    EXPECT_TRUE(g_linkTransfers.Export().Running());
    g_linkTransfers.Export().Stop();
    dlg.SendMessage(WM_CLOSE);
}

TEST_F(ConsoleSync, AnExportThatStopsReceivingBlocksIsReportedAndEnded) {
    CSimulatedDevice sim({.modelClass = 2, .firmwareDate = 210416});
    auto dlg = ConsoleDlgAfterReadAll(sim, Transport::Tcp);
    ASSERT_TRUE(dlg);
    sim.Faults().SetStallAfterBlocks(40);
    g_saveIniPath = QDir::temp().filePath("kora_sync_export.ini").toStdString();
    MessageBoxExpectations boxes;
    boxes.Expect("Export failed", IDOK); // the export's own message, not the import's
    dlg->SendMessage(WM_PRESET_ACTION, 6, 0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return !boxes.Seen().empty(); }));
    EXPECT_TRUE(g_saveIniPath.empty());
    EXPECT_FALSE(g_linkTransfers.Export().Running());
    dlg->SendMessage(WM_CLOSE);
}

// "Saved successfully" stays open while the link goes on reading: a channel name the device sends
// meanwhile arrives before the user clicks OK, over both links.
TEST_F(ConsoleSync, AMessageBoxOfAReplyNeverStopsTheLinkFromReading) {
    for (const bool usb : {false, true}) {
        SCOPED_TRACE(usb ? "usb" : "tcp");
        ResetProcessState();
        CSimulatedDevice sim({.modelClass = 2, .firmwareDate = 210416});
        auto dlg = ConsoleDlgAfterReadAll(sim, usb ? Transport::Usb : Transport::Tcp);
        ASSERT_TRUE(dlg);
        int boxes = 0;
        bool readWhileOpen = false;
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
            ++boxes;
            if (!r.text.contains("Save the data successfully!"))
                return IDOK;
            std::memcpy(g_channelNameA[5], "Sub", 4);
            SendChannelName(5);
            readWhileOpen = ProcessEventsUntil([] { return g_channelName[5] == "Sub"; }, 5000);
            return IDOK;
        });
        ASSERT_TRUE(dlg->SavePresetToDevice(2, "Bass"));
        EXPECT_TRUE(ProcessEventsUntil([&] { return boxes == 1; }));
        EXPECT_TRUE(readWhileOpen);
        SetMessageBoxHandler(previous);
        dlg->SendMessage(WM_CLOSE);
        AfxSetMainWnd(nullptr);
    }
}

// Without a linked device a command the user asks for is refused and reported at once; none of them
// reaches the device that is linked later.
TEST_F(ConsoleSync, CommandsWithoutALinkedDeviceAreRefusedAndReported) {
    struct Action {
        const char* name;
        std::function<void(CTestConsoleDlg&)> run;
        bool choosesImage = false; // the firmware file dialog is answered with a good image
    };
    const Action actions[] = {
        {"preset save", [](auto& dlg) { EXPECT_FALSE(dlg.SavePresetToDevice(2, "Bass")); }},
        {"preset recall", [](auto& dlg) { EXPECT_FALSE(dlg.LoadPresetFromDevice(3)); }},
        {"factory reset", [](auto& dlg) { dlg.SendMessage(WM_SETUP_ACTION, kSetupActionFactoryReset, 0); }},
        {"option bits",
         [](auto& dlg) { dlg.SendMessage(WM_SETUP_ACTION, 0x0200 | kSetupActionOptionBits, 0); }},
        {"standby", [](auto& dlg) { dlg.SendMessage(WM_SETUP_ACTION, kSetupActionStandby, 0x123456); }},
        {"signal detect",
         [](auto& dlg) { dlg.SendMessage(WM_SETUP_ACTION, 0x0100 | kSetupActionSignalDetect, 0); }},
        {"firmware image",
         [](auto& dlg) {
             g_modelClass = 2; // the model the image is named for, as when the device was linked before
             dlg.SendMessage(WM_SETUP_ACTION, kSetupActionFirmware, 0);
         },
         true},
    };
    const CFirmwareFile image(600, "system_Kelda.img");
    ASSERT_TRUE(image.Written());
    for (const bool usb : {false, true}) {
        SCOPED_TRACE(usb ? "usb" : "tcp");
        ResetProcessState();
        CSimulatedDevice sim({.modelClass = 2, .firmwareDate = 210416});
        ASSERT_TRUE(sim.StartTcp());
        const std::uint16_t port = sim.Port();
        sim.StopTcp();
        sim.SetUsbPresent(false);
        CSimConsoleDlg dlg(sim, usb ? Transport::Usb : Transport::Tcp); // TCP: the port it served before
        ASSERT_TRUE(dlg.CreateAsMainWindow());
        g_linkGroups[0] = 0x0011;
        {
            MessageBoxExpectations boxes;
            for (const Action& a : actions) {
                SCOPED_TRACE(a.name);
                boxes.Expect("not connected", IDOK);
                if (a.choosesImage)
                    boxes.ExpectFile(image.Path());
                a.run(dlg);
                EXPECT_TRUE(g_sockTxRing.Empty() && g_usbTxRing.Empty());
            }
        }
        EXPECT_FALSE(g_linkTransfers.Firmware().HasImage()) << "no image stays chosen";
        EXPECT_EQ(g_linkGroups[0], 0x0011) << "a refused factory reset changes nothing";
        ASSERT_TRUE(usb ? (sim.SetUsbPresent(true), true) : sim.StartTcp(port));
        ASSERT_TRUE(dlg.WaitReadAll());
        ProcessEventsUntil([] { return false; }, 300);
        for (std::uint8_t code : {0x12, 0x14, 0x17, 0x1D, 0x1F, 0x20})
            EXPECT_EQ(sim.Log().Count(code), 0u) << int(code);
        EXPECT_EQ(sim.Log().Count(0x0F), 1u) << "the read-all's request only";
        dlg.SendMessage(WM_CLOSE);
        AfxSetMainWnd(nullptr);
    }
}

TEST_F(ConsoleSync, ARecallBeforeAWaitingPresetSaveWentOutTellsTheUserTheSaveFailed) {
    CTestConsoleDlg dlg(NoThreads());
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    AsIfLinked(dlg);
    TakeQueuedCommands();
    while (!g_sockTxRing.Full())
        g_sockTxRing.TryEnqueue(std::span<const std::uint8_t>(Payload{0x5A, 1, 0x01, 0x01}));
    ASSERT_TRUE(dlg.SavePresetToDevice(3, "Bass"));
    TakeQueuedCommands();
    MessageBoxExpectations boxes;
    boxes.Expect("Save failed!", IDOK);
    ASSERT_TRUE(dlg.LoadPresetFromDevice(1));
    EXPECT_EQ(boxes.Seen().size(), 1u);
    dlg.SendMessage(WM_CLOSE);
}

TEST_F(ConsoleSync, LostLinkShowsTheChooserAndAnIdentifiedDeviceRelaysAHandChosenModel) {
    CTestConsoleDlg dlg(NoThreads());
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    const int choosers = dlg.Count("chooser"), relayouts = dlg.Count("layout");
    dlg.SendMessage(WM_LINK_LOST);
    EXPECT_EQ(dlg.Count("chooser"), choosers + 1);
    EXPECT_EQ(dlg.Count("layout"), relayouts + 1); // after the chooser
    g_modelChosen = 0;
    dlg.SendMessage(WM_DEVICE_IDENTIFIED);
    EXPECT_EQ(dlg.Count("layout"), relayouts + 1);
    g_modelChosen = 1;
    dlg.SendMessage(WM_DEVICE_IDENTIFIED);
    EXPECT_EQ(dlg.Count("layout"), relayouts + 2);
    EXPECT_EQ(g_modelChosen, 0);
    dlg.SendMessage(WM_CLOSE);
}

TEST_F(ConsoleSync, NewSubwooferChannelsTakeTheLevelOfTheLowestOne) {
    CTestConsoleDlg dlg(NoThreads());
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    g_chGain[4] = 100;
    g_chGain[5] = 300;
    g_chGain[6] = 200;
    dlg.SendMessage(WM_CHANNEL_SETS_CHANGED, 0, 0x10030); // channels 5 and 6; the high half is not a mask
    EXPECT_EQ(g_subwooferMask, 0x0030);
    EXPECT_EQ(g_chGain[5], 100);
    EXPECT_EQ(g_chGain[6], 200);
    EXPECT_TRUE(TakeQueuedCommands().empty()); // the mask travels in image C with the next upload
    dlg.SendMessage(WM_CLOSE);
}

} // namespace
