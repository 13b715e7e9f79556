// The EQ page's decisions over the store: crossover choices with their copy to linked channels, and
// "BypassEQ"/"RestoreEQ" with single band bypasses and resets around it.
#include "model/crossover_choice.h"
#include "model/dsp_model.h"
#include "model/eq_bypass.h"
#include "model/model_reset.h"
#include "model/propagation.h"
#include "model/value_rules.h"
#include "model_fixture.h"
#include "tests/support/process_state.h"

namespace {

class EqPageTest : public ModelTest {};

// The copy follows the linked set: link group over the four-channel link over the bridged pair.
TEST_F(EqPageTest, CrossoverChoiceReachesTheLinkedSet) {
    const struct {
        const char* name;
        int cur;
        int group; // mask of the group owned by channel 0, or 0
        int link4;
        int pair;       // bridged pair, or -1
        uint16_t takes; // channels that end with the new value
    } cases[] = {
        {"group CH1, CH3, CH7 (pairs and link4 not looked at)", 2, 0x45, 1, 1, 0x45},
        {"bridged CH3+CH4 only", 2, 0, 0, 1, 0x0C},
        {"four-channel link over the pair", 1, 0, 2, 0, 0x0F},
        {"CH5 is not in the four-channel link: its pair", 4, 0, 1, 2, 0x30},
        {"alone", 9, 0, 0, -1, 0x200},
    };
    for (const auto& c : cases) {
        for (int kind = 0; kind < 4; ++kind) {
            ResetProcessState();
            ResetAll();
            g_curChannel = c.cur;
            g_linkGroups[0] = c.group;
            g_link4 = c.link4;
            if (c.pair >= 0)
                g_linkPair[c.pair] = 1;
            const int value = kind % 2 ? 8 : 2; // slope off, Linkwitz-Riley
            ASSERT_TRUE(SetCrossoverChoice(kind, value)) << c.name;
            int* values = CrossoverChoiceValues(kind);
            for (int ch = 0; ch < kChannelCount; ++ch) {
                const int before = kind % 2 ? kSlopeOff : 0;
                EXPECT_EQ(values[ch], (c.takes & (1 << ch)) ? value : before)
                    << c.name << " kind " << kind << " channel " << ch;
            }
        }
    }
}

TEST_F(EqPageTest, CrossoverChoiceOutsideItsListIsIgnored) {
    g_curChannel = 3;
    g_linkPair[1] = 1;
    const struct {
        int kind;
        int index;
    } refused[] = {{0, -1}, {0, 3}, {2, 3}, {1, -1}, {1, 9}, {3, 9}, {3, 100}, {4, 0}, {-1, 0}};
    for (const auto& r : refused) {
        EXPECT_FALSE(SetCrossoverChoice(r.kind, r.index)) << r.kind << " " << r.index;
    }
    for (int ch = 0; ch < kChannelCount; ++ch) {
        EXPECT_EQ(g_lowCutType[ch], 0);
        EXPECT_EQ(g_highCutType[ch], 0);
        EXPECT_EQ(g_lowCutSlope[ch], kSlopeOff);
        EXPECT_EQ(g_highCutSlope[ch], kSlopeOff);
    }
    EXPECT_TRUE(SetCrossoverChoice(1, 0));
    EXPECT_TRUE(SetCrossoverChoice(2, 2));
    EXPECT_EQ(g_lowCutSlope[2], 0);
    EXPECT_EQ(g_highCutType[3], 2);
}

TEST_F(EqPageTest, BypassAllThenRestoreBringsEveryBandBack) {
    g_eqGain[0][0] = 100;
    g_eqGain[15][30] = 260;
    g_eqGain[9][4] = 180;
    g_curChannel = 9;
    ToggleBandBypass(4); // bypassed on its own first: flat, its -3 dB kept
    ASSERT_EQ(g_eqGain[9][4], 150);
    EXPECT_TRUE(AnyBandOffFlat());
    EXPECT_TRUE(ToggleAllBandsBypass());
    EXPECT_FALSE(AnyBandOffFlat());
    EXPECT_EQ(g_eqGainBypassSave[9][4], 180); // the single bypass's kept gain survives
    EXPECT_FALSE(ToggleAllBandsBypass());
    EXPECT_EQ(g_eqGain[0][0], 100);
    EXPECT_EQ(g_eqGain[15][30], 260);
    EXPECT_EQ(g_eqGain[9][4], 180);
    EXPECT_EQ(g_eqGain[3][3], 150);
}

TEST_F(EqPageTest, SingleBypassAfterBypassAllRestoresThatBand) {
    g_eqGain[2][7] = 130;
    g_curChannel = 2;
    ToggleAllBandsBypass();
    ToggleBandBypass(7);
    EXPECT_EQ(g_eqGain[2][7], 130);
    EXPECT_TRUE(AnyBandOffFlat());
}

TEST_F(EqPageTest, BandTypedFlatTakesItsKeptGainBackOnBypass) {
    g_curChannel = 0;
    g_eqGain[0][1] = 150; // typed 0.0: after the reset its kept gain is 0 dB
    ToggleBandBypass(1);
    EXPECT_EQ(g_eqGain[0][1], 150);
    g_eqGain[0][1] = 90; // an earlier bypass kept +6 dB
    ToggleBandBypass(1);
    g_eqGain[0][1] = 150;
    ToggleBandBypass(1);
    EXPECT_EQ(g_eqGain[0][1], 90);
}

TEST_F(EqPageTest, ResetClearsTheKeptGainsSoRestoreStaysFlat) {
    g_curChannel = 6;
    g_eqGain[6][2] = 40;
    ToggleAllBandsBypass();
    EXPECT_FALSE(ResetChannelEq()); // flat already: nothing to show, kept gains cleared
    EXPECT_FALSE(ToggleAllBandsBypass());
    EXPECT_EQ(g_eqGain[6][2], 150);
}

// A band bypassed with -3 dB kept, then changed by the user and set back to 0 dB: neither "RestoreEQ"
// nor its bypass button brings the old cut back.
TEST_F(EqPageTest, AGainChangedAfterABypassForgetsTheKeptGain) {
    const struct {
        const char* name;
        void (*set)(int raw); // a user's change of band 3 of the current channel (CH2)
    } ways[] = {
        {"typed", [](int raw) { ApplyEqGainEdit(3, raw == 150 ? "0.0" : "2.0"); }},
        {"slid", [](int raw) { ApplyEqGainSlider(3, raw); }},
        {"copied from the bridged partner",
         [](int raw) {
             g_curChannel = 0;
             g_eqGain[0][3] = raw;
             CopyEqGainToLinked(3);
             g_curChannel = 1;
         }},
    };
    for (const auto& way : ways) {
        ResetAll();
        g_linkPair[0] = 1; // CH1 + CH2
        g_curChannel = 1;
        g_eqGain[0][3] = g_eqGain[1][3] = 180;
        ToggleBandBypass(3);
        ASSERT_EQ(g_eqGainBypassSave[1][3], 180) << way.name;
        g_eqGain[9][0] = 100; // some other band off 0 dB: the button reads "BypassEQ"
        way.set(130);
        ASSERT_EQ(g_eqGain[1][3], 130) << way.name;
        way.set(150);
        ASSERT_EQ(g_eqGain[1][3], 150) << way.name;
        EXPECT_TRUE(ToggleAllBandsBypass()) << way.name;
        EXPECT_FALSE(ToggleAllBandsBypass()) << way.name;
        EXPECT_EQ(g_eqGain[1][3], 150) << way.name << ": the removed cut stays removed";
        EXPECT_EQ(g_eqGain[9][0], 100) << way.name;
        ToggleBandBypass(3);
        EXPECT_EQ(g_eqGain[1][3], 150) << way.name;
    }
}

// A band cut, bypassed, then 0 typed over its 0.0: what the user typed is what the band is, changed
// or not, in the linked channel too. A shown text committed again by a focus move, a refused text or
// the slider put back where it stands says nothing new: the kept cut comes back with "RestoreEQ".
TEST_F(EqPageTest, ATypedGainForgetsTheKeptGainChangedOrNot) {
    const struct {
        const char* name;
        void (*commit)();
        int restored; // band 8 of CH5 and CH6 after "RestoreEQ"
    } ways[] = {
        {"typed 0", [] { EXPECT_EQ(ApplyEqGainEdit(8, "0", true), 0); }, 150},
        {"typed -0.0", [] { EXPECT_EQ(ApplyEqGainEdit(8, "-0.0", true), 0); }, 150},
        {"shown text committed again", [] { EXPECT_EQ(ApplyEqGainEdit(8, "0.0", false), 0); }, 200},
        {"typed and refused", [] { EXPECT_EQ(ApplyEqGainEdit(8, "abc", true), 0); }, 200},
        {"slider put back", [] { ApplyEqGainSlider(8, 150); }, 200},
    };
    for (const auto& way : ways) {
        ResetAll();
        g_linkPair[2] = 1; // CH5 + CH6
        g_curChannel = 4;
        g_eqGain[4][8] = g_eqGain[5][8] = 200;
        ToggleBandBypass(8);
        ASSERT_EQ(g_eqGain[5][8], 150) << way.name;
        way.commit();
        EXPECT_FALSE(ToggleAllBandsBypass()) << way.name << ": all flat, the button reads RestoreEQ";
        EXPECT_EQ(g_eqGain[4][8], way.restored) << way.name;
        EXPECT_EQ(g_eqGain[5][8], way.restored) << way.name;
    }
}

} // namespace
