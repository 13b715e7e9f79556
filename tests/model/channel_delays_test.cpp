// Channel delays without a window: the unit cycle, typed delays committed by focus loss, stepped
// delays with bridged partners and delay groups, and the delay calculator's results.
#include <string>

#include "model/channel_delays.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/value_rules.h"
#include "model_fixture.h"

namespace {

class ChannelDelaysTest : public ModelTest {
  protected:
    // What a delay edit does on Up (or Enter) before it tells the main window.
    static void StepUp(int c, int steps = 1) { SetChannelDelay(c, g_delayStep[c] + steps); }
    static std::string Commit(int c, std::string text) {
        CommitDelayText(c, text);
        return text;
    }
};

TEST_F(ChannelDelaysTest, UnitCyclesThroughMsCmInches) {
    const int expected[] = {1, 2, 0, 1};
    for (const int unit : expected) {
        CycleDelayUnit();
        EXPECT_EQ(g_delayUnit, unit);
    }
    g_delayUnit = 7;
    CycleDelayUnit();
    EXPECT_EQ(g_delayUnit, 0);
}

TEST_F(ChannelDelaysTest, FocusLossCommitsTypedText) {
    const struct {
        const char* name;
        int unit;
        int stepCount;
        std::string text;
        uint32_t step;
        std::string shown;
    } cases[] = {
        {"empty reads 0", 0, 600, "", 0, "0.000"},
        {"1 ms", 0, 600, "1", 48, "1.000"},
        {"beyond the last step", 0, 600, "99", 599, "12.479"},
        {"six characters in ms", 0, 600, "10.1239", 486, "10.125"},
        {"the last step in cm", 1, 600, "999", 599, "424.286"},
        {"the last step in inches", 2, 600, "999", 599, "167.042"},
        {"850 steps", 0, 850, "99", 849, "17.688"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        g_delayUnit = t.unit;
        g_delayStepCount = t.stepCount;
        SetChannelDelay(3, 10);
        EXPECT_EQ(Commit(3, t.text), t.shown);
        EXPECT_EQ(g_delayStep[3], t.step);
        EXPECT_EQ(g_prevDelayStep[3], 10u);
    }
}

TEST_F(ChannelDelaysTest, RefusedTextChangesNothing) {
    g_linkPair[0] = 1;
    SetChannelDelay(0, 48);
    SetChannelDelay(1, 48);
    for (const char* text : {"-1", "5ms", "1,5"}) {
        SCOPED_TRACE(text);
        std::string typed = text;
        EXPECT_EQ(CommitDelayText(0, typed), 0);
        EXPECT_EQ(typed, "1.000") << "the stored value's text comes back";
        EXPECT_EQ(g_delayStep[0], 48u);
        EXPECT_EQ(g_delayStep[1], 48u);
    }
}

TEST_F(ChannelDelaysTest, BridgedPartnerTakesTheValue) {
    g_linkPair[0] = 1;
    SetChannelDelay(0, 30);
    std::string typed = "1";
    EXPECT_EQ(CommitDelayText(1, typed), 0x3);
    EXPECT_EQ(g_delayStep[0], 48u);
    EXPECT_EQ(g_delayStep[1], 48u);
    EXPECT_EQ(g_prevDelayStep[0], 30u);

    StepUp(0);
    EXPECT_EQ(ApplyDelayChange(0), 0x2);
    EXPECT_EQ(g_delayStep[1], 49u);
    EXPECT_EQ(ApplyDelayChange(0), 0) << "the pair agrees already";
}

TEST_F(ChannelDelaysTest, StepMovesTheGroupOnlyOnFirmwareWithChannelSets) {
    g_delayGroup[2] = 0x5; // CH1 and CH3
    SetChannelDelay(2, 100);
    for (const int date : {201006, 201007}) {
        SCOPED_TRACE(date);
        g_firmwareDate = date;
        StepUp(0, 3);
        ApplyDelayChange(0);
    }
    EXPECT_EQ(g_delayStep[0], 6u);
    EXPECT_EQ(g_delayStep[2], 103u) << "only the step on 201007 moved CH3";
}

// Focus loss commits as Enter does: the group moves by the change against the value before the
// edit, and committing the same text again moves nothing.
TEST_F(ChannelDelaysTest, FocusLossMovesTheGroupAsEnterDoes) {
    g_firmwareDate = 201007;
    g_delayGroup[0] = 0x5;
    SetChannelDelay(0, 48);
    SetChannelDelay(2, 100);
    EXPECT_EQ(Commit(0, "2"), "2.000");
    EXPECT_EQ(g_delayStep[0], 96u);
    EXPECT_EQ(g_delayStep[2], 148u);
    Commit(0, "2.000");
    EXPECT_EQ(g_delayStep[2], 148u);

    // Enter first (the edit stores and tells the window), then the focus leaves.
    std::string text = "3";
    g_prevDelayStep[0] = g_delayStep[0];
    ParseDelayText(&g_delayStep[0], text);
    ApplyDelayChange(0);
    EXPECT_EQ(g_delayStep[2], 196u);
    Commit(0, text);
    EXPECT_EQ(g_delayStep[2], 196u) << "the group moved once";
}

// Whatever moves a channel's delay reaches its bridged partner: a bridged pair never holds two.
TEST_F(ChannelDelaysTest, GroupStepsReachTheMembersPartners) {
    g_firmwareDate = 201007;
    g_delayGroup[0] = 0x5; // CH1 and CH3; CH3+CH4 bridged
    g_linkPair[1] = 1;
    SetChannelDelay(2, 100);
    SetChannelDelay(3, 100);
    StepUp(0, 5);
    EXPECT_EQ(ApplyDelayChange(0), 0xC);
    EXPECT_EQ(g_delayStep[2], 105u);
    EXPECT_EQ(g_delayStep[3], 105u);

    // Typed into a member whose partner sits in the group too.
    g_delayGroup[0] = 0x7; // CH1, CH2, CH3; CH1+CH2 bridged
    g_linkPair[0] = 1;
    SetChannelDelay(1, g_delayStep[0]);
    Commit(1, "1");
    EXPECT_EQ(g_delayStep[0], 48u);
    EXPECT_EQ(g_delayStep[1], 48u);
    EXPECT_EQ(g_delayStep[2], g_delayStep[3]);
    EXPECT_EQ(g_delayStep[2], 105u + 48u - 5u);
}

TEST_F(ChannelDelaysTest, GroupMembersStopAtTheEnds) {
    g_firmwareDate = 201007;
    g_delayGroup[5] = 0x3;
    SetChannelDelay(1, 599);
    StepUp(0);
    ApplyDelayChange(0);
    EXPECT_EQ(g_delayStep[1], 599u);
}

TEST_F(ChannelDelaysTest, CalculatorResultsAreClampedAndReachThePartner) {
    g_linkPair[1] = 1;
    g_firmwareDate = 201007;
    g_delayGroup[0] = 0x9; // CH1 and CH4: a result does not move the group
    EXPECT_EQ(ApplyDelayResult(3, 48), 0xC);
    EXPECT_EQ(g_delayStep[3], 48u);
    EXPECT_EQ(g_delayStep[2], 48u);
    EXPECT_EQ(g_delayStep[0], 0u);

    EXPECT_EQ(ApplyDelayResult(5, 0xFFFF), 0x20);
    EXPECT_EQ(g_delayStep[5], 599u);
    g_delayStepCount = 850;
    ApplyDelayResult(5, 0xFFFF);
    EXPECT_EQ(g_delayStep[5], 849u);
    EXPECT_EQ(ApplyDelayResult(16, 1), 0);
}

} // namespace
