// An upgrade cut off with its console, then resumed by a new console against the same device.

#include "link/link_state.h"
#include "link/sync/link_transfers.h"
#include "sim/simulated_device.h"
#include "tests/support/firmware_file.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/sim_console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

class SimResume : public KoraTest {};

// The first console goes halfway through the upgrade (its connection closes); the next one finds the
// device waiting for firmware, sends the image it is given from the start, and the device ends with
// the whole image.
TEST_F(SimResume, ANewConsoleFinishesAnUpgradeTheLastOneLeftHalfway) {
    const auto image = FirmwareImage(512 * 120 + 1);
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416});
    {
        auto console = ConsoleAfterReadAll(sim, Transport::Tcp);
        ASSERT_TRUE(console);
        ASSERT_EQ(console->transfers.Firmware().LoadBytes("system_Norra.img", image), FirmwareLoad::Ok);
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
    CTestConsole console(sim, Transport::Tcp);
    ASSERT_EQ(console.transfers.Firmware().LoadBytes("system_Norra.img", image), FirmwareLoad::Ok);
    ASSERT_TRUE(console.loop.RunUntil([&] { return sim.Device().UpgradesCompleted() == 1; }, 20s));
    EXPECT_GE(console.firmwareRequests, 1) << "the device asks for firmware when the console finds it";
    EXPECT_EQ(sim.Device().FirmwareImage(), image);
    EXPECT_TRUE(sim.Device().FirmwareChecksumOk());
}

} // namespace
