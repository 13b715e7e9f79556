// The setting dialogs one by one: state at open, what OK and Cancel leave, Enter and Esc as the
// frame's table says, and what each sends while it is open.
#include <optional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "controls/my_combo_box.h"
#include "dialogs/dialog_check_firmware.h"
#include "dialogs/dialog_delay_cale.h"
#include "dialogs/dialog_delay_group.h"
#include "dialogs/dialog_filter_setup.h"
#include "dialogs/dialog_reset_eq.h"
#include "dialogs/dialog_setup.h"
#include "dialogs/dialog_sub_setup.h"
#include "dialogs/input_audio_source.h"
#include "dialogs/input_source_items.h"
#include "dialogs/save_channel_name.h"
#include "framework/button.h"
#include "framework/edit.h"
#include "framework/language_file.h"
#include "framework/message_ids.h"
#include "model/device_info.h"
#include "resources/strings/settings_string_ids.h"
#include "resources/templates/delay_calc_ids.h"
#include "resources/templates/delay_group_ids.h"
#include "resources/templates/filter_setup_ids.h"
#include "resources/templates/reset_eq_ids.h"
#include "resources/templates/setup_ids.h"
#include "resources/templates/sub_setup_ids.h"
#include "resources/templates/channel_name_ids.h"
#include "resources/templates/input_source_ids.h"
#include "tests/dialogs/settings_dialogs_support.h"
#include "tests/support/file_size_limit.h"

namespace {

using Sent = std::vector<SentMessage>;

// Reads a control's text through the dialog's item wrapper; the id must name a control the dialog
// created, since the pointer is used without a check.
QString Text(CDialogEx& dlg, UINT id) {
    return dlg.GetDlgItem(id)->GetWindowText();
}

// Asks about visibility relative to the dialog rather than on screen, so it gives the same answer
// before and after show(): a control counts as visible when it would appear once the dialog does.
bool Visible(CDialogEx& dlg, UINT id) {
    return dlg.GetDlgItem(id)->Widget()->isVisibleTo(&dlg);
}

// --- EQ reset ------------------------------------------------------------------------------------

TEST_F(SettingsDialogs, ResetEqOpensOnTheCurrentChannelAndTakesEitherOption) {
    // Creating the dialog without a modal loop lets the test read its opening state and click
    // controls directly; a GetResetAll of zero means only the current channel is chosen.
    DialogResetEQ dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetResetAll(), 0);
    // The two marks sit at fixed places 49 pixels apart vertically, so a layout change that moves
    // either one fails here.
    EXPECT_EQ(dlg.GetDlgItem(IDC_RESET_EQ_MARK_ONE)->Widget()->geometry(), QRect(68, 92, 10, 10));
    EXPECT_EQ(dlg.GetDlgItem(IDC_RESET_EQ_MARK_ALL)->Widget()->geometry(), QRect(68, 141, 10, 10));
    EXPECT_EQ(Text(dlg, IDC_RESET_EQ_TEXT_ALL), " Reset all channels");
    EXPECT_EQ(Text(dlg, IDC_RESET_EQ_TITLE), "ResetEQ");
    // Shown before the first click; everything checked above holds from Create alone.
    dlg.show();
    Click(dlg, IDC_RESET_EQ_TEXT_ALL); // the text reports clicks as the mark does
    EXPECT_EQ(dlg.GetResetAll(), 1);
    // A second click on "all" leaves 1, so the marks act as a choice between two options, not as a
    // toggle.
    Click(dlg, IDC_RESET_EQ_TEXT_ALL);
    EXPECT_EQ(dlg.GetResetAll(), 1);
    Click(dlg, IDC_RESET_EQ_MARK_ONE);
    EXPECT_EQ(dlg.GetResetAll(), 0);
    Click(dlg, IDC_RESET_EQ_MARK_ALL);
    EXPECT_EQ(dlg.GetResetAll(), 1);
}

TEST_F(SettingsDialogs, ResetEqEnterIsOkEscIsCancel) {
    DialogResetEQ ok;
    // The action marks "all" before Return, and the result is read after the dialog has ended, so
    // OK must leave the choice in place.
    EXPECT_EQ(RunModal(ok, [&] { Click(ok, IDC_RESET_EQ_TEXT_ALL); }, {Qt::Key_Return}), IDOK);
    EXPECT_EQ(ok.GetResetAll(), 1);
    DialogResetEQ cancel;
    // A null action sends only the keys, so Esc alone has to give IDCANCEL.
    EXPECT_EQ(RunModal(cancel, nullptr, {Qt::Key_Escape}), IDCANCEL);
    DialogResetEQ button;
    EXPECT_EQ(RunModal(button, [&] { Click(button, IDCANCEL); }), IDCANCEL);
}

// --- Subwoofer set -------------------------------------------------------------------------------

std::string g_names[kChannelCount];
// Each call resets every entry to its default name, undoing whatever an earlier test left there;
// the array has static storage, so the returned reference stays valid as long as any dialog built
// from it.
const std::string (&Names())[kChannelCount] {
    for (int c = 0; c < kChannelCount; ++c)
        g_names[c] = DefaultChannelName(c);
    return g_names;
}

