// The options dialog's words and typed texts as tables.
#include <gtest/gtest.h>

#include "dialogs/input_source_items.h"
#include "dialogs/setup_options.h"

namespace {

using K = TypedValue::Kind;

// An accepted mix level is the attenuation as a positive number: "-5" and "-5d" give 5, and "OFF"
// in any letter case gives 60, the same as "-60". A positive number, "-61", a leading zero and an
// empty text are refused, while a full "dB" suffix after a nonzero number is not parsed at all.
TEST(SetupOptions, MixLevelTexts) {
    const struct {
        const char* text;
        K kind;
        int value;
    } cases[] = {
        {"OFF", K::Accepted, 60},  {"oFf", K::Accepted, 60},   {"-60", K::Accepted, 60},
        {"-61", K::Refused, 0},    {"-5", K::Accepted, 5},     {"5", K::Refused, 0},
        {"0dB", K::Accepted, 0},   {"0", K::Accepted, 0},      {"-5d", K::Accepted, 5},
        {"-5dB", K::NotParsed, 0}, {"-20dB", K::NotParsed, 0}, {"-a", K::Refused, 0},
        {"", K::Refused, 0},       {"-", K::Refused, 0},       {"00", K::Refused, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedValue v = ParseMixLevelText(c.text);
        EXPECT_EQ(v.kind, c.kind);
        // The value column matters only for accepted rows; the 0 in the other rows is never
        // compared.
        if (c.kind == K::Accepted) {
            EXPECT_EQ(v.value, c.value);
        }
    }
    // Formatting takes attenuation from 0 to 60 only; anything outside that range gives an empty
    // text.
    EXPECT_EQ(FormatMixLevelText(0), "0dB");
    EXPECT_EQ(FormatMixLevelText(60), "-60dB");
    EXPECT_EQ(FormatMixLevelText(61), "");
    EXPECT_EQ(FormatMixLevelText(-1), "");
}

// Standby accepts 30 to 600 seconds with an optional single "s"; a leading zero or a non-digit is
// refused, and a doubled "s" is not parsed.
TEST(SetupOptions, StandbyTexts) {
    const struct {
        const char* text;
        K kind;
        int value;
    } cases[] = {
        {"600s", K::Accepted, 600}, {"600", K::Accepted, 600}, {"30s", K::Accepted, 30},
        {"99", K::Accepted, 99},    {"601", K::Refused, 0},    {"29", K::Refused, 0},
        {"5s", K::Refused, 0},      {"1000", K::Refused, 0},   {"0600", K::Refused, 0},
        {"120ss", K::NotParsed, 0}, {"", K::Refused, 0},       {"1a0", K::Refused, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedValue v = ParseStandbyText(c.text);
        EXPECT_EQ(v.kind, c.kind);
        if (c.kind == K::Accepted) {
            EXPECT_EQ(v.value, c.value);
        }
    }
    EXPECT_EQ(FormatStandbyText(120), "120s");
}

TEST(SetupOptions, WordsArePackedAsTheyCameIn) {
    // The low byte 0x05 is the mute index, bit 8 switches standby on, and the standby seconds come
    // from 10 bits starting at bit 9 without clamping, so (0x7F100 >> 9) & 0x3FF gives 1016.
    const SetupOptions o = UnpackSetupOptions(0x0007'F105u | (0xFFu << 24), 0x17);
    EXPECT_EQ(o.muteIndex, 5);
    EXPECT_EQ(o.standbyOn, 1);
    EXPECT_EQ(o.standbySeconds, (0x7F100 >> 9) & 0x3FF);
    EXPECT_EQ(o.dcDetectOn, 1);
    EXPECT_EQ(o.voltageIndex, 11);
    // Packing drops the 0xFF top byte that came in, leaving only the original low bits.
    EXPECT_EQ(PackSetupWord(o), 0x0007'F105u) << "the bits above 18 go out as 0";
    // The level action puts the second word 0x17 above the mute index 5, giving 0x1705.
    EXPECT_EQ(PackLevelAction(o), WPARAM(0x1705));

    SetupOptions s;
    s.muteIndex = 2;
    s.standbyOn = 0;
    s.standbySeconds = 120;
    // Mute index 2 fills the low byte, standby off leaves bit 8 clear, and 120 seconds shifted
    // left by 9 equals 240 << 8.
    EXPECT_EQ(PackSetupWord(s), 2u | (240u << 8));
    s.muteIndex = 15; // passed through unchanged
    EXPECT_EQ(PackSetupWord(s) & 0xFF, 15u);
}

// Stepping up lowers the attenuation (20 to 19) but raises the standby time (120 to 121); at an
// end, 0 or 60 for the mix and 30 or 600 for standby, the value stays put and false is returned.
TEST(SetupOptions, StepsStopAtTheEnds) {
    const struct {
        int from;
        bool up;
        bool moved;
        int to;
    } mix[] = {{60, false, false, 60}, {0, true, false, 0}, {20, true, true, 19}, {20, false, true, 21}};
    for (const auto& c : mix) {
        int v = c.from;
        EXPECT_EQ(StepMixAtten(v, c.up), c.moved) << c.from;
        EXPECT_EQ(v, c.to);
    }
    const struct {
        int from;
        bool up;
        bool moved;
        int to;
    } standby[] = {
        {600, true, false, 600}, {30, false, false, 30}, {31, false, true, 30}, {120, true, true, 121}};
    for (const auto& c : standby) {
        int v = c.from;
        EXPECT_EQ(StepStandbySeconds(v, c.up), c.moved) << c.from;
        EXPECT_EQ(v, c.to);
    }
    // Out-of-range seconds are pulled to the nearer end of 30..600.
    EXPECT_EQ(ClampStandbySeconds(0), 30);
    EXPECT_EQ(ClampStandbySeconds(1023), 600);
    EXPECT_EQ(ClampStandbySeconds(45), 45);
}

// Items 0 to 5 map to sources 1, 2, 3, 4, 8 and 6 in both directions; item 4 holds source 8.
// Sources 5 and 7 have no item (-1), and an item index outside 0..5 gives source 0.
TEST(InputSourceItems, CoaxialStoresTheCoaxialSource) {
    const int sources[] = {1, 2, 3, 4, 8, 6};
    for (int i = 0; i < kInputSourceItemCount; ++i) {
        EXPECT_EQ(InputSourceOfItem(i), sources[i]);
        EXPECT_EQ(InputSourceItemIndex(sources[i]), i);
    }
    EXPECT_EQ(kInputSourceItems[4].stringId, 133u); // "Coaxial"
    EXPECT_EQ(InputSourceItemIndex(5), -1) << "optical has no item";
    EXPECT_EQ(InputSourceItemIndex(7), -1);
    EXPECT_EQ(InputSourceOfItem(-1), 0);
    EXPECT_EQ(InputSourceOfItem(6), 0);
}

} // namespace
