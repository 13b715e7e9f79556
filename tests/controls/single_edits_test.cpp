// The crossover frequency edits, the master volume edit and the options dialog's forwarding edits.
#include <string>

#include <QKeyEvent>

#include "controls/cut_freq_edits.h"
#include "controls/forward_edits.h"
#include "controls/master_volume_edit.h"
#include "controls_fixture.h"
#include "framework/button.h"
#include "framework/slider_ctrl.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

// --- crossover edits -----------------------------------------------------------------------------

class CutFreqEditTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The current channel is index 2, so the edits read and write entry 2 of the value arrays.
        g_curChannel = 2;
        g_linkPair[1] = 1; // CH3+CH4 bridged: copies land on channel 3
        owner.Add(low, IDC_LOW_CUT_FREQ);
        owner.Add(high, IDC_HIGH_CUT_FREQ);
        // The widgets are shown so that focus changes and key events take effect.
        Show();
    }
    CEidtLowCutFreq low;
    CEditHighCutFreq high;
};

struct CutCase {
    // stored is entry 2 before the input. expectText null means the edit's text must remain
    // "untouched". copied means the bridged entry 3 must receive the new value.
    const char* name;
    bool lowCut;
    int stored;
    enum { Up, Down, WheelUp, Typed } input;
    const char* typed;
    int expectValue;
    const char* expectText;
    bool copied;
};

class CutFreqTable : public CutFreqEditTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutFreqTable, StepsAndTypesTheCurrentChannelsCorner) {
    const CutCase& c = GetParam();
    // The cast gives the conditional operator a common CEdit& type for both edits.
    CEdit& edit = c.lowCut ? static_cast<CEdit&>(low) : high;
    int* values = c.lowCut ? g_lowCutFreq : g_highCutFreq;
    values[2] = c.stored;
    // The value 555 is a sentinel that shows whether the input was copied to the bridged channel.
    values[3] = 555;
    edit.SetWindowText("untouched");
    Focus(edit);
    switch (c.input) {
    case CutCase::Up:
        Tap(edit, Qt::Key_Up);
        break;
    case CutCase::Down:
        Tap(edit, Qt::Key_Down);
        break;
    case CutCase::WheelUp:
        Wheel(edit, 120);
        break;
    case CutCase::Typed:
        Enter(edit, c.typed);
        break;
    }
    EXPECT_EQ(values[2], c.expectValue);
    EXPECT_EQ(edit.text().toStdString(), c.expectText ? c.expectText : "untouched");
    EXPECT_EQ(values[3], c.copied ? c.expectValue : 555);
}

// The table traces the rules. Steps stop at 20 and 20000 without rewriting the text. Typed values
// outside 20–20000 are rejected, and the stored value is written back as text. "0100" typed over
// 80 is accepted as 100 and left as typed. The same "0100" typed over a stored 100 changes
// nothing, and the text is normalised to "100" without a copy. A low corner above the high one is
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutFreqTable,
    ::testing::Values(CutCase{"LowUp", true, 80, CutCase::Up, nullptr, 81, "81", true},
                      CutCase{"HighDown", false, 5000, CutCase::Down, nullptr, 4999, "4999", true},
                      CutCase{"UpAt20000", false, 20000, CutCase::Up, nullptr, 20000, nullptr, false},
                      CutCase{"DownAt20", true, 20, CutCase::Down, nullptr, 20, nullptr, false},
                      CutCase{"Wheel", true, 80, CutCase::WheelUp, nullptr, 81, "81", true},
                      CutCase{"TypedBelowRange", true, 80, CutCase::Typed, "19", 80, "80", false},
                      CutCase{"TypedAboveRange", false, 80, CutCase::Typed, "20001", 80, "80", false},
                      CutCase{"TypedLeadingZeroStays", true, 80, CutCase::Typed, "0100", 100, "0100", true},
                      CutCase{"TypedSameIsNormalised", false, 100, CutCase::Typed, "0100", 100, "100", false},
                      CutCase{"LowAboveHighIsAccepted", true, 80, CutCase::Typed, "20000", 20000, "20000",
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutFreqEditTest, LeftAndRightMoveToTheOtherCrossoverEdit) {
    low.SetWindowText("80");
    high.SetWindowText("20000");
    Focus(low);
    // Moving to the other edit also selects all of its text.
    Tap(low, Qt::Key_Right);
    EXPECT_TRUE(high.hasFocus());
    EXPECT_TRUE(AllSelected(high));
    Tap(high, Qt::Key_Left);
    EXPECT_TRUE(low.hasFocus());
    // Left from the low edit wraps round to the high edit.
    Tap(low, Qt::Key_Left);
    EXPECT_TRUE(high.hasFocus());
    // Moving between the edits sends nothing to the owner.
    EXPECT_TRUE(owner.messages.empty());
}

// --- master volume -------------------------------------------------------------------------------

class MasterVolumeTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The slider range 0–60 matches the attenuation values, where 60 is shown as OFF.
        slider.SetRange(0, 60);
        owner.Add(edit, IDC_MASTER_VOLUME_EDIT);
        owner.Add(mute, IDC_MASTER_MUTE);
        mute.SetWindowText(QString::fromUtf8(kNotMutedMarker));
        // Init ties the edit to the slider and the mute button. Without it, the edit ignores
        // input, as EditNotYetTiedToItsSliderDoesNothing shows.
        edit.Init(&slider, &mute);
        Show();
        // Focus is needed because the wheel steps only a focused edit.
        Focus(edit);
    }
    bool Muted() const { return (g_muteBits & kMasterMuteBit) != 0; }
    CSliderCtrl slider;
    CButton mute;
    CEditSystemVol edit;
};