TEST_F(SettingsDialogs, SubSetupRefusesAFifthChannelButAlwaysUnmarks) {
    g_modelClass = 4;
    // 0x001F marks the first five channels (bits 0 to 4), one more than the limit.
    DialogSubSetup dlg(Names(), 0x001F); // five marked, as a device may report
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    EXPECT_EQ(Text(dlg, IDC_SUB_SETUP_PROMPT), "Please select channel(Up to 4 channels)");
    // With five marked, adding the ninth channel (bit 8, 0x0100) is refused and the mask stays as
    // it opened.
    Click(dlg, kSubChannelButtonId[8]);
    EXPECT_EQ(dlg.GetMask(), 0x001F) << "no addition beyond four";
    // Clearing bit 0 leaves 0x001E: four channels, which is still the limit.
    Click(dlg, kSubChannelButtonId[0]);
    EXPECT_EQ(dlg.GetMask(), 0x001E) << "unmarking always works";
    Click(dlg, kSubChannelButtonId[8]);
    EXPECT_EQ(dlg.GetMask(), 0x001E) << "still four";
    // Clearing bit 1 gives 0x001C with three marked, so the next click on bit 8 is allowed and
    // adds 0x0100, giving 0x011C.
    Click(dlg, kSubChannelButtonId[1]);
    Click(dlg, kSubChannelButtonId[8]);
    EXPECT_EQ(dlg.GetMask(), 0x011C);
}

TEST_F(SettingsDialogs, SubSetupShowsTheModelsChannelsAndHiddenBitsDoNotCount) {
    // Class 0 shows six channel buttons, and the loop checks every button against that count.
    g_modelClass = 0;
    // 0xF001 has five bits set, four of them (bits 12 to 15) on channels that have no button.
    DialogSubSetup dlg(Names(), 0xF001);
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(Visible(dlg, kSubChannelButtonId[c]), c < 6) << c;
    // Adding bit 1 succeeds and gives 0xF003. Had the hidden bits counted, five would already be
    // marked and the click would be refused. The hidden bits also stay in the mask unchanged.
    Click(dlg, kSubChannelButtonId[1]);
    EXPECT_EQ(dlg.GetMask(), 0xF003);
}

TEST_F(SettingsDialogs, SubSetupOkKeepsTheMaskEscDiscards) {
    g_modelClass = 4;
    DialogSubSetup ok(Names(), 0x0001);
    // Opening at 0x0001 and adding bit 5 (0x0020) gives 0x0021 after Return.
    EXPECT_EQ(RunModal(ok, [&] { Click(ok, kSubChannelButtonId[5]); }, {Qt::Key_Return}), IDOK);
    EXPECT_EQ(ok.GetMask(), 0x0021);
    DialogSubSetup esc(Names(), 0x0001);
    // Only the result code is checked after Esc; the mask is not read.
    EXPECT_EQ(RunModal(esc, [&] { Click(esc, kSubChannelButtonId[5]); }, {Qt::Key_Escape}), IDCANCEL);
}

// --- Delay groups --------------------------------------------------------------------------------

TEST_F(SettingsDialogs, DelayGroupClicksMoveChannelsBetweenGroups) {
    g_modelClass = 4;
    // Group 0 holds the first two channels (0x0003) and every other group is empty; the dialog
    // opens with group 0 current.
    const std::uint16_t groups[kDelayGroupCount] = {0x0003};
    DialogDelayGroup dlg(Names(), 0, groups);
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    EXPECT_EQ(Text(dlg, IDC_DELAY_GROUP_TITLE), "Delay Group");
    EXPECT_EQ(Text(dlg, IDC_DELAY_GROUP_SET), "Delay Group Set");
    // Clicking a channel the current group already holds removes it, so 0x0003 becomes 0x0002.
    Click(dlg, IDC_DELAY_GROUP_CHANNEL1 + 0);
    EXPECT_EQ(dlg.Groups().Mask(0), 0x0002);
    // Clicking a group's row makes that group current.
    Click(dlg, kDelayGroupRowId[1]);
    EXPECT_EQ(dlg.Groups().Current(), 1);
    // Bit 1 still belongs to group index 0, so this click adds nothing to Mask(1); only the next
    // click adds bit 2.
    Click(dlg, IDC_DELAY_GROUP_CHANNEL1 + 1); // held by group 1
    Click(dlg, IDC_DELAY_GROUP_CHANNEL1 + 2);
    EXPECT_EQ(dlg.Groups().Mask(1), 0x0004);
    // Deleting the first group empties its mask and leaves index 0 current, while group index 1
    // keeps 0x0004.
    Click(dlg, IDC_DELAY_GROUP_DELETE1 + 0);
    EXPECT_EQ(dlg.Groups().Current(), 0);
    EXPECT_EQ(dlg.Groups().Mask(0), 0);
    EXPECT_EQ(dlg.Groups().Mask(1), 0x0004);
}

TEST_F(SettingsDialogs, DelayGroupShortensForTheModelAndBringsTheCurrentGroupIntoRange) {
    g_modelClass = 4;
    const std::uint16_t groups[kDelayGroupCount] = {};
    // On class 4 the starting group index 9 is kept as given.
    DialogDelayGroup full(Names(), 9, groups);
    ASSERT_TRUE(full.Create());
    // The height is read straight after creation, before g_modelClass changes for the second
    // dialog.
    const int fullHeight = full.height();
    EXPECT_EQ(full.Groups().Current(), 9);
    g_modelClass = 0;
    DialogDelayGroup six(Names(), 9, groups);
    ASSERT_TRUE(six.Create());
    // The six-channel layout is 5 × 52 = 260 pixels shorter and keeps the same width.
    EXPECT_EQ(six.height(), fullHeight - 5 * 52);
    EXPECT_EQ(six.width(), full.width());
    // A starting group beyond the model's rows is brought back to index 0 rather than kept.
    EXPECT_EQ(six.Groups().Current(), 0) << "group 10 has no row on a 6-channel model";
    // SAVE at its given place, inside the shortened window, below the sixth group's row.
    const QRect save = six.GetDlgItem(IDOK)->Widget()->geometry();
    // SAVE sits at x 330, y 613 − 260 = 353, moved up by the same 260 pixels the window lost.
    EXPECT_EQ(save.topLeft(), QPoint(330, 613 - 5 * 52));
    // Besides its exact position, SAVE must lie wholly between the sixth row's bottom edge and the
    // window's bottom.
    EXPECT_GT(save.top(), six.GetDlgItem(kDelayGroupRowId[5])->Widget()->geometry().bottom());
    EXPECT_LT(save.bottom(), six.height());
    // Sixteen of each control exist; for all three kinds only the first six are visible.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(Visible(six, IDC_DELAY_GROUP_CHANNEL1 + i), i < 6) << i;
        EXPECT_EQ(Visible(six, kDelayGroupRowId[i]), i < 6) << i;
        EXPECT_EQ(Visible(six, IDC_DELAY_GROUP_DELETE1 + i), i < 6) << i;
    }
}

