// Every kind of EQ page, crossover and link change reaches the device: against the simulated device
// over loopback TCP and the in-process HID backend, each change is in the device's images A and B
// within a few ticks of the upload.
#include <gtest/gtest.h>

#include "model/crossover_choice.h"
#include "model/eq_bypass.h"
#include "model/model_reset.h"
#include "model/propagation.h"
#include "model/value_rules.h"
#include "tests/support/kora_test.h"
#include "tests/sync/e2e_changes.h"

namespace {

class E2eEqPage : public KoraTest, public ::testing::WithParamInterface<Transport> {};

TEST_P(E2eEqPage, EachKindOfChangeReachesTheDevice) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    auto console = ConsoleAfterReadAll(sim, GetParam());
    ASSERT_TRUE(console);
    const auto yes = [](int, int) { return true; };

    const StoreChange changes[] = {
        {"crossover type", [] { ASSERT_TRUE(SetCrossoverChoice(0, 2)); }},
        {"crossover slope", [] { ASSERT_TRUE(SetCrossoverChoice(3, 4)); }},
        {"cut-off frequency", [] { ASSERT_EQ(ApplyFrequencyEdit("150", 0, 1), 1); }},
        {"band frequency", [] { ASSERT_EQ(ApplyFrequencyEdit("777", 5, 0), 1); }},
        {"band gain", [] { ASSERT_EQ(ApplyEqGainEdit(5, "-4.5"), 1); }},
        {"band Q", [] { ASSERT_TRUE(ApplyEqQEdit(5, "2")); }},
        {"band bypass", [] { ToggleBandBypass(5); }},
        {"band restore", [] { ToggleBandBypass(5); }},
        {"bypass all", [] { ASSERT_TRUE(ToggleAllBandsBypass()); }},
        {"restore all", [] { ASSERT_FALSE(ToggleAllBandsBypass()); }},
        {"reset EQ", [] { ASSERT_TRUE(ResetChannelEq()); }},
        {"bridge", [&] { ASSERT_TRUE(ToggleBridgePair(3, yes)); }},
        {"unbridge", [&] { ASSERT_FALSE(ToggleBridgePair(3, yes)); }},
        {"link group",
         [&] {
             g_eqGain[0][1] = 33;
             ASSERT_TRUE(ToggleLinkGroup(1u << 9, yes).settingsCopied);
         }},
    };
    g_curChannel = 0;
    ExpectEachChangeReachesTheDevice(*console, sim, changes, {SimImage::A, SimImage::B});
}

INSTANTIATE_TEST_SUITE_P(Links, E2eEqPage, ::testing::Values(Transport::Tcp, Transport::Usb),
                         [](const auto& info) { return info.param == Transport::Tcp ? "tcp" : "usb"; });

} // namespace
