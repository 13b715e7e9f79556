// The channel strips on the real main dialog: clicks on phase, mute and unit buttons, levels and the
// master volume by slider and by focus loss, band sliders, and delays committed, stepped and
// computed. The decisions themselves are tested in tests/model; here the window's part.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "framework/edit.h"
#include "framework/message_ids.h"
#include "framework/slider_ctrl.h"
#include "framework/string_table.h"
#include "framework/testing/message_box_expect.h"
#include "framework/testing/qt_test_app.h"
#include "link/device_link.h"
#include "link/link_state.h"
#include "model/channel_levels.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/param_images.h"
#include "model/param_text_file.h"
#include "resources/strings/sync_string_ids.h"
#include "resources/templates/main_dialog_ids.h"
#include "mainwindow/ui_state.h"
#include "tests/mainwindow/main_dlg_controls_fixture.h"
#include "tests/support/queued_commands.h"

namespace {

// Mute captions are compared against these marker strings, not against loaded strings.
const QString kMuted = QString::fromUtf8(kMutedMarker);
const QString kNotMuted = QString::fromUtf8(kNotMutedMarker);

// Runs on the real main dialog; SetUp shows and activates it, so clicks, keys and focus changes
// reach its widgets.
class ChannelStripDlgTest : public MainDlgControlsTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainDlgControlsTest::SetUp());
        ShowActive(&Dlg());
    }

    // A mouse click where the button lies in the window, else the button's own notification.
    void Click(int id) {
        // A real mouse click is used only when the button is visible and its whole geometry lies
        // inside the dialog. Buttons of strips the window does not show get BN_CLICKED sent to
        // their parent instead.
        QWidget* w = Widget(id);
        if (Dlg().rect().contains(w->geometry()) && w->isVisible())
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        else
            Dlg().GetDlgItem(static_cast<UINT>(id))->NotifyParent(BN_CLICKED);
    }
    // A drag of the thumb to pos and its release, with the notifications of each.
    void Drag(int id, int pos) {
        // Pressing, moving and releasing the thumb, in that order, gives the dialog the
        // notifications of a user drag, ending with the release.
        CSliderCtrl& slider = Slider(id);
        slider.setSliderDown(true);
        slider.setSliderPosition(pos);
        slider.setSliderDown(false);
    }

    // The two ways a whole setup comes in: the device's image A of a recalled preset, and a parameter
    // file. asSource(write) runs `write`, which puts the store out as the source holds it.
    enum class Source { RecalledImageA, ParamFile };
    // The image A path assumes a connected socket and asks the device for preset 1. asSource then
    // serialises the store into image A, every block is marked as received, and
    // WM_IMAGE_A_RECEIVED is sent. The file path writes a parameter file built from the store,
    // makes the file prompt answer with it and runs OnLoadParamsFromPc. Both paths end by draining
    // the queued commands.
    void BringIn(Source source, const std::function<void(const std::function<void()>& write)>& asSource) {
        if (source == Source::RecalledImageA) {
            Dlg().Link()->Socket().AssumeConnectedForTest();
            ASSERT_TRUE(Dlg().LoadPresetFromDevice(1));
            asSource([] { SerializeImageA(); });
            for (int b = 0; b < CBlockMap::kMaxBlocks; ++b)
                g_imageABlocks.Mark(b);
            Dlg().SendMessage(WM_IMAGE_A_RECEIVED, 0, 0);
        } else {
            ASSERT_TRUE(m_files.isValid());
            const QString path = m_files.filePath("setup.txt");
            asSource([&] {
                const auto bytes = BuildParamTextFile(CaptureParamFileSetup(Dlg().GetOverlayMask()));
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
            });
            Boxes().ExpectFile(path);
            Dlg().OnLoadParamsFromPc();
        }
        TakeQueuedCommands();
    }
    static constexpr std::pair<Source, const char*> kSources[] = {
        {Source::RecalledImageA, "image A of a recalled preset"}, {Source::ParamFile, "a parameter file"}};

  private:
    // The temporary folder lives as long as the fixture and is removed with it.
    QTemporaryDir m_files;
};