TEST_F(SettingsDialogs, DelayGroupSaveIsOkEscAndCloseDiscard) {
    g_modelClass = 4;
    const std::uint16_t groups[kDelayGroupCount] = {};
    DialogDelayGroup save(Names(), 0, groups);
    // Clicking bit 3 adds 0x0008 to group 0, and Return keeps it after the dialog ends.
    EXPECT_EQ(RunModal(save, [&] { Click(save, IDC_DELAY_GROUP_CHANNEL1 + 3); }, {Qt::Key_Return}), IDOK);
    EXPECT_EQ(save.Groups().Mask(0), 0x0008);
    DialogDelayGroup esc(Names(), 0, groups);
    // Esc and the IDCANCEL button both end with IDCANCEL; the masks are not read after either.
    EXPECT_EQ(RunModal(esc, nullptr, {Qt::Key_Escape}), IDCANCEL);
    DialogDelayGroup close(Names(), 0, groups);
    EXPECT_EQ(RunModal(close, [&] { Click(close, IDCANCEL); }), IDCANCEL);
}

// --- Channel name --------------------------------------------------------------------------------

TEST_F(SettingsDialogs, ChannelNameShowsTheStoredOrDefaultNameAndTakesSixCharacters) {
    // A name with no characters falls back to the default name, and index 12 shows one-based as
    // CH13.
    const char empty[kNameBytes] = {};
    CSaveChannelName dlg(12, empty);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(Text(dlg, IDC_CHANNEL_NAME_CURRENT), "CH13");
    // The new-name edit opens empty.
    EXPECT_EQ(Text(dlg, IDC_CHANNEL_NAME_NEW), "");
    dlg.show();
    auto* edit = dlg.GetDlgItemAs<CEdit>(IDC_CHANNEL_NAME_NEW);
    // Eight characters are typed but the edit keeps only the first six, so "Bass1234" becomes
    // "Bass12".
    QTest::keyClicks(edit, "Bass1234");
    EXPECT_EQ(edit->GetWindowText(), "Bass12");

    // Every byte of the buffer is filled, and no zero byte ends it.
    char full[kNameBytes];
    std::fill(std::begin(full), std::end(full), 'x');
    CSaveChannelName whole(0, full);
    ASSERT_TRUE(whole.Create());
    // The whole buffer shows as exactly 20 characters, so the dialog stops reading at the end of
    // the buffer instead of looking past it for a terminator.
    EXPECT_EQ(Text(whole, IDC_CHANNEL_NAME_CURRENT), QString(20, 'x'));
}

TEST_F(SettingsDialogs, ChannelNameEnterTakesTheNameEscTakesNothing) {
    const char name[kNameBytes] = "Sub";
    CSaveChannelName ok(5, name);
    // The typing goes to the new-name edit's widget, and Return then ends the dialog with IDOK.
    EXPECT_EQ(RunModal(ok, [&] { QTest::keyClicks(ok.GetDlgItem(IDC_CHANNEL_NAME_NEW)->Widget(), "Woof"); },
                       {Qt::Key_Return}),
              IDOK);
    QString got;
    ok.GetNewName(got);
    EXPECT_EQ(got, "Woof");
    // The dialog hands back the typed name but does not overwrite the name it was given.
    EXPECT_EQ(ok.CurrentName(), "Sub");
    CSaveChannelName esc(5, name);
    EXPECT_EQ(RunModal(esc, [&] { QTest::keyClicks(esc.GetDlgItem(IDC_CHANNEL_NAME_NEW)->Widget(), "X"); },
                       {Qt::Key_Escape}),
              IDCANCEL);
    // The same string is reused. After Esc, GetNewName replaces "Woof" with an empty string, so
    // typing in a cancelled dialog is not handed back.
    esc.GetNewName(got);
    EXPECT_EQ(got, "");
}

// --- Delay calculator ----------------------------------------------------------------------------

