// The input pattern every value edit shares, checked on each class: a click takes the focus and
// selects all (the caret is not placed), the key-up of a step key selects all, and only the edits that
// take part in focus moves answer WM_EDIT_NAVIGATE by taking the focus. The wheel rule lives in
// CValueEdit alone and is checked there once; each control's own table checks what a notch does.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/cut_freq_edits.h"
#include "controls/delay_edits.h"
#include "controls/eq_band_edits.h"
#include "controls/forward_edits.h"
#include "controls/gain_edits.h"
#include "controls/master_volume_edit.h"
#include "controls/value_edit.h"
#include "controls_fixture.h"
#include "framework/button.h"
#include "framework/slider_ctrl.h"

namespace {

struct PatternCase {
    const char* name;
    // Receives the shared slider and mute button, so a class that needs them can be wired before
    // SetUp adds it.
    std::function<std::unique_ptr<CEdit>(CSliderCtrl&, CWnd&)> make;
    // Non-navigable classes must leave the focus where it is when they are sent WM_EDIT_NAVIGATE.
    bool navigable; // answers WM_EDIT_NAVIGATE
};

template <class Edit> std::unique_ptr<CEdit> Make(CSliderCtrl&, CWnd&) {
    return std::make_unique<Edit>();
}

std::unique_ptr<CEdit> MakeBandGain(CSliderCtrl& slider, CWnd&) {
    auto edit = std::make_unique<CEditFreqGain9>();
    // A band gain edit without a slider ignores steps and Enter, so the pattern test must give it
    // one.
    edit->SetSlider(&slider);
    return edit;
}

std::unique_ptr<CEdit> MakeMasterVolume(CSliderCtrl& slider, CWnd& mute) {
    auto edit = std::make_unique<CEditSystemVol>();
    edit->Init(&slider, &mute);
    return edit;
}

std::unique_ptr<CEdit> MakeMixerCell(CSliderCtrl&, CWnd&) {
    auto edit = std::make_unique<CEditGain>();
    // Input bit 0x40 turns this CEditGain into a mixer cell. Here it is added to the owner.
    edit->Init(3, 0x40);
    return edit;
}

class InputPatternTest : public ControlsTest, public ::testing::WithParamInterface<PatternCase> {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        slider.SetRange(0, 300);
        // other is the focus sink used by Reset. The mute button is added so MakeMasterVolume can
        // pass it to Init.
        owner.Add(other, 2999);
        owner.Add(mute, 2998);
        edit = GetParam().make(slider, mute);
        owner.Add(*edit, 3000, 80);
        Show();
    }
    void Reset(const char* text) {
        edit->SetWindowText(text);
        // Moving the focus away means the click or message that follows has to take the focus
        // itself.
        Focus(other);
    }
    CSliderCtrl slider;
    CButton mute;
    CEdit other;
    std::unique_ptr<CEdit> edit;
};

TEST_P(InputPatternTest, ClickKeyUpAndNavigationFollowTheSharedPattern) {
    Reset("12345");
    // (40, 10) lies inside the 80-wide edit, where a click would otherwise place the caret.
    QTest::mouseClick(edit.get(), Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(AllSelected(*edit)) << "a click selects all and places no caret";

    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        edit->SetWindowText("12345");
        // A collapsed selection before each step key proves that it is the key-up that selects
        // all.
        edit->SetSel(1, 1);
        Press(*edit, key);
        Release(*edit, key);
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_TRUE(AllSelected(*edit)) << "the key-up of a step key selects all";
    }

    Reset("12345");
    // Both parameters are zero. A navigable edit answers 0 and takes the focus with all its text
    // selected.
    const LRESULT result = edit->SendMessage(WM_EDIT_NAVIGATE, 0, 0);
    if (GetParam().navigable) {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_TRUE(AllSelected(*edit));
    } else {
        EXPECT_FALSE(edit->hasFocus()) << "not a target of focus moves";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryClass, InputPatternTest,
                         ::testing::Values(PatternCase{"BandFrequency", Make<CEditFre9>, true},
                                           PatternCase{"BandGain", MakeBandGain, true},
                                           PatternCase{"BandQ", Make<CEditQ9>, true},
                                           PatternCase{"ChannelDelay", Make<CEditDelayRR>, true},
                                           PatternCase{"LaterChannelDelay", Make<CEditDelay>, true},
                                           PatternCase{"CalculatorDelay", Make<CEditDelayCale>, false},
                                           PatternCase{"FixedChannelLevel", Make<CEditGainCenter>, true},
                                           PatternCase{"ChannelLevel", Make<CEditGain>, true},
                                           PatternCase{"MixerCell", MakeMixerCell, true},
                                           PatternCase{"LowCut", Make<CEidtLowCutFreq>, true},
                                           PatternCase{"HighCut", Make<CEditHighCutFreq>, true},
                                           PatternCase{"MasterVolume", MakeMasterVolume, false},
                                           PatternCase{"MixVolume", Make<CEditVol>, false},
                                           PatternCase{"StandbyTime", Make<CNewEdit>, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Records the notches CValueEdit hands on.
class CNotchRecorder : public CValueEdit {
  public:
    std::vector<UINT> notches;

  protected:
    // Records the virtual key of each notch instead of stepping a value, so the test sees exactly
    // what CValueEdit hands on.
    void OnWheelNotch(UINT vk) override { notches.push_back(vk); }
};

// Only a delta of exactly +120 or -120 on a focused edit becomes a notch, VK_UP or VK_DOWN. Double
// notches, a high-resolution wheel's 30, and an unfocused edit all yield nothing.
TEST_F(ControlsTest, TheWheelStepsAFocusedEditByOneWholeNotchOnly) {
    struct Case {
        const char* name;
        int delta;
        bool focused;
        std::vector<UINT> notches;
    } cases[] = {
        {"notch up", 120, true, {VK_UP}},
        {"notch down", -120, true, {VK_DOWN}},
        {"two notches in one message", 240, true, {}},
        {"two notches down", -240, true, {}},
        {"a high-resolution wheel's small delta", 30, true, {}},
        {"without the focus", 120, false, {}},
    };
    CNotchRecorder edit;
    CEdit other;
    owner.Add(edit, 3000);
    owner.Add(other, 3001);
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the unfocused case the focus goes to the other edit, so the wheel message reaches an
        // edit without the focus.
        Focus(c.focused ? static_cast<QWidget&>(edit) : other);
        edit.notches.clear();
        Wheel(edit, c.delta);
        EXPECT_EQ(edit.notches, c.notches);
    }
}

} // namespace