TEST_F(ChannelStripDlgTest, OpensWithTheResetSetupOnEveryStrip) {
    for (int c = 0; c < kChannelCount; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Text(kPhaseButtonId[c]), LoadString(IDS_PHASE_0));
        EXPECT_EQ(Text(kMuteButtonId[c]), kNotMuted);
        EXPECT_EQ(Text(kChGainEditId[c]), "0.0dB");
        EXPECT_EQ(Text(kDelayEditId[c]), "0.000");
    }
    EXPECT_EQ(Text(IDC_MASTER_MUTE), kNotMuted);
    EXPECT_EQ(Text(IDC_MASTER_VOLUME_EDIT), "0dB");
}

// With 115 the band shows 3.5; after the gain is changed to 185, a second click on the already
// current channel refreshes the page to -3.5. The two values lie 35 either side of 150.
TEST_F(ChannelStripDlgTest, SelectingShowsTheChannelsPageAlsoForTheCurrentOne) {
    g_eqGain[2][5] = 115;
    g_lowCutFreq[2] = 80;
    Click(kChannelButtonId[2]);
    EXPECT_EQ(g_curChannel, 2);
    EXPECT_EQ(Text(kEqGainEditFirstId + 5), "3.5");
    EXPECT_EQ(Text(IDC_LOW_CUT_FREQ), "80");
    g_eqGain[2][5] = 185;
    Click(kChannelButtonId[2]);
    EXPECT_EQ(Text(kEqGainEditFirstId + 5), "-3.5");
    Click(kChannelButtonId[15]);
    EXPECT_EQ(g_curChannel, 15);
    EXPECT_EQ(Text(kEqGainEditFirstId + 5), "0.0");
}

// The prompt gets the channel index. Returning true stores the new name and queues one command,
// whose first byte is 0x19 and whose second is the channel.
TEST_F(ChannelStripDlgTest, DoubleClickRenamesTheChannel) {
    std::vector<int> asked;
    SetChannelNamePrompt([&](int channel, const char*, QString& name) {
        asked.push_back(channel);
        name = "Door";
        return true;
    });
    // Through the window system, as a user's double click comes: one click, then one double click.
    QWidget* button = Widget(kChannelButtonId[1]);
    const QPoint at = button->mapTo(&Dlg(), button->rect().center());
    QTest::mouseDClick(Dlg().windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(asked, std::vector<int>{1});
    EXPECT_EQ(g_curChannel, 1) << "the click of the double click selects";
    EXPECT_EQ(g_channelName[1], "Door");
    const auto sent = TakeQueuedCommands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at(0), 0x19);
    EXPECT_EQ(sent[0].at(1), 1);

    SetChannelNamePrompt([](int, const char*, QString&) { return false; });
    // The extra delay beyond the double-click interval keeps this pair from joining the earlier
    // clicks.
    QTest::mouseDClick(Dlg().windowHandle(), Qt::LeftButton, {}, at, QTest::mouseDoubleClickInterval + 100);
    EXPECT_EQ(g_channelName[1], "Door") << "cancel changes nothing";
    EXPECT_TRUE(TakeQueuedCommands().empty());
}

// linkPair[4] bridges channels 8 and 9, so one click sets bits 8 and 9 (0x300). Channel 0 has no
// pair, so its clicks toggle only its own caption.
TEST_F(ChannelStripDlgTest, PhaseCaptionsFollowTheBridgedPair) {
    g_linkPair[4] = 1;
    Click(kPhaseButtonId[8]);
    EXPECT_EQ(g_phaseBits, 0x300);
    EXPECT_EQ(Text(kPhaseButtonId[8]), LoadString(IDS_PHASE_180));
    EXPECT_EQ(Text(kPhaseButtonId[9]), LoadString(IDS_PHASE_180));
    Click(kPhaseButtonId[0]);
    EXPECT_EQ(Text(kPhaseButtonId[0]), LoadString(IDS_PHASE_180));
    EXPECT_EQ(Text(kPhaseButtonId[1]), LoadString(IDS_PHASE_0));
    Click(kPhaseButtonId[0]);
    EXPECT_EQ(Text(kPhaseButtonId[0]), LoadString(IDS_PHASE_0));
}