TEST_F(SettingsDialogs, DelayCalcSendsEveryChannelsDistanceAndDelay) {
    // Records only WM_DELAY_RESULT messages sent to the main window. Each Take returns what
    // arrived since the previous one and clears the record, as the two separate expected lists
    // below show.
    CRecordingMainWnd main({WM_DELAY_RESULT});
    g_modelClass = 4;
    // Short step count with unit 0, milliseconds: 120 steps show as 2.500 ms, so 48 steps make one
    // millisecond.
    g_delayStepCount = kDelayStepCountShort;
    g_delayUnit = 0;
    CDialogDelayCale dlg(Names());
    // Sixteen distances in steps; the last one is larger than this step count allows.
    dlg.SetDistances({120, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 849}); // 849: from a longer device
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(Text(dlg, IDC_DELAY_CALC_UNIT), "Unit: ms");
    EXPECT_EQ(Text(dlg, kDelayCalcEditId[0]), "2.500");
    // 849 is brought down to 599 when the dialog opens.
    EXPECT_EQ(dlg.DistanceEdit(15).GetValue(), 599u) << "kept distances are clamped to this device";
    EXPECT_EQ(Text(dlg, kDelayCalcLabelId[3]), "CH4");
    // Called directly rather than through the button; it sends one message per channel.
    dlg.OnBnClickedDelayCalc();
    Sent expected;
    const std::uint32_t distances[16] = {120, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 599};
    // Each message puts the distance in the high 16 bits and the delay in the low 16 bits; the
    // delay is the largest distance minus the channel's own. Channel 0 at 120 gets 599 − 120 =
    // 479, channel 15 at 599 gets 0, and each zero-distance channel gets 599.
    for (int c = 0; c < 16; ++c)
        expected.push_back({WM_DELAY_RESULT, WPARAM(c), LPARAM((distances[c] << 16) | (599 - distances[c]))});
    EXPECT_EQ(main.Take(), expected);
    // Reset sends zero for every channel, distance and delay alike, and clears the edits.
    dlg.OnBnClickedReset();
    expected.clear();
    for (int c = 0; c < 16; ++c)
        expected.push_back({WM_DELAY_RESULT, WPARAM(c), 0});
    EXPECT_EQ(main.Take(), expected);
    EXPECT_EQ(Text(dlg, kDelayCalcEditId[1]), "0.000");
}

TEST_F(SettingsDialogs, DelayCalcOnASmallModelTakesTheMaximumFromItsChannels) {
    CRecordingMainWnd main({WM_DELAY_RESULT});
    // Class 0 shows six distance edits.
    g_modelClass = 0;
    CDialogDelayCale dlg(Names());
    // Seven distances are given; the seventh, on a hidden channel, is the largest.
    dlg.SetDistances({10, 40, 0, 0, 0, 0, 500});
    ASSERT_TRUE(dlg.Create());
    EXPECT_TRUE(Visible(dlg, kDelayCalcEditId[5]));
    EXPECT_FALSE(Visible(dlg, kDelayCalcEditId[6]));
    EXPECT_FALSE(Visible(dlg, kDelayCalcLabelId[15]));
    dlg.OnBnClickedDelayCalc();
    const Sent sent = main.Take();
    // Messages still go out for all 16 channels, hidden ones included.
    ASSERT_EQ(sent.size(), 16u);
    // The maximum comes only from the six shown channels, which is 40, so channel 0 at 10 gets 40
    // − 10 = 30. Had the hidden 500 counted, its delay would have been 490.
    EXPECT_EQ(sent[0].lParam, LPARAM((10 << 16) | 30));
    EXPECT_EQ(sent[6].lParam, LPARAM(500 << 16)) << "the hidden channel keeps its distance, delay 0";
}

TEST_F(SettingsDialogs, DelayCalcTypedDistanceCommitsOnEnterAndFocusLossEnterNeverCloses) {
    CRecordingMainWnd main({WM_DELAY_RESULT});
    g_modelClass = 4;
    // Unit 1 shows distances in centimetres.
    g_delayUnit = 1;
    CDialogDelayCale dlg(Names());
    const int r =
        RunModal(dlg,
                 [&] {
                     EXPECT_EQ(Text(dlg, IDC_DELAY_CALC_UNIT), "Unit:cm");
                     QWidget* first = dlg.GetDlgItem(kDelayCalcEditId[0])->Widget();
                     QWidget* second = dlg.GetDlgItem(kDelayCalcEditId[1])->Widget();
                     FocusOn(dlg, kDelayCalcEditId[0]);
                     // Ctrl+A selects the whole text, so the typing replaces it instead of
                     // inserting into it.
                     QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
                     QTest::keyClicks(first, "34");
                     // Return commits the typed value: 34 cm is stored as 48 steps, and the dialog
                     // stays open.
                     QTest::keyClick(first, Qt::Key_Return);
                     EXPECT_EQ(dlg.DistanceEdit(0).GetValue(), 48u);
                     FocusOn(dlg, kDelayCalcEditId[1]);
                     QTest::keyClick(second, Qt::Key_A, Qt::ControlModifier);
                     // "x1" is not a number. Leaving the edit offers it for commit, the edit
                     // refuses it, and "0.000" comes back.
                     QTest::keyClicks(second, "x1");
                     FocusOn(dlg, kDelayCalcEditId[2]); // focus loss commits: refused, old text back
                     EXPECT_EQ(Text(dlg, kDelayCalcEditId[1]), "0.000");
                 },
                 {Qt::Key_Return});
    // -99 is what RunModal gives when the dialog has not ended, here even after both the Return
    // inside the action and the final one.
    EXPECT_EQ(r, -99) << "Enter leaves the calculator open";
    EXPECT_TRUE(main.Take().empty()) << "typing alone sends nothing";
    CDialogDelayCale esc(Names());
    EXPECT_EQ(RunModal(esc, nullptr, {Qt::Key_Escape}), IDCANCEL);
}

