// The main dialog: start-up order, chrome, action dispatch, shutdown with running threads, and the
// chooser closing itself when a simulated device identifies itself over loopback TCP.
#include <algorithm>
#include <chrono>

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "link/image_reads.h"
#include "link/link_state.h"
#include "link/protocol.h"
#include "link/sync/read_all_sync.h"
#include "link/sync/sync_state.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"
#include "model/param_images.h"
#include "framework/string_table.h"
#include "tests/support/firmware_file.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/queued_commands.h"
#include "tests/support/sim_console_dlg.h"
#include "tests/support/test_console_dlg.h"
#include "framework/ansi_codepage.h"
#include "framework/testing/message_box_expect.h"
#include "link/sync/link_transfers.h"
#include "mainwindow/dialog_logo.h"
#include "model/dsp_model.h"
#include "resources/templates/main_dialog_ids.h"
#include "sim/simulated_device.h"

using namespace std::chrono_literals;
using Payloads = std::vector<std::vector<std::uint8_t>>;

namespace {

class ConsoleDlgTest : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
};

QRect Geometry(CWnd& dlg, UINT id) {
    return dlg.GetDlgItem(id)->Widget()->geometry();
}

} // namespace

TEST_F(ConsoleDlgTest, StartsTheThreadsBeforeTheChooserAndLaysOutAfterIt) {
    CTestConsoleDlg dlg(LoopbackTcp(1)); // nothing listens on port 1: the keeper just retries
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.steps, (std::vector<std::string>{"chooser", "layout"}));
    EXPECT_TRUE(dlg.linkRunningAtChooser);
    EXPECT_FALSE(dlg.visibleAtChooser) << "the chooser comes before the main window";
    EXPECT_EQ(dlg.GetDlgItem(IDC_VERSION_TEXT)->GetWindowText(), "20_02_210831V1");
    EXPECT_EQ(g_appTitle, "Prompt");
}

TEST_F(ConsoleDlgTest, CancellingTheChooserEndsTheApplicationBeforeItsLoop) {
    // Also the chooser that the start-up shows before the window is built.
    for (const bool shownFirst : {false, true}) {
        CTestConsoleDlg dlg(LoopbackTcp(1), /*runChooser=*/true);
        AfxSetMainWnd(&dlg);
        if (shownFirst)
            dlg.ShowModelChooserFirst();
        dlg.atChooser = [] {
            QTimer::singleShot(0, [] {
                if (auto* chooser = dynamic_cast<CDialogLogo*>(QApplication::activeModalWidget()))
                    QTest::keyClick(chooser, Qt::Key_Escape);
            });
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << shownFirst;
        EXPECT_FALSE(dlg.isVisible()) << shownFirst;
        EXPECT_EQ(dlg.Link(), nullptr) << "the worker threads were stopped and joined";
    }
}

// The start-up's chooser is on the screen before the window has a control or a link; its loop runs
// where the initialisation runs the chooser, so a device that identifies itself closes it, and the
// window is laid out for the device's model.
TEST_F(ConsoleDlgTest, TheStartChooserShowsBeforeTheWindowIsBuiltAndClosesOnTheDevicesIdentity) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    CTestConsoleDlg dlg(LoopbackTcp(sim.Port()), /*runChooser=*/true);
    AfxSetMainWnd(&dlg);
    dlg.ShowModelChooserFirst();
    QWidget* shown = QApplication::activeModalWidget();
    ASSERT_NE(dynamic_cast<CDialogLogo*>(shown), nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(dlg.GetDlgItem(IDC_VERSION_TEXT), nullptr) << "no control is built yet";
    EXPECT_EQ(dlg.Link(), nullptr);
    EXPECT_FALSE(dlg.isVisible());

    QWidget* running = nullptr;
    dlg.atChooser = [&] { QTimer::singleShot(0, [&] { running = QApplication::activeModalWidget(); }); };
    int classAfterChooser = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (dlg.steps.size() == 2 && dlg.isVisible() && QApplication::activeModalWidget() == &dlg) {
            watch.stop();
            classAfterChooser = g_modelClass.load();
            dlg.SendMessage(WM_CLOSE);
        }
    });
    watch.start(20);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(running, shown) << "the loop ran in the chooser that was shown first";
    EXPECT_EQ(dlg.steps, (std::vector<std::string>{"chooser", "layout"}));
    EXPECT_EQ(classAfterChooser, 4);
    EXPECT_EQ(g_modelChosen.load(), 0);
}