TEST_F(ChannelStripDlgTest, MuteShowsOnEveryStripThatTakesPart) {
    // With g_link4 at 2, muting channel 2 reaches channels 0 to 3 but not 4. Unmuting gives
    // channel 0 back its 125 (-12.5dB) and channel 3 its 0.0dB.
    g_link4 = 2;
    g_chGain[0] = 125;
    Click(kMuteButtonId[2]);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Text(kMuteButtonId[c]), kMuted);
        EXPECT_EQ(Text(kChGainEditId[c]), "OFF");
        EXPECT_EQ(Slider(kChGainSliderId[c]).GetPos(), 600);
    }
    EXPECT_EQ(Text(kMuteButtonId[4]), kNotMuted);
    Click(kMuteButtonId[2]);
    EXPECT_EQ(Text(kChGainEditId[0]), "-12.5dB");
    EXPECT_EQ(Slider(kChGainSliderId[0]).GetPos(), 125);
    EXPECT_EQ(Text(kMuteButtonId[0]), kNotMuted);
    EXPECT_EQ(Text(kChGainEditId[3]), "0.0dB");
}

// Off by the slider with nothing kept: the mute button does not give the channel full level.
TEST_F(ChannelStripDlgTest, SliderToOffThenMuteButtonStaysOff) {
    Focus(kChGainSliderId[0]);
    // End moves the slider to 600, the OFF level, which also marks the channel muted.
    QTest::keyClick(Widget(kChGainSliderId[0]), Qt::Key_End);
    EXPECT_EQ(g_chGain[0], 600);
    EXPECT_EQ(Text(kMuteButtonId[0]), kMuted);
    EXPECT_EQ(Text(kChGainEditId[0]), "OFF");
    EXPECT_TRUE(Widget(kChGainEditId[0])->hasFocus()) << "the slider hands the focus to its edit";
    Click(kMuteButtonId[0]);
    EXPECT_EQ(g_chGain[0], 600);
    EXPECT_EQ(Text(kMuteButtonId[0]), kMuted);
    EXPECT_EQ(Text(kChGainEditId[0]), "OFF");
}

// linkPair[1] bridges channels 2 and 3. With firmwareDate 201007, the subwoofer channels in bits 2
// and 5 move together. Dragging channel 2 to 250 (-25.0dB) moves 2, 3 and 5 and leaves 4 at 0.
TEST_F(ChannelStripDlgTest, LevelSliderCarriesTheBridgedPartnerAndTheSubwooferSet) {
    g_linkPair[1] = 1;
    g_firmwareDate = 201007;
    g_subwooferMask = 0x0024; // CH3 and CH6
    Drag(kChGainSliderId[2], 250);
    for (int c : {2, 3, 5}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(g_chGain[c], 250);
        EXPECT_EQ(Text(kChGainEditId[c]), "-25.0dB");
        EXPECT_EQ(Slider(kChGainSliderId[c]).GetPos(), 250);
    }
    EXPECT_EQ(g_chGain[4], 0);
}

TEST_F(ChannelStripDlgTest, LevelEditsStepAndCommitThroughTheWindow) {
    g_linkPair[2] = 1; // CH5+CH6 (the 6-channel window shows CH1..CH6)
    Focus(kChGainEditId[4]);
    QTest::keyClick(Widget(kChGainEditId[4]), Qt::Key_Down);
    for (int c : {4, 5}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Text(kChGainEditId[c]), "-0.1dB");
        EXPECT_EQ(Slider(kChGainSliderId[c]).GetPos(), 1);
    }
    // Typing OFF and Return mutes both bridged channels; a typed -12 commits as 120, in tenths of
    // a dB.
    Dlg().SetDlgItemText(kChGainEditId[4], "OFF");
    QTest::keyClick(Widget(kChGainEditId[4]), Qt::Key_Return);
    for (int c : {4, 5}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Text(kChGainEditId[c]), "OFF");
        EXPECT_EQ(Text(kMuteButtonId[c]), kMuted);
        EXPECT_EQ(Slider(kChGainSliderId[c]).GetPos(), 600);
    }
    Focus(kChGainEditId[1]);
    Dlg().SetDlgItemText(kChGainEditId[1], "-12");
    QTest::keyClick(Widget(kChGainEditId[1]), Qt::Key_Return);
    EXPECT_EQ(g_chGain[1], 120);
    EXPECT_EQ(Text(kChGainEditId[1]), "-12.0dB");
}