// The calculator leaves its first focus to the framework: the first distance, its text selected, so
// typing at once replaces it; Tab selects the next one likewise.
TEST_F(SettingsDialogs, DelayCalcFirstEntryReplacesTheShownDistance) {
    CRecordingMainWnd main({WM_DELAY_RESULT});
    g_modelClass = 4;
    g_delayStepCount = kDelayStepCountShort;
    g_delayUnit = 0;
    CDialogDelayCale dlg(Names());
    // Channel 0 starts at 0 and channel 1 at 48 steps, which shows as 1.000 ms.
    dlg.SetDistances({0, 48});
    RunModal(dlg, [&] {
        QWidget* first = dlg.GetDlgItem(kDelayCalcEditId[0])->Widget();
        // Waits up to 5000 ms for the dialog's own first focus; the test sets no focus itself.
        ASSERT_TRUE(ProcessEventsUntil([first] { return first->hasFocus(); }, 5000));
        // There is no select-all first, because the text is already selected, so "2.5" replaces
        // "0.000".
        QTest::keyClicks(first, "2.5");
        QTest::keyClick(first, Qt::Key_Tab);
        // Tab commits 2.5 ms as 120 steps and shows it again with three decimals.
        EXPECT_EQ(Text(dlg, kDelayCalcEditId[0]), "2.500");
        EXPECT_EQ(dlg.DistanceEdit(0).GetValue(), 120u);
        QWidget* second = dlg.GetDlgItem(kDelayCalcEditId[1])->Widget();
        // Tab moves focus to the second edit with its "1.000" selected, so typing "3" leaves just
        // "3", not yet committed.
        ASSERT_EQ(QApplication::focusWidget(), second);
        QTest::keyClicks(second, "3");
        EXPECT_EQ(Text(dlg, kDelayCalcEditId[1]), "3");
    });
    // The result code is ignored; the test only checks that nothing was sent.
    EXPECT_TRUE(main.Take().empty());
}

// --- Options -------------------------------------------------------------------------------------

class OptionsDialog : public SettingsDialogs {
  protected:
    // Points XDG_CONFIG_HOME at a fresh temporary directory so the language file the dialog writes
    // lands there. The old value is kept and put back in TearDown before the base fixture's own
    // teardown.
    void SetUp() override {
        SettingsDialogs::SetUp();
        ASSERT_TRUE(m_config.isValid());
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        // Defaults every options test starts from; the per-case table below overrides both.
        g_firmwareDate = 210416;
        g_modelClass = 4;
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        SettingsDialogs::TearDown();
    }
    // Created with the fixture, and deleted with its contents when the fixture is destroyed.
    QTemporaryDir m_config;
    QByteArray m_oldConfig;
};

// Packs the standby word: the auto-mute choice in the low byte, on/off in bit 8, and seconds from
// bit 9 up. For example, Word(1, 1, 600) is 1 | ((1200 | 1) << 8) = 0x4B101.
constexpr std::uint32_t Word(int mute, int on, int seconds) {
    return static_cast<std::uint32_t>(mute | ((seconds << 1 | on) << 8));
}

TEST_F(OptionsDialog, OpensWithTheDevicesValuesAndAPowerSaveDelayInRange) {
    CRecordingMainWnd main({WM_SETUP_ACTION, WM_MIX_VOLUME});
    // Mix level 20 shows as -20dB; the word picks auto-mute item 2 with standby on at 0 s; the
    // last argument is the language list's selection.
    CDialogSetup dlg(20, 0x05, Word(2, 1, 0), 3); // a short identity reply gives 0 s
    ASSERT_TRUE(dlg.Create());
    // The dialog opens at a fixed 420 × 250 size.
    EXPECT_EQ(dlg.size(), QSize(420, 250));
    EXPECT_EQ(LoadString(IDS_FIRMWARE_UPDATE), "Firmware Update"); // the first button's text
    EXPECT_EQ(Text(dlg, IDC_SETUP_MIX_LEVEL), "-20dB");
    EXPECT_EQ(Text(dlg, IDC_SETUP_STANDBY), "30s") << "brought into 30..600 s at once";
    EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_SETUP_LANGUAGE)->GetCurSel(), 3);
    EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_SETUP_AUTO_MUTE)->GetCurSel(), 2);
    // At class 4 with firmware 210416, the DC and voltage rows are hidden while the standby row is
    // shown and enabled.
    EXPECT_FALSE(Visible(dlg, IDC_SETUP_DC));
    EXPECT_FALSE(Visible(dlg, IDC_SETUP_VOLTAGE));
    EXPECT_TRUE(Visible(dlg, IDC_SETUP_STANDBY));
    EXPECT_TRUE(dlg.GetDlgItem(IDC_SETUP_STANDBY)->IsWindowEnabled());
    // The 0 s raised to 30 s is shown in the dialog but not sent.
    EXPECT_TRUE(main.Take().empty()) << "opening sends nothing";
}

TEST_F(OptionsDialog, RowsByFirmwareAndModel) {
    // Each case gives a firmware date and model class and whether the four standby controls are
    // shown and, when shown, enabled. At 201208 and below, 0 included, they stay disabled and
    // appear only for classes 2 and 4 among those listed; 201209 shows and enables them even on
    // class 0.
    const struct {
        int date, modelClass;
        bool shown, enabled;
    } cases[] = {{201208, 0, false, false},
                 {0, 3, false, false},
                 {201208, 2, true, false},
                 {0, 4, true, false},
                 {201209, 0, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date << " class " << c.modelClass);
        g_firmwareDate = c.date;
        g_modelClass = c.modelClass;
        // Every case opens with standby on at 100 s and auto-mute item 0.
        CDialogSetup dlg(0, 0, Word(0, 1, 100), 0);
        ASSERT_TRUE(dlg.Create());
        for (UINT id :
             {IDC_SETUP_STANDBY, IDC_SETUP_STANDBY_SWITCH, IDC_SETUP_AUTO_MUTE, IDC_SETUP_STANDBY_LABEL}) {
            EXPECT_EQ(Visible(dlg, id), c.shown) << id;
        }
        // The enabled state is checked only where the row is shown.
        if (c.shown) {
            EXPECT_EQ(dlg.GetDlgItem(IDC_SETUP_STANDBY)->IsWindowEnabled(), c.enabled);
            EXPECT_EQ(dlg.GetDlgItem(IDC_SETUP_AUTO_MUTE)->IsWindowEnabled(), c.enabled);
        }
    }
}

