// The channel strips' decisions without a window: selection, phase, mute and unmute sequences over
// bridged pairs, the four-channel link and the subwoofer set, levels from edits and sliders, and the
// master volume with its mute.
#include <algorithm>
#include <random>
#include <string>

#include "model/channel_strip.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model_fixture.h"

namespace {

class ChannelStripTest : public ModelTest {
  protected:
    // After the base setup, each channel gets a different level, so that a restore landing on the
    // wrong channel or value shows up as a mismatch.
    void SetUp() override {
        ModelTest::SetUp();
        for (int c = 0; c < kChannelCount; ++c)
            g_chGain[c] = Level(c);
    }
    // A distinct start level per channel, none of them OFF.
    static int Level(int c) { return 10 * c + 5; }
    // Looks up the channel's own bit in the shared mute word through MuteBitForChannel, without
    // assuming the bit order.
    static bool MuteBit(int c) { return (g_muteBits & MuteBitForChannel(c)) != 0; }
    // Level 600 and the mute bit go together on every channel.
    static ::testing::AssertionResult MuteFollowsLevel() {
        for (int c = 0; c < kChannelCount; ++c) {
            if (MuteBit(c) != (g_chGain[c] == kChGainOff))
                return ::testing::AssertionFailure()
                       << "channel " << c << " level " << g_chGain[c] << " mute bit " << MuteBit(c);
        }
        if (((g_muteBits & kMasterMuteBit) != 0) != (g_masterAtten == kMasterAttenOff))
            return ::testing::AssertionFailure() << "master " << g_masterAtten;
        return ::testing::AssertionSuccess();
    }
    // SettleChannelLevel runs only after an accepted commit, so a refused or unchanged text
    // spreads nothing to linked channels.
    static void TypeLevel(int c, const std::string& text) {
        if (CommitChannelLevelText(c, text))
            SettleChannelLevel(c);
    }
};

TEST_F(ChannelStripTest, SelectingTakesAnyChannelAndRefusesOthers) {
    EXPECT_TRUE(SelectChannel(11));
    EXPECT_EQ(g_curChannel, 11);
    // Selecting the channel that is already current still counts as a success.
    EXPECT_TRUE(SelectChannel(11)) << "the current channel is selected again";
    // Indices outside the channels are refused and leave the current channel as it was.
    EXPECT_FALSE(SelectChannel(16));
    EXPECT_FALSE(SelectChannel(-1));
    EXPECT_EQ(g_curChannel, 11);
}

// Phase bits are per channel, and bridged pair p covers channels 2p and 2p+1: pair 4 is CH9 +
// CH10, which gives 0x300. The partner is set to the clicked channel's new state rather than
// toggled. For example, with CH2 clicked and before 0x1, CH2 turns on, CH1 is already on, and the
// result is 0x3.
TEST_F(ChannelStripTest, PhaseReachesTheBridgedPartnerOnly) {
    const struct {
        const char* name;
        int channel;
        int bridgedPair; // -1: none
        int link4;
        int phaseBefore;
        int phaseAfter;
    } cases[] = {
        {"alone", 0, -1, 0, 0x0, 0x1},
        {"alone back", 0, -1, 0, 0x1, 0x0},
        {"bridged partner takes the new state", 0, 0, 0, 0x2, 0x3},
        {"bridged partner set, not toggled", 1, 0, 0, 0x1, 0x3},
        {"CH9 bridged with CH10", 8, 4, 0, 0x0, 0x300},
        {"the four-channel link does not carry it", 2, -1, 1, 0x0, 0x4},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // Bridging is cleared for every case, because the fixture does not reset the store between
        // the cases of one test.
        for (int& p : g_linkPair)
            p = 0;
        if (t.bridgedPair >= 0)
            g_linkPair[t.bridgedPair] = 1;
        g_link4 = t.link4;
        g_phaseBits = t.phaseBefore;
        TogglePhase(t.channel);
        EXPECT_EQ(g_phaseBits, t.phaseAfter);
    }
}

TEST_F(ChannelStripTest, MuteAndUnmuteTakeTheLevelFollowersAlong) {
    const struct {
        const char* name;
        int channel;
        int link4;
        int bridgedPair; // -1: none
        ChannelMask taking;
    } cases[] = {
        {"CH1 alone", 0, 0, -1, 0x0001},
        {"CH1 bridged", 0, 0, 0, 0x0003},
        {"CH3 with the four-channel link", 2, 2, -1, 0x000F},
        {"CH5: the four-channel link covers CH1..CH4 only", 4, 3, -1, 0x0010},
        {"CH5 bridged under the four-channel link", 4, 3, 2, 0x0030},
        {"CH14 bridged with CH13", 13, 0, 6, 0x3000},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // Each case starts from a full reset and then re-seeds the distinct levels, because the
        // previous case leaves channels muted.
        ResetAll();
        for (int c = 0; c < kChannelCount; ++c)
            g_chGain[c] = Level(c);
        g_link4 = t.link4;
        if (t.bridgedPair >= 0)
            g_linkPair[t.bridgedPair] = 1;

        // ToggleMute returns the mask of channels it changed: the clicked channel plus its bridged
        // partner, and on CH1..CH4 also the rest of the four-channel link.
        EXPECT_EQ(ToggleMute(t.channel), t.taking);
        for (int c = 0; c < kChannelCount; ++c) {
            const bool takes = (t.taking & ChannelBit(c)) != 0;
            EXPECT_EQ(g_chGain[c], takes ? kChGainOff : Level(c)) << "channel " << c;
            if (takes) {
                // Each channel that is taken along keeps its own level from before the mute, not
                // the clicked channel's level.
                EXPECT_EQ(g_chGainBeforeMute[c], Level(c)) << "channel " << c;
            }
        }
        EXPECT_TRUE(MuteFollowsLevel());

        // Unmuting reports the same mask and brings every level back exactly.
        EXPECT_EQ(ToggleMute(t.channel), t.taking);
        for (int c = 0; c < kChannelCount; ++c)
            EXPECT_EQ(g_chGain[c], Level(c)) << "channel " << c << " has its level back exactly";
        EXPECT_TRUE(MuteFollowsLevel());
    }
}

// CH6 and CH10 make up the subwoofer set. Muting CH6 carries CH10 along only when the firmware
// date is after 201006, and the returned mask shows this: 0x220 with CH10 and 0x20 without.
TEST_F(ChannelStripTest, SubwooferSetFollowsAMuteOnlyOnFirmwareWithChannelSets) {
    g_subwooferMask = ChannelBit(5) | ChannelBit(9);
    for (const int date : {201006, 201007}) {
        SCOPED_TRACE(date);
        g_firmwareDate = date;
        g_chGain[5] = 40;
        g_chGain[9] = 40;
        // CH10's level was written directly, so its mute bit is brought into line here before the
        // invariant is checked.
        MuteBitFollowsLevel(9);
        const ChannelMask shown = ToggleMute(5);
        const bool spreads = date > 201006;
        EXPECT_EQ(g_chGain[9], spreads ? kChGainOff : 40);
        EXPECT_EQ(shown, spreads ? 0x220 : 0x20);
        EXPECT_TRUE(MuteFollowsLevel());
        ToggleMute(5);
        EXPECT_EQ(g_chGain[5], 40);
        EXPECT_EQ(g_chGain[9], 40);
        EXPECT_TRUE(MuteFollowsLevel());
    }
}

// A channel that reached OFF another way unmutes to the level its button kept, or stays off; it is
// never given full level because nothing was kept.
TEST_F(ChannelStripTest, UnmuteAfterOffBySliderOrEditNeverJumpsToFullLevel) {
    // Right after the reset no level has been kept, so unmuting a channel that the slider switched
    // off leaves it OFF.
    SetChannelLevelFromSlider(0, kChGainOff);
    ToggleMute(0);
    EXPECT_EQ(g_chGain[0], kChGainOff) << "nothing was kept since the reset";
    EXPECT_TRUE(MuteFollowsLevel());

    TypeLevel(1, "OFF");
    ToggleMute(1);
    EXPECT_EQ(g_chGain[1], kChGainOff);
    EXPECT_TRUE(MuteFollowsLevel());

    // Kept by the button, then off by the slider: the kept level comes back.
    g_chGain[2] = 125;
    ToggleMute(2);
    SetChannelLevelFromSlider(2, 300);
    // Moving the slider up from OFF clears the mute bit without needing a click.
    EXPECT_FALSE(MuteBit(2)) << "moved up by the slider: unmuted at 300";
    EXPECT_EQ(g_chGain[2], 300);
    SetChannelLevelFromSlider(2, kChGainOff);
    ToggleMute(2);
    EXPECT_EQ(g_chGain[2], 125);
    EXPECT_TRUE(MuteFollowsLevel());

    // A level of 0 dB kept by the button is a real level.
    g_chGain[3] = 0;
    ToggleMute(3);
    ToggleMute(3);
    EXPECT_EQ(g_chGain[3], 0);
}

// Under the four-channel link, muting CH1 also takes CH3, which is already OFF. CH3's kept level
// of 130 must survive so that unmuting restores it.
TEST_F(ChannelStripTest, MutingAPartnerThatIsOffAlreadyKeepsItsKeptLevel) {
    g_chGain[2] = 130;
    ToggleMute(2); // CH3 alone: keeps 130
    g_link4 = 1;
    g_chGain[0] = 70;
    ToggleMute(0); // CH1..CH4 muted
    EXPECT_EQ(g_chGainBeforeMute[2], 130) << "not overwritten with OFF";
    ToggleMute(0);
    EXPECT_EQ(g_chGain[0], 70);
    EXPECT_EQ(g_chGain[2], 130);
    EXPECT_TRUE(MuteFollowsLevel());
}

// One slider moves both channels of the bridged pair. The levels kept at the mute (50) outlive the
// slider's moves up and back to OFF.
TEST_F(ChannelStripTest, BridgedPairMovedBySlidersUnmutesToItsKeptLevels) {
    g_linkPair[0] = 1;
    g_chGain[0] = g_chGain[1] = 50;
    ToggleMute(0);
    SetChannelLevelFromSlider(1, 220); // the pair is unmuted at 220 by CH2's slider...
    EXPECT_EQ(g_chGain[0], 220);
    SetChannelLevelFromSlider(0, kChGainOff); // ...and switched off by CH1's
    ToggleMute(0);
    EXPECT_EQ(g_chGain[0], 50);
    EXPECT_EQ(g_chGain[1], 50);
    EXPECT_TRUE(MuteFollowsLevel());
}

// The pair is bridged only after CH1 was muted alone, so CH2 has no kept level and is left
// playing.
TEST_F(ChannelStripTest, UnmuteLeavesAFollowerThatIsNotMutedAlone) {
    g_chGain[0] = 50;
    ToggleMute(0);     // CH1 alone
    g_linkPair[0] = 1; // bridged afterwards, CH2 still playing at its own level
    ToggleMute(0);
    EXPECT_EQ(g_chGain[0], 50);
    EXPECT_EQ(g_chGain[1], Level(1)) << "not set to a level it never kept";
    EXPECT_TRUE(MuteFollowsLevel());
}

// The cases run in order without a reset, so "up again" starts from the OFF that the case before
// it set. Positions are clamped to the range 0..kChGainOff, so 900 gives OFF and −5 gives 0.
TEST_F(ChannelStripTest, LevelSlidersCarryTheLevelAndTheMuteState) {
    const struct {
        const char* name;
        int channel;
        int link4;
        int bridgedPair;
        int position;
        ChannelMask shown;
    } cases[] = {
        {"CH1 alone to OFF", 0, 0, -1, 600, 0x0001},
        {"CH1 alone up again", 0, 0, -1, 100, 0x0001},
        {"CH2 under the four-channel link", 1, 1, -1, 600, 0x000F},
        {"CH3 bridged with CH4", 2, 0, 1, 333, 0x000C},
        {"clamped to OFF", 6, 0, -1, 900, 0x0040},
        {"clamped to 0 dB", 6, 0, -1, -5, 0x0040},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        for (int& p : g_linkPair)
            p = 0;
        if (t.bridgedPair >= 0)
            g_linkPair[t.bridgedPair] = 1;
        g_link4 = t.link4;
        // The kept level is read before the move so the check below can prove that the slider left
        // it unchanged.
        const int kept = g_chGainBeforeMute[t.channel];
        EXPECT_EQ(SetChannelLevelFromSlider(t.channel, t.position), t.shown);
        const int level = std::clamp(t.position, 0, kChGainOff);
        for (int c = 0; c < kChannelCount; ++c) {
            if (t.shown & ChannelBit(c)) {
                EXPECT_EQ(g_chGain[c], level) << "channel " << c;
            }
        }
        EXPECT_EQ(g_chGainBeforeMute[t.channel], kept) << "a slider never touches the kept level";
        EXPECT_TRUE(MuteFollowsLevel());
    }
}

// CH5 and CH6 make up the subwoofer set, which spreads a level only after 201006. On that firmware
// the spread works in both directions: typing into CH6 also sets CH5.
TEST_F(ChannelStripTest, SubwooferSetFollowsALevelOnlyOnFirmwareWithChannelSets) {
    g_subwooferMask = ChannelBit(4) | ChannelBit(5);
    g_firmwareDate = 201006;
    SetChannelLevelFromSlider(4, 250);
    EXPECT_EQ(g_chGain[5], Level(5));
    g_firmwareDate = 201007;
    EXPECT_EQ(SetChannelLevelFromSlider(4, 600), 0x30);
    EXPECT_EQ(g_chGain[5], 600);
    EXPECT_TRUE(MuteFollowsLevel());
    TypeLevel(5, "-12.5");
    // Levels are stored in tenths of a dB of cut, so "-12.5" is stored as 125.
    EXPECT_EQ(g_chGain[4], 125);
    EXPECT_TRUE(MuteFollowsLevel());
}

// "-20" is stored as 200. The commit reports a change, and settling spreads it under the
// four-channel link, returning mask 0xF.
TEST_F(ChannelStripTest, TypedLevelsFollowTheLevelRule) {
    g_link4 = 1;
    EXPECT_TRUE(CommitChannelLevelText(1, "-20"));
    EXPECT_EQ(SettleChannelLevel(1), 0x000F);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(g_chGain[c], 200);

    g_link4 = 0;
    const int kept = g_chGainBeforeMute[1];
    TypeLevel(1, "OFF");
    EXPECT_TRUE(MuteBit(1));
    EXPECT_EQ(g_chGainBeforeMute[1], kept);
    // "off" is read as the OFF level the channel already holds, so the commit reports no change.
    // "5" asks for a positive level and is refused, and channel 16 is out of range.
    EXPECT_FALSE(CommitChannelLevelText(1, "off")) << "the same level";
    EXPECT_FALSE(CommitChannelLevelText(1, "5")) << "refused";
    EXPECT_FALSE(CommitChannelLevelText(16, "0"));
}

// Whatever the user does in whatever order, level 600 and the mute bit never part.
TEST_F(ChannelStripTest, LevelOffMeansMutedAfterEverySequence) {
    // The fixed seed makes the 2000-step run the same every time. Cases 0 and 1 both mute, so
    // muting is drawn twice as often as any other action.
    std::mt19937 random(16);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* texts[] = {"OFF", "-12.5", "0", "-60", "5"};
    const int positions[] = {0, 125, 300, 599, 600};
    g_subwooferMask = ChannelBit(4) | ChannelBit(9);
    for (int step = 0; step < 2000; ++step) {
        const int c = pick(kChannelCount);
        switch (pick(7)) {
        case 0:
        case 1:
            ToggleMute(c);
            break;
        case 2:
            SetChannelLevelFromSlider(c, positions[pick(5)]);
            break;
        case 3:
            TypeLevel(c, texts[pick(5)]);
            break;
        case 4:
            g_linkPair[pick(kPairCount)] ^= 1;
            break;
        case 5:
            // The four-channel link takes values from 0 to 4, and the firmware date switches
            // whether the subwoofer set spreads.
            g_link4 = pick(5);
            g_firmwareDate = pick(2) ? 201007 : 201006;
            break;
        default:
            if (pick(2))
                ToggleMasterMute();
            else
                SetMasterAtten(pick(2) ? 60 : pick(60));
            break;
        }
        // ASSERT stops at the first step that breaks the invariant, so the reported step is the
        // one that caused it.
        ASSERT_TRUE(MuteFollowsLevel()) << "after step " << step;
    }
}

TEST_F(ChannelStripTest, MasterMuteDecidesByItsState) {
    // Off by the slider, nothing kept: a click never jumps to full volume.
    SetMasterAtten(60);
    // Master attenuation 60 is OFF. With nothing kept, clicking mute leaves it at 60.
    ToggleMasterMute();
    EXPECT_EQ(g_masterAtten, 60);
    EXPECT_TRUE(MuteFollowsLevel());

    // Kept by a click at -12 dB.
    SetMasterAtten(12);
    // Clicking mute at 12 keeps 12 and goes to 60, and the next click restores 12.
    ToggleMasterMute();
    EXPECT_EQ(g_masterAtten, 60);
    EXPECT_EQ(g_masterAttenBeforeMute, 12);
    ToggleMasterMute();
    EXPECT_EQ(g_masterAtten, 12);
    EXPECT_TRUE(MuteFollowsLevel());

    // Off by the edit afterwards: the click brings back what the button kept.
    SetMasterAtten(30);
    SetMasterAtten(60);
    // Reaching 60 through SetMasterAtten does not overwrite the kept 12, so the click restores it.
    ToggleMasterMute();
    EXPECT_EQ(g_masterAtten, 12);
    EXPECT_TRUE(MuteFollowsLevel());

    // A bit set without OFF (a caption written by the edit) still counts as muted.
    g_muteBits |= kMasterMuteBit;
    ToggleMasterMute();
    EXPECT_EQ(g_masterAtten, 12);
    EXPECT_TRUE(MuteFollowsLevel());
}

// SetMasterAtten clamps to the range 0..60 and sets or clears the master mute bit to match OFF.
TEST_F(ChannelStripTest, MasterAttenIsClampedAndCarriesTheMuteBit) {
    SetMasterAtten(75);
    EXPECT_EQ(g_masterAtten, 60);
    EXPECT_TRUE(g_muteBits & kMasterMuteBit);
    SetMasterAtten(-3);
    EXPECT_EQ(g_masterAtten, 0);
    EXPECT_FALSE(g_muteBits & kMasterMuteBit);
}

} // namespace
