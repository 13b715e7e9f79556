/*
 * Tests the delay edits. Each edit shows a channel's step from g_delayStep in the unit g_delayUnit
 * picks. Up, Down and the wheel move that step within 0 to g_delayStepCount − 1, and typed text is
 * parsed back into a step. A change is reported to the owner with WM_DELAY_CHANGED. The table test
 * drives one edit through the fixture's full event path and checks the global step, the edit's
 * value, its text, the notification and the kept previous step. The single tests cover the quiet
 * SetValue, channel binding, selection, arrow navigation and the calculator's edit.
 */
#include <string>

#include "controls/delay_edits.h"
#include "controls_fixture.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

class DelayEditTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The owner must be shown and active before Focus can give an edit the focus that keys and
        // wheel events need.
        Show();
    }
    std::vector<SentMessage> DelayChanges() const { return owner.Of(WM_DELAY_CHANGED); }
};

// One row of the table. expectStep is checked both in g_delayStep and through GetValue.
struct DelayCase {
    const char* name;
    int stepCount;
    int unit; // 0 ms, 1 cm, 2 in
    uint32_t start;
    enum { Up, Down, WheelUp, Typed } input;
    const char* typed;
    uint32_t expectStep;
    const char* expectText; // nullptr: left alone
    bool notified;
};

class DelayEditTable : public DelayEditTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayEditTable, StepsAndTypesInTheShownUnit) {
    const DelayCase& c = GetParam();
    // These globals are set before the edit is made or stepped, so its range and its text follow
    // them.
    g_delayStepCount = c.stepCount;
    g_delayUnit = c.unit;
    CEditDelay edit(3);
    owner.Add(edit, kDelayEditId[3]);
    edit.SetValue(c.start);
    // The planted text shows a case that leaves the edit alone: a null expectText is compared with
    // "untouched".
    edit.SetWindowText("untouched");
    Focus(edit);

    switch (c.input) {
    case DelayCase::Up:
        Tap(edit, Qt::Key_Up);
        break;
    case DelayCase::Down:
        Tap(edit, Qt::Key_Down);
        break;
    case DelayCase::WheelUp:
        Wheel(edit, 120);
        break;
    case DelayCase::Typed:
        Enter(edit, c.typed);
        break;
    }

    EXPECT_EQ(g_delayStep[3], c.expectStep);
    EXPECT_EQ(edit.GetValue(), c.expectStep);
    EXPECT_EQ(edit.text().toStdString(), c.expectText ? c.expectText : "untouched");
    EXPECT_EQ(DelayChanges().size(), c.notified ? 1u : 0u);
    for (const SentMessage& m : DelayChanges())
        EXPECT_EQ(m, (SentMessage{WM_DELAY_CHANGED, 0, 0}));
    // Keys and wheel notches keep the value before them, stepped or not.
    EXPECT_EQ(edit.GetPrevValue(), c.start);
}