TEST_F(OptionsDialog, TypedAndSteppedValuesAreSentAtOnce) {
    CRecordingMainWnd main({WM_SETUP_ACTION, WM_MIX_VOLUME});
    CDialogSetup dlg(20, 0, Word(1, 1, 120), 0);
    ASSERT_TRUE(dlg.Create());
    // Sets the text as if typed and sends the commit message the gain edit would send.
    auto commitMix = [&](const char* text) {
        dlg.SetDlgItemText(IDC_SETUP_MIX_LEVEL, text);
        dlg.SendMessage(WM_GAIN_COMMIT, 0, 0);
    };
    // Four commits produce three messages. wParam carries the attenuation as a positive number of
    // dB, so -60 gives 60, and the 0dB commit ends at 0.
    commitMix("-60");
    commitMix("-61");
    commitMix("-5dB"); // not looked at: the value goes again
    commitMix("0dB");
    EXPECT_EQ(main.Take(), (Sent{{WM_MIX_VOLUME, 60, 0}, {WM_MIX_VOLUME, 60, 0}, {WM_MIX_VOLUME, 0, 0}}));
    // After the last commit the field shows the value with its unit.
    EXPECT_EQ(Text(dlg, IDC_SETUP_MIX_LEVEL), "0dB");
    // wParam names the arrow key. Up at 0 dB has nowhere to go; down raises the attenuation from 0
    // to 1.
    dlg.SendMessage(WM_GAIN_STEP, VK_UP, 0); // at 0: nothing
    dlg.SendMessage(WM_GAIN_STEP, VK_DOWN, 0);
    EXPECT_EQ(main.Take(), (Sent{{WM_MIX_VOLUME, 1, 0}}));

    // Same pattern for the standby edit, with its own commit message.
    auto commitStandby = [&](const char* text) {
        dlg.SetDlgItemText(IDC_SETUP_STANDBY, text);
        dlg.SendMessage(WM_EDIT_COMMIT, 0, 0);
    };
    // These three commits produce a single message: 600 s with the switch on and auto-mute 1 kept,
    // which is Word(1, 1, 600).
    commitStandby("0600");
    commitStandby("29");
    commitStandby("600s");
    EXPECT_EQ(main.Take(), (Sent{{WM_SETUP_ACTION, kSetupActionStandby, LPARAM(Word(1, 1, 600))}}));
    // 600 s is the top of the 30..600 range, so stepping up sends nothing.
    dlg.SendMessage(WM_EDIT_STEP, VK_UP, 0); // at 600: nothing
    EXPECT_TRUE(main.Take().empty());
    // Turning standby off disables the seconds edit and sends the same word with bit 8 clear:
    // Word(1, 0, 600) = 0x4B001.
    Click(dlg, IDC_SETUP_STANDBY_SWITCH);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_SETUP_STANDBY)->IsWindowEnabled());
    EXPECT_EQ(main.Take(), (Sent{{WM_SETUP_ACTION, kSetupActionStandby, LPARAM(Word(1, 0, 600))}}));
}

TEST_F(OptionsDialog, ActionButtonsEndTheDialogFirstAndLeaveTheirWindowsToTheCaller) {
    CRecordingMainWnd main({WM_SETUP_ACTION, WM_MIX_VOLUME});
    CDialogSetup about(0, 0, 0, 0);
    // About closes the dialog with IDCANCEL and leaves the request in PendingAction instead of
    // opening anything while the loop runs.
    EXPECT_EQ(RunModal(about, [&] { Click(about, IDC_SETUP_ABOUT); }), IDCANCEL);
    EXPECT_EQ(about.PendingAction(), std::optional<WPARAM>(kSetupActionAbout));
    CDialogSetup firmware(0, 0, 0, 0);
    EXPECT_EQ(RunModal(firmware, [&] { Click(firmware, IDC_SETUP_FIRMWARE); }), IDCANCEL);
    EXPECT_EQ(firmware.PendingAction(), std::optional<WPARAM>(kSetupActionFirmware));

    // The next message box with this text is answered with IDNO; declining leaves the dialog open
    // (-99) with no action pending.
    Boxes().Expect("This operation will restore factory settings!", IDNO);
    CDialogSetup declined(0, 0, 0, 0);
    EXPECT_EQ(RunModal(declined, [&] { Click(declined, IDC_SETUP_FACTORY_RESET); }), -99);
    EXPECT_FALSE(declined.PendingAction());
    // When the box is answered with IDYES, the reset ends the dialog and is left pending, as About
    // and Firmware are.
    Boxes().Expect("This operation will restore factory settings!", IDYES);
    CDialogSetup reset(0, 0, 0, 0);
    EXPECT_EQ(RunModal(reset, [&] { Click(reset, IDC_SETUP_FACTORY_RESET); }), IDCANCEL);
    EXPECT_EQ(reset.PendingAction(), std::optional<WPARAM>(kSetupActionFactoryReset));
    EXPECT_TRUE(main.Take().empty()) << "nothing is sent while the dialog's loop runs";

    CDialogSetup keys(0, 0, 0, 0);
    EXPECT_EQ(RunModal(keys, nullptr, {Qt::Key_Return}), -99) << "Enter never closes it";
    CDialogSetup esc(0, 0, 0, 0);
    EXPECT_EQ(RunModal(esc, nullptr, {Qt::Key_Escape}), IDCANCEL);
}