TEST_F(ChannelStripDlgTest, LevelEditCommitsOnFocusLoss) {
    const int kept = g_chGainBeforeMute[1];
    TypeAndLeave(kChGainEditId[1], "OFF");
    EXPECT_EQ(g_chGain[1], 600);
    EXPECT_EQ(Text(kMuteButtonId[1]), kMuted);
    EXPECT_EQ(Slider(kChGainSliderId[1]).GetPos(), 600);
    EXPECT_EQ(g_chGainBeforeMute[1], kept);

    // A positive value, a value below -60 and text that is not a number are all refused, and the
    // edit shows the stored level again.
    for (const char* refused : {"5", "-61", "abc"}) {
        SCOPED_TRACE(refused);
        TypeAndLeave(kChGainEditId[1], refused);
        EXPECT_EQ(g_chGain[1], 600);
        EXPECT_EQ(Text(kChGainEditId[1]), "OFF") << "the stored level's text comes back";
    }
    TypeAndLeave(kChGainEditId[1], "-3");
    EXPECT_EQ(g_chGain[1], 30);
    EXPECT_EQ(Text(kChGainEditId[1]), "-3.0dB");
    EXPECT_EQ(Text(kMuteButtonId[1]), kNotMuted);
}

TEST_F(ChannelStripDlgTest, MasterEditCommitsOnFocusLoss) {
    // Each row starts from 0 and no mute bits. OFF in either case gives 60, and -1 to -59 are
    // accepted with or without a leading zero. -60, a dB suffix, a positive value, empty text and
    // even 0dB are refused, so 0 stays. The edit then shows OFF at 60 and otherwise the negated
    // value with dB, so 5 gives "-5dB".
    const struct {
        const char* text;
        int atten;
    } cases[] = {
        {"OFF", 60}, {"off", 60},  {"-5", 5}, {"-05", 5}, {"-59", 59}, {"0", 0},
        {"-60", 0},  {"-12dB", 0}, {"5", 0},  {"", 0},    {"-x", 0},   {"0dB", 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.text);
        g_masterAtten = 0;
        g_muteBits = 0;
        TypeAndLeave(IDC_MASTER_VOLUME_EDIT, t.text);
        EXPECT_EQ(g_masterAtten, t.atten);
        EXPECT_EQ(Text(IDC_MASTER_MUTE), t.atten == 60 ? kMuted : kNotMuted);
        EXPECT_EQ(Text(IDC_MASTER_VOLUME_EDIT), t.atten == 60 ? "OFF" : QString("%1dB").arg(-t.atten));
        EXPECT_EQ(Slider(IDC_MASTER_VOLUME_SLIDER).GetPos(), t.atten);
    }
}

TEST_F(ChannelStripDlgTest, MasterSliderAndMuteButton) {
    Click(IDC_MASTER_MUTE); // mutes, keeps 0 dB
    EXPECT_EQ(Text(IDC_MASTER_VOLUME_EDIT), "OFF");
    Click(IDC_MASTER_MUTE);
    EXPECT_EQ(g_masterAtten, 0);

    // Each drag hands the focus to the edit; a drag to 60 mutes.
    Drag(IDC_MASTER_VOLUME_SLIDER, 12);
    EXPECT_EQ(Text(IDC_MASTER_VOLUME_EDIT), "-12dB");
    EXPECT_TRUE(Widget(IDC_MASTER_VOLUME_EDIT)->hasFocus());
    Drag(IDC_MASTER_VOLUME_SLIDER, 60);
    EXPECT_EQ(Text(IDC_MASTER_MUTE), kMuted);
    Click(IDC_MASTER_MUTE);
    EXPECT_EQ(g_masterAtten, 0) << "the level the button kept, not the one before the slider";
    EXPECT_EQ(Text(IDC_MASTER_MUTE), kNotMuted);
    EXPECT_EQ(Slider(IDC_MASTER_VOLUME_SLIDER).GetPos(), 0);

    // A caption the master edit wrote decides nothing.
    Dlg().SetDlgItemText(IDC_MASTER_MUTE, "unmute");
    Click(IDC_MASTER_MUTE);
    // Even with a foreign caption, the click still mutes to 60, because the stored state decides.
    EXPECT_EQ(g_masterAtten, 60);
}