TEST_F(ConsoleDlgTest, ACloseWhileTheChooserIsOpenEndsBoth) {
    // The device-search thread posts its close (a foreign device confirmed) while the chooser waits.
    CTestConsoleDlg dlg(LoopbackTcp(1), /*runChooser=*/true);
    AfxSetMainWnd(&dlg);
    dlg.atChooser = [&] { dlg.PostMessage(WM_CLOSE); };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(g_modelChosen.load(), 0) << "nothing was applied";
    EXPECT_EQ(dlg.Link(), nullptr);
}

TEST_F(ConsoleDlgTest, EscAndEnterLeaveTheWindowOpenAndTheCloseButtonEndsIt) {
    CTestConsoleDlg dlg(NoThreads());
    AfxSetMainWnd(&dlg);
    QTimer::singleShot(0, &dlg, [&] {
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QTest::keyClick(&dlg, Qt::Key_Return);
        EXPECT_FALSE(dlg.IsEnded());
        QTest::mouseClick(dlg.GetDlgItem(IDC_CLOSE)->Widget(), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.Link(), nullptr);
}

TEST_F(ConsoleDlgTest, MinimiseButtonMinimisesTheWindow) {
    CTestConsoleDlg dlg(NoThreads());
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    QTest::mouseClick(dlg.GetDlgItem(IDC_MINIMIZE)->Widget(), Qt::LeftButton);
    EXPECT_TRUE(dlg.isMinimized());
    EXPECT_FALSE(dlg.IsEnded());
}

TEST_F(ConsoleDlgTest, BackgroundDragsTheWindow) {
    CTestConsoleDlg dlg(NoThreads());
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.OnNcHitTest(CPoint(dlg.x() + 700, dlg.y() + 20)), HTCAPTION);

    dlg.move(100, 100);
    dlg.show();
    // Press, move by (40, 30) and release on a widget, as the user's mouse would.
    auto drag = [](QWidget* target, QPoint local) {
        const QPoint from = target->mapToGlobal(local);
        const QPoint to = from + QPoint(40, 30);
        QMouseEvent press(QEvent::MouseButtonPress, local, from, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(to), to, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    };
    const QPoint start = dlg.pos();
    drag(&dlg, QPoint(1070, 320)); // bare background right of the band grid
    EXPECT_EQ(dlg.pos(), start + QPoint(40, 30));
    drag(dlg.GetDlgItem(kEqFreqEditId[0])->Widget(), QPoint(5, 5));
    EXPECT_EQ(dlg.pos(), start + QPoint(40, 30)) << "a press on a control does not drag";
}

TEST_F(ConsoleDlgTest, CaptionButtonsFollowTheWindowsWidth) {
    struct Case {
        int dpi;
        QSize close, minimize;
    };
    const Case cases[] = {{96, {50, 32}, {32, 32}}, {144, {78, 50}, {50, 50}}, {192, {103, 66}, {66, 66}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        ResetProcessState();
        g_dpiX = c.dpi;
        CTestConsoleDlg dlg(NoThreads());
        ASSERT_TRUE(dlg.Create());
        dlg.show();
        for (int width : {dlg.width(), 2467}) {
            dlg.resize(width, 1501);
            EXPECT_EQ(Geometry(dlg, IDC_CLOSE), QRect(QPoint(width - c.close.width(), 0), c.close));
            EXPECT_EQ(Geometry(dlg, IDC_MINIMIZE),
                      QRect(QPoint(width - c.close.width() - c.minimize.width(), 0), c.minimize));
            EXPECT_EQ(Geometry(dlg, IDC_SETUP),
                      QRect(QPoint(width - c.close.width() - 2 * c.minimize.width(), 0), c.minimize));
        }
    }
}

TEST_F(ConsoleDlgTest, HighLevelMixButtonSitsByLanguage) {
    for (WORD lang : {kLangZh, kLangDe}) {
        ResetProcessState();
        g_langId = lang;
        CTestConsoleDlg dlg(NoThreads());
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(Geometry(dlg, IDC_HI_MIX), QRect(lang == kLangZh ? 415 : 398, 11, 10, 10));
    }
}

TEST_F(ConsoleDlgTest, SetupAndPresetActionsSendTheirCommands) {
    struct Case {
        const char* name;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        Payloads sent;
        int optionBitsAfter;
    };
    const Case cases[] = {
        {"option bits keep bit 0", WM_SETUP_ACTION, 0x0200 | kSetupActionOptionBits, 0, {{0x1D, 0x03}}, 0x03},
        {"low byte 3 wins over 5", WM_SETUP_ACTION, 0x0500 | kSetupActionOptionBits, 0, {{0x1D, 0x05}}, 0x05},
        {"standby, three bytes",
         WM_SETUP_ACTION,
         kSetupActionStandby,
         0x123456,
         {{0x1F, 0x56, 0x34, 0x12}},
         0x05},
        {"signal detect", WM_SETUP_ACTION, 0x0100 | kSetupActionSignalDetect, 0, {{0x20, 0x01}}, 0x05},
        {"whole 0x0100 matches nothing", WM_SETUP_ACTION, 0x0100, 0, {}, 0x05},
        {"scene export start", WM_PRESET_ACTION, kPresetActionSceneExport, 0x1234, {{0x18, 0x34}}, 0x05},
        {"PC file load, its file dialog cancelled", WM_PRESET_ACTION, kPresetActionLoadPcFile, 0, {}, 0x05},
        {"unknown preset action", WM_PRESET_ACTION, 7, 0, {}, 0x05},
    };
    CTestConsoleDlg dlg(NoThreads());
    ASSERT_TRUE(dlg.Create());
    dlg.Link()->Socket().AssumeConnectedForTest(); // counts as linked; no thread takes the commands
    Boxes().ExpectFile(std::nullopt);              // the PC file load's dialog
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeQueuedCommands();
        g_optionBits = 0x05;
        EXPECT_EQ(dlg.SendMessage(c.msg, c.wParam, c.lParam), 0);
        EXPECT_EQ(TakeQueuedCommands(), c.sent);
        EXPECT_EQ(g_optionBits.load(), c.optionBitsAfter);
    }
}

TEST_F(ConsoleDlgTest, FactoryResetClearsLinksAndPairsButKeepsTheRest) {
    CTestConsoleDlg dlg(NoThreads());
    ASSERT_TRUE(dlg.Create());
    dlg.Link()->Socket().AssumeConnectedForTest(); // counts as linked; no thread takes the commands
    TakeQueuedCommands();
    g_linkGroups[0] = 0x0011;
    g_linkGroups[5] = 0x0060;
    g_linkPair[2] = 1;
    g_link4 = 3;
    g_delayGroup[1] = 0x0C;
    g_subwooferMask = 0x20;
    dlg.SendMessage(WM_SETUP_ACTION, kSetupActionFactoryReset, 0);
    EXPECT_EQ(TakeQueuedCommands(), (Payloads{{0x17}, {0x01, 0x02}})); // the reset, then its fence
    for (int g : g_linkGroups)
        EXPECT_EQ(g, 0);
    for (int p : g_linkPair)
        EXPECT_EQ(p, 0);
    EXPECT_EQ(g_link4, 3);
    EXPECT_EQ(g_delayGroup[1], 0x0C);
    EXPECT_EQ(g_subwooferMask, 0x20);
}

TEST_F(ConsoleDlgTest, MixVolumeIsStoredAndChannelNameIndexIsChecked) {
    CTestConsoleDlg dlg(NoThreads());
    ASSERT_TRUE(dlg.Create());
    TakeQueuedCommands();
    dlg.SendMessage(WM_MIX_VOLUME, 37, 0);
    EXPECT_EQ(g_hiMixAtten, 37);
    EXPECT_TRUE(TakeQueuedCommands().empty()) << "the next upload carries it";
    for (WPARAM channel : {WPARAM(0), WPARAM(15), WPARAM(16), WPARAM(1000), ~WPARAM(0)})
        EXPECT_EQ(dlg.SendMessage(WM_CHANNEL_NAME_CHANGED, channel, 0), 0) << channel;
}

TEST_F(ConsoleDlgTest, ClosesCleanlyWhileItsThreadsTalkToADevice) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ResetProcessState();
        auto dlg = std::make_unique<CTestConsoleDlg>(LoopbackTcp(sim.Port()));
        AfxSetMainWnd(dlg.get());
        ASSERT_TRUE(dlg->Create());
        ASSERT_TRUE(ProcessEventsUntil([&] { return g_deviceIdentified.load() == 1; }));
        // Close while the device keeps answering identity polls.
        dlg->SendMessage(WM_CLOSE);
        EXPECT_TRUE(dlg->IsEnded());
        EXPECT_EQ(dlg->Link(), nullptr);
        AfxSetMainWnd(nullptr);
        dlg.reset();
        QApplication::processEvents(); // queued messages of the gone window go nowhere
    }
}