TEST_F(MasterVolumeTest, KeysStepValueTextAndSliderAndTheMuteStateFollowsAtKeyUp) {
    g_masterAtten = 59;
    // Down raises the attenuation, so 59 becomes 60, which is shown as OFF.
    Press(edit, Qt::Key_Down);
    EXPECT_EQ(g_masterAtten, 60);
    EXPECT_EQ(edit.text(), "OFF");
    EXPECT_EQ(slider.GetPos(), 60);
    EXPECT_FALSE(Muted()) << "the mute state follows at the key-up";
    Release(edit, Qt::Key_Down);
    EXPECT_TRUE(Muted());
    EXPECT_EQ(mute.GetWindowText(), QString::fromUtf8(kMutedMarker));
    EXPECT_TRUE(AllSelected(edit));

    Press(edit, Qt::Key_Down);
    EXPECT_EQ(g_masterAtten, 60) << "no step past OFF";
    Release(edit, Qt::Key_Down);

    // Tap is a press and a release, so the unmute is applied at once.
    Tap(edit, Qt::Key_Up);
    EXPECT_EQ(g_masterAtten, 59);
    EXPECT_EQ(edit.text(), "-59dB");
    EXPECT_FALSE(Muted());
    EXPECT_EQ(mute.GetWindowText(), QString::fromUtf8(kNotMutedMarker));
    // All of this updates shared state and the linked controls directly; the owner gets no
    // message.
    EXPECT_TRUE(owner.messages.empty());
}

TEST_F(MasterVolumeTest, HeldKeyStepsOnEveryRepeatAndMutesOnceAtTheRelease) {
    g_masterAtten = 57;
    Press(edit, Qt::Key_Down);
    // The initial press makes 57 into 58. The repeats go to 59 and 60, then stay clamped at 60. No
    // repeated release mutes; only the final non-repeat release does.
    for (int i = 0; i < 4; ++i) { // a held key: each repeat comes as a release and a press
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&edit, &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&edit, &press);
        EXPECT_FALSE(Muted()) << "repeat " << i;
    }
    EXPECT_EQ(g_masterAtten, 60);
    EXPECT_EQ(slider.GetPos(), 60);
    EXPECT_EQ(mute.GetWindowText(), QString::fromUtf8(kNotMutedMarker));
    Release(edit, Qt::Key_Down);
    EXPECT_TRUE(Muted());
    EXPECT_EQ(mute.GetWindowText(), QString::fromUtf8(kMutedMarker));
}

TEST_F(MasterVolumeTest, MuteCaptionAlwaysMatchesTheMuteBit) {
    // Whichever way the value reaches or leaves OFF, the button shows the mute state itself, in the
    // same markers the main window's mute handlers write and read.
    auto agree = [&] { return Muted() == (mute.GetWindowText() == QString::fromUtf8(kMutedMarker)); };
    Wheel(edit, 120);
    EXPECT_TRUE(agree());
    Enter(edit, "OFF");
    // The mute state follows when the Return key is released, not when the text is entered.
    Release(edit, Qt::Key_Return);
    EXPECT_TRUE(Muted());
    EXPECT_TRUE(agree());
    // A wheel step up from OFF lowers the attenuation to 59 and clears the mute bit.
    Wheel(edit, 120);
    EXPECT_EQ(g_masterAtten, 59);
    EXPECT_FALSE(Muted());
    EXPECT_TRUE(agree());
    Enter(edit, "off");
    Release(edit, Qt::Key_Return);
    EXPECT_TRUE(agree());
    Enter(edit, "-5");
    Release(edit, Qt::Key_Return);
    EXPECT_FALSE(Muted());
    EXPECT_TRUE(agree());

    mute.SetWindowText("other");
    // Below OFF with the mute bit clear, UpdateMuteCaption leaves any caption as it is.
    edit.UpdateMuteCaption();
    EXPECT_EQ(mute.GetWindowText(), "other") << "below OFF with the bit clear nothing changes";
}

struct MasterTextCase {
    const char* typed;
    int stored;
    int expect;
    const char* expectText;
};

