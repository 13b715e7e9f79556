/*
 * Tests CEditGain in two roles: as a channel level edit in the main window, initialised with input
 * bit 0, and as a mixer cell, initialised with a nonzero input bit and added to the mixer parent.
 * A step changes g_chGain or the mix gain reached through Get/SetMixGain. Each step that changes
 * the value sends WM_GAIN_STEP to the parent with the channel in wParam and the input bit in
 * lParam. Enter and, for cells only, focus loss send WM_GAIN_COMMIT. Arrow keys, and page keys for
 * cells, send WM_EDIT_NAVIGATE with the virtual key. Down raises the raw value and Up lowers it.
 */
#include "controls/gain_edits.h"
#include "controls_fixture.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

constexpr uint32_t kAux1Bit = 0x40; // an input with its own mixer column

class GainEditTest : public ControlsTest {
  protected:
    // The mixer parent is a shown child of the owner, so cells added to it become visible and can
    // take the focus once the fixture shows the window.
    void SetUp() override {
        ControlsTest::SetUp();
        mixer.resize(400, 100);
        mixer.setParent(&owner);
        mixer.show();
        Show();
    }
    CRecordingOwner mixer; // the parent of mixer cells
};

TEST_F(GainEditTest, LevelEditStepsTheStoreAndTellsTheMainWindow) {
    CEditGain edit;
    edit.Init(9, 0);
    owner.Add(edit, kChGainEditId[9]);
    g_chGain[9] = 100;
    Focus(edit);

    // Down raises the raw level by one, 100 to 101. The two Ups then bring it to 99.
    Tap(edit, Qt::Key_Down);
    EXPECT_EQ(g_chGain[9], 101);
    Tap(edit, Qt::Key_Up);
    Tap(edit, Qt::Key_Up);
    EXPECT_EQ(g_chGain[9], 99);
    // Three steps that changed the value give three identical messages carrying channel 9 and
    // input bit 0.
    EXPECT_EQ(owner.Of(WM_GAIN_STEP), std::vector<SentMessage>(3, {WM_GAIN_STEP, 9, 0}));
}

struct LimitCase {
    const char* name;
    uint32_t inputBit;
    int stored;
    Qt::Key key;
};

class GainEditLimits : public GainEditTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(GainEditLimits, StepAtALimitSendsNothingButKeyUpStillSelects) {
    const LimitCase& c = GetParam();
    CEditGain edit;
    edit.Init(2, c.inputBit);
    (c.inputBit ? mixer : owner).Add(edit, 2000);
    if (c.inputBit)
        SetMixGain(2, int(c.inputBit), c.stored);
    else
        g_chGain[2] = c.stored;
    // The text "OFF" and the caret at 0 mean that AllSelected can only pass if the key-up selected
    // all.
    edit.SetWindowText("OFF");
    Focus(edit);
    edit.SetSel(0, 0);

    Tap(edit, c.key);
    // A wheel notch in the same direction as the key must also do nothing at the limit.
    Wheel(edit, c.key == Qt::Key_Up ? 120 : -120);

    EXPECT_EQ(c.inputBit ? GetMixGain(2, int(c.inputBit)) : g_chGain[2], c.stored);
    EXPECT_TRUE(owner.Of(WM_GAIN_STEP).empty());
    EXPECT_TRUE(mixer.Of(WM_GAIN_STEP).empty());
    EXPECT_TRUE(AllSelected(edit));
}

