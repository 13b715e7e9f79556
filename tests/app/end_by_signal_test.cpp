// A polite end by signal closes the main window as its close box does: the edits not sent yet reach
// the device first, also while a modal dialog is up.
#include <csignal>
#include <cstring>

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/kora_console_app.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "link/sync/sync_state.h"
#include "mainwindow/about_dlg.h"
#include "model/dsp_model.h"
#include "model/param_images.h"
#include "sim/simulated_device.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/sim_console_dlg.h"
#include "tests/support/test_console_dlg.h"

namespace {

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
    // The application's exit also ends every event loop started after it; the next case needs them.
    static void LetEventLoopsRunAgain() {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
};

TEST_F(EndBySignal, EditsNotSentYetReachTheDeviceBeforeTheWindowCloses) {
    for (const bool underAboutBox : {false, true}) {
        SCOPED_TRACE(underAboutBox ? "under the About box" : "no modal dialog");
        ResetProcessState();
        CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
        ASSERT_TRUE(sim.StartTcp());
        CTestConsoleDlg dlg(LoopbackTcp(sim.Port()));
        AfxSetMainWnd(&dlg);
        bool edited = false;
        bool aboutUpAtSignal = false;
        QTimer watch; // runs inside the nested loops too
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const bool read = g_imageCEnabled.load() == 1 && g_progress.load() == 1000;
            if (edited || !read || QApplication::activeModalWidget() != &dlg)
                return;
            edited = true;
            // Every band of every channel: dozens of chunks, where the upload sends one per tick.
            for (int c = 0; c < kChannelCount; ++c)
                for (int b = 0; b < kBandCount; ++b)
                    g_eqGain[c][b] = 100 + (c + b) % 40;
            if (!underAboutBox) {
                raise(SIGTERM);
                return;
            }
            QTimer::singleShot(20, [&] {
                aboutUpAtSignal = dynamic_cast<CAboutDlg*>(QApplication::activeModalWidget()) != nullptr;
                raise(SIGTERM);
            });
            dlg.SendMessage(WM_SETUP_ACTION, kSetupActionAbout, 0);
        });
        watch.start(5);
        CKora_ConsoleApp::RunMainDialog(dlg);
        watch.stop();

        ASSERT_TRUE(edited);
        EXPECT_EQ(aboutUpAtSignal, underAboutBox);
        EXPECT_TRUE(dlg.IsEnded());
        EXPECT_EQ(dlg.Link(), nullptr) << "the window's close stopped the link";
        EXPECT_TRUE(DeviceHoldsImageA(sim));
        AfxSetMainWnd(nullptr);
        LetEventLoopsRunAgain();
    }
}

} // namespace