TEST_F(ConsoleDlgTest, CloseAskedForInsideAWorkersClosureWaitsUntilItReturns) {
    CTestConsoleDlg dlg(NoThreads());
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    // A worker's closure that holds a nested loop (a message box) while the user closes the window:
    // the window, and the worker waiting on it, must outlive the closure.
    bool endedInside = true;
    const std::function<void()> closure = [&] {
        dlg.SendMessage(WM_CLOSE);
        endedInside = dlg.IsEnded();
    };
    dlg.SendMessage(WM_LINK_APPLY, 0, reinterpret_cast<LPARAM>(&closure));
    EXPECT_FALSE(endedInside);
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.IsEnded(); }));
    EXPECT_EQ(dlg.Link(), nullptr);
}

TEST_F(ConsoleDlgTest, ChannelNamesFromTheDeviceAreReadInTheAnsiCodePage) {
    SetAnsiCodePage("GBK");
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    const std::uint8_t frontLeft[] = {0xC7, 0xB0, 0xD7, 0xF3}; // "前左" in GBK
    sim.Device().SetChannelName(0, frontLeft);
    ASSERT_TRUE(sim.StartTcp());
    CTestConsoleDlg dlg(LoopbackTcp(sim.Port()));
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    EXPECT_TRUE(ProcessEventsUntil([&] { return g_channelName[0] == "前左"; })) << g_channelName[0];
    dlg.SendMessage(WM_CLOSE);
    SetAnsiCodePage(nullptr);
}