// A level runs from raw 0 to 600, and 600 is the "OFF" end. A mixer cell runs from 0 to 60.
INSTANTIATE_TEST_SUITE_P(Cases, GainEditLimits,
                         ::testing::Values(LimitCase{"LevelAt0dBUp", 0, 0, Qt::Key_Up},
                                           LimitCase{"LevelAtOffDown", 0, 600, Qt::Key_Down},
                                           LimitCase{"CellAt0Up", kAux1Bit, 0, Qt::Key_Up},
                                           LimitCase{"CellAt60Down", kAux1Bit, 60, Qt::Key_Down}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GainEditTest, MixerCellTalksToItsParentWithChannelAndInputBit) {
    CEditGain cell;
    CEditGain next;
    cell.Init(4, kAux1Bit);
    next.Init(5, kAux1Bit);
    mixer.Add(cell, 2000);
    mixer.Add(next, 2001);
    SetMixGain(4, int(kAux1Bit), 10);
    Focus(cell);

    // Starting at 10, Down gives 11 and the two wheel notches up give 10 and then 9, each with its
    // own step message.
    Tap(cell, Qt::Key_Down);
    Wheel(cell, 120);
    Wheel(cell, 120);
    Tap(cell, Qt::Key_Return);
    Tap(cell, Qt::Key_Right);
    Tap(cell, Qt::Key_Left);
    Tap(cell, Qt::Key_PageUp);
    Tap(cell, Qt::Key_PageDown);
    // The Return already committed once, yet leaving the cell commits again, which is the last
    // expected message.
    Focus(next); // focus loss commits, also after an Enter

    EXPECT_EQ(GetMixGain(4, int(kAux1Bit)), 9);
    const std::vector<SentMessage> expected = {
        {WM_GAIN_STEP, 4, kAux1Bit},     {WM_GAIN_STEP, 4, kAux1Bit},     {WM_GAIN_STEP, 4, kAux1Bit},
        {WM_GAIN_COMMIT, 4, kAux1Bit},   {WM_EDIT_NAVIGATE, VK_RIGHT, 0}, {WM_EDIT_NAVIGATE, VK_LEFT, 0},
        {WM_EDIT_NAVIGATE, VK_PRIOR, 0}, {WM_EDIT_NAVIGATE, VK_NEXT, 0},  {WM_GAIN_COMMIT, 4, kAux1Bit},
    };
    EXPECT_EQ(mixer.messages, expected);
    EXPECT_TRUE(owner.messages.empty()) << "a cell never talks to the main window";
}

// Page keys and focus loss do nothing for level edits. Only Return commits and Left navigates.
// CEditGainRR reports itself as channel 3.
TEST_F(GainEditTest, LevelEditsLeaveFocusLossAndPageKeysToTheMainWindow) {
    CEditGainRR fixed;
    CEditGain general;
    general.Init(12, 0);
    owner.Add(fixed, kChGainEditId[3]);
    owner.Add(general, kChGainEditId[12]);
    for (CEditGain* edit : {static_cast<CEditGain*>(&fixed), &general}) {
        Focus(*edit);
        Tap(*edit, Qt::Key_PageUp);
        Tap(*edit, Qt::Key_PageDown);
        Tap(*edit, Qt::Key_Return);
        Tap(*edit, Qt::Key_Left);
    }
    // Moving the focus back to the fixed edit takes it from the general one, yet no commit
    // follows.
    Focus(fixed);
    EXPECT_EQ(owner.messages, (std::vector<SentMessage>{{WM_GAIN_COMMIT, 3, 0},
                                                        {WM_EDIT_NAVIGATE, VK_LEFT, 0},
                                                        {WM_GAIN_COMMIT, 12, 0},
                                                        {WM_EDIT_NAVIGATE, VK_LEFT, 0}}));
}

// A general edit selects all after its WM_GAIN_STEP is handled, so the owner's rewrite stays
// selected. A fixed edit selects before sending, so the rewrite drops the selection. CEditGainFL
// is channel 0. Each wheel notch up lowers raw 50 to 49.
TEST_F(GainEditTest, WheelSelectsAfterTheOwnerRewroteForGeneralEditsBeforeForFixedOnes) {
    CEditGainFL fixed;
    CEditGain general;
    general.Init(7, 0);
    owner.Add(fixed, kChGainEditId[0]);
    owner.Add(general, kChGainEditId[7]);
    g_chGain[0] = 50;
    g_chGain[7] = 50;
    // The owner rewrites the text as the main window does; the selection then tells who came last.
    owner.onMessage = [&](const SentMessage& m) {
        if (m.msg == WM_GAIN_STEP)
            (m.wParam == 0 ? static_cast<CEdit&>(fixed) : general).SetWindowText("-4.9dB");
    };
    Focus(general);
    Wheel(general, 120);
    EXPECT_TRUE(AllSelected(general));
    Focus(fixed);
    Wheel(fixed, 120);
    EXPECT_FALSE(AllSelected(fixed)) << "the owner's rewrite comes after the fixed edit's select-all";
    EXPECT_EQ(g_chGain[0], 49);
    EXPECT_EQ(g_chGain[7], 49);
}

TEST_F(GainEditTest, SteppedLevelReachesTheBridgedPartner) {
    CEditGain edit;
    edit.Init(6, 0);
    owner.Add(edit, kChGainEditId[6]);
    // Pair 3 covers channels 6 and 7, as the copy into g_chGain[7] shows.
    g_linkPair[3] = 1;
    Focus(edit);
    Tap(edit, Qt::Key_Down);
    EXPECT_EQ(g_chGain[6], 1);
    EXPECT_EQ(g_chGain[7], 1);
}

} // namespace
