// The channel sets of the secondary dialogs as tables: delay calculator results, the delay-group
// state machine and the subwoofer set.
#include <gtest/gtest.h>

#include "dialogs/channel_sets.h"
#include "model/device_info.h"
#include "model/value_rules.h"
#include "tests/support/kora_test.h"

namespace {

class ChannelSets : public KoraTest {};

ChannelSteps Steps(std::initializer_list<std::uint32_t> first, std::uint32_t rest = 0) {
    // The result is filled with rest first, then the leading entries are overwritten. For example,
    // Steps({120, 300, 0}) gives 120, 300, 0 and then zeros.
    ChannelSteps s;
    s.fill(rest);
    std::copy(first.begin(), first.end(), s.begin());
    return s;
}

// Each delay is the largest shown distance minus the channel's own distance, floored at 0. For
// example, a maximum of 300 gives 300 - 120 = 180 for CH1 and 300 for CH3 at distance 0.
TEST_F(ChannelSets, DelaysFromSixteenDistances) {
    const struct {
        const char* name;
        ChannelSteps distances;
        int channels;
        ChannelSteps delays;
    } cases[] = {
        {"farthest gets 0", Steps({120, 300, 0}), 16, Steps({180, 0, 300}, 300)},
        {"all equal", Steps({}, 77), 16, Steps({}, 0)},
        {"hidden channels take part with their distances", Steps({200}), 6, Steps({0}, 200)},
        // A hidden channel farther than every shown one does not set the maximum (it gets 0).
        {"hidden channel does not set the maximum", Steps({10, 40, 0, 0, 0, 0, 500}), 6,
         Steps({30, 0, 40, 40, 40, 40, 0}, 40)},
        {"largest step on a 16-channel model", Steps({849, 1, 1}, 1), 16, Steps({0}, 848)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DelaysFromDistances(c.distances, c.channels), c.delays);
    }
    // The first value goes in the high 16 bits and the second in the low 16 bits.
    EXPECT_EQ(PackDelayResult(300, 180), (300 << 16) | 180);
}

TEST_F(ChannelSets, DistancesAreClampedToTheDevicesSteps) {
    const struct {
        long long distance;
        int steps;
        std::uint32_t clamped;
    } cases[] = {{0, 600, 0},     {599, 600, 599}, {849, 600, 599},  {700, 600, 599},
                 {849, 850, 849}, {-5, 850, 0},    {70000, 850, 849}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampDistance(c.distance, c.steps), c.clamped) << c.distance << " of " << c.steps;
}

// The calculator's edits parse by the unit in force, and never give a step beyond the device's.
TEST_F(ChannelSets, TypedDistancesPerUnit) {
    // accepted is the parser's return value, step is the step it writes out, and shown is the text
    // it leaves behind.
    const struct {
        int unit;
        int steps;
        const char* text;
        int accepted;
        std::uint32_t step;
        const char* shown;
    } cases[] = {
        {0, 600, "1", 1, 48, "1.000"},
        {0, 600, "12.4789", 1, 599, "12.479"}, // the first six characters: 12.478
        {0, 600, "99", 1, 599, "12.479"},
        {0, 850, "99", 1, 849, "17.688"},
        {0, 600, "", 1, 0, "0.000"},
        {0, 600, "-1", 0, 7, "-1"},
        {0, 600, "1a", 0, 7, "1a"},
        {1, 600, "34", 1, 48, "34.000"},
        {1, 600, "123.4567", 1, 175, "123.964"},
        {1, 850, "9999", 1, 849, "601.392"},
        {2, 600, "13.386", 1, 48, "13.386"},
        {2, 600, "1000", 1, 599, "167.042"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " unit " + std::to_string(c.unit));
        g_delayUnit = c.unit;
        g_delayStepCount = c.steps;
        // The step starts at 7 as a sentinel. A rejected text leaves both the step and the text
        // untouched.
        std::uint32_t step = 7;
        std::string text = c.text;
        EXPECT_EQ(ParseDelayText(&step, text), c.accepted);
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(text, c.shown);
    }
}

TEST_F(ChannelSets, DelayGroupToggleSelectAndDelete) {
    // Only group 1 starts with channels (CH1 and CH2); the other masks are zero-initialised.
    const std::uint16_t start[kDelayGroupCount] = {0x0003};
    // Group index 0 is current, on a 16-channel model.
    CDelayGroupSet set(start, 0, 16);
    using S = CDelayGroupSet::ChannelState;
    EXPECT_TRUE(set.ToggleChannel(0)); // CH1 leaves group 1
    EXPECT_EQ(set.Mask(0), 0x0002);
    EXPECT_TRUE(set.SelectGroup(1));
    // CH2 is held because it belongs to a group other than the current one.
    EXPECT_EQ(set.StateOf(1), S::Held);
    EXPECT_FALSE(set.ToggleChannel(1)) << "CH2 belongs to group 1";
    EXPECT_TRUE(set.ToggleChannel(2));
    EXPECT_EQ(set.Mask(1), 0x0004);
    EXPECT_EQ(set.StateOf(2), S::InCurrent);
    EXPECT_EQ(set.StateOf(0), S::Free);
    EXPECT_FALSE(set.SelectGroup(1)) << "already current";

    // DELETE of another group makes it current and empty; the previous group's channels are held.
    EXPECT_TRUE(set.DeleteGroup(0));
    EXPECT_EQ(set.Current(), 0);
    EXPECT_EQ(set.Mask(0), 0);
    // CH3 is now held because it belongs to group 2, which is no longer current.
    EXPECT_EQ(set.StateOf(2), S::Held);
    EXPECT_FALSE(set.DeleteGroup(0)) << "the current group, already empty";
    EXPECT_TRUE(set.ToggleChannel(1)) << "CH2 is free once its group is gone";
}

// Masks from the device may overlap: the shared channel is held whichever group is current, and no
// delete or toggle ever frees it while another group still holds it.
TEST_F(ChannelSets, OverlappingDelayGroupsStayHeldAndNeverSpread) {
    const std::uint16_t start[kDelayGroupCount] = {0x0001, 0x0001, 0x0000};
    // Groups 1 and 2 both hold CH1 from the start.
    CDelayGroupSet set(start, 0, 16);
    using S = CDelayGroupSet::ChannelState;
    // Even in the current group, CH1 counts as held, because another group holds it too.
    EXPECT_EQ(set.StateOf(0), S::Held);
    EXPECT_FALSE(set.ToggleChannel(0));
    set.SelectGroup(1);
    EXPECT_EQ(set.StateOf(0), S::Held);
    set.SelectGroup(0);
    // Deleting group 2 (index 1) leaves group 1 holding CH1 alone; CH1 is then in the current group.
    EXPECT_TRUE(set.DeleteGroup(1));
    // Deleting group index 1 also makes it current and empty, so group 1 holding CH1 is the other
    // group.
    EXPECT_EQ(set.StateOf(0), S::Held) << "group 1 still holds it";
    EXPECT_FALSE(set.ToggleChannel(0)) << "CH1 must not join a second group";
    set.SelectGroup(0);
    EXPECT_EQ(set.StateOf(0), S::InCurrent);
    // However the masks started, no channel may end up in more than one group.
    for (int c = 0; c < kChannelCount; ++c) {
        int holders = 0;
        for (std::uint16_t m : set.Masks())
            holders += (m >> c) & 1;
        EXPECT_LE(holders, 1) << c;
    }
}

TEST_F(ChannelSets, CurrentGroupIsBroughtIntoTheModelsRange) {
    const std::uint16_t none[kDelayGroupCount] = {};
    EXPECT_EQ(CDelayGroupSet(none, 9, 6).Current(), 0) << "group 10 is hidden on a 6-channel model";
    // A current index inside the model's range is kept, and one outside it becomes 0. For example,
    // 16 on a 16-channel model gives 0.
    EXPECT_EQ(CDelayGroupSet(none, 5, 6).Current(), 5);
    EXPECT_EQ(CDelayGroupSet(none, 15, 16).Current(), 15);
    EXPECT_EQ(CDelayGroupSet(none, 16, 16).Current(), 0);
}

TEST_F(ChannelSets, DelayGroupRowTexts) {
    std::string names[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c)
        names[c] = DefaultChannelName(c);
    // Set bits are read from low to high: 0x000D has bits 0, 2 and 3, which give CH1, CH3 and CH4
    // after two leading spaces.
    EXPECT_EQ(DelayGroupRowText(0x000D, names), "  CH1、CH3、CH4");
    EXPECT_EQ(DelayGroupRowText(0x8000, names), "  CH16");
    // An empty mask gives an empty string, without the leading spaces.
    EXPECT_EQ(DelayGroupRowText(0, names), "");
}

TEST_F(ChannelSets, SubwooferTogglesAtCountsZeroToFive) {
    const struct {
        const char* name;
        std::uint16_t mask;
        int channel;
        int channels;
        bool changed;
        std::uint16_t after;
    } cases[] = {
        {"0 marked: mark", 0x0000, 5, 16, true, 0x0020},
        {"1 marked: unmark", 0x0020, 5, 16, true, 0x0000},
        {"3 marked: mark the fourth", 0x0007, 8, 16, true, 0x0107},
        {"4 marked: a fifth is refused", 0x000F, 8, 16, false, 0x000F},
        {"4 marked: unmark", 0x000F, 2, 16, true, 0x000B},
        {"5 marked (device): unmark", 0x001F, 0, 16, true, 0x001E},
        {"5 marked (device): mark refused", 0x001F, 9, 16, false, 0x001F},
        {"absent channels do not count", 0xF001, 1, 6, true, 0xF003},
        {"absent and present up to four", 0xF00F, 4, 6, false, 0xF00F},
        {"channel out of range", 0x0000, 16, 16, false, 0x0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint16_t mask = c.mask;
        EXPECT_EQ(ToggleSubwooferChannel(mask, c.channel, c.channels), c.changed);
        EXPECT_EQ(mask, c.after);
    }
    // Only bits below the channel count are counted: 0xF00F gives 4 on 6 channels and 8 on 16.
    EXPECT_EQ(SubwooferCount(0xF00F, 6), 4);
    EXPECT_EQ(SubwooferCount(0xF00F, 16), 8);
}

} // namespace
