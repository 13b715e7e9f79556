// The baseline the main window puts the store back to while the device is not in step: what counts
// as a change of the setup, and that a refused change leaves nothing of itself behind.
#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "mainwindow/setup_baseline.h"
#include "mixer/routing_rules.h"
#include "model/channel_strip.h"
#include "model/dsp_model.h"
#include "model/eq_bypass.h"
#include "model/param_images.h"
#include "model/propagation.h"
#include "model/device_info.h"
#include "model/model_reset.h"
#include "tests/support/kora_test.h"

namespace {

// The store as the device would get it, and the values an edit keeps beside it.
struct StoreSeen {
    std::vector<std::uint8_t> a, b, c;
    std::vector<int> kept;
    bool operator==(const StoreSeen&) const = default;
};

StoreSeen SeeStore() {
    StoreSeen seen;
    seen.a.resize(kImageACapacity);
    seen.b.resize(kImageBCapacity);
    seen.c.resize(kImageCSize);
    SerializeImageA(seen.a.data());
    SerializeImageB(0, seen.b.data());
    SerializeImageC(seen.c.data());
    for (int c = 0; c < kChannelCount; ++c) {
        seen.kept.push_back(g_chGainBeforeMute[c]);
        seen.kept.push_back(static_cast<int>(g_prevDelayStep[c]));
        seen.kept.insert(seen.kept.end(), std::begin(g_eqGainBypassSave[c]), std::end(g_eqGainBypassSave[c]));
    }
    seen.kept.push_back(g_masterAttenBeforeMute);
    seen.kept.push_back(g_muteBits);
    return seen;
}

constexpr RouteCell kCh6Input3{5, 2};

class SetupBaselineTest : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        g_modelClass = 4;
        g_firmwareDate = 210416;
        ResetAll();
        // Something kept already, so a refusal has more to bring back than defaults.
        g_eqGain[0][3] = 120;
        g_eqGain[0][4] = 130;
        ToggleBandBypass(4); // band 4 flat, its gain kept
        g_chGain[2] = 100;
        SetChannelDelay(1, 40);
    }
};

TEST_F(SetupBaselineTest, AnEditOfTheSetupIsRefusedWithWhatItKeptOrForgot) {
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"mute", [] { ToggleMute(2); }},
        {"master mute", [] { ToggleMasterMute(); }},
        {"phase", [] { TogglePhase(4); }},
        {"band bypass keeps the gain", [] { ToggleBandBypass(3); }},
        {"a gain set forgets the kept one", [] { SetBandGain(0, 4, 140); }},
        {"all bands bypassed", [] { ToggleAllBandsBypass(); }},
        {"delay", [] { SetChannelDelay(1, 41); }},
        {"routing cell", [] { ToggleRoute(kCh6Input3); }},
        {"mixer", [] { g_mixGain[3][7] = 12; }},
        {"high-level mix",
         [] {
             g_inputSource = 2; // a source the mix switches for; no setup of its own
             ToggleHiLevelMix();
         }},
        {"subwoofer set", [] { g_subwooferMask = 0x0030; }},
        {"delay group", [] { g_delayGroup[2] = 0x0003; }},
        {"crossover", [] { g_highCutSlope[6] = 3; }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        const StoreSeen before = SeeStore();
        CSetupBaseline baseline;
        e.edit();
        ASSERT_TRUE(baseline.StoreDiffers());
        EXPECT_TRUE(baseline.RefuseChange());
        EXPECT_EQ(SeeStore(), before);
        EXPECT_FALSE(baseline.RefuseChange()) << "put back whole: nothing left to refuse";
    }
}

// What no image carries reaches no device: it stays as changed, and a later refusal keeps it.
TEST_F(SetupBaselineTest, ValuesNoImageCarriesAreNoChangeOfTheSetup) {
    CSetupBaseline baseline;
    g_link4 = 2;
    g_curChannel = 5;
    g_delayUnit = 1;
    EXPECT_FALSE(baseline.StoreDiffers());
    EXPECT_FALSE(baseline.RefuseChange());
    ToggleMute(2);
    EXPECT_TRUE(baseline.RefuseChange());
    EXPECT_EQ(g_link4, 2);
    EXPECT_EQ(g_curChannel, 5);
    EXPECT_EQ(g_delayUnit, 1);
    EXPECT_EQ(g_chGain[2], 100);
}

// Every byte the images carry comes back: the store is filled from images of random bytes, through
// the decoders, so a value an image gained later and the baseline missed shows here.
TEST_F(SetupBaselineTest, ARefusalBringsBackEveryByteOfTheImages) {
    const StoreSeen before = SeeStore();
    CSetupBaseline baseline;
    std::mt19937 random(7);
    for (std::uint8_t& b : g_imageA)
        b = static_cast<std::uint8_t>(random());
    for (std::uint8_t& b : g_imageB)
        b = static_cast<std::uint8_t>(random());
    for (std::uint8_t& b : g_imageC)
        b = static_cast<std::uint8_t>(random());
    DecodeImageA({g_imageAShadow, g_modelClass});
    DecodeImageB();
    DecodeImageC();
    ASSERT_NE(SeeStore().a, before.a);
    ASSERT_NE(SeeStore().b, before.b);
    ASSERT_NE(SeeStore().c, before.c);
    EXPECT_TRUE(baseline.RefuseChange());
    EXPECT_EQ(SeeStore(), before);
}

// Taken again, the baseline holds what the link side brought: that is no edit.
TEST_F(SetupBaselineTest, ABaselineTakenAgainHoldsTheStoreAsItIsThen) {
    CSetupBaseline baseline;
    g_routeMask[3] ^= 0x10; // as an image of the device would
    baseline.Take();
    const StoreSeen taken = SeeStore();
    EXPECT_FALSE(baseline.StoreDiffers());
    ToggleMute(2);
    EXPECT_TRUE(baseline.RefuseChange());
    EXPECT_EQ(SeeStore(), taken);
}

} // namespace