TEST_F(ConsoleDlgTest, RemovingTheUsbDeviceShowsDisconnectAndRunsTheChooserOnce) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    auto backend = sim.MakeHidBackend();
    LinkSetup setup;
    setup.backend = backend.get();
    setup.config.useTcp = false;
    CTestConsoleDlg dlg(std::move(setup));
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return dlg.GetDlgItem(IDC_LINK_STATUS)->GetWindowText() == "Connected"; }));
    const auto choosersBefore = std::count(dlg.steps.begin(), dlg.steps.end(), "chooser");

    sim.SetUsbPresent(false);
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return dlg.GetDlgItem(IDC_LINK_STATUS)->GetWindowText() == "Disconnect"; }));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return std::count(dlg.steps.begin(), dlg.steps.end(), "chooser") > choosersBefore; }));
    // Further ticks with the link still down post nothing more.
    QTest::qWait(1000);
    EXPECT_EQ(std::count(dlg.steps.begin(), dlg.steps.end(), "chooser"), choosersBefore + 1);

    sim.SetUsbPresent(true);
    EXPECT_TRUE(
        ProcessEventsUntil([&] { return dlg.GetDlgItem(IDC_LINK_STATUS)->GetWindowText() == "Connected"; }));
    EXPECT_EQ(std::count(dlg.steps.begin(), dlg.steps.end(), "chooser"), choosersBefore + 1);
    dlg.SendMessage(WM_CLOSE);
}

