// An upgrade cut off with its console, then resumed by a new console against the same device.

#include "link/link_state.h"
#include "link/sync/link_transfers.h"
#include "sim/simulated_device.h"
#include "framework/testing/qt_test_app.h"
#include "tests/support/firmware_file.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/sim_console.h"
#include "tests/support/sim_console_dlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

class SimResume : public KoraTest {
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

// The first console goes halfway through the upgrade (its connection closes); the next main window
// finds the device waiting for firmware, asks for the file and the device ends with the whole image.
TEST_F(SimResume, ANewConsoleFinishesAnUpgradeTheLastOneLeftHalfway) {
    const CFirmwareFile file(512 * 120 + 1);
    ASSERT_TRUE(file.Written());
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416});
    {
        auto console = ConsoleAfterReadAll(sim, Transport::Tcp);
        ASSERT_TRUE(console);
        ASSERT_EQ(console->transfers.Firmware().LoadBytes(file.Path().toStdString(), file.Image()),
                  FirmwareLoad::Ok);
        console->sync.StopUpload();
        sim.Faults().SetReplyDelay(2ms);
        ASSERT_TRUE(console->transfers.RequestUpgradeMode());
        ASSERT_TRUE(console->loop.RunUntil([&] { return g_progress > 200 && g_progress < 800; }, 20s));
    }
    sim.Faults().SetReplyDelay(0ms);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (sim.TcpClientConnected() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(sim.TcpClientConnected());
    EXPECT_EQ(sim.Device().UpgradeState(), CSimDevice::Upgrade::Waiting);
    EXPECT_EQ(sim.Device().UpgradesCompleted(), 0);

    ResetProcessState();
    file.AnswerFirmwareRequest(Boxes());
    CSimConsoleDlg dlg(sim, Transport::Tcp);
    ASSERT_TRUE(dlg.CreateAsMainWindow());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return sim.Device().UpgradesCompleted() == 1 && g_upgradeMode == 0; }));
    EXPECT_EQ(sim.Device().FirmwareImage(), file.Image());
    EXPECT_TRUE(sim.Device().FirmwareChecksumOk());
    dlg.SendMessage(WM_CLOSE);
}

} // namespace
