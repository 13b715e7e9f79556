/*
 * Tests the equalizer band edits for frequency, gain and Q by driving them with simulated keys,
 * wheel messages and typed text, then checking the global stores g_eqFreq, g_eqGain and g_eqQ.
 * Each table case stores a value for channel 0 and puts sentinel values in the bridged partner,
 * channel 1. It sets the edit's text to "untouched", applies one Input through Apply, and then
 * checks the store, the text and whether the partner received a copy. Gain cases also check the
 * slider and the bypass saves. SetUp selects channel 0 and bridges pair 0 before showing the
 * window, so every copy lands on kPartner. EqGridTest builds every band's three edits to check how
 * focus moves between cells.
 */
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "controls/eq_band_edits.h"
#include "controls_fixture.h"
#include "framework/slider_ctrl.h"
#include "model/value_rules.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

// One input on an edit: a key-down/up pair, a wheel message, or typed text and Enter.
struct Input {
    // Kind picks the fixture helper that Apply calls. delta is read only for WheelMsg and text
    // only for EnterText.
    enum Kind { Up, Down, WheelMsg, EnterText } kind;
    int delta = 0;
    const char* text = nullptr;
    // False lets a wheel case reach an edit that does not have the focus, because Apply then skips
    // Focus.
    bool focused = true;
};
Input KeyUp() {
    return {Input::Up};
}
Input KeyDown() {
    return {Input::Down};
}
// A delta of 120 is one standard wheel notch. Other deltas test what the edit does with partial or
// multiple notches.
Input WheelBy(int delta, bool focused = true) {
    return {Input::WheelMsg, delta, nullptr, focused};
}
// Typed text is entered while the edit has the focus. The Enter helper supplies the Enter key that
// commits it.
Input Typed(const char* text) {
    return {Input::EnterText, 0, text};
}

class EqBandEditTest : public ControlsTest {
  protected:
    static constexpr int kBand = 6;
    static constexpr int kPartner = 1; // CH1+CH2 bridged: every copy lands on channel 1

    void SetUp() override {
        ControlsTest::SetUp();
        g_curChannel = 0;
        // Bridging pair 0 makes channel 1 the linked channel of channel 0. Without it the
        // partner-copy checks would test nothing.
        g_linkPair[0] = 1;
        Show();
    }

    // Focus comes first because a wheel message reaches an unfocused edit as no step at all (see
    // TheWheelStepsAFocusedEditByOneWholeNotchOnly).
    void Apply(CEdit& edit, const Input& in) {
        if (in.focused)
            Focus(edit);
        switch (in.kind) {
        case Input::Up:
            Tap(edit, Qt::Key_Up);
            break;
        case Input::Down:
            Tap(edit, Qt::Key_Down);
            break;
        case Input::WheelMsg:
            Wheel(edit, in.delta);
            break;
        case Input::EnterText:
            Enter(edit, in.text);
            break;
        }
    }
};

// --- frequency -----------------------------------------------------------------------------------

struct FreqCase {
    const char* name;
    int stored;
    Input input;
    int expectValue;
    // When the edit is expected to leave its text alone, the check compares against the
    // "untouched" text set before the input.
    const char* expectText; // nullptr: the text is left alone
    bool copied;
};

class FreqEditTable : public EqBandEditTest, public ::testing::WithParamInterface<FreqCase> {};

TEST_P(FreqEditTable, StepsAndTypesAgainstTheStore) {
    const FreqCase& c = GetParam();
    CEqFreqEdit edit(kBand);
    owner.Add(edit, kEqFreqEditId[kBand]);
    g_eqFreq[0][kBand] = c.stored;
    // 555 is a sentinel that survives only when the edit copies nothing to the linked channel.
    g_eqFreq[kPartner][kBand] = 555;
    // Any rewrite by the edit replaces this text, so the check tells a refused or limited input
    // apart from one that rewrote.
    edit.SetWindowText("untouched");

    Apply(edit, c.input);

    EXPECT_EQ(g_eqFreq[0][kBand], c.expectValue);
    EXPECT_EQ(edit.text().toStdString(), c.expectText ? c.expectText : "untouched");
    EXPECT_EQ(g_eqFreq[kPartner][kBand], c.copied ? c.expectValue : 555);
    EXPECT_TRUE(owner.messages.empty()) << "band edits notify no window";
}

