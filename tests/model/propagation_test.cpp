/*
 * Checks how edits on the current channel reach its linked set, and how links are made and undone.
 * GetLinkedChannels picks the set by precedence: first a link group holding the channel, then the
 * four-channel link, then a bridged pair. The join and bridge calls ask a confirm function before
 * they copy the owner's or the first channel's settings. Mark and SameBandsAndCrossovers show
 * which values were copied and which stayed put. Further cases cover band bypass, subwoofer levels
 * and delay groups, all on global store state that each looped case resets with ResetProcessState
 * and ResetAll.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/channel_strip.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/dsp_model_shadow.h"
#include "model/propagation.h"
#include "model/value_rules.h"
#include "model_fixture.h"
#include "tests/support/process_state.h"

namespace {

// Answers every question with a fixed reply and records who was asked about.
struct Asker {
    // The fixed reply returned for every question.
    bool answer;
    // Each question's (first, second) channel pair, in the order asked. Tests check that a
    // question was asked once and about which channels, or not at all.
    std::vector<std::pair<int, int>> asked;
    ConfirmFn Fn() {
        // Captures this, so the Asker must outlive the returned function; every test calls it only
        // during the toggle.
        return [this](int first, int second) {
            asked.emplace_back(first, second);
            return answer;
        };
    }
};

class PropagationTest : public ModelTest {
  protected:
    // Gives channel c a distinctive set of everything the links copy or keep.
    static void Mark(int c, int seed) {
        // Main values and their shadows get different offsets from seed, so a copy that misses
        // either one is caught.
        g_lowCutFreq[c] = 100 + seed;
        g_lowCutFreqShadow[c] = 200 + seed;
        g_lowCutType[c] = 1;
        g_lowCutSlope[c] = seed % 8;
        g_highCutFreq[c] = 9000 + seed;
        g_highCutFreqShadow[c] = 9100 + seed;
        g_highCutType[c] = 2;
        g_highCutSlope[c] = (seed + 1) % 8;
        for (int b = 0; b < kBandCount; ++b) {
            g_eqGain[c][b] = 100 + seed;
            g_eqGainShadow[c][b] = 110 + seed;
            g_eqFreq[c][b] = 1000 + seed + b;
            g_eqFreqShadow[c][b] = 2000 + seed;
            g_eqQ[c][b] = 1.234;
            g_eqQIndex[c][b] = 47;
            g_eqQShadow[c][b] = 2.5;
            g_eqGainBypassSave[c][b] = seed;
        }
        // Level, delay, routing and one mixer cell are set too, so tests can check that joining a
        // group leaves these with the joining channel.
        g_chGain[c] = 10 + seed;
        g_chGainBeforeMute[c] = 20 + seed;
        g_routeMask[c] = 0x100u + static_cast<uint32_t>(seed);
        g_delayStep[c] = 30u + static_cast<uint32_t>(seed);
        g_mixGain[c][0] = seed;
    }
    // Compares every band field (gain, frequency, Q, Q index, their shadows and the kept bypass
    // gain) and both cut filters, and nothing else. Level, delay and routing may therefore differ.
    static bool SameBandsAndCrossovers(int a, int b) {
        for (int band = 0; band < kBandCount; ++band) {
            if (g_eqGain[a][band] != g_eqGain[b][band] ||
                g_eqGainShadow[a][band] != g_eqGainShadow[b][band] ||
                g_eqFreq[a][band] != g_eqFreq[b][band] ||
                g_eqFreqShadow[a][band] != g_eqFreqShadow[b][band] || g_eqQ[a][band] != g_eqQ[b][band] ||
                g_eqQIndex[a][band] != g_eqQIndex[b][band] || g_eqQShadow[a][band] != g_eqQShadow[b][band] ||
                g_eqGainBypassSave[a][band] != g_eqGainBypassSave[b][band])
                return false;
        }
        return g_lowCutFreq[a] == g_lowCutFreq[b] && g_lowCutFreqShadow[a] == g_lowCutFreqShadow[b] &&
               g_lowCutType[a] == g_lowCutType[b] && g_lowCutSlope[a] == g_lowCutSlope[b] &&
               g_highCutFreq[a] == g_highCutFreq[b] && g_highCutFreqShadow[a] == g_highCutFreqShadow[b] &&
               g_highCutType[a] == g_highCutType[b] && g_highCutSlope[a] == g_highCutSlope[b];
    }
};

TEST_F(PropagationTest, LinkedSetPrecedence) {
    // Precedence shown by the cases: a group containing the current channel wins over both other
    // links, whoever owns it. The four-channel link covers 0x0F only when the current channel is
    // 0..3 and g_link4 is 1..4. Pair p covers channels 2p and 2p+1, so pair 5 gives 0xC00. With no
    // link, only the current channel counts.
    const struct {
        const char* name;
        int cur;
        int groupOwner; // -1: none
        int groupMask;
        int link4;
        int bridgedPair; // -1: none
        uint16_t linked;
    } cases[] = {
        {"group wins over four-channel link", 2, 2, 0x24, 1, -1, 0x24},
        {"group owned by another channel", 5, 9, 0x220, 3, 2, 0x220},
        {"four-channel link", 1, -1, 0, 4, 0, 0x0F},
        {"four-channel link skipped outside 0..3", 4, -1, 0, 1, 2, 0x30},
        {"bridged pair", 11, -1, 0, 0, 5, 0xC00},
        {"nothing", 7, -1, 0, 0, -1, 0x80},
        {"link selector value outside 1..4 is off", 0, -1, 0, 5, -1, 0x01},
    };
    for (const auto& c : cases) {
        ResetProcessState();
        ResetAll();
        g_curChannel = c.cur;
        if (c.groupOwner >= 0)
            g_linkGroups[c.groupOwner] = c.groupMask;
        g_link4 = c.link4;
        if (c.bridgedPair >= 0)
            g_linkPair[c.bridgedPair] = 1;
        EXPECT_EQ(GetLinkedChannels(), c.linked) << c.name;

        // Band 12's frequency edit goes to exactly the linked set; every other channel and every
        // shadow keeps the default.
        ASSERT_EQ(ApplyFrequencyEdit("333", 12, 0), 1) << c.name;
        for (int ch = 0; ch < kChannelCount; ++ch) {
            const bool linked = c.linked & (1 << ch);
            EXPECT_EQ(g_eqFreq[ch][12], linked ? 333 : kDefaultEqFreq[12]) << c.name << " ch " << ch;
            EXPECT_EQ(g_eqFreqShadow[ch][12], kDefaultEqFreq[12]) << c.name; // shadows untouched
        }
    }
}

TEST_F(PropagationTest, EveryBandAndCutoffCopyReachesTheLinkedSet) {
    g_curChannel = 0;
    // Pair 0 links channels 0 and 1. Channel 2 stays outside and keeps the default gain 150.
    g_linkPair[0] = 1;
    g_eqGain[0][3] = 42;
    CopyEqGainToLinked(3);
    g_lowCutFreq[0] = 55;
    CopyLowCutToLinked();
    g_highCutFreq[0] = 7000;
    CopyHighCutToLinked();
    EXPECT_EQ(g_eqGain[1][3], 42);
    EXPECT_EQ(g_lowCutFreq[1], 55);
    EXPECT_EQ(g_highCutFreq[1], 7000);
    EXPECT_EQ(g_eqGain[2][3], 150);
}

TEST_F(PropagationTest, CopiedQCarriesItsTableIndex) {
    g_curChannel = 0;
    g_linkPair[0] = 1;
    // The edit keeps hundredths, so 1.234 is stored as 1.23 with table index 47.
    ASSERT_TRUE(ApplyEqQEdit(9, "1.234"));
    CopyEqQToLinked(9);
    EXPECT_EQ(g_eqQ[1][9], 1.23);
    EXPECT_EQ(g_eqQIndex[1][9], 47);
    g_curChannel = 1;
    // The step works from the table index, so reaching 1.3 shows that the copy carried index 47.
    ASSERT_EQ(StepEqQByKey(StepDirection::Up, 9), 1);
    EXPECT_EQ(g_eqQ[1][9], 1.3); // continues from the copied value, not from 4.32
}

TEST_F(PropagationTest, LevelsFollowFourChannelLinkAndPairsButNotGroups) {
    g_linkGroups[2] = 0x24;
    // A group alone carries no level: channel 5, a member of channel 2's group, stays at 0.
    ASSERT_EQ(ApplyGainEdit("-3", 2, 0), 1);
    EXPECT_EQ(g_chGain[5], 0);

    g_link4 = 2;
    // With g_link4 at 2 the level still reaches channels 0..3, and "-4" is stored as 40.
    ASSERT_EQ(ApplyGainEdit("-4", 2, 0), 1);
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(g_chGain[ch], 40);
    EXPECT_EQ(g_chGain[5], 0);

    g_linkPair[6] = 1;
    // Pair 6 is channels 12 and 13. The step down on 13 gives 1, and the same level lands on 12.
    ASSERT_EQ(StepGainByKey(StepDirection::Down, 13, 0), 1);
    EXPECT_EQ(g_chGain[12], 1);
    ASSERT_EQ(ApplyGainEdit("off", 12, 0), 1);
    EXPECT_EQ(g_chGain[13], 600);
    // Channel 7 is in no pair and outside the four-channel link, so no channel follows its level.
    EXPECT_EQ(GetLevelFollowers(7), 0);

    // Any other key copies the level as well; a step refused at a limit copies nothing.
    g_chGain[12] = 0;
    g_chGain[13] = 5;
    // Channel 12 is at 0, so the step up is refused and returns 0.
    EXPECT_EQ(StepGainByKey(StepDirection::Up, 12, 0), 0);
    EXPECT_EQ(g_chGain[13], 5);
    EXPECT_EQ(StepGainByKey(StepDirection::Other, 12, 0), 1);
    EXPECT_EQ(g_chGain[13], 0);
}

TEST_F(PropagationTest, LinkButtonOfOwnerDissolvesAndOfMemberLeaves) {
    // Owner 3, with members 3, 4, 5 and 9.
    g_linkGroups[3] = 0x0238;
    Asker ask{true, {}};
    // A member's button takes just that member out. The owner's button empties the entry and
    // reports every former member's button as changed. Neither press asks a question.
    LinkGroupResult r = ToggleLinkGroup(1u << 9, ask.Fn());
    EXPECT_EQ(g_linkGroups[3], 0x0038);
    EXPECT_EQ(r.linkButtonsChanged, 1u << 9);
    r = ToggleLinkGroup(1u << 3, ask.Fn());
    EXPECT_EQ(g_linkGroups[3], 0);
    EXPECT_EQ(r.linkButtonsChanged, 0x0038);
    EXPECT_FALSE(r.settingsCopied);
    EXPECT_TRUE(ask.asked.empty());
}

TEST_F(PropagationTest, OwnButtonMakesAOneChannelGroupWithoutAQuestion) {
    g_curChannel = 6;
    Asker ask{false, {}};
    // Pressing the current channel's own button makes a one-channel group without calling the
    // confirm function, and settingsCopied is still reported.
    const LinkGroupResult r = ToggleLinkGroup(1u << 6, ask.Fn());
    EXPECT_EQ(g_linkGroups[6], 1 << 6);
    EXPECT_TRUE(ask.asked.empty());
    EXPECT_TRUE(r.settingsCopied);
}

TEST_F(PropagationTest, JoiningAsksAndNoChangesNothing) {
    g_curChannel = 1;
    Mark(1, 5);
    Mark(4, 9);
    Asker no{false, {}};
    // Joining channel 4 asks (current, joining) = (1, 4). Answered no, no group entry is written
    // and nothing is copied.
    ToggleLinkGroup(1u << 4, no.Fn());
    ASSERT_EQ(no.asked.size(), 1u);
    EXPECT_EQ(no.asked[0], std::make_pair(1, 4));
    for (int o = 0; o < kChannelCount; ++o)
        EXPECT_EQ(g_linkGroups[o], 0);
    EXPECT_FALSE(SameBandsAndCrossovers(1, 4));
}

TEST_F(PropagationTest, JoiningCopiesTheOwnersBandsAndCrossoversOnly) {
    g_curChannel = 1;
    Mark(1, 5);
    Mark(4, 9);
    Asker yes{true, {}};
    // The new group is owned by the current channel 1 and holds channels 1 and 4: 0x12.
    LinkGroupResult r = ToggleLinkGroup(1u << 4, yes.Fn());
    EXPECT_EQ(g_linkGroups[1], 0x12);
    EXPECT_TRUE(r.settingsCopied);
    EXPECT_EQ(r.linkButtonsChanged, 0x12);
    EXPECT_TRUE(SameBandsAndCrossovers(1, 4));
    // Mark(4, 9) gave 19, 39 and 0x109, so channel 4 keeps its own level, delay and routing.
    EXPECT_EQ(g_chGain[4], 19);
    EXPECT_EQ(g_delayStep[4], 39u);
    EXPECT_EQ(g_routeMask[4], 0x109u);
    // 5 is the seed of channel 1, the owner.
    EXPECT_EQ(g_eqGainBypassSave[4][0], 5) << "the kept gains go with the bands";

    // A third channel joins the same group.
    Mark(8, 2);
    // Channel 8 is added to the same entry: 0x12 | 0x100.
    r = ToggleLinkGroup(1u << 8, yes.Fn());
    EXPECT_EQ(g_linkGroups[1], 0x112);
    EXPECT_TRUE(SameBandsAndCrossovers(1, 8));
}

TEST_F(PropagationTest, JoiningAnExistingGroupAnsweredNoChangesNothing) {
    // Channel 1 owns a group of channels 1 and 2; the current channel 2 is a member, not the
    // owner.
    g_linkGroups[1] = 0x0006;
    g_curChannel = 2;
    Mark(1, 5);
    Mark(7, 9);
    Asker no{false, {}};
    // The question names the current channel 2, not the owner. Answered no, the group and channel
    // 7 stay as they were.
    const LinkGroupResult r = ToggleLinkGroup(1u << 7, no.Fn());
    ASSERT_EQ(no.asked.size(), 1u);
    EXPECT_EQ(no.asked[0], std::make_pair(2, 7));
    EXPECT_EQ(g_linkGroups[1], 0x0006);
    EXPECT_EQ(r.linkButtonsChanged, 0);
    EXPECT_FALSE(SameBandsAndCrossovers(1, 7));
}

TEST_F(PropagationTest, JoiningNeverPutsAChannelIntoTwoGroups) {
    // Channel 2 is a member of the group owned by channel 5; its own entry is empty.
    g_linkGroups[5] = 0x24;
    g_curChannel = 2;
    Mark(5, 3);
    Asker yes{true, {}};
    // The join goes to the group that already holds the current channel (owner 5), not to a new
    // entry for channel 2. Bit 2 must then appear in exactly one entry.
    ToggleLinkGroup(1u << 7, yes.Fn());
    EXPECT_EQ(g_linkGroups[2], 0);
    EXPECT_EQ(g_linkGroups[5], 0xA4);
    EXPECT_TRUE(SameBandsAndCrossovers(5, 7)); // the owner's settings
    int groupsOfTwo = 0;
    for (int o = 0; o < kChannelCount; ++o)
        groupsOfTwo += (g_linkGroups[o] >> 2) & 1;
    EXPECT_EQ(groupsOfTwo, 1);
}

TEST_F(PropagationTest, CurrentEntryHoldingOthersOnlyDoesNothing) {
    g_linkGroups[3] = 0x30; // from a file: owner 3 not inside its own group
    g_curChannel = 3;
    Asker yes{true, {}};
    // Entry 3 does not hold channel 3 itself, so the press neither asks nor writes anything.
    const LinkGroupResult r = ToggleLinkGroup(1u << 9, yes.Fn());
    EXPECT_EQ(g_linkGroups[3], 0x30);
    EXPECT_FALSE(r.settingsCopied);
    EXPECT_TRUE(yes.asked.empty());
}

TEST_F(PropagationTest, BridgingCopiesTheFirstChannelIntoTheSecond) {
    Mark(10, 4);
    Mark(11, 7);
    g_chGain[10] = 600;
    g_chGainBeforeMute[10] = 55;
    g_phaseBits = 1 << 10;
    g_curChannel = 11;
    Asker yes{true, {}};
    // Returns true when it bridges. It asks about (10, 11), the zero-based channels of CH11 and
    // CH12.
    EXPECT_TRUE(ToggleBridgeCh11Ch12(yes.Fn()));
    ASSERT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(yes.asked[0], std::make_pair(10, 11));
    EXPECT_EQ(g_linkPair[5], 1);
    // Channel 10's level 600 is off, so channel 11 ends up muted as well; its kept level and phase
    // bit come along.
    EXPECT_EQ(g_chGain[11], 600);
    EXPECT_EQ(g_chGainBeforeMute[11], 55); // unmuting restores the bridged level
    EXPECT_TRUE(g_muteBits & MuteBitForChannel(11));
    EXPECT_TRUE(g_phaseBits & (1 << 11));
    EXPECT_EQ(g_routeMask[11], g_routeMask[10]);
    // 34 comes from Mark(10, 4), while channel 11's previous delay keeps its own old value, 37.
    EXPECT_EQ(g_delayStep[11], 34u);
    EXPECT_EQ(g_prevDelayStep[11], 37u);
    EXPECT_TRUE(SameBandsAndCrossovers(10, 11));
    // The current channel moves to the pair's first channel.
    EXPECT_EQ(g_curChannel, 10);
    EXPECT_EQ(g_mixGain[11][0], 7);          // mixer row stays
    EXPECT_EQ(g_eqGainBypassSave[11][0], 4); // the kept gains go with the bands

    // Unbridging asks nothing and changes no value.
    g_chGain[11] = 200;
    // Returns false on unbridging, and the question count stays at 1.
    EXPECT_FALSE(ToggleBridgeCh11Ch12(yes.Fn()));
    EXPECT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(g_linkPair[5], 0);
    EXPECT_EQ(g_chGain[11], 200);
}

// CH5 had band 2 bypassed on its own (-3 dB kept); CH6 was flat. Once bridged, the pair's bypass
// button brings back one gain on both.
TEST_F(PropagationTest, ABridgedPairRestoresOneKeptGain) {
    g_curChannel = 4;
    // Channel 4 band 2 is at gain 180; the bypass flattens it to 150 and keeps 180.
    g_eqGain[4][2] = 180;
    ToggleBandBypass(2);
    ASSERT_EQ(g_eqGain[4][2], 150);
    Asker yes{true, {}};
    // Pair 2 is channels 4 and 5. Bridging copies the kept 180 to channel 5, so the next bypass
    // restores 180 on both.
    ASSERT_TRUE(ToggleBridgePair(2, yes.Fn()));
    ToggleBandBypass(2);
    EXPECT_EQ(g_eqGain[4][2], 180);
    EXPECT_EQ(g_eqGain[5][2], 180);
}

TEST_F(PropagationTest, BridgingClearsTheMuteOfAnAudibleFirstChannel) {
    // Channel 14 is audible at 30 while channel 15 is muted. Bridging them (CH15 and CH16) leaves
    // no mute bit set.
    g_chGain[14] = 30;
    g_muteBits = MuteBitForChannel(15);
    Asker yes{true, {}};
    EXPECT_TRUE(ToggleBridgeCh15Ch16(yes.Fn()));
    EXPECT_EQ(g_muteBits, 0);
}

TEST_F(PropagationTest, BridgeAnsweredNoStaysUnbridged) {
    Mark(8, 1);
    Asker no{false, {}};
    // Answered no: neither pair 4 nor pair 6 is set, and channel 8's values are not copied to
    // channel 9.
    EXPECT_FALSE(ToggleBridgeCh9Ch10(no.Fn()));
    EXPECT_FALSE(ToggleBridgeCh13Ch14(no.Fn()));
    EXPECT_EQ(g_linkPair[4], 0);
    EXPECT_EQ(g_linkPair[6], 0);
    EXPECT_FALSE(SameBandsAndCrossovers(8, 9));
}

TEST_F(PropagationTest, DissolvingAllLinksKeepsTheCopiedValuesAndTheFourChannelLink) {
    Mark(8, 1);
    Asker yes{true, {}};
    ASSERT_TRUE(ToggleBridgeCh9Ch10(yes.Fn()));
    g_curChannel = 2;
    // Channel 5 joins a new group owned by channel 2.
    ToggleLinkGroup(1u << 5, yes.Fn());
    g_link4 = 2;
    ASSERT_NE(g_linkGroups[2], 0);

    // Clears every group entry and every pair, but leaves g_link4 and every copied value.
    DissolveAllLinks();
    for (int g : g_linkGroups)
        EXPECT_EQ(g, 0);
    for (int p : g_linkPair)
        EXPECT_EQ(p, 0);
    EXPECT_EQ(g_link4, 2);
    EXPECT_TRUE(SameBandsAndCrossovers(8, 9)); // the bridge's copy stays
    g_curChannel = 8;
    // Channel 8 lost its pair and lies outside the four-channel link, so it is linked only to
    // itself. The same holds for channel 5 once its group is gone.
    EXPECT_EQ(GetLinkedChannels(), 1u << 8);
    g_curChannel = 5;
    EXPECT_EQ(GetLinkedChannels(), 1u << 5);
}

TEST_F(PropagationTest, BandBypassDecidingChannel) {
    // The deciding channel's gain chooses between bypass and restore for all members. It is the
    // first channel for pairs 0 and 1, but channel 5, the second, for pair 2; a channel alone
    // decides for itself.
    const struct {
        const char* name;
        int cur;
        int pair;
        int link4;
        int decider;
        uint16_t members;
    } cases[] = {
        {"CH5+CH6 decided by the subwoofer position", 4, 2, 0, 5, 0x30},
        {"CH1+CH2 decided by channel 0", 1, 0, 0, 0, 0x03},
        {"CH3+CH4 decided by channel 2", 3, 1, 0, 2, 0x0C},
        {"alone", 9, -1, 0, 9, 0x200},
    };
    for (const auto& c : cases) {
        ResetProcessState();
        ResetAll();
        g_curChannel = c.cur;
        g_link4 = c.link4;
        if (c.pair >= 0)
            g_linkPair[c.pair] = 1;
        // Every member has a boost except the deciding channel, which is flat: un-bypass.
        for (int ch = 0; ch < kChannelCount; ++ch) {
            g_eqGain[ch][2] = ch == c.decider ? 150 : 90;
            g_eqGainBypassSave[ch][2] = 60 + ch;
        }
        // The decider is flat, so every member is restored to its kept gain 60 + ch and the member
        // mask is returned. Non-members stay as they were set.
        EXPECT_EQ(ToggleBandBypass(2), c.members) << c.name;
        for (int ch = 0; ch < kChannelCount; ++ch) {
            const bool member = c.members & (1 << ch);
            EXPECT_EQ(g_eqGain[ch][2], member ? 60 + ch : (ch == c.decider ? 150 : 90))
                << c.name << " " << ch;
        }
        // Now the decider is boosted: every member is saved and flattened.
        ToggleBandBypass(2);
        for (int ch = 0; ch < kChannelCount; ++ch) {
            if (c.members & (1 << ch)) {
                EXPECT_EQ(g_eqGain[ch][2], 150) << c.name;
                EXPECT_EQ(g_eqGainBypassSave[ch][2], 60 + ch) << c.name;
            }
        }
    }
}

TEST_F(PropagationTest, BandBypassInAGroupIsDecidedByTheCurrentChannel) {
    // A group owned by channel 0, holding channels 0 and 8.
    g_linkGroups[0] = 0x0101;
    g_curChannel = 8;
    g_eqGain[8][0] = 100;
    g_eqGain[0][0] = 150;
    // The current channel 8 is boosted, so both members are saved and flattened, including channel
    // 0 even though it was flat.
    EXPECT_EQ(ToggleBandBypass(0), 0x0101);
    EXPECT_EQ(g_eqGain[8][0], 150);
    EXPECT_EQ(g_eqGainBypassSave[8][0], 100);
    EXPECT_EQ(g_eqGainBypassSave[0][0], 150); // flat member saved as flat
}

// Under the four-channel link each channel decides for itself: CH3's own cut is kept even though
// CH1 is flat (with one decider CH3 would take its kept 0 dB and lose the cut).
TEST_F(PropagationTest, BandBypassUnderTheFourChannelLinkKeepsEachChannelsOwnCut) {
    g_link4 = 1;
    g_curChannel = 0;
    g_eqGain[0][4] = 150; // CH1 flat, its kept gain a boost
    g_eqGainBypassSave[0][4] = 120;
    g_eqGain[2][4] = 180; // CH3's own cut
    // Each of channels 0..3 is judged on its own gain, and the mask 0x0F is returned.
    EXPECT_EQ(ToggleBandBypass(4), 0x0F);
    EXPECT_EQ(g_eqGain[0][4], 120); // CH1 comes back
    EXPECT_EQ(g_eqGain[2][4], 150); // CH3 is bypassed, its cut kept
    EXPECT_EQ(g_eqGainBypassSave[2][4], 180);
    EXPECT_EQ(g_eqGain[1][4], 150); // flat with a kept 0 dB: stays flat
    ToggleBandBypass(4);
    EXPECT_EQ(g_eqGain[0][4], 150);
    EXPECT_EQ(g_eqGainBypassSave[0][4], 120);
    EXPECT_EQ(g_eqGain[2][4], 180); // and back
}

// The question is open while images arrive: which group k joins is decided on the answer, so k
// never ends up in two groups nor the current channel in a second one.
TEST_F(PropagationTest, LinkGroupIsChosenAfterTheQuestion) {
    const struct {
        const char* name;
        std::function<void()> whileAsking;
        int groups[kChannelCount];
    } cases[] = {
        {"the current channel joined a group meanwhile: k joins that one",
         [] { g_linkGroups[5] = 0x24; },
         {0, 0, 0, 0, 0, 0xA4}},
        {"k joined a group meanwhile: nothing more",
         [] { g_linkGroups[9] = 0x280; },
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x280}},
        {"nothing changed: a new group owned by the current channel", [] {}, {0, 0, 0x84}},
    };
    for (const auto& c : cases) {
        ResetProcessState();
        ResetAll();
        g_curChannel = 2;
        int asked = 0;
        // The confirm function changes the groups while the question is open. The cases show that
        // the join reads the groups only after the answer.
        ToggleLinkGroup(1u << 7, [&](int, int) {
            ++asked;
            c.whileAsking();
            return true;
        });
        EXPECT_EQ(asked, 1) << c.name;
        for (int o = 0; o < kChannelCount; ++o)
            EXPECT_EQ(g_linkGroups[o], c.groups[o]) << c.name << " group " << o;
    }
}

// Bridging copies the Q table index with the Q (stepping the copy goes on from the copied value) and
// the level kept while muted (a later unmute gives both channels the same level).
TEST_F(PropagationTest, BridgedCopyStepsAndUnmutesLikeItsFirstChannel) {
    Mark(4, 2);
    // Index 61 goes with Q 2.0, so stepping the copy up lands on kQTable[62].
    g_eqQ[4][3] = 2.0;
    g_eqQIndex[4][3] = 61;
    g_chGain[4] = 600;
    g_chGainBeforeMute[4] = 75;
    Asker yes{true, {}};
    ASSERT_TRUE(ToggleBridgePair(2, yes.Fn()));
    // Channel 4 is at 600 with 75 kept, and bridging copied both values, so the unmute gives 75 to
    // each channel.
    ToggleMute(4); // unmutes the pair
    EXPECT_EQ(g_chGain[4], 75);
    EXPECT_EQ(g_chGain[5], 75);
    g_curChannel = 5;
    StepEqQByKey(StepDirection::Up, 3);
    EXPECT_DOUBLE_EQ(g_eqQ[5][3], kQTable[62]);
}

TEST_F(PropagationTest, SubwooferChannelsShareOneLevel) {
    // Channels 5 and 11 are subwoofers.
    g_subwooferMask = 0x0820;
    g_chGain[5] = 70;
    g_chGain[11] = 10;
    g_chGain[3] = 1;
    // Channel 3 is no subwoofer: nothing changes and 0 is returned.
    EXPECT_EQ(SyncSubwooferGain(3), 0);
    EXPECT_EQ(g_chGain[5], 70);
    // Channel 11's level 10 goes to channel 5, and the mask of changed channels is returned. A
    // second call finds the levels equal and returns 0.
    EXPECT_EQ(SyncSubwooferGain(11), 0x0020);
    EXPECT_EQ(g_chGain[5], 10);
    EXPECT_EQ(SyncSubwooferGain(11), 0);
}

TEST_F(PropagationTest, DelayGroupMovesTogetherAndClampsAtTheLimits) {
    // Channel 0 is in two delay groups: entry 2 with channel 1 and entry 4 with channel 2.
    g_delayGroup[2] = 0x0003;
    g_delayGroup[4] = 0x0005;
    SetChannelDelay(1, 599);
    SetChannelDelay(0, 600);
    // Channel 1 is already at 599, the last of 600 steps, so adding one leaves it there; the
    // result names channel 1.
    EXPECT_EQ(ApplyDelayDeltaToGroup(0, 1), 0x0002);
    EXPECT_EQ(g_delayStep[1], 599u);
    EXPECT_EQ(g_delayStep[2], 0u); // only the lowest group counts

    // Minus 700 clamps channel 1 at 0, and its previous delay keeps 599.
    EXPECT_EQ(ApplyDelayDeltaToGroup(0, -700), 0x0002);
    EXPECT_EQ(g_delayStep[1], 0u);
    EXPECT_EQ(g_prevDelayStep[1], 599u);

    // With 850 steps the top is 849, so 845 + 10 stops there.
    g_delayStepCount = 850;
    SetChannelDelay(1, 845);
    ApplyDelayDeltaToGroup(0, 10);
    EXPECT_EQ(g_delayStep[1], 849u);
    // Channel 9 is in no delay group, so nothing moves.
    EXPECT_EQ(ApplyDelayDeltaToGroup(9, 1), 0);
}

TEST(PropagationRules, MuteOverrideIsAlwaysOff) {
    // The mute handlers mirror every mute to the partner: no channel in either state overrides.
    for (int c = 0; c < kChannelCount; ++c)
        for (bool muted : {false, true})
            EXPECT_FALSE(CheckMuteOverride(c, muted)) << "channel " << c << (muted ? " muted" : "");
}

} // namespace
