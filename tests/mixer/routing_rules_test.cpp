// Routing matrix, source combo and high-level mix decisions over the store.
#include <gtest/gtest.h>

#include "mixer/routing_rules.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "resources/templates/main_dialog_ids.h"
#include "tests/support/kora_test.h"

namespace {

class RoutingRules : public KoraTest {};

// Channel indices are zero-based, and partners are found by flipping the low bit, so CH3 (2) and
// CH4 (3) make up pair 1. Only a pair state of exactly 1 bridges them. On a bridged pair the
// partner is set to the clicked channel's new state rather than toggled. For example, CH3 off and
// CH4 on: CH3 turns on and CH4 stays on.
TEST_F(RoutingRules, ToggleSetsBothMasksOfABridgedPairAndLeavesHighBitsAlone) {
    struct Case {
        int pairState;
        int clicked; // CH3 (2) is the first channel of pair 1, CH4 (3) the second
        bool clickedOn, partnerOn;
        bool expectClicked, expectPartner;
        int expectPartnerIndex;
    };
    const Case cases[] = {
        {1, 2, true, false, false, false, 3}, // partner takes the clicked channel's new state
        {1, 2, false, false, true, true, 3},
        {1, 2, false, true, true, true, 3},
        {1, 3, true, true, false, false, 2}, // from the second channel of the pair
        {1, 3, false, false, true, true, 2},
        {0, 2, false, true, true, true, -1}, // not bridged: only the clicked channel
        {0, 3, true, false, false, false, -1},
        {2, 2, false, false, true, false, -1}, // state 2 counts as not bridged
    };
    // Setting every one of these bits in both masks shows that a toggle changes only the single
    // position bit.
    constexpr uint32_t kHigh = 0xFFF00000u; // bits 20..31 that no toggle touches
    for (const Case& tc : cases) {
        // The positions run from the lowest bit up to bit 19, the highest bit a toggle may touch,
        // and none lands on the marker bits 0x40 and 0x80.
        for (int position : {0, 13, 16, 19}) {
            SCOPED_TRACE(testing::Message() << "pair " << tc.pairState << " clicked CH" << tc.clicked + 1
                                            << " position " << position);
            const uint32_t bit = 1u << position;
            const int partner = tc.clicked ^ 1;
            g_linkPair[1] = tc.pairState;
            // Each mask gets its own marker bit (0x40 here, 0x80 for the partner), so a mask
            // copied wholesale from one channel to the other would show up as a failure.
            g_routeMask[tc.clicked] = kHigh | (tc.clickedOn ? bit : 0) | 0x40;
            g_routeMask[partner] = kHigh | (tc.partnerOn ? bit : 0) | 0x80;
            // CH1 lies outside the pair and must keep 0x5 through every toggle.
            g_routeMask[0] = 0x5;
            const RouteToggleResult r = ToggleRoute({tc.clicked, position});
            EXPECT_EQ(r.on, tc.expectClicked);
            // The reported partner is -1 whenever the pair is not bridged, including state 2.
            EXPECT_EQ(r.partner, tc.expectPartnerIndex);
            EXPECT_EQ(g_routeMask[tc.clicked], kHigh | (tc.expectClicked ? bit : 0) | 0x40);
            EXPECT_EQ(g_routeMask[partner], kHigh | (tc.expectPartner ? bit : 0) | 0x80);
            EXPECT_EQ(g_routeMask[0], 0x5u);
        }
    }
}

// Every cell is checked in both directions: the id maps back to its own channel and column, and
// the cells that have no control map to nothing.
TEST_F(RoutingRules, OnlyTheListedDotsAndLabelsReact) {
    int dots = 0, labels = 0, labelsClass4 = 0;
    for (int c = 0; c < kChannelCount; ++c) {
        for (int p = 0; p < kMixColumnCount; ++p) {
            const auto dot = RouteDotCell(kRouteButtonId[c][p]);
            if (dot) {
                ++dots;
                EXPECT_EQ(*dot, (RouteCell{c, p}));
            }
            // Every channel has a dot in every column except columns 14 and 15.
            EXPECT_EQ(dot.has_value(), p != 14 && p != 15) << c << "," << p;
            const auto label = RouteLabelCell(kRouteLabelId[c][p], 1);
            if (label) {
                ++labels;
                EXPECT_EQ(*label, (RouteCell{c, p}));
            }
            // In class 1 only channels up to CH12 and columns up to 13 have a label, giving 12 ×
            // 14 = 168.
            EXPECT_EQ(label.has_value(), c <= 11 && p <= 13) << c << "," << p;
            labelsClass4 += RouteLabelCell(kRouteLabelId[c][p], 4).has_value();
        }
    }
    EXPECT_EQ(dots, 288);
    EXPECT_EQ(labels, 168);
    // Class 4 has 154 labels, which is 14 fewer than class 1's 168.
    EXPECT_EQ(labelsClass4, 154); // CH1's labels name the inputs of every output in class 4
    EXPECT_FALSE(RouteDotCell(IDC_HI_MIX));
    // A dot's id asked for as a label gives nothing, even in class 0.
    EXPECT_FALSE(RouteLabelCell(kRouteButtonId[1][0], 0)); // a dot is not a label
}

// The table is indexed by index + 1. Index -1 and any index past a class's list give source 0. For
// example, class 2 at index 5 reads expected[2][6], which is 8. Sources 4 and 6 never appear in
// any list.
TEST_F(RoutingRules, ComboIndexToSourceIsOneLookupPerClass) {
    const int expected[5][8] = {
        // index -1, 0..5, 6
        {0, 1, 2, 3, 0, 0, 0, 0}, {0, 1, 2, 3, 5, 0, 0, 0}, {0, 1, 2, 3, 5, 7, 8, 0},
        {0, 1, 2, 3, 5, 0, 0, 0}, {0, 1, 2, 3, 5, 0, 0, 0},
    };
    for (int cls = 0; cls < 5; ++cls)
        for (int index = -1; index <= 6; ++index)
            EXPECT_EQ(SourceForComboIndex(cls, index), expected[cls][index + 1]) << cls << "," << index;
    // Class 5 is past the last class and gives 0.
    EXPECT_EQ(SourceForComboIndex(5, 0), 0);
}

TEST_F(RoutingRules, HiLevelMixIsRefusedUnderHighAndLowLevel) {
    for (int source = 1; source <= 8; ++source) {
        SCOPED_TRACE(source);
        g_inputSource = source;
        // Only sources 1 and 7 refuse the toggle, and a refusal leaves the on state untouched.
        const bool refused = source == 1 || source == 7;
        for (uint8_t start : {uint8_t(0), uint8_t(1), uint8_t(5)}) {
            g_hiMixOn = start;
            g_hiMixAtten = 33;
            EXPECT_EQ(ToggleHiLevelMix(), !refused);
            // When accepted, the state becomes 0 only if it started at exactly 1; any other start,
            // including 5, becomes 1.
            EXPECT_EQ(g_hiMixOn, refused ? start : (start == 1 ? 0 : 1));
            EXPECT_EQ(g_hiMixAtten, 33);
        }
    }
}

} // namespace
