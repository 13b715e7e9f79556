/*
 * Checks the store's process-start values and its reset rules. ResetAll returns channel values to
 * defaults but leaves alone the routing, mixer cells, links, subwoofer mask, delay unit, master
 * level kept while muted, and names. Further tests cover the EQ reset results, the input-bit to
 * mixer-column map, the gain setter's range, delay group lookup, default routing per model class
 * and the layout of the mute bits.
 */
#include <string>

#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/dsp_model_shadow.h"
#include "model/value_rules.h"
#include "model_fixture.h"

namespace {

TEST(StoreStart, ProcessStartValues) {
    // ResetModelState gives the process-start values, unlike ResetAll in the tests below.
    ResetModelState();
    EXPECT_EQ(g_inputSource, 1);
    EXPECT_EQ(g_modelFamily, 1);
    EXPECT_EQ(g_delayStepCount, 600);
    EXPECT_EQ(g_eqGain[3][7], 0);
    // Names default to CH1..CH16, numbered from one, while g_channelNameA starts empty.
    EXPECT_EQ(g_channelName[0], "CH1");
    EXPECT_EQ(g_channelName[15], "CH16");
    EXPECT_EQ(g_channelNameA[4][0], '\0');
}

using StoreTest = ModelTest;

TEST_F(StoreTest, ResetAllRestoresChannelValuesAndKeepsRoutingAndLinks) {
    // The first block sets values that ResetAll keeps; the block from g_curChannel on sets values
    // it resets.
    g_routeMask[3] = 0x1234;
    g_mixGain[2][5] = 17;
    g_linkPair[1] = 1;
    g_linkGroups[4] = 0x30;
    g_subwooferMask = 0x20;
    g_delayUnit = 2;
    g_masterAttenBeforeMute = 9;
    g_channelName[2] = "Door";
    g_curChannel = 5;
    g_chGain[4] = 300;
    g_chGainBeforeMute[4] = 200;
    g_phaseBits = 0xFF;
    g_muteBits = 0x7F;
    g_masterAtten = 40;
    g_eqGain[9][30] = 3;
    g_eqFreq[9][30] = 999;
    g_eqQ[9][30] = 1.0;
    g_eqQIndex[9][30] = 42;
    g_eqGainBypassSave[9][30] = 8;
    g_lowCutSlope[1] = 2;
    g_highCutFreq[1] = 100;
    g_lowCutType[1] = 1;
    // Channel 6's delay is 300 before the reset. Afterwards the delay is 0 and the previous delay
    // keeps 300.
    SetChannelDelay(6, 300);

    ResetAll();

    for (int c = 0; c < kChannelCount; ++c) {
        EXPECT_EQ(g_delayStep[c], 0u);
        EXPECT_EQ(g_chGain[c], 0);
        // 600 is the off level.
        EXPECT_EQ(g_chGainBeforeMute[c], 600) << "nothing kept: an unmute leaves the channel off";
        EXPECT_EQ(g_lowCutSlope[c], 8);
        EXPECT_EQ(g_highCutSlope[c], 8);
        EXPECT_EQ(g_lowCutType[c], 0);
        EXPECT_EQ(g_lowCutFreq[c], 20);
        EXPECT_EQ(g_highCutFreq[c], 20000);
        EXPECT_EQ(g_lowCutFreqShadow[c], 20);
        EXPECT_EQ(g_highCutFreqShadow[c], 20000);
        for (int b = 0; b < kBandCount; ++b) {
            EXPECT_EQ(g_eqGain[c][b], 150);
            EXPECT_EQ(g_eqGainShadow[c][b], 150);
            EXPECT_EQ(g_eqGainBypassSave[c][b], 150);
            EXPECT_EQ(g_eqFreq[c][b], kDefaultEqFreq[b]);
            EXPECT_EQ(g_eqFreqShadow[c][b], kDefaultEqFreq[b]);
            // The default Q is 4.32, at table index 87.
            EXPECT_EQ(g_eqQ[c][b], 4.32);
            EXPECT_EQ(g_eqQShadow[c][b], 4.32);
            EXPECT_EQ(g_eqQIndex[c][b], 87);
        }
    }
    EXPECT_EQ(g_prevDelayStep[6], 300u);
    EXPECT_EQ(g_curChannel, 0);
    EXPECT_EQ(g_phaseBits, 0);
    EXPECT_EQ(g_muteBits, 0);
    EXPECT_EQ(g_masterAtten, 0);

    EXPECT_EQ(g_routeMask[3], 0x1234u);
    EXPECT_EQ(g_mixGain[2][5], 17);
    EXPECT_EQ(g_linkPair[1], 1);
    EXPECT_EQ(g_linkGroups[4], 0x30);
    EXPECT_EQ(g_subwooferMask, 0x20);
    EXPECT_EQ(g_delayUnit, 2);
    EXPECT_EQ(g_masterAttenBeforeMute, 9);
    EXPECT_EQ(g_channelName[2], "Door");
}

TEST_F(StoreTest, ResetChannelEqReportsChangesOnTheCurrentChannelOnly) {
    // Already at defaults: false, but the bypass saves still become flat.
    g_curChannel = 3;
    g_eqGainBypassSave[3][4] = 20;
    // Channel 3 is already at its defaults, so the result is false, yet the kept bypass gain is
    // still flattened to 150.
    EXPECT_FALSE(ResetChannelEq());
    EXPECT_EQ(g_eqGainBypassSave[3][4], 150);

    g_eqQ[3][10] = 1.5;
    g_eqQIndex[3][10] = 52;
    g_eqQShadow[3][10] = 1.5;
    EXPECT_TRUE(ResetChannelEq());
    EXPECT_EQ(g_eqQ[3][10], 4.32);
    EXPECT_EQ(g_eqQIndex[3][10], 87);
    // The shadow keeps 1.5 after the reset.
    EXPECT_EQ(g_eqQShadow[3][10], 1.5); // the curve reconciliation pushes it later

    g_eqFreq[7][0] = 30;
    // Channel 7 is reset too, but it is not the current channel, so the result is false.
    EXPECT_FALSE(ResetAllChannelsEq());
    EXPECT_EQ(g_eqFreq[7][0], 20);
    g_eqGain[3][30] = 10;
    // A change on the current channel 3 makes the result true.
    EXPECT_TRUE(ResetAllChannelsEq());
}

TEST(StoreRules, InputBitToMixColumn) {
    // Single input bits map to mixer columns out of bit order (0x1000 to 6, 0x40 to 8). Bits
    // 0x4000 and 0x8000, zero, a two-bit value and bits above 19 all give column 0.
    const struct {
        int bit, column;
    } cases[] = {{0x1, 0},    {0x20, 5},   {0x1000, 6}, {0x2000, 7}, {0x40, 8},     {0x80, 9},
                 {0x100, 12}, {0x200, 13}, {0x400, 14}, {0x800, 15}, {0x10000, 16}, {0x80000, 19},
                 {0x4000, 0}, {0x8000, 0}, {0, 0},      {0x3, 0},    {0x100000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(InputBitToMixColumn(c.bit), c.column) << std::hex << c.bit;
}

TEST_F(StoreTest, MixGainByInputBit) {
    // Input bit 0x800 is column 15; SetMixGain and GetMixGain go through the same map.
    SetMixGain(4, 0x800, 33);
    EXPECT_EQ(g_mixGain[4][15], 33);
    EXPECT_EQ(GetMixGain(4, 0x800), 33);
}

struct FakeSlider {
    // The last position set, or -1 while untouched.
    int pos = -1;
    // How many times Invalidate was called.
    int invalidated = 0;
    void SetPos(int p) { pos = p; }
    void Invalidate() { ++invalidated; }
};

TEST_F(StoreTest, SetChannelGainIgnoresOutOfRangeLevels) {
    FakeSlider slider;
    g_chGain[2] = 50;
    // 601 and -1 lie outside 0..600, so neither the store nor the slider is touched.
    SetChannelGain(2, 601, &slider);
    SetChannelGain(2, -1, &slider);
    EXPECT_EQ(g_chGain[2], 50);
    EXPECT_EQ(slider.pos, -1);
    EXPECT_EQ(slider.invalidated, 0);

    // 600 is in range and formats as OFF.
    SetChannelGain(2, 600, &slider);
    EXPECT_EQ(g_chGain[2], 600);
    EXPECT_EQ(slider.pos, 600);
    std::string text;
    FormatChannelGainText(text, 2);
    EXPECT_EQ(text, "OFF");
}

TEST_F(StoreTest, FindDelayGroupTakesTheLowestIndex) {
    g_delayGroup[3] = 0x0006;
    g_delayGroup[9] = 0x0004;
    // Channel 2 is in entries 3 and 9, and the lower index, 3, wins. Channel 0 is in no entry,
    // which gives 16.
    EXPECT_EQ(FindDelayGroup(2), 3);
    EXPECT_EQ(FindDelayGroup(1), 3);
    EXPECT_EQ(FindDelayGroup(0), 16);
}

TEST_F(StoreTest, DefaultRoutingPerModelClass) {
    // Channels 0..3 get the same routing in every class.
    const uint32_t front[4] = {0x541, 0xA82, 0x544, 0xA88};
    const struct {
        int modelClass;
        uint32_t rest[12];
    } rows[] = {
        {0, {0x541, 0xA82, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, {0x550, 0xAA0, 0x541, 0xA82, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2, {0x550, 0xAA0, 0x1540, 0x2A80, 0x541, 0xA82, 0x544, 0xA88, 0, 0, 0, 0}},
        {3, {0x550, 0xAA0, 0x1540, 0x2A80, 0x541, 0xA82, 0, 0, 0, 0, 0, 0}},
        {4, {0x550, 0xAA0, 0x1540, 0x2A80, 0x10540, 0x20A80, 0x40540, 0x80A80, 0x541, 0xA82, 0x544, 0xA88}},
        {7, {0x550, 0xAA0, 0x1540, 0x2A80, 0x541, 0xA82, 0x544, 0xA88, 0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        // Classes 0 to 4 and 7 differ in how many of channels 4..15 get routing; the remaining
        // channels are 0.
        g_modelClass = row.modelClass;
        ResetRoutingToDefaults();
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(g_routeMask[c], front[c]) << "class " << row.modelClass << " ch " << c;
        for (int c = 4; c < 16; ++c)
            EXPECT_EQ(g_routeMask[c], row.rest[c - 4]) << "class " << row.modelClass << " ch " << c;
    }
}

TEST(StoreRules, MuteBitsSkipTheMasterBit) {
    // One bit per channel, in channel order, never the master's: together with it they fill bits 0..16.
    int all = kMasterMuteBit;
    for (int c = 0; c < kChannelCount; ++c) {
        const int bit = MuteBitForChannel(c);
        // bit & (bit - 1) is 0 only for a power of two or zero.
        EXPECT_EQ(bit & (bit - 1), 0) << "channel " << c << " has more than one bit";
        EXPECT_EQ(all & bit, 0) << "channel " << c << " shares a bit";
        if (c > 0) {
            EXPECT_GT(bit, MuteBitForChannel(c - 1)) << "channel " << c;
        }
        all |= bit;
    }
    // The 16 channel bits plus the master bit fill bits 0..16 exactly, which is 0x1FFFF.
    EXPECT_EQ(all, (1 << (kChannelCount + 1)) - 1);
}

} // namespace