TEST_F(OptionsDialog, LanguageChoiceWritesOrRemovesTheConfigFileAndTellsOfTheRestart) {
    CRecordingMainWnd main({WM_SETUP_ACTION, WM_MIX_VOLUME});
    CDialogSetup dlg(0, 0, 0, 0);
    ASSERT_TRUE(dlg.Create());
    auto* list = dlg.GetDlgItemAs<CMyComboBox>(IDC_SETUP_LANGUAGE);
    // Sets the selection and sends the CBN_SELCHANGE notification the list would send when a user
    // picks an item.
    auto choose = [&](int index) {
        list->SetCurSel(index);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SETUP_LANGUAGE, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(static_cast<CWnd*>(list)));
    };
    // Confirms the fixture's redirection took effect before anything is written.
    const QString file = LanguageFilePath();
    ASSERT_TRUE(file.startsWith(m_config.path()));
    Boxes().Expect("After restarting the software, it takes effect.", IDOK);
    // Choosing item 2 writes the file with exactly two bytes and brings up the restart notice.
    choose(2);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\x09\x04", 2));
    f.close();
    Boxes().Expect("After restarting the software, it takes effect.", IDOK);
    // Item 0, Auto, deletes the file instead of writing one.
    choose(0);
    EXPECT_FALSE(QFile::exists(file));
    // With no file, the next start reports index 0 even on a German desktop locale.
    EXPECT_EQ(ChooseLanguage(file, QLocale::German).languageIndex, 0) << "the next start takes the desktop's";
    Boxes().Expect("After restarting the software, it takes effect.", IDOK);
    choose(0); // nothing to remove: "Auto" holds all the same
    EXPECT_EQ(g_langId, kLangEn) << "the running interface keeps its language";

    // The folder cannot take the file: the failure is told, not the restart.
    QDir(m_config.path()).removeRecursively();
    // A plain file now takes the directory's path, so creating the language file under it fails.
    QFile blocker(m_config.path());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Boxes().Expect("could not be saved", IDOK);
    // The failure box appears instead of the restart box, and the list returns to Auto, because
    // the last choice that held removed the file.
    choose(4);
    EXPECT_EQ(list->GetCurSel(), 0) << "the list shows the language that holds";
    // Removes the blocking file so the path is free again.
    QFile::remove(m_config.path());
    EXPECT_TRUE(main.Take().empty());
}

// A refused choice leaves the list on the language that holds: the one the dialog opened with, or the
// one recorded since, which the file still names.
TEST_F(OptionsDialog, ARefusedLanguageGivesWayToTheOneThatHolds) {
    // Opened with list item 2 selected and no language file present.
    CDialogSetup dlg(0, 0, 0, 2); // started in English
    ASSERT_TRUE(dlg.Create());
    auto* list = dlg.GetDlgItemAs<CMyComboBox>(IDC_SETUP_LANGUAGE);
    const QString file = LanguageFilePath();
    auto choose = [&](int index, bool diskFull) {
        list->SetCurSel(index);
        // When set, the limit lasts until the lambda returns, so it covers just the selection
        // handler's write.
        std::optional<FileSizeLimit> full; // no room for the file's two bytes
        if (diskFull) {
            full.emplace(1);
            // Inside the lambda an ASSERT returns only from the lambda, so a limit that fails to
            // set skips the notification rather than ending the test.
            ASSERT_TRUE(full->IsSet());
        }
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SETUP_LANGUAGE, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(static_cast<CWnd*>(list)));
    };
    Boxes().Expect("could not be saved", IDOK);
    // German (3) cannot be written, so the list returns to 2, the language the dialog opened with,
    // and no partial file is left behind.
    choose(3, true);
    EXPECT_EQ(list->GetCurSel(), 2) << "German refused: English, in effect, is shown";
    EXPECT_FALSE(QFile::exists(file));

    Boxes().Expect("After restarting the software, it takes effect.", IDOK);
    // Without the limit the same choice is written and stays selected.
    choose(3, false);
    EXPECT_EQ(list->GetCurSel(), 3);
    Boxes().Expect("could not be saved", IDOK);
    // French (4) fails, so the list returns to 3, and the file still names German: its earlier
    // contents survived the failed write.
    choose(4, true);
    EXPECT_EQ(list->GetCurSel(), 3) << "French refused: German, which the file holds, is shown";
    EXPECT_EQ(ChooseLanguage(file, QLocale::English).languageIndex, 3);
}

// --- Input source --------------------------------------------------------------------------------

TEST_F(SettingsDialogs, InputSourceListsSixSourcesAndCoaxialIsTheCoaxialSource) {
    // Source 8 maps to list item 4.
    CInputAudioSource dlg(InputSourceItemIndex(8));
    ASSERT_TRUE(dlg.Create());
    auto* list = dlg.GetDlgItemAs<CComboBox>(IDC_INPUT_SOURCE_LIST);
    // Six items, with "Coaxial" at index 4, selected for source 8.
    ASSERT_EQ(list->GetCount(), 6);
    EXPECT_EQ(list->GetLBText(4), "Coaxial");
    EXPECT_EQ(list->GetCurSel(), 4);
    CInputAudioSource optical(InputSourceItemIndex(5));
    ASSERT_TRUE(optical.Create());
    // Source 5 has no item in the list, so nothing is selected (-1).
    EXPECT_EQ(optical.GetDlgItemAs<CComboBox>(IDC_INPUT_SOURCE_LIST)->GetCurSel(), -1);

    // The Down key starts from source 1's item.
    CInputAudioSource ok(InputSourceItemIndex(1));
    EXPECT_EQ(RunModal(ok,
                       [&] {
                           auto* l = ok.GetDlgItemAs<CComboBox>(IDC_INPUT_SOURCE_LIST);
                           // Focus goes to the list first so the key event reaches it.
                           l->setFocus();
                           QTest::keyClick(l, Qt::Key_Down); // the user's choice: AUX
                       },
                       {Qt::Key_Return}),
              IDOK);
    // The chosen item maps back to source 2.
    EXPECT_EQ(InputSourceOfItem(ok.GetSelectedSource()), 2);
    CInputAudioSource esc(0);
    EXPECT_EQ(RunModal(esc, nullptr, {Qt::Key_Escape}), IDCANCEL);
}

