/*
 * Tests the rules that turn typed text, slider moves, keys and wheel notches into stored model
 * values, and format those values back into shown text. The values covered are EQ gain, Q and
 * frequency, cut frequencies, delay, channel level, master volume and mixer cells. Each test
 * writes the model globals (g_eqGain, g_eqQ, g_chGain, g_mixGain and the others) directly, calls
 * one Apply, Parse, Step or Format function, then checks both its result and the global it should
 * or should not have touched. In the edit cases, rejected text leaves the global as it was. Text
 * equal to the current value also returns 0 or false. The last test repeats some parsing and
 * formatting under a locale that writes a decimal comma.
 */
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/value_rules.h"
#include "model_fixture.h"

namespace {

using ValueRulesTest = ModelTest;

// Short names so the case tables below stay one line per case.
constexpr StepDirection kUp = StepDirection::Up;
constexpr StepDirection kDown = StepDirection::Down;

// The table strictly rises, and QTableIndex is its exact inverse on every entry. A value between
// two entries maps to the higher one.
TEST(QTable, ShapeAndIndexLookup) {
    EXPECT_EQ(kQTable[0], 0.1);
    EXPECT_EQ(kQTable[50], 1.41);
    EXPECT_EQ(kQTable[87], 4.32);
    EXPECT_EQ(kQTable[111], 10.0);
    for (int i = 1; i < kQTableSize; ++i)
        EXPECT_LT(kQTable[i - 1], kQTable[i]) << i;
    for (int i = 0; i < kQTableSize; ++i)
        EXPECT_EQ(QTableIndex(kQTable[i]), i);
    // 1.234 lies between 1.2 at index 46 and 1.3 at index 47, as the stepping test below confirms,
    // so the lookup gives 47.
    EXPECT_EQ(QTableIndex(1.234), 47); // between entries: the higher one
    EXPECT_EQ(QTableIndex(10.0), 111);
}

// The accepted cases follow raw = 150 − 10 × dB over 0..300. Digits past the first decimal are
// dropped: 12.34 → 12.3 → 27, and 0.55 → 0.5 → 145. A leading '+', a leading '.', a leading zero
// as in "015.0", a unit, or more than 15 dB are rejected. "0" returns 0 only because 150 is
// already stored.
TEST_F(ValueRulesTest, BandGainText) {
    const struct {
        const char* text;
        int result;
        int raw;
    } cases[] = {
        {"3.5", 1, 115},    {"-3.5", 1, 185},  {"0", 0, 150},   {"-0", 0, 150},    {"12.34", 1, 27},
        {"15", 1, 0},       {"15.0", 1, 0},    {"-15", 1, 300}, {"15.01", 0, 150}, {"15.1", 0, 150},
        {"16", 0, 150},     {"015.0", 0, 150}, {".5", 0, 150},  {"+3", 0, 150},    {"0.55", 1, 145},
        {"3.5678", 1, 115}, {"5.", 1, 100},    {"1k", 0, 150},  {"", 0, 150},      {"-", 0, 150},
        {"-.", 0, 150},
    };
    for (const auto& c : cases) {
        // Reset before every case so each result and raw value come from this text alone, not from
        // the previous case.
        g_eqGain[0][6] = 150;
        EXPECT_EQ(ApplyEqGainEdit(6, c.text), c.result) << '"' << c.text << '"';
        EXPECT_EQ(g_eqGain[0][6], c.raw) << '"' << c.text << '"';
    }
}

// Empty or lone-minus text must not read as 0 dB (raw 150). Starting from 40 makes such a
// misreading visible.
TEST_F(ValueRulesTest, EmptyGainTextIsRejectedNotFlat) {
    g_eqGain[0][2] = 40;
    EXPECT_EQ(ApplyEqGainEdit(2, ""), 0);
    EXPECT_EQ(ApplyEqGainEdit(2, "-"), 0);
    EXPECT_EQ(g_eqGain[0][2], 40);
}

// Accepted Q runs from 0.1 to 10 and is stored at hundredths, with the matching table index.
// "1.2345" stores 1.23 with index 47. A comma, four integer digits or a value out of range are
// rejected. "4.32" returns false because it equals the stored value.
TEST_F(ValueRulesTest, BandQText) {
    const struct {
        const char* text;
        bool result;
        double q;
        int index;
    } cases[] = {
        {"10", true, 10.0, 111},   {"10.0", true, 10.0, 111},  {"0.1", true, 0.1, 0},
        {"0.09", false, 4.32, 87}, {"10.01", false, 4.32, 87}, {"0010", false, 4.32, 87},
        {"010", true, 10.0, 111},  {"1.2345", true, 1.23, 47}, {"4.32", false, 4.32, 87},
        {"", false, 4.32, 87},     {"1,5", false, 4.32, 87},   {"11", false, 4.32, 87},
    };
    for (const auto& c : cases) {
        // The edit writes both the value and its table index, so both are reset to a known pair.
        g_eqQ[0][3] = 4.32;
        g_eqQIndex[0][3] = 87;
        EXPECT_EQ(ApplyEqQEdit(3, c.text), c.result) << '"' << c.text << '"';
        EXPECT_EQ(g_eqQ[0][3], c.q) << '"' << c.text << '"';
        EXPECT_EQ(g_eqQIndex[0][3], c.index) << '"' << c.text << '"';
    }
    // FormatEqQText always writes two decimals, even for 10.
    EXPECT_EQ(FormatEqQText(1.234), "1.23");
    EXPECT_EQ(FormatEqQText(10.0), "10.00");
}

// Every three-decimal text the Q edit takes is stored on the device's 0.01 grid, at the nearest
// hundredth (a tie up, as the text reads): store, text and word are one value, and the shown text
// committed again (the focus leaving after Enter) changes nothing.
TEST_F(ValueRulesTest, TypedQWithAThirdDecimalIsOneValueEverywhere) {
    // Builds a fixed-point text from an integer. The fraction is padded by adding the scale and
    // dropping the first digit. For example, text(1234, 3) gives "1" + "." + "1234".substr(1) =
    // "1.234", and text(5, 3) gives "0.005".
    const auto text = [](int units, int decimals) {
        const int scale = decimals == 3 ? 1000 : 100;
        return std::to_string(units / scale) + '.' + std::to_string(units % scale + scale).substr(1);
    };
    std::vector<std::string> split;
    // n from 0 to 9999 covers every three-decimal text from 0.000 to 9.999.
    for (int n = 0; n <= 9999; ++n) {
        const std::string typed = text(n, 3);
        g_eqQ[0][3] = -1.0; // no text gives it: every accepted text is a change
        const bool accepted = ApplyEqQEdit(3, typed);
        // Exactly the texts from 0.100 up are accepted, matching the 0.1 floor of the table.
        ASSERT_EQ(accepted, n >= 100) << typed;
        if (!accepted)
            continue;
        const double q = g_eqQ[0][3];
        const int word = QWord(q);
        // The word must be the nearest hundredth with a tie going up: 1.235 gives (1235 + 5) / 10
        // = 124. The shown text must spell that word with two decimals, q must equal word / 100
        // exactly, and the index must match the table. Committing the shown text again must return
        // false and leave q unchanged.
        if (word != (n + 5) / 10 || FormatEqQText(q) != text(word, 2) || q != word / 100.0 ||
            g_eqQIndex[0][3] != QTableIndex(q) || ApplyEqQEdit(3, FormatEqQText(q)) || g_eqQ[0][3] != q)
            split.push_back(typed);
    }
    // Failures are gathered rather than asserted one by one, so one report gives the count and the
    // first failing text.
    EXPECT_TRUE(split.empty()) << split.size() << " texts, the first " << split.front();
}

// Accepted frequencies run from 20 to 20000, and leading zeros are allowed. "100" returns 0
// because it is already stored. Anything that is not all digits is rejected.
TEST_F(ValueRulesTest, FrequencyText) {
    const struct {
        const char* text;
        int result;
        int freq;
    } cases[] = {
        {"", 0, 100},        {"19", 0, 100},   {"20001", 0, 100}, {"1k", 0, 100},       {"20", 1, 20},
        {"20000", 1, 20000}, {"00020", 1, 20}, {"100", 0, 100},   {"12345678", 0, 100}, {"-50", 0, 100},
    };
    for (const auto& c : cases) {
        g_eqFreq[0][7] = 100;
        // With a last argument of 0, the text goes to band 7 of g_eqFreq. With 1 or 2, it goes to
        // the low or high cut of channel 0.
        EXPECT_EQ(ApplyFrequencyEdit(c.text, 7, 0), c.result) << '"' << c.text << '"';
        EXPECT_EQ(g_eqFreq[0][7], c.freq) << '"' << c.text << '"';
    }
    EXPECT_EQ(ApplyFrequencyEdit("80", 0, 1), 1);
    EXPECT_EQ(g_lowCutFreq[0], 80);
    EXPECT_EQ(ApplyFrequencyEdit("5000", 0, 2), 1);
    EXPECT_EQ(g_highCutFreq[0], 5000);
    // Band 0 still reads 20, so the cut edits, though given index 0, did not write the band array.
    EXPECT_EQ(g_eqFreq[0][0], 20);
}

// Accepted text is rewritten to the formatted value of the chosen step, and the step is clamped to
// stepCount − 1. For example, "13" becomes step 599, shown as "12.479". Rejected text leaves both
// the step and the text as they were. In ms, 48 steps make 1.000.
TEST_F(ValueRulesTest, DelayText) {
    const struct {
        int unit;
        int stepCount;
        const char* text;
        int result;
        uint32_t step;
        const char* shown;
    } cases[] = {
        {0, 600, "1", 1, 48, "1.000"},
        {0, 600, "0.03", 1, 2, "0.042"},
        {0, 600, "12.479", 1, 599, "12.479"},
        {0, 600, "13", 1, 599, "12.479"},
        {0, 600, "1.00001", 1, 48, "1.000"}, // only six characters count in ms
        {0, 600, "", 1, 0, "0.000"},
        {0, 600, "1a", 0, 7, "1a"},
        {0, 600, "-1", 0, 7, "-1"},
        {1, 600, "424.2857", 1, 599, "424.286"},
        {1, 600, "34.0000001", 1, 48, "34.000"}, // eight characters in cm
        {2, 600, "13.386", 1, 48, "13.386"},
        {0, 850, "17.688", 1, 849, "17.688"},
        {0, 850, "100", 1, 849, "17.688"},
    };
    for (const auto& c : cases) {
        g_delayUnit = c.unit;
        g_delayStepCount = c.stepCount;
        // 7 is not what any accepted case produces, so an untouched step is visible in the
        // rejected cases.
        uint32_t step = 7;
        std::string text = c.text;
        EXPECT_EQ(ParseDelayText(&step, text), c.result) << '"' << c.text << '"';
        EXPECT_EQ(step, c.step) << '"' << c.text << '"';
        EXPECT_EQ(text, c.shown) << '"' << c.text << '"';
    }
}

// The same step formats differently depending on g_delayUnit: 0 for ms, 1 for cm and 2 for in,
// always with three decimals.
TEST_F(ValueRulesTest, DelayUnits) {
    const struct {
        uint32_t step;
        const char* ms;
        const char* cm;
        const char* in;
    } cases[] = {
        {0, "0.000", "0.000", "0.000"},        {1, "0.021", "0.714", "0.281"},
        {48, "1.000", "34.000", "13.386"},     {599, "12.479", "424.286", "167.042"},
        {849, "17.688", "601.392", "236.769"},
    };
    for (const auto& c : cases) {
        std::string text;
        g_delayUnit = 0;
        FormatDelayText(c.step, text);
        EXPECT_EQ(text, c.ms);
        g_delayUnit = 1;
        FormatDelayText(c.step, text);
        EXPECT_EQ(text, c.cm);
        g_delayUnit = 2;
        FormatDelayText(c.step, text);
        EXPECT_EQ(text, c.in);
    }
}

// Level is raw tenths of dB of cut, from 0 to 600. "OFF" in any letter case and "-60" both store
// 600. Positive values, values below −60 and "OFFF" are rejected. A text that stores the value
// already held returns 0, as with "OFF" at 600 or "-10" at 100.
TEST_F(ValueRulesTest, ChannelLevelText) {
    const struct {
        int start;
        const char* text;
        int result;
        int raw;
    } cases[] = {
        {0, "OFF", 1, 600}, {0, "off", 1, 600},  {0, "oFf", 1, 600},   {600, "OFF", 0, 600},
        {0, "-60", 1, 600}, {0, "-60.5", 0, 0},  {100, "-0.05", 1, 0}, {0, "-12.5", 1, 125},
        {100, "0", 1, 0},   {100, "-0.0", 1, 0}, {0, "5", 0, 0},       {0, "-61", 0, 0},
        {100, "", 0, 100},  {100, "-", 0, 100},  {100, "-10", 0, 100}, {0, "OFFF", 0, 0},
    };
    for (const auto& c : cases) {
        // Selector 0 routes the text to the channel level of channel 9.
        g_chGain[9] = c.start;
        EXPECT_EQ(ApplyGainEdit(c.text, 9, 0), c.result) << '"' << c.text << '"';
        EXPECT_EQ(g_chGain[9], c.raw) << '"' << c.text << '"';
    }
}

// Selector 0x400 with row 1 lands on g_mixGain[1][14]. Cells hold whole dB of cut, with "OFF"
// storing 60, while a typed "-60" is rejected and "-59" is accepted. "-10" returns 0 because 10 is
// already stored.
TEST_F(ValueRulesTest, MixerCellText) {
    const struct {
        const char* text;
        int result;
        int cell;
    } cases[] = {
        {"-5dB", 1, 10}, {"-5d", 1, 5}, {"-59", 1, 59}, {"-60", 0, 10}, {"OFF", 1, 60}, {"off", 1, 60},
        {"0", 1, 0},     {"-x", 0, 10}, {"-10", 0, 10}, {"5", 0, 10},   {"", 0, 10},    {"-0", 1, 0},
    };
    for (const auto& c : cases) {
        g_mixGain[1][14] = 10;
        EXPECT_EQ(ApplyGainEdit(c.text, 1, 0x400), c.result) << '"' << c.text << '"';
        EXPECT_EQ(g_mixGain[1][14], c.cell) << '"' << c.text << '"';
    }
}

// EQ gain shows one decimal with a minus for cut, and raw 301 lies outside 0..300, so the text is
// left as "keep". Levels add "dB" with one decimal, master volume shows whole dB, and both show
// "OFF" at their bottom value. A mixer cell of 61 clears the text.
TEST_F(ValueRulesTest, Texts) {
    const struct {
        int raw;
        const char* text;
    } gains[] = {{0, "15.0"}, {115, "3.5"}, {150, "0.0"}, {185, "-3.5"}, {300, "-15.0"}, {301, "keep"}};
    for (const auto& g : gains) {
        g_eqGain[0][0] = g.raw;
        std::string text = "keep";
        FormatEqGainText(text, 0);
        EXPECT_EQ(text, g.text);
    }
    const struct {
        int raw;
        const char* text;
    } levels[] = {{0, "0.0dB"}, {1, "-0.1dB"}, {125, "-12.5dB"}, {599, "-59.9dB"}, {600, "OFF"}};
    for (const auto& l : levels) {
        g_chGain[3] = l.raw;
        std::string text;
        FormatChannelGainText(text, 3);
        EXPECT_EQ(text, l.text);
    }
    const struct {
        int atten;
        const char* text;
    } masters[] = {{0, "0dB"}, {1, "-1dB"}, {59, "-59dB"}, {60, "OFF"}};
    for (const auto& m : masters) {
        g_masterAtten = m.atten;
        std::string text;
        FormatMasterVolumeText(text);
        EXPECT_EQ(text, m.text);
    }
    const struct {
        int cell;
        const char* text;
    } cells[] = {{0, "0dB"}, {1, "-1dB"}, {60, "-60dB"}, {61, ""}};
    for (const auto& m : cells) {
        g_mixGain[2][0] = m.cell;
        std::string text = "x";
        FormatMixGainText(text, 2, 0x1);
        EXPECT_EQ(text, m.text);
    }
}

TEST_F(ValueRulesTest, QSteppingFollowsTheTable) {
    ASSERT_TRUE(ApplyEqQEdit(0, "1.234"));
    // Q 1.23 is off the table with stored index 47. Up lands on the entry at that index (1.3), and
    // down lands on the one below it (1.2, index 46).
    EXPECT_EQ(StepEqQByKey(kUp, 0), 1);
    EXPECT_EQ(g_eqQ[0][0], 1.3);
    ASSERT_TRUE(ApplyEqQEdit(0, "1.234"));
    EXPECT_EQ(StepEqQByKey(kDown, 0), 1);
    EXPECT_EQ(g_eqQ[0][0], 1.2);
    EXPECT_EQ(g_eqQIndex[0][0], 46);

    g_eqQIndex[0][0] = 111;
    g_eqQ[0][0] = 10.0;
    // At the top index, a key step up returns 0 and changes nothing.
    EXPECT_EQ(StepEqQByKey(kUp, 0), 0);
    // A +120 wheel notch at the top is refused. A −120 notch moves one entry down, to 9.5 at index
    // 110.
    EXPECT_FALSE(StepEqQByWheel(120, 0));
    EXPECT_TRUE(StepEqQByWheel(-120, 0));
    EXPECT_EQ(g_eqQ[0][0], 9.5);
    // Neither a 240 nor a −60 wheel delta moves the index from 110.
    EXPECT_FALSE(StepEqQByWheel(240, 0));
    EXPECT_FALSE(StepEqQByWheel(-60, 0));
    EXPECT_EQ(g_eqQIndex[0][0], 110);

    g_eqQIndex[0][0] = 0;
    g_eqQ[0][0] = 0.1;
    // At index 0, a key step down returns 0 and Q stays 0.1.
    EXPECT_EQ(StepEqQByKey(kDown, 0), 0);
    EXPECT_EQ(StepEqQByKey(StepDirection::Other, 0), 1); // another key changes nothing
    EXPECT_EQ(g_eqQ[0][0], 0.1);
}

// Level 0 is the top, so up is refused there, while down adds one tenth. 600 is the floor. Mixer
// cells run the other way in the same sense: 60 is the bottom, and up subtracts one.
TEST_F(ValueRulesTest, LevelAndMixerSteppingStopAtTheLimits) {
    g_chGain[5] = 0;
    EXPECT_EQ(StepGainByKey(kUp, 5, 0), 0);
    EXPECT_EQ(StepGainByKey(kDown, 5, 0), 1);
    EXPECT_EQ(g_chGain[5], 1);
    g_chGain[5] = 600;
    EXPECT_EQ(StepGainByKey(kDown, 5, 0), 0);
    EXPECT_EQ(g_chGain[5], 600);

    // Selector 0x10000 with row 5 routes steps to g_mixGain[5][16].
    g_mixGain[5][16] = 60;
    EXPECT_EQ(StepGainByKey(kDown, 5, 0x10000), 0);
    EXPECT_EQ(StepGainByKey(kUp, 5, 0x10000), 1);
    EXPECT_EQ(g_mixGain[5][16], 59);
    g_mixGain[5][16] = 0;
    EXPECT_EQ(StepGainByKey(kUp, 5, 0x10000), 0);
    EXPECT_EQ(StepGainByKey(StepDirection::Other, 5, 0x10000), 1);
    EXPECT_EQ(g_mixGain[5][16], 0);
}

// Any start outside 0..stepCount − 1, such as 600 or 4000 with 600 steps, lands on the last step
// whichever way the key points. With 850 steps, 599 can still go up to 600.
TEST_F(ValueRulesTest, DelaySteppingStaysInRangeFromAnyValue) {
    const struct {
        int stepCount;
        uint32_t start;
        StepDirection key;
        int result;
        uint32_t step;
    } cases[] = {
        {600, 0, kDown, 0, 0},    {600, 0, kUp, 1, 1},
        {600, 599, kUp, 0, 599},  {600, 598, kUp, 1, 599},
        {850, 599, kUp, 1, 600},  {850, 849, kUp, 0, 849},
        {600, 4000, kUp, 1, 599}, {600, 4000, kDown, 1, 599},
        {600, 600, kUp, 1, 599},  {600, 10, StepDirection::Other, 1, 10},
    };
    for (const auto& c : cases) {
        g_delayStepCount = c.stepCount;
        uint32_t step = c.start;
        EXPECT_EQ(StepDelayByKey(c.key, &step), c.result) << c.start;
        EXPECT_EQ(step, c.step) << c.start;
    }
}

// A local Slider type is enough because the update template only calls SetPos and Invalidate.
// Passing nullptr to UpdateMixCellControls updates only the text.
TEST_F(ValueRulesTest, SliderTakesGainAndControlsShowIt) {
    struct Slider {
        int pos = -1;
        void SetPos(int p) { pos = p; }
        void Invalidate() {}
    } slider;
    ApplyEqGainSlider(4, 12);
    EXPECT_EQ(g_eqGain[0][4], 12);
    g_chGain[2] = 125;
    std::string text;
    UpdateChannelGainControls(&slider, text, 2);
    EXPECT_EQ(slider.pos, 125);
    EXPECT_EQ(text, "-12.5dB");
    g_mixGain[2][13] = 7;
    UpdateMixCellControls<Slider>(nullptr, text, 2, 0x200);
    EXPECT_EQ(text, "-7dB");
}

// Numbers are written and read the same under a locale with a decimal comma.
TEST_F(ValueRulesTest, NumberTextIgnoresTheProcessLocale) {
#ifdef MODEL_TEST_LOCPATH
    // The last argument, 0, keeps any LOCPATH already set in the environment.
    setenv("LOCPATH", MODEL_TEST_LOCPATH, 0); // the build's own de_DE when the machine has none
#endif
    // The names are tried in order until setlocale accepts one. The one found is kept in set.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
    const char* set = nullptr;
    for (const char* name : names) {
        if ((set = std::setlocale(LC_ALL, name)) != nullptr)
            break;
    }
    if (!set)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    std::string text = "1.5";
    uint32_t step = 0;
    ParseDelayText(&step, text);
    const bool q = ApplyEqQEdit(1, "1.5");
    std::string gainText;
    g_chGain[0] = 125;
    FormatChannelGainText(gainText, 0);
    // The values are captured under the comma locale first. The process is then put back to "C"
    // before the checks, so the rest of the run uses the usual locale.
    std::setlocale(LC_ALL, "C");
    // 1.5 ms × 48 steps per ms = 72.
    EXPECT_EQ(step, 72u);
    EXPECT_EQ(text, "1.500");
    EXPECT_TRUE(q);
    EXPECT_EQ(g_eqQ[0][1], 1.5);
    EXPECT_EQ(gainText, "-12.5dB");
}

} // namespace