// Over TCP the link text says "Connected" once the device has identified itself, and "Disconnect" when
// the connection ends; the model chooser stays a matter of the USB link.
TEST_F(ConsoleDlgTest, OverTcpTheStatusReadsConnectedWhileTheDeviceIsLinked) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    CTestConsoleDlg dlg(LoopbackTcp(sim.Port()));
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    const auto status = [&] { return dlg.GetDlgItem(IDC_LINK_STATUS)->GetWindowText(); };
    ASSERT_TRUE(ProcessEventsUntil([&] { return status() == "Connected"; }));
    EXPECT_EQ(g_deviceIdentified.load(), 1);
    const auto choosers = dlg.Count("chooser");
    sim.StopTcp();
    EXPECT_TRUE(ProcessEventsUntil([&] { return status() == "Disconnect"; }));
    EXPECT_EQ(dlg.Count("chooser"), choosers);
    dlg.SendMessage(WM_CLOSE);
}

// The header follows the device's identity at once, not at a later tick: from the identification on
// it no longer says "Disconnect", and it says "Not in step" (in the colour of a link not usable) until
// the read has brought the setup in. The test drives every tick.
TEST_F(ConsoleDlgTest, TheHeaderFollowsTheIdentificationAtOnce) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    CTestConsoleDlg dlg(LoopbackTcp(sim.Port()));
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    for (UINT timer : {IDT_LINK_POLL, IDT_STATUS})
        dlg.KillTimer(timer);
    const auto status = [&] { return dlg.GetDlgItem(IDC_LINK_STATUS)->GetWindowText(); };
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Link()->SocketState() != 0; }));
    EXPECT_EQ(status(), "Disconnect");
    dlg.OnTimer(IDT_LINK_POLL); // the identity query
    ASSERT_TRUE(ProcessEventsUntil([&] { return g_deviceIdentified.load() == 1; }));
    EXPECT_EQ(status(), "Not in step");
    CtlColor colour;
    ASSERT_TRUE(dlg.GetDlgItem(IDC_LINK_STATUS)->QueryCtlColor(CTLCOLOR_STATIC, &colour));
    EXPECT_EQ(colour.text, RGB(204, 68, 41));
    dlg.SendMessage(WM_CLOSE);
}

// Once the end has begun (the close, a signal) the identity poll is over: however many of its ticks
// still come, none asks the device anything.
TEST_F(ConsoleDlgTest, NoIdentityQueryGoesOutOnceTheEndBegan) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    auto dlg = ConsoleDlgAfterReadAll(sim, Transport::Tcp);
    ASSERT_TRUE(dlg);
    // Every query asked before the end has reached the device (it answered them all).
    ASSERT_TRUE(ProcessEventsUntil([] { return IdentityQueriesDue() == 0; }));
    dlg->BeginEnd();
    const std::size_t asked = sim.Log().Count(kCmdIdentityQuery);
    for (int tick = 0; tick < 3 * CReadAllSync::kPollTicksPerQuery; ++tick)
        dlg->OnTimer(IDT_LINK_POLL);
    // A query sent by those ticks would be due until the device has logged and answered it.
    ASSERT_TRUE(ProcessEventsUntil([] { return IdentityQueriesDue() == 0; }));
    EXPECT_EQ(sim.Log().Count(kCmdIdentityQuery), asked);
    dlg->SendMessage(WM_CLOSE);
    AfxSetMainWnd(nullptr);
}

TEST_F(ConsoleDlgTest, ChooserClosesWhenADeviceIdentifiesItselfOverTcp) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    CTestConsoleDlg dlg(LoopbackTcp(sim.Port()), /*runChooser=*/true);
    AfxSetMainWnd(&dlg);
    bool chooserSeen = false;
    int classAfterChooser = -1;
    dlg.atChooser = [&] {
        QTimer::singleShot(
            0, [&] { chooserSeen = dynamic_cast<CDialogLogo*>(QApplication::activeModalWidget()); });
    };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (dlg.steps.size() == 2 && dlg.isVisible() && QApplication::activeModalWidget() == &dlg) {
            watch.stop();
            classAfterChooser = g_modelClass.load();
            dlg.SendMessage(WM_CLOSE);
        }
    });
    watch.start(20);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(chooserSeen);
    EXPECT_EQ(classAfterChooser, 4) << "the model comes from the device's identity";
    EXPECT_EQ(g_modelChosen.load(), 0);
    EXPECT_EQ(dlg.GetDlgItem(IDC_IDENTITY_TEXT)->GetWindowText().isEmpty(), false);
}