TEST_F(MasterVolumeTest, EnterReadsTheEditsOwnTextRule) {
    // OFF in any letter case means 60. A number needs a leading minus, except for "0". "-60", a
    // positive number, an empty string and junk are rejected, and the stored value is written back
    // as text. The slider follows every outcome.
    const MasterTextCase cases[] = {
        {"OFF", 10, 60, "OFF"},     {"off", 10, 60, "OFF"},  {"oFf", 10, 60, "OFF"},
        {"-05", 10, 5, "-5dB"},     {"-5", 10, 5, "-5dB"},   {"-59", 10, 59, "-59dB"},
        {"-0", 10, 0, "0dB"},       {"0", 10, 0, "0dB"},     {"-60", 10, 10, "-10dB"},
        {"5", 10, 10, "-10dB"},     {"", 10, 10, "-10dB"},   {"0dB", 0, 0, "0dB"},
        {"-12dB", 12, 12, "-12dB"}, {"-x", 10, 10, "-10dB"}, {"-1a", 10, 10, "-10dB"},
    };
    for (const MasterTextCase& c : cases) {
        g_masterAtten = c.stored;
        slider.SetPos(c.stored);
        Enter(edit, c.typed);
        EXPECT_EQ(g_masterAtten, c.expect) << '"' << c.typed << '"';
        EXPECT_EQ(slider.GetPos(), c.expect) << '"' << c.typed << '"';
        EXPECT_EQ(edit.text().toStdString(), c.expectText) << '"' << c.typed << '"';
    }
}

TEST_F(MasterVolumeTest, WheelStepsOnlyWithFocusAndSelects) {
    CEditVol other;
    owner.Add(other, 3000);
    g_masterAtten = 20;
    // One notch down raises the attenuation by one (20 to 21) and selects the whole text.
    Wheel(edit, -120);
    EXPECT_EQ(g_masterAtten, 21);
    EXPECT_TRUE(AllSelected(edit));
    // A two-notch delta of -240 steps nothing, so only single notches count.
    Wheel(edit, -240);
    EXPECT_EQ(g_masterAtten, 21);
    // Once focus moves to another edit, the wheel no longer steps this one.
    Focus(other);
    Wheel(edit, 120);
    EXPECT_EQ(g_masterAtten, 21);
}

TEST_F(MasterVolumeTest, EditNotYetTiedToItsSliderDoesNothing) {
    CEditSystemVol loose;
    owner.Add(loose, 3001);
    loose.SetWindowText("-3dB");
    Focus(loose);
    g_masterAtten = 30;
    Tap(loose, Qt::Key_Up);
    Wheel(loose, 120);
    Enter(loose, "-7");
    Release(loose, Qt::Key_Return);
    EXPECT_EQ(g_masterAtten, 30);
    // The edit that was never initialised keeps the typed text, and the attenuation is untouched.
    EXPECT_EQ(loose.text(), "-7");
}

// --- forwarding edits ----------------------------------------------------------------------------

class ForwardEditTest : public ControlsTest {};

TEST_F(ForwardEditTest, KeysWheelEnterAndFocusLossGoToTheParent) {
    struct Kind {
        std::unique_ptr<CForwardEdit> edit;
        UINT step;
        UINT commit;
    };
    // Each kind forwards to its parent through its own pair of step and commit messages.
    Kind kinds[] = {{std::make_unique<CEditVol>(), WM_GAIN_STEP, WM_GAIN_COMMIT},
                    {std::make_unique<CNewEdit>(), WM_EDIT_STEP, WM_EDIT_COMMIT}};
    CEdit elsewhere;
    owner.Add(elsewhere, 3000);
    Show();
    for (Kind& k : kinds) {
        CForwardEdit& edit = *k.edit;
        // Both kinds reuse id 3001. Each edit is destroyed at the end of its pass before the next
        // one is added.
        owner.Add(edit, 3001);
        Focus(edit);
        owner.messages.clear();
        Tap(edit, Qt::Key_Up);
        Tap(edit, Qt::Key_Down);
        Wheel(edit, 120);
        Wheel(edit, -120);
        Wheel(edit, 240);
        Tap(edit, Qt::Key_Return);
        Focus(elsewhere); // Enter and then leaving commits twice
        Wheel(edit, 120); // not focused: nothing
        // Up and a +120 wheel notch both send VK_UP; Down and -120 both send VK_DOWN. The +240
        // delta and the unfocused wheel send nothing. Return and the focus loss each commit once.
        const std::vector<SentMessage> expected = {{k.step, VK_UP, 0}, {k.step, VK_DOWN, 0},
                                                   {k.step, VK_UP, 0}, {k.step, VK_DOWN, 0},
                                                   {k.commit, 0, 0},   {k.commit, 0, 0}};
        std::vector<SentMessage> seen;
        // Only this kind's step and commit messages are compared; other owner messages are
        // ignored.
        for (const SentMessage& m : owner.messages)
            if (m.msg == k.step || m.msg == k.commit)
                seen.push_back(m);
        EXPECT_EQ(seen, expected);
        k.edit.reset();
    }
}

} // namespace