// Steps move 1 Hz, and the range is 20 to 20000 inclusive: at either limit a step leaves both the
// text and the partner alone. A refused entry (out of range or not digits) rewrites the stored
// value's text and copies nothing. "00100" stores 100 and keeps the typed text. "01000" equals the
// stored 1000, so only the text is normalised to "1000" and nothing is copied.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreqEditTable,
    ::testing::Values(FreqCase{"UpSteps1Hz", 1000, KeyUp(), 1001, "1001", true},
                      FreqCase{"DownSteps1Hz", 1000, KeyDown(), 999, "999", true},
                      FreqCase{"UpAt20000DoesNothing", 20000, KeyUp(), 20000, nullptr, false},
                      FreqCase{"DownAt20DoesNothing", 20, KeyDown(), 20, nullptr, false},
                      FreqCase{"WheelNotchUp", 1000, WheelBy(120), 1001, "1001", true},
                      FreqCase{"WheelNotchDown", 1000, WheelBy(-120), 999, "999", true},
                      FreqCase{"EnterAboveRange", 1000, Typed("25000"), 1000, "1000", false},
                      FreqCase{"EnterBelowRange", 1000, Typed("10"), 1000, "1000", false},
                      FreqCase{"EnterLetters", 1000, Typed("1k"), 1000, "1000", false},
                      FreqCase{"EnterLeadingZerosKeepsTyping", 1000, Typed("00100"), 100, "00100", true},
                      FreqCase{"EnterSameValueRewrites", 1000, Typed("01000"), 1000, "1000", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EqBandEditTest, ClickSelectsAllAndKeyUpOfAStepSelectsAll) {
    CEqFreqEdit edit(kBand);
    owner.Add(edit, kEqFreqEditId[kBand]);
    g_eqFreq[0][kBand] = 1000;
    edit.SetWindowText("1000");

    // The click lands at (30, 10), inside the edit, where a plain edit would place the caret.
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_TRUE(edit.hasFocus());
    EXPECT_TRUE(AllSelected(edit)) << "a click selects all instead of placing the caret";

    // A collapsed selection at position 1 makes the later select-all visible.
    edit.SetSel(1, 1);
    Press(edit, Qt::Key_Up);
    // The value already changed on the key-down, but the select-all waits for the key-up.
    EXPECT_FALSE(AllSelected(edit)) << "the key-down alone does not select";
    Release(edit, Qt::Key_Up);
    EXPECT_TRUE(AllSelected(edit));
    EXPECT_EQ(edit.text(), "1001");
}

// --- gain ----------------------------------------------------------------------------------------

struct GainCase {
    const char* name;
    int stored;
    Input input;
    int expectRaw;
    const char* expectText;
    bool moved;           // slider moved and value copied
    // Defaults to moved. Only the same-value case sets forgets without a move.
    bool forgets = moved; // the kept gain is forgotten, here and in the linked channel
};

class GainEditTable : public EqBandEditTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(GainEditTable, StepsAndTypesAgainstStoreTextAndSlider) {
    const GainCase& c = GetParam();
    CEqGainEdit edit(kBand);
    CSliderCtrl slider;
    // The range 0 to 300 matches the raw gain scale. Position 42 is a sentinel that stays only if
    // the slider is never moved.
    slider.SetRange(0, 300);
    slider.SetPos(42);
    owner.Add(edit, kEqGainEditFirstId + kBand);
    edit.SetSlider(&slider);
    g_eqGain[0][kBand] = c.stored;
    g_eqGain[kPartner][kBand] = 7;
    // 180 and 190 stand for gains saved by a bypass. A forgotten save is reset to the flat raw
    // value 150 in both channels.
    g_eqGainBypassSave[0][kBand] = 180; // kept by an earlier bypass
    g_eqGainBypassSave[kPartner][kBand] = 190;
    edit.SetWindowText("untouched");

    Apply(edit, c.input);

    EXPECT_EQ(g_eqGain[0][kBand], c.expectRaw);
    EXPECT_EQ(edit.text().toStdString(), c.expectText ? c.expectText : "untouched");
    // A moved slider takes the raw value itself, so position and raw store must agree.
    EXPECT_EQ(slider.GetPos(), c.moved ? c.expectRaw : 42);
    EXPECT_EQ(g_eqGain[kPartner][kBand], c.moved ? c.expectRaw : 7);
    // A changed or typed gain, here and in the linked channel, is no longer what a bypass kept.
    EXPECT_EQ(g_eqGainBypassSave[0][kBand], c.forgets ? 150 : 180);
    EXPECT_EQ(g_eqGainBypassSave[kPartner][kBand], c.forgets ? 150 : 190);
}

// Raw 150 is flat, and each raw unit is one tenth with the sign inverted, so the shown gain is
// (150 - raw) / 10. Up lowers raw (150 to 149 shows "0.1"), and raw 0 and 300 are the +15 and -15
// limits. "12.5" gives 150 - 125 = 25. "-3.75" keeps whole tenths, -3.7, giving 150 + 37 = 187.
// Refused text (letters, above 15, empty) rewrites the stored 120 as "3.0".
INSTANTIATE_TEST_SUITE_P(
    Cases, GainEditTable,
    ::testing::Values(GainCase{"UpFromFlat", 150, KeyUp(), 149, "0.1", true},
                      GainCase{"DownFromFlat", 150, KeyDown(), 151, "-0.1", true},
                      GainCase{"UpAtPlus15", 0, KeyUp(), 0, nullptr, false},
                      GainCase{"DownAtMinus15", 300, KeyDown(), 300, nullptr, false},
                      GainCase{"WheelUpRaisesGain", 150, WheelBy(120), 149, "0.1", true},
                      GainCase{"EnterKeepsWholeTenths", 150, Typed("-3.75"), 187, "-3.7", true},
                      GainCase{"EnterPositive", 150, Typed("12.5"), 25, "12.5", true},
                      GainCase{"EnterLettersRestores", 120, Typed("abc"), 120, "3.0", false},
                      GainCase{"EnterAbove15Restores", 120, Typed("16"), 120, "3.0", false},
                      GainCase{"EnterEmptyIsRefused", 120, Typed(""), 120, "3.0", false},
                      GainCase{"EnterSameValueReformatsAndForgets", 150, Typed("0"), 150, "0.0", false,
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

// Enter on the text the program wrote (nothing typed) says nothing new about a bypassed band.
TEST_F(EqBandEditTest, EnterOnTheShownGainKeepsTheKeptGain) {
    CEqGainEdit edit(kBand);
    CSliderCtrl slider;
    owner.Add(edit, kEqGainEditFirstId + kBand);
    edit.SetSlider(&slider);
    g_eqGainBypassSave[0][kBand] = 180;
    edit.SetWindowText("0.0");
    Focus(edit);
    Tap(edit, Qt::Key_Return);
    EXPECT_EQ(g_eqGainBypassSave[0][kBand], 180);
}

// No SetSlider call is made, so this edit has no slider to move.
TEST_F(EqBandEditTest, GainEditWithoutItsSliderIgnoresStepsAndEnter) {
    CEqGainEdit edit(kBand);
    owner.Add(edit, kEqGainEditFirstId + kBand);
    edit.SetWindowText("5.0");
    Focus(edit);

    Tap(edit, Qt::Key_Up);
    Wheel(edit, 120);
    Enter(edit, "-2.0");

    // 150 here is the flat value the stores hold before any input, and nothing changed it.
    EXPECT_EQ(g_eqGain[0][kBand], 150);
    EXPECT_EQ(g_eqGain[kPartner][kBand], 150);
    // The typed text stays because the edit neither stores it nor rewrites it.
    EXPECT_EQ(edit.text(), "-2.0");
}

// --- Q -------------------------------------------------------------------------------------------

struct QCase {
    const char* name;
    // When set, this text is typed and committed first, so the step under test starts from a typed
    // Q.
    std::optional<const char*> typedFirst; // Enter this before the input under test
    Input input;
    double expectQ;
    // The position in kQTable that the edit keeps alongside the Q value.
    int expectIndex;
    const char* expectText;
};

class QEditTable : public EqBandEditTest, public ::testing::WithParamInterface<QCase> {};

TEST_P(QEditTable, StepsAlongTheTableAndTypesOnTheHundredthsGrid) {
    const QCase& c = GetParam();
    CEqQEdit edit(kBand);
    owner.Add(edit, kEqQEditId[kBand]);
    if (c.typedFirst)
        Apply(edit, Typed(*c.typedFirst));

    Apply(edit, c.input);

    // The Q is compared exactly, so a stored value must be exactly the table entry or the rounded
    // hundredths value.
    EXPECT_EQ(g_eqQ[0][kBand], c.expectQ);
    EXPECT_EQ(g_eqQIndex[0][kBand], c.expectIndex);
    EXPECT_EQ(edit.text().toStdString(), c.expectText);
    EXPECT_DOUBLE_EQ(g_eqQ[kPartner][kBand], c.expectQ) << "the Q reaches the linked channel";
}

// The default Q is 4.32 at index 87. Up and Down move one table entry, to 4.42 at 88 and 4.18 at
// 86. After typing "2", Up lands on index 62 (2.10) and Down on 60 (1.98). 9.99 is index 111, the
// top, where Up does nothing. Typed values go onto the hundredths grid: "3.14159" gives 3.14 and
// "0.125" rounds half up to 0.13. Refused text leaves 4.32 at 87 and rewrites it.
INSTANTIATE_TEST_SUITE_P(
    Cases, QEditTable,
    ::testing::Values(QCase{"UpFromDefault", std::nullopt, KeyUp(), 4.42, 88, "4.42"},
                      QCase{"DownFromDefault", std::nullopt, KeyDown(), 4.18, 86, "4.18"},
                      QCase{"WheelDown", std::nullopt, WheelBy(-120), 4.18, 86, "4.18"},
                      QCase{"TypedTwoThenUp", "2", KeyUp(), 2.10, 62, "2.10"},
                      QCase{"TypedTwoThenDown", "2", KeyDown(), 1.98, 60, "1.98"},
                      QCase{"UpAtTheTopDoesNothing", "9.99", KeyUp(), 9.99, 111, "9.99"},
                      QCase{"DownBelowTheTop", "9.99", KeyDown(), 9.50, 110, "9.50"},
                      QCase{"FiveCharactersCount", std::nullopt, Typed("3.14159"), 3.14, 75, "3.14"},
                      QCase{"ThirdDecimalRoundsHalfUp", std::nullopt, Typed("0.125"), 0.13, 3, "0.13"},
                      QCase{"TooSmallRefused", std::nullopt, Typed("0.05"), 4.32, 87, "4.32"},
                      QCase{"TooLargeRefused", std::nullopt, Typed("10.5"), 4.32, 87, "4.32"},
                      QCase{"LettersRefused", std::nullopt, Typed("abc"), 4.32, 87, "4.32"},
                      QCase{"SameValueReformats", std::nullopt, Typed("4.3200"), 4.32, 87, "4.32"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EqBandEditTest, QStepIgnoresUncommittedTextAndLimitsDoNothing) {
    CEqQEdit edit(kBand);
    owner.Add(edit, kEqQEditId[kBand]);
    // This text was never committed, so the step must ignore it.
    edit.SetWindowText("7.77");
    Focus(edit);
    Tap(edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), "4.42") << "the step starts from the stored index";

    // Index 0 is the bottom of the table, so the Down below must do nothing.
    g_eqQIndex[0][kBand] = 0;
    g_eqQ[0][kBand] = kQTable[0];
    // 6.0 is a sentinel that stays only if the limit step copies nothing.
    g_eqQ[kPartner][kBand] = 6.0;
    edit.SetWindowText("keep");
    Tap(edit, Qt::Key_Down);
    EXPECT_EQ(edit.text(), "keep");
    EXPECT_DOUBLE_EQ(g_eqQ[kPartner][kBand], 6.0) << "nothing is copied at a limit";
}

TEST_F(EqBandEditTest, RefusedQStillCopiesTheStoredQ) {
    CEqQEdit edit(kBand);
    owner.Add(edit, kEqQEditId[kBand]);
    g_eqQ[kPartner][kBand] = 1.0;
    // The leading-dot entry is refused, yet the stored 4.32 is still copied over the partner's
    // 1.0, and the edit selects all.
    Apply(edit, Typed(".5"));
    EXPECT_DOUBLE_EQ(g_eqQ[kPartner][kBand], 4.32);
    EXPECT_TRUE(AllSelected(edit));
}

TEST_F(EqBandEditTest, StepOnALinkedChannelContinuesFromTheCopiedQ) {
    CEqQEdit edit(kBand);
    owner.Add(edit, kEqQEditId[kBand]);
    // Typing copies both the Q and its index to channel 1, which is what lets the step below
    // continue from 2.0.
    Apply(edit, Typed("2")); // channel 0: Q 2.0, copied to channel 1

    // Switching the current channel makes the same edit read and step channel 1's store.
    g_curChannel = kPartner;
    Apply(edit, KeyUp());

    EXPECT_EQ(edit.text(), "2.10") << "not 4.42, the step after channel 1's old index";
    EXPECT_DOUBLE_EQ(g_eqQ[kPartner][kBand], 2.10);
}

// --- the band grid -------------------------------------------------------------------------------

class EqGridTest : public EqBandEditTest {
  protected:
    // Every band gets its three edits at width 30, with default texts, so any cell can be the
    // source or target of a move.
    void SetUp() override {
        EqBandEditTest::SetUp();
        for (int b = 0; b < kBandCount; ++b) {
            m_freq[b] = std::make_unique<CEqFreqEdit>(b);
            m_q[b] = std::make_unique<CEqQEdit>(b);
            m_gain[b] = std::make_unique<CEqGainEdit>(b);
            owner.Add(*m_freq[b], kEqFreqEditId[b], 30);
            owner.Add(*m_q[b], kEqQEditId[b], 30);
            owner.Add(*m_gain[b], kEqGainEditFirstId + b, 30);
            m_freq[b]->SetWindowText(QString::number(kDefaultEqFreq[b]));
            m_q[b]->SetWindowText("4.32");
            m_gain[b]->SetWindowText("0.0");
        }
    }
    // The Gain case falls out of the switch to the final return, so every EqRow value yields an
    // edit.
    CEdit& At(EqCell c) {
        switch (c.row) {
        case EqRow::Freq:
            return *m_freq[c.band];
        case EqRow::Q:
            return *m_q[c.band];
        case EqRow::Gain:
            break;
        }
        return *m_gain[c.band];
    }
    std::array<std::unique_ptr<CEqFreqEdit>, kBandCount> m_freq;
    std::array<std::unique_ptr<CEqQEdit>, kBandCount> m_q;
    std::array<std::unique_ptr<CEqGainEdit>, kBandCount> m_gain;
};

struct NavCase {
    EqCell from;
    Qt::Key key;
    EqCell to;
};

TEST_F(EqGridTest, NavigationKeysMoveTheFocusAcrossTheGridAndRingEnds) {
    // Bands run 0 to 30. Right at band 30 and Left at band 0 wrap around the row for Freq and Q.
    // Left from gain band 1 moves to band 0. PageDown cycles Freq, Q, Gain and back to Freq within
    // one band, and PageUp runs the other way.
    const NavCase cases[] = {
        {{EqRow::Freq, 30}, Qt::Key_Right, {EqRow::Freq, 0}},
        {{EqRow::Freq, 0}, Qt::Key_Left, {EqRow::Freq, 30}},
        {{EqRow::Q, 30}, Qt::Key_Right, {EqRow::Q, 0}},
        {{EqRow::Q, 0}, Qt::Key_Left, {EqRow::Q, 30}},
        {{EqRow::Gain, 30}, Qt::Key_Right, {EqRow::Gain, 0}},
        {{EqRow::Gain, 1}, Qt::Key_Left, {EqRow::Gain, 0}},
        {{EqRow::Freq, 5}, Qt::Key_PageDown, {EqRow::Q, 5}},
        {{EqRow::Q, 5}, Qt::Key_PageDown, {EqRow::Gain, 5}},
        {{EqRow::Gain, 5}, Qt::Key_PageDown, {EqRow::Freq, 5}},
        {{EqRow::Freq, 9}, Qt::Key_PageUp, {EqRow::Gain, 9}},
        {{EqRow::Gain, 0}, Qt::Key_PageUp, {EqRow::Q, 0}},
        {{EqRow::Q, 29}, Qt::Key_PageUp, {EqRow::Freq, 29}},
    };
    for (const NavCase& c : cases) {
        CEdit& from = At(c.from);
        CEdit& to = At(c.to);
        Focus(from);
        Tap(from, c.key);
        EXPECT_TRUE(to.hasFocus()) << "row " << int(c.from.row) << " band " << c.from.band << " key "
                                   << c.key;
        EXPECT_TRUE(AllSelected(to)) << "the target selects its whole text";
    }
    // The owner window receives no WM_EDIT_NAVIGATE, so each move must happen between the edits
    // themselves.
    EXPECT_TRUE(owner.Of(WM_EDIT_NAVIGATE).empty()) << "moves go edit to edit, not through the window";
}

TEST_F(EqGridTest, TypedPercentSignIsTextNotANavigationKey) {
    CEdit& edit = At({EqRow::Freq, 3});
    Focus(edit);
    edit.SetWindowText("");
    // '%' and ''' share the codes 0x25 and 0x27 with VK_LEFT and VK_RIGHT. If the edit read
    // character codes as keys, they would move the focus instead of being typed.
    QTest::keyClicks(&edit, "%'");
    EXPECT_TRUE(edit.hasFocus());
    EXPECT_EQ(edit.text(), "%'");
}

TEST_F(EqGridTest, BandClassesNameTheirBand) {
    // Class names count bands from 1 and Band() counts from 0, so CEditFre1 is band 0 and CEditQ31
    // is band 30.
    static_assert(std::is_base_of_v<CEqGainEdit, CEditFreqGain1>);
    EXPECT_EQ(CEditFre1().Band(), 0);
    EXPECT_EQ(CEditFreqGain17().Band(), 16);
    EXPECT_EQ(CEditQ31().Band(), 30);
}

} // namespace