// However the master comes to be off or not, the device's image A or a parameter file, the mute
// button's caption says what the mute bit says: muted from the button, then unmuted, muted and
// unmuted again by each.
TEST_F(ChannelStripDlgTest, MasterMuteCaptionFollowsTheBitOfAnImageAOrAFile) {
    for (const auto& [source, what] : kSources) {
        SCOPED_TRACE(what);
        g_masterAtten = 12;
        Click(IDC_MASTER_MUTE);
        ASSERT_EQ(Text(IDC_MASTER_MUTE), kMuted);
        for (const int atten : {10, kMasterAttenOff, 0}) {
            // The store as the source holds it, the window's own store kept.
            BringIn(source, [atten](const std::function<void()>& write) {
                const int kept = g_masterAtten;
                const int keptBits = g_muteBits;
                SetMasterAtten(atten);
                write();
                g_masterAtten = kept;
                g_muteBits = keptBits;
            });
            ASSERT_EQ(g_masterAtten, atten);
            EXPECT_EQ(Text(IDC_MASTER_MUTE), g_muteBits & kMasterMuteBit ? kMuted : kNotMuted) << atten;
            EXPECT_EQ(Text(IDC_MASTER_MUTE), atten == kMasterAttenOff ? kMuted : kNotMuted) << atten;
        }
    }
}

// A setup that comes in whole shows on every strip and on the current channel's page, as the reset's
// does: captions that were on go off and the other way round.
TEST_F(ChannelStripDlgTest, EveryStripAndThePageShowAnImageAOrAFile) {
    // Channel 6 is muted and phase 8 flipped through the window, so these captions are on before
    // the source turns them off.
    for (const auto& [source, what] : kSources) {
        SCOPED_TRACE(what);
        Dlg().ResetAll();
        Click(kMuteButtonId[6]);
        Click(kPhaseButtonId[8]);
        ASSERT_EQ(Text(kMuteButtonId[6]), kMuted);
        ASSERT_EQ(Text(kPhaseButtonId[8]), LoadString(IDS_PHASE_180));
        // The source's setup, the window not told of it.
        g_chGain[6] = 0;
        g_phaseBits = 1 << 2;
        g_chGain[5] = kChGainOff;
        g_chGain[9] = 100;
        SetChannelDelay(11, 48);
        g_curChannel = 3;
        g_eqGain[3][4] = 100;
        g_lowCutFreq[3] = 80;
        // The source holds the values set above: gain 100 shows -10.0dB, 48 delay steps show
        // 1.000, and band gain 100 shows 5.0.
        BringIn(source, [](const std::function<void()>& write) { write(); });
        EXPECT_EQ(Text(kMuteButtonId[6]), kNotMuted);
        EXPECT_EQ(Text(kMuteButtonId[5]), kMuted);
        EXPECT_EQ(Text(kChGainEditId[5]), "OFF");
        EXPECT_EQ(Text(kChGainEditId[9]), "-10.0dB");
        EXPECT_EQ(Slider(kChGainSliderId[9]).GetPos(), 100);
        EXPECT_EQ(Text(kPhaseButtonId[8]), LoadString(IDS_PHASE_0));
        EXPECT_EQ(Text(kPhaseButtonId[2]), LoadString(IDS_PHASE_180));
        EXPECT_EQ(Text(kDelayEditId[11]), "1.000");
        EXPECT_EQ(Text(kEqGainEditFirstId + 4), "5.0");
        EXPECT_EQ(Text(IDC_LOW_CUT_FREQ), "80");
    }
}

// Slider ids do not follow band order: 1211 drives band 11, 1213 band 10 and 1229 band 26 of
// current channel 2.
TEST_F(ChannelStripDlgTest, BandSlidersOfTheExchangedTriples) {
    g_curChannel = 2;
    for (const auto& [sliderId, band] : {std::pair{1211, 11}, std::pair{1213, 10}, std::pair{1229, 26}}) {
        SCOPED_TRACE(band);
        Drag(sliderId, 115);
        EXPECT_EQ(g_eqGain[2][band], 115);
        EXPECT_EQ(Text(kEqGainEditFirstId + band), "3.5");
        EXPECT_TRUE(Widget(kEqGainEditFirstId + band)->hasFocus());
    }
}