TEST_F(ConsoleDlgTest, FactoryResetReadsTheDeviceBack) {
    CSimulatedDevice sim({.modelClass = 2, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    CTestConsoleDlg dlg(LoopbackTcp(sim.Port()));
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    ASSERT_TRUE(ProcessEventsUntil([] { return g_imageCEnabled.load() == 1; })) << "read-all at connection";

    // An edit reaches the device; the factory reset then undoes it there.
    g_chGain[0] = 123;
    const std::size_t uploads = sim.Log().Count(kCmdImageAChunk);
    ASSERT_TRUE(ProcessEventsUntil([&] { return sim.Log().Count(kCmdImageAChunk) > uploads; }));
    const std::size_t reads = sim.Log().Count(kCmdReadImageA);
    dlg.SendMessage(WM_SETUP_ACTION, kSetupActionFactoryReset, 0);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return sim.Log().Count(kCmdReadImageA) > reads && g_chGain[0] == 0;
    })) << "the console reads the device's factory setup back";
    EXPECT_EQ(sim.Device().FactoryResets(), 1);
    dlg.SendMessage(WM_CLOSE);
}

TEST_F(ConsoleDlgTest, AboutBoxFromTheBackgroundMenuAndFromTheSetupAction) {
    g_langId = kLangDe;
    CTestConsoleDlg dlg(NoThreads());
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    QStringList seen;
    // Closes the About box once it is up and notes its caption.
    auto closeAboutSoon = [&] {
        QTimer::singleShot(0, [&] {
            QWidget* about = QApplication::activeModalWidget();
            ASSERT_NE(about, &dlg);
            seen << about->windowTitle();
            QTest::keyClick(about, Qt::Key_Return);
        });
    };
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        seen << menu->actions()[0]->text();
        closeAboutSoon();
        menu->setActiveAction(menu->actions()[0]);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint background(1070, 320); // bare background right of the band grid
    QContextMenuEvent event(QContextMenuEvent::Mouse, background, dlg.mapToGlobal(background));
    QApplication::sendEvent(&dlg, &event);

    closeAboutSoon();
    dlg.SendMessage(WM_SETUP_ACTION, kSetupActionAbout, 0);
    EXPECT_EQ(seen, (QStringList{"Information", "Information", "Information"}));
}

TEST_F(ConsoleDlgTest, ClosingDuringAFirmwareTransferEndsPromptlyAndSafely) {
    const CFirmwareFile file(400000);
    ASSERT_TRUE(file.Written());
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416, .startInUpgradeMode = true});
    sim.Faults().SetReplyDelay(2ms); // keeps the transfer going for a while
    ASSERT_TRUE(sim.StartTcp());
    MessageBoxExpectations boxes;
    file.AnswerFirmwareRequest(boxes);
    CTestConsoleDlg dlg(LoopbackTcp(sim.Port()));
    AfxSetMainWnd(&dlg);
    // The close arrives while the transfer's progress dialog runs its loop inside the main dialog's
    // handler (as the posted close of the device-search thread would).
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (sim.Device().UpgradeState() == CSimDevice::Upgrade::Receiving) {
            watch.stop();
            dlg.PostMessage(WM_CLOSE);
        }
    });
    watch.start(5);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "the progress dialog ended with the main dialog";
    EXPECT_EQ(dlg.Link(), nullptr);
    EXPECT_FALSE(g_linkTransfers.Firmware().HasImage()) << "the buffers went after the threads";
    EXPECT_EQ(sim.Device().UpgradesCompleted(), 0);
}