// --- Firmware prompt -----------------------------------------------------------------------------

class CTickedFirmwarePrompt : public CDialogCheckFirmware {
  public:
    using CDialogCheckFirmware::CDialogCheckFirmware;
    // Calls the countdown's timer handler once per Tick, so the test steps the countdown without
    // waiting on a real timer.
    void Tick() { OnTimer(IDT_FIRMWARE_COUNTDOWN); }
};

TEST_F(SettingsDialogs, FirmwarePromptCountsDownAndAnswersByItself) {
    // The countdown checks this flag on each tick; while it is 1 the prompt keeps counting.
    g_deviceIdentified = 1;
    CTickedFirmwarePrompt dlg(QStringLiteral("DSP-210416"));
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(Text(dlg, 2146), "Firmware ID: DSP-210416");
    // The NO button shows ten seconds at creation.
    EXPECT_EQ(dlg.NoButtonText(), "NO(10s)");
    for (int i = 0; i < 10; ++i)
        dlg.Tick();
    // Ten ticks bring 10 down to 0 with the prompt still open; the eleventh ends it without any
    // answer from the user.
    EXPECT_EQ(dlg.NoButtonText(), "NO(0s)");
    EXPECT_FALSE(dlg.IsEnded());
    dlg.Tick();
    EXPECT_TRUE(dlg.IsEnded());

    CTickedFirmwarePrompt lost;
    ASSERT_TRUE(lost.Create());
    // Cleared after Create, so the first tick finds no device and ends the prompt at once.
    g_deviceIdentified = 0;
    lost.Tick();
    EXPECT_TRUE(lost.IsEnded()) << "no device any more";

    g_deviceIdentified = 1;
    // Built without a firmware ID; Enter gives IDOK here, unlike in the options and calculator
    // dialogs.
    CDialogCheckFirmware enter;
    EXPECT_EQ(RunModal(enter, nullptr, {Qt::Key_Return}), IDOK);
    CDialogCheckFirmware esc;
    EXPECT_EQ(RunModal(esc, nullptr, {Qt::Key_Escape}), IDCANCEL);
}

// --- Filter setup --------------------------------------------------------------------------------

TEST_F(SettingsDialogs, FilterSetupShowsTheCurrentChannelAndSendsEachChoice) {
    // Records only WM_FILTER_SETUP messages.
    CRecordingMainWnd main({WM_FILTER_SETUP});
    // Every value is set on channel 3, the current one, because the dialog shows the current
    // channel's settings when created.
    g_curChannel = 3;
    g_lowCutSlope[3] = 8;
    g_lowCutFreq[3] = 80;
    g_highCutType[3] = 1;
    g_highCutFreq[3] = 5000;
    CDialogFilterSetup dlg;
    ASSERT_TRUE(dlg.Create());
    auto* slope = dlg.GetDlgItemAs<CComboBox>(IDC_FILTER_HP_SLOPE);
    // Slope 8 shows as the padded "     OFF" item.
    EXPECT_EQ(slope->GetLBText(slope->GetCurSel()), "     OFF");
    EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_FILTER_LP_TYPE)->GetCurSel(), 1);
    EXPECT_EQ(Text(dlg, IDC_FILTER_HP_FREQ), "80");
    EXPECT_EQ(Text(dlg, IDC_FILTER_LP_FREQ), "5000");

    auto* type = dlg.GetDlgItemAs<CComboBox>(IDC_FILTER_LP_TYPE);
    // Selecting item 2 and sending the list's notification produces one WM_FILTER_SETUP message
    // with 2 in both parameters.
    type->SetCurSel(2);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILTER_LP_TYPE, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(static_cast<CWnd*>(type)));
    EXPECT_EQ(main.Take(), (Sent{{WM_FILTER_SETUP, 2, 2}}));

    // Each row gives the typed text, the low-cut frequency stored after focus loss, and the text
    // shown then. 19 and 20001 are out of range and "1k" is not a plain number, so 80 stays and
    // its text comes back; "0000100" is taken as 100 but shown as typed; 20 is taken.
    const struct {
        const char* typed;
        int stored;
        const char* shown;
    } freqs[] = {{"19", 80, "80"},
                 {"20001", 80, "80"},
                 {"1k", 80, "80"},
                 {"0000100", 100, "0000100"},
                 {"20", 20, "20"}};
    for (const auto& f : freqs) {
        SCOPED_TRACE(f.typed);
        dlg.SetDlgItemText(IDC_FILTER_HP_FREQ, f.typed);
        // Losing focus is the commit: a valid value is stored, and otherwise the stored value's
        // text is restored.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILTER_HP_FREQ, EN_KILLFOCUS),
                        reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDC_FILTER_HP_FREQ)));
        EXPECT_EQ(g_lowCutFreq[3], f.stored);
        EXPECT_EQ(Text(dlg, IDC_FILTER_HP_FREQ), f.shown);
    }
    CDialogFilterSetup enter;
    EXPECT_EQ(RunModal(enter, nullptr, {Qt::Key_Return}), -99) << "Enter leaves it open";
    CDialogFilterSetup esc;
    EXPECT_EQ(RunModal(esc, nullptr, {Qt::Key_Escape}), IDCANCEL);
}

} // namespace
