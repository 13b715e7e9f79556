// Every kind of channel-strip change reaches the device: against the simulated device over loopback
// TCP and the in-process HID backend, each change is in the device's image A within a few ticks of
// the upload.
#include <string>

#include <gtest/gtest.h>

#include "model/channel_delays.h"
#include "model/channel_strip.h"
#include "tests/support/kora_test.h"
#include "tests/sync/e2e_changes.h"

namespace {

class E2eChannelStrip : public KoraTest, public ::testing::WithParamInterface<Transport> {};

TEST_P(E2eChannelStrip, EachKindOfChangeReachesImageA) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    auto console = ConsoleAfterReadAll(sim, GetParam());
    ASSERT_TRUE(console);
    g_linkPair[1] = 1; // CH3+CH4 bridged
    g_link4 = 1;
    g_subwooferMask = 0x0060; // CH6, CH7
    g_delayGroup[0] = 0x0104; // CH3, CH9

    const StoreChange changes[] = {
        {"phase of a bridged pair", [] { TogglePhase(2); }},
        {"mute across the four-channel link", [] { ToggleMute(1); }},
        {"unmute", [] { ToggleMute(1); }},
        {"level slider of a subwoofer", [] { SetChannelLevelFromSlider(5, 321); }},
        {"typed level",
         [] {
             ASSERT_TRUE(CommitChannelLevelText(10, "-7.5"));
             SettleChannelLevel(10);
         }},
        {"master slider", [] { SetMasterAtten(17); }},
        {"master mute", [] { ToggleMasterMute(); }},
        {"typed delay of a group member",
         [] {
             std::string text = "2";
             CommitDelayText(2, text);
         }},
        {"stepped delay",
         [] {
             SetChannelDelay(12, g_delayStep[12] + 1);
             ApplyDelayChange(12);
         }},
        {"calculator result", [] { ApplyDelayResult(15, 700); }},
    };
    ExpectEachChangeReachesTheDevice(*console, sim, changes, {SimImage::A});
}

INSTANTIATE_TEST_SUITE_P(Links, E2eChannelStrip, ::testing::Values(Transport::Tcp, Transport::Usb),
                         [](const auto& info) { return info.param == Transport::Tcp ? "tcp" : "usb"; });

} // namespace