// One step is 1/48 ms, so step 48 shows "1.000", 11 shows "0.229" and 600 shows "12.500". In cm,
// 48 steps are 34, and in inches 34 / 2.54 = 13.386. The last step is stepCount − 1 (599 or 849).
// Up at the last step and Down at 0 change nothing and send nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelayEditTable,
    ::testing::Values(
        DelayCase{"UpAtLast600", 600, 0, 599, DelayCase::Up, nullptr, 599, nullptr, false},
        DelayCase{"UpPast599With850", 850, 0, 599, DelayCase::Up, nullptr, 600, "12.500", true},
        DelayCase{"UpAtLast850", 850, 0, 849, DelayCase::Up, nullptr, 849, nullptr, false},
        DelayCase{"DownAtZero", 600, 0, 0, DelayCase::Down, nullptr, 0, nullptr, false},
        // A step received beyond the range comes back to the last step, whichever way it is stepped.
        DelayCase{"UpFromBeyondTheRange", 600, 0, 700, DelayCase::Up, nullptr, 599, "12.479", true},
        DelayCase{"DownFromBeyondTheRange", 600, 0, 700, DelayCase::Down, nullptr, 599, "12.479", true},
        DelayCase{"DownInMs", 600, 0, 49, DelayCase::Down, nullptr, 48, "1.000", true},
        DelayCase{"UpInCm", 600, 1, 47, DelayCase::Up, nullptr, 48, "34.000", true},
        DelayCase{"UpInInches", 850, 2, 47, DelayCase::Up, nullptr, 48, "13.386", true},
        DelayCase{"WheelNotch", 600, 0, 10, DelayCase::WheelUp, nullptr, 11, "0.229", true},
        DelayCase{"TypedMs", 600, 0, 0, DelayCase::Typed, "1", 48, "1.000", true},
        DelayCase{"TypedCm", 850, 1, 0, DelayCase::Typed, "34", 48, "34.000", true},
        DelayCase{"TypedInches", 600, 2, 0, DelayCase::Typed, "13.386", 48, "13.386", true},
        DelayCase{"TypedBeyondLast600", 600, 0, 0, DelayCase::Typed, "100", 599, "12.479", true},
        DelayCase{"TypedBeyondLast850", 850, 0, 0, DelayCase::Typed, "100", 849, "17.688", true},
        DelayCase{"TypedSameValueStillNotifies", 600, 0, 48, DelayCase::Typed, "1.000", 48, "1.000", true},
        DelayCase{"TypedLetterRestores", 600, 0, 48, DelayCase::Typed, "1a", 48, "1.000", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DelayEditTest, OwnerSeesTheChangeWhenNotified) {
    CEditDelay edit(2);
    owner.Add(edit, kDelayEditId[2]);
    edit.SetValue(100);
    std::vector<int> deltas;
    owner.onMessage = [&](const SentMessage& m) {
        if (m.msg == WM_DELAY_CHANGED)
            deltas.push_back(int(edit.GetValue()) - int(edit.GetPrevValue()));
    };
    // The first delta comes from Up: 101 − 100 = 1. The typed entry then lands on 101 again and
    // keeps 101 as its previous step, giving 0, yet it still notifies.
    Focus(edit);
    Tap(edit, Qt::Key_Up);
    Enter(edit, "2.104"); // step 101 again
    EXPECT_EQ(deltas, (std::vector<int>{1, 0}));
}

TEST_F(DelayEditTest, SetValueKeepsThePreviousStepAndSendsNothing) {
    CEditDelaySubwoofer edit;
    owner.Add(edit, kDelayEditId[5]);
    // The second call moves 120 into the previous step. 300 / 48 = 6.25 ms.
    edit.SetValue(120, 7);
    edit.SetValue(300, 7);
    EXPECT_EQ(edit.Channel(), 5);
    EXPECT_EQ(g_delayStep[5], 300u);
    EXPECT_EQ(edit.GetPrevValue(), 120u);
    EXPECT_EQ(g_prevDelayStep[5], 120u);
    EXPECT_EQ(edit.GetValuePointer(), &g_delayStep[5]);
    EXPECT_EQ(edit.text(), "6.250");
    EXPECT_TRUE(owner.messages.empty());

    g_delayUnit = 1;
    // Refresh only reformats the step in the new unit: 300 / 48 × 34 = 212.5 cm.
    edit.Refresh();
    EXPECT_EQ(edit.text(), "212.500");
    EXPECT_EQ(edit.GetPrevValue(), 120u) << "Refresh leaves the previous step alone";
}

TEST_F(DelayEditTest, EditsOfLaterChannelsAreBoundByTheirOwner) {
    CEditDelay edit;
    owner.Add(edit, kDelayEditId[9]);
    // A default-made edit reads and writes the slot of the channel it is bound to, as the next
    // lines show through g_delayStep[9].
    edit.BindChannel(9);
    g_delayStep[9] = 10;
    EXPECT_EQ(edit.GetValue(), 10u);
    edit.SetValue(11);
    EXPECT_EQ(g_delayStep[9], 11u);
    EXPECT_EQ(CEditDelayFL().Channel(), 0);
    EXPECT_EQ(CEditDelayCenter().Channel(), 4);
}

TEST_F(DelayEditTest, WheelStepSelectsAtOnceKeyStepOnlyAtRelease) {
    CEditDelay edit(0);
    owner.Add(edit, kDelayEditId[0]);
    edit.SetValue(10);
    Focus(edit);
    edit.SetSel(0, 0);
    // A wheel notch selects the whole text at once. A held arrow key leaves the selection until
    // the key is released.
    Wheel(edit, -120);
    EXPECT_TRUE(AllSelected(edit));
    EXPECT_EQ(edit.GetValue(), 9u);

    edit.SetSel(0, 0);
    Press(edit, Qt::Key_Down);
    EXPECT_FALSE(AllSelected(edit));
    Release(edit, Qt::Key_Down);
    EXPECT_TRUE(AllSelected(edit));
}

TEST_F(DelayEditTest, ArrowsAskTheMainWindowToMoveAndNavigationTakesTheFocus) {
    CEditDelay edit(0);
    CEditDelay other(1);
    owner.Add(edit, kDelayEditId[0]);
    owner.Add(other, kDelayEditId[1]);
    edit.SetValue(48);
    Focus(other);

    Tap(other, Qt::Key_Right);
    Tap(other, Qt::Key_Left);
    EXPECT_EQ(owner.Of(WM_EDIT_NAVIGATE),
              (std::vector<SentMessage>{{WM_EDIT_NAVIGATE, VK_RIGHT, 0}, {WM_EDIT_NAVIGATE, VK_LEFT, 0}}));

    // The message is answered with 0 and moves the focus to this edit, with its text all selected.
    EXPECT_EQ(edit.SendMessage(WM_EDIT_NAVIGATE, 0, 0), 0);
    EXPECT_TRUE(edit.hasFocus());
    EXPECT_TRUE(AllSelected(edit));
}

TEST_F(DelayEditTest, CalculatorEditOwnsItsValueAndSendsNothing) {
    CEditDelayCale edit;
    CEditDelayCale other;
    owner.Add(edit, 3000);
    owner.Add(other, 3001);
    edit.SetValue(48);
    EXPECT_EQ(edit.text(), "1.000");
    Focus(edit);
    // Up and the wheel each add one step (48 → 50). Left and Right neither step nor send
    // WM_EDIT_NAVIGATE, since the owner records no message.
    Tap(edit, Qt::Key_Up);
    Wheel(edit, 120);
    Tap(edit, Qt::Key_Left);
    Tap(edit, Qt::Key_Right);
    EXPECT_EQ(edit.GetValue(), 50u);
    Enter(edit, "2");
    // "2" ms is 2 × 48 = 96 steps, kept in the edit's own value behind GetValuePointer.
    EXPECT_EQ(edit.GetValue(), 96u);
    EXPECT_EQ(*edit.GetValuePointer(), 96u);
    // Text that does not parse brings back the last shown value.
    Enter(edit, "x");
    EXPECT_EQ(edit.text(), "2.000");
    EXPECT_TRUE(owner.messages.empty());
    for (uint32_t step : g_delayStep)
        EXPECT_EQ(step, 0u) << "the calculator's edits do not touch the channel delays";
    Focus(other);
    EXPECT_EQ(edit.SendMessage(WM_EDIT_NAVIGATE, 0, 0), 0);
    EXPECT_FALSE(edit.hasFocus()) << "not a navigation target";
}

} // namespace