// Any strip's unit button changes every delay text: 48 steps read 1.000, then 34.000, then 13.386.
// A third click brings g_delayUnit back to 0.
TEST_F(ChannelStripDlgTest, DelayUnitCyclesEveryDelayText) {
    SetChannelDelay(0, 48);
    for (const char* expected : {"34.000", "13.386", "1.000"}) {
        Click(kDelayUnitButtonId[3]);
        EXPECT_EQ(Text(kDelayEditId[0]), expected);
        EXPECT_EQ(Text(kDelayEditId[15]), "0.000");
    }
    EXPECT_EQ(g_delayUnit, 0);
}

// linkPair[0] bridges channels 0 and 1, and with firmwareDate 201007 group 0 holds channels 1 and
// 4. Typing 1 sets 48 steps on channel 1, on its partner and on the group member.
TEST_F(ChannelStripDlgTest, DelayEditCommitsOnFocusLossWithPartnerAndGroup) {
    g_linkPair[0] = 1;
    g_firmwareDate = 201007;
    g_delayGroup[0] = 0x0012; // CH2 and CH5
    TypeAndLeave(kDelayEditId[1], "1");
    EXPECT_EQ(Text(kDelayEditId[0]), "1.000");
    EXPECT_EQ(Text(kDelayEditId[1]), "1.000");
    EXPECT_EQ(g_delayStep[4], 48u) << "the group moves on focus loss as on Enter";
    EXPECT_EQ(Text(kDelayEditId[4]), "1.000");

    // 5ms is refused, so the 48 steps stay; empty text commits 0, which also reaches the partner.
    TypeAndLeave(kDelayEditId[1], "5ms");
    EXPECT_EQ(Text(kDelayEditId[1]), "1.000");
    EXPECT_EQ(g_delayStep[1], 48u);
    TypeAndLeave(kDelayEditId[1], "");
    EXPECT_EQ(Text(kDelayEditId[1]), "0.000");
    EXPECT_EQ(g_delayStep[0], 0u);
}

TEST_F(ChannelStripDlgTest, DelayChangeFollowsTheFocusedEdit) {
    g_firmwareDate = 201007;
    g_delayGroup[3] = 0x0101; // CH1 and CH9
    g_linkPair[4] = 1;        // CH9+CH10
    // Ten Up presses give 10 / 48 = 0.2083, shown as 0.208 on channel 0, on channel 8 of its group
    // and on channel 9, which is bridged to 8.
    Focus(kDelayEditId[0]);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(Widget(kDelayEditId[0]), Qt::Key_Up);
    EXPECT_EQ(Text(kDelayEditId[0]), "0.208");
    EXPECT_EQ(Text(kDelayEditId[8]), "0.208");
    EXPECT_EQ(Text(kDelayEditId[9]), "0.208");

    // Enter of a typed value moves the group by the change, and the focus loss after it nothing more.
    Dlg().SetDlgItemText(kDelayEditId[0], "1");
    QTest::keyClick(Widget(kDelayEditId[0]), Qt::Key_Return);
    EXPECT_EQ(g_delayStep[8], 48u);
    Focus(kChGainEditId[0]);
    EXPECT_EQ(g_delayStep[8], 48u);

    SetChannelDelay(0, 20); // no delay edit focused: nothing follows
    Dlg().SendMessage(WM_DELAY_CHANGED);
    EXPECT_EQ(g_delayStep[8], 48u);
}

TEST_F(ChannelStripDlgTest, CalculatorResults) {
    // wparam is the channel and the low 16 bits of lparam are the steps; wparam 16 changes no
    // channel.
    Dlg().SendMessage(WM_DELAY_RESULT, 16, (100 << 16) | 48);
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(g_delayStep[c], 0u);
    g_linkPair[1] = 1;
    Dlg().SendMessage(WM_DELAY_RESULT, 3, (100 << 16) | 48);
    EXPECT_EQ(Text(kDelayEditId[3]), "1.000");
    EXPECT_EQ(Text(kDelayEditId[2]), "1.000");
    // 0xFFFF steps end up as 599, shown as 12.479 (599 / 48).
    Dlg().SendMessage(WM_DELAY_RESULT, 5, (3 << 16) | 0xFFFF);
    EXPECT_EQ(g_delayStep[5], 599u);
    EXPECT_EQ(Text(kDelayEditId[5]), "12.479");
}

} // namespace
