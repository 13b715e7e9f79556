// The main window's status tick, routing refresh, channel view refresh and painting: tables of the
// rules, and the real window with a synthetic skin (each bitmap id one solid colour) for the drawing.
#include <cstring>
#include <functional>
#include <map>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/dialog_sub_setup.h"
#include "dialogs/load_percent.h"
#include "framework/ansi_codepage.h"
#include "framework/button.h"
#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/skin.h"
#include "framework/string_table.h"
#include "framework/testing/paint_counter.h"
#include "framework/testing/qt_test_app.h"
#include "link/link_state.h"
#include "mainwindow/button_look.h"
#include "mainwindow/button_painter.h"
#include "mainwindow/control_refresh.h"
#include "mainwindow/ui_state.h"
#include "mainwindow/view_refresh_rules.h"
#include "model/device_info.h"
#include "model/param_images.h"
#include "model/param_text_file.h"
#include "resources/layout/main_layout.h"
#include "resources/skin/button_skin_ids.h"
#include "resources/templates/main_dialog_ids.h"
#include "resources/templates/sub_setup_ids.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/queued_commands.h"
#include "tests/support/test_console_dlg.h"
#include "tests/support/test_output.h"
#include "tests/dialogs/settings_dialogs_support.h"
#include "tests/graph/spectrum_fixture.h"

namespace {

using Step = RoutingRefreshStep;

// Synthetic skin: bitmap id -> a colour no other id has, and never the window's own colours.
QColor IdColour(UINT id) {
    return QColor(17 + (id * 7) % 200, 23 + (id / 200) * 11, 201);
}
void PaintSolid(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, IdColour(img.id));
}

class PaintingTest : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
    // A created window without its timers, so the test decides when a tick runs: on a slow machine
    // the link poll would otherwise find no device and forget the preset names between two ticks.
    std::unique_ptr<CTestConsoleDlg> MakeDialog() {
        auto dlg = std::make_unique<CTestConsoleDlg>(NoThreads());
        EXPECT_TRUE(dlg->Create());
        for (UINT timer : {IDT_STATUS, IDT_LINK_POLL, IDT_PARAM_SYNC, IDT_CURVE_SYNC})
            dlg->KillTimer(timer);
        return dlg;
    }
    static void Tick(CWnd& dlg) {
        dlg.SendMessage(WM_TIMER, IDT_STATUS, 0);
        QCoreApplication::processEvents();
    }
    // What the screen holds (the window's back buffer), not a fresh rendering of the widgets.
    static QImage Shown(QWidget& dlg) { return dlg.screen()->grabWindow(dlg.winId()).toImage(); }
    // Everything painted anew (a repaint of the window leaves its opaque children, such as the
    // response view, as they are).
    static void RepaintAll(QWidget& dlg) {
        dlg.repaint();
        for (QWidget* w : dlg.findChildren<QWidget*>())
            if (w->isVisible())
                w->repaint();
    }
};

std::vector<Step> RepaintsOf(int row, std::initializer_list<int> cols) {
    std::vector<Step> v;
    for (int c : cols)
        v.push_back({Step::Repaint, row, c});
    return v;
}

} // namespace

// --- Routing refresh, labels and sources ------------------------------------------------------------

TEST(RoutingRefresh, PassesPerClassAndSourceChange) {
    struct Case {
        int cls, oldSource, newSource;
        std::uint8_t modeBefore, modeAfter;
        std::vector<Step> row0; // the steps of row 0, in order
        int rows;               // rows visited
    };
    auto cat = [](std::vector<Step> a, const std::vector<Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        // High to low in class 0: columns 0..5 stay lit; the upper high-level columns lose the light.
        {0, 1, 7, 0, kLabelModeLowLevel, RepaintsOf(0, {12, 13, 16, 17, 18, 19}), 16},
        // Low back to high in class 2: its labels are rewritten in both passes.
        {2, 7, 1, kLabelModeLowLevel, 0,
         cat(cat({{Step::Relabel, 0, 1}}, RepaintsOf(0, {12, 13, 16, 17, 18, 19})),
             cat({{Step::Relabel, 0, 1}}, RepaintsOf(0, {12, 13, 16, 17, 18, 19}))),
         16},
        // Low level to AUX in class 1: its "H/L" labels keep their texts (mended), just repainted.
        {1, 7, 2, kLabelModeLowLevel, 0,
         cat(RepaintsOf(0, {0, 1, 2, 3, 4, 5, 12, 13, 16, 17, 18, 19}), RepaintsOf(0, {6, 7})), 16},
        // Class 4: row 0 only, and never a relabel.
        {4, 7, 5, kLabelModeLowLevel | kLabelModeCoaxial, 0,
         cat(RepaintsOf(0, {0, 1, 2, 3, 4, 5, 12, 13, 16, 17, 18, 19}), RepaintsOf(0, {8, 9})), 1},
        // Optical to coaxial in class 2: the pair is relabelled, the mode bit set.
        {2, 5, 8, 0, kLabelModeCoaxial, cat(RepaintsOf(0, {8, 9}), {{Step::Relabel, 0, 8}}), 16},
        // Bluetooth to source 4 or 6: only the Bluetooth pair loses its light.
        {3, 3, 6, 0, 0, RepaintsOf(0, {10, 11}), 16},
        // A source outside 1..8 (old) repaints the high-level columns when the new is not 1 or 7.
        {0, 9, 2, 0, 0, cat(RepaintsOf(0, {0, 1, 2, 3, 4, 5, 12, 13, 16, 17, 18, 19}), RepaintsOf(0, {6, 7})),
         16},
        {0, 9, 1, 0, 0,
         cat(RepaintsOf(0, {12, 13, 16, 17, 18, 19}),
             RepaintsOf(0, {0, 1, 2, 3, 4, 5, 12, 13, 16, 17, 18, 19})),
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.cls << " " << c.oldSource << " -> " << c.newSource);
        const RoutingRefreshPlan plan = PlanRoutingRefresh(c.cls, c.oldSource, c.newSource, c.modeBefore);
        EXPECT_EQ(plan.labelMode, c.modeAfter);
        std::vector<Step> row0;
        int maxRow = -1;
        for (const Step& s : plan.steps) {
            maxRow = std::max(maxRow, s.row);
            if (s.row == 0)
                row0.push_back(s);
            if (s.kind == Step::Relabel) {
                EXPECT_EQ(c.cls, 2) << "only class 2 rewrites its labels";
            }
        }
        EXPECT_EQ(maxRow + 1, c.rows);
        EXPECT_EQ(row0, c.row0);
    }
}

TEST(RoutingRefresh, LabelsStandForTheirSourceByMode) {
    const int hi3 = kRouteLabelId[5][2], opt = kRouteLabelId[0][9], hi9 = kRouteLabelId[15][16];
    EXPECT_EQ(InputSourceOfLabel(hi3, 0), 1);
    EXPECT_EQ(InputSourceOfLabel(hi3, kLabelModeLowLevel), 7);
    EXPECT_EQ(InputSourceOfLabel(hi9, kLabelModeLowLevel), 1);
    EXPECT_EQ(InputSourceOfLabel(opt, 0), 5);
    EXPECT_EQ(InputSourceOfLabel(opt, kLabelModeCoaxial), 8);
    EXPECT_EQ(InputSourceOfLabel(kRouteLabelId[3][7], 0), 2);
    EXPECT_EQ(InputSourceOfLabel(kRouteLabelId[3][11], 0), 3);
    EXPECT_EQ(InputSourceOfLabel(kRouteLabelId[3][14], 0), 9);
    EXPECT_EQ(InputSourceOfLabel(kRouteButtonId[5][2], 0), 9) << "a cell is no label";
}

TEST(RoutingRefresh, SourceComboIndexAndMixButton) {
    EXPECT_EQ(SourceComboIndex(4, 5), 3);
    EXPECT_EQ(SourceComboIndex(4, 3), 2);
    EXPECT_EQ(SourceComboIndex(2, 8), 5);
    EXPECT_EQ(SourceComboIndex(2, 7), 4);
    EXPECT_EQ(SourceComboIndex(1, 2), 1);
    EXPECT_TRUE(HiMixHidden(0, 2));
    EXPECT_FALSE(HiMixHidden(1, 2));
    EXPECT_FALSE(HiMixHidden(0, 1));
}

// --- Status tick -----------------------------------------------------------------------------------

TEST_F(PaintingTest, StatusTickFollowsTheLinkOnceAndTheUpdateCycle) {
    auto dlg = MakeDialog();
    dlg->steps.clear();
    const auto status = [&] { return dlg->GetDlgItemText(IDC_LINK_STATUS); };
    struct Row {
        int usb;
        int upgrade;
        const char* statusText;
        int linkLost; // WM_LINK_LOST handled so far
        const char* updateText;
    };
    const Row rows[] = {
        {1, 0, "Connected", 0, ""},         {1, 1, "Connected", 0, "Updating"},
        {1, 1, "Connected", 0, "Updating"}, {0, 0, "Disconnect", 1, "Updated"},
        {0, 0, "Disconnect", 1, "Updated"}, {1, 0, "Connected", 1, "Updated"},
    };
    for (const Row& r : rows) {
        g_usbConnected = r.usb;
        g_deviceIdentified = r.usb;
        if (r.upgrade == 1)
            ClaimUpgradeMode();
        else
            ReleaseUpgradeMode();
        Tick(*dlg);
        EXPECT_EQ(status(), QString::fromUtf8(r.statusText));
        EXPECT_EQ(dlg->Count("chooser"), r.linkLost);
        EXPECT_EQ(dlg->GetDlgItemText(IDC_UPDATE_TEXT), QString::fromUtf8(r.updateText));
    }
    // "Updated" stood since the fourth tick: 14 ticks in all, cleared at the fifteenth.
    for (int i = 0; i < 11; ++i)
        Tick(*dlg);
    EXPECT_EQ(dlg->GetDlgItemText(IDC_UPDATE_TEXT), QStringLiteral("Updated"));
    Tick(*dlg);
    EXPECT_EQ(dlg->GetDlgItemText(IDC_UPDATE_TEXT), QString());
    // The USB picture follows the link, at the bin's size.
    const QSize usb = SkinBitmapSize(kUsbConnected[DpiBin()]);
    EXPECT_EQ(usb, QSize(26, 16));
}

// The link text and its colour say whether an identified device is linked, over either link; only a
// fall of the USB link runs the model chooser again.
TEST_F(PaintingTest, TheLinkStatusFollowsEitherLinkAndTheIdentity) {
    auto dlg = MakeDialog();
    dlg->steps.clear();
    const COLORREF red = RGB(204, 68, 41), green = RGB(123, 213, 74);
    struct Row {
        int usb;
        int tcp; // connected
        int identified;
        const char* text;
        COLORREF colour;
        int choosers;
    };
    const Row rows[] = {
        {0, 1, 0, "Disconnect", red, 0}, {0, 1, 1, "Connected", green, 0}, {0, 0, 0, "Disconnect", red, 0},
        {1, 0, 0, "Disconnect", red, 0}, {1, 0, 1, "Connected", green, 0}, {0, 0, 0, "Disconnect", red, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.usb << r.tcp << r.identified);
        g_usbConnected = r.usb;
        if (r.tcp)
            dlg->Link()->Socket().AssumeConnectedForTest();
        else
            dlg->Link()->Socket().SetState(0);
        g_deviceIdentified = r.identified;
        Tick(*dlg);
        EXPECT_EQ(dlg->GetDlgItemText(IDC_LINK_STATUS), QString::fromUtf8(r.text));
        CtlColor out;
        ASSERT_TRUE(dlg->GetDlgItem(IDC_LINK_STATUS)->QueryCtlColor(CTLCOLOR_STATIC, &out));
        EXPECT_EQ(out.text, r.colour);
        EXPECT_EQ(dlg->Count("chooser"), r.choosers);
    }
}

// The texts the status tick changes reach the screen, a label that only changes its text as well as one
// that also shows or changes colour: the screen then holds what a repaint of everything draws.
TEST_F(PaintingTest, TheStatusTextsTheTickChangesAreRepainted) {
    auto dlg = MakeDialog();
    dlg->steps.clear();
    dlg->show();
    Tick(*dlg);
    QCoreApplication::processEvents();
    auto shown = [&] { return Shown(*dlg); };
    auto repaintAll = [&] { RepaintAll(*dlg); };
    g_curPreset = 3;
    std::strcpy(g_presetName[3], "Club");
    for (int step = 0; step < 2; ++step) {
        if (step == 0) { // linked, and the preset names read
            dlg->Link()->Socket().AssumeConnectedForTest();
            g_deviceIdentified = 1;
            g_presetNamesLoaded = 1;
        } else { // the slot renamed: only the label's text changes
            std::strcpy(g_presetName[3], "Road");
        }
        const QImage before = shown();
        Tick(*dlg);
        QCoreApplication::processEvents();
        const QImage ticked = shown();
        EXPECT_NE(ticked, before) << step;
        repaintAll();
        EXPECT_EQ(shown(), ticked) << step;
    }
    dlg->hide();
}

// The window's paint only paints: a link change shows in the USB picture with the status tick, and a
// paint of the window in between neither changes the picture nor leaves a repaint of it behind.
TEST_F(PaintingTest, TheWindowsPaintChangesNoControl) {
    auto dlg = MakeDialog();
    dlg->show();
    QCoreApplication::processEvents();
    QWidget* picture = dlg->GetDlgItem(IDC_USB_PICTURE)->Widget();
    const QImage disconnected = picture->grab().toImage();
    PaintCounter counter;
    counter.Watch(picture);
    g_usbConnected = 1;
    dlg->repaint();
    const int painted = counter.paints;
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, painted);
    EXPECT_EQ(picture->grab().toImage(), disconnected);
    Tick(*dlg);
    EXPECT_GT(counter.paints, painted);
    EXPECT_NE(picture->grab().toImage(), disconnected);
    dlg->hide();
}

TEST_F(PaintingTest, StatusTickTextsOfSaveModeSourceAndPreset) {
    auto dlg = MakeDialog();
    g_saveMode = 7;
    g_inputSource = 6;
    Tick(*dlg);
    EXPECT_EQ(dlg->GetDlgItemText(IDC_SAVE_MODE_TEXT), QStringLiteral("SaveMode: 8"));
    EXPECT_EQ(dlg->GetDlgItemText(IDC_SOURCE_TEXT), QStringLiteral("SRC: AUX1&AUX2"));
    EXPECT_EQ(g_inputSourceShown, 6);
    g_inputSource = 9;
    Tick(*dlg);
    EXPECT_EQ(dlg->GetDlgItemText(IDC_SOURCE_TEXT), QStringLiteral("SRC: Invalid"));

    // Preset label: hidden until the names are known, then by slot and name.
    CWnd* label = dlg->GetDlgItem(IDC_CUR_MODE_TEXT);
    g_curPreset = 3;
    std::strcpy(g_presetName[3], "Club");
    Tick(*dlg);
    EXPECT_TRUE(label->Widget()->isHidden());
    g_presetNamesLoaded = 1;
    Tick(*dlg);
    EXPECT_FALSE(label->Widget()->isHidden());
    EXPECT_EQ(label->GetWindowText(), QStringLiteral("Preset：Club"));
    // Mended: a slot renamed (a save under a new name) is shown although the slot stayed.
    std::strcpy(g_presetName[3], "Road");
    Tick(*dlg);
    EXPECT_EQ(label->GetWindowText(), QStringLiteral("Preset：Road"));
    g_curPreset = 0;
    Tick(*dlg);
    EXPECT_EQ(label->GetWindowText(), QStringLiteral("Default"));
    // Mended: slot 7 has no name row; it shows its number and reads nothing past the table.
    g_curPreset = 7;
    Tick(*dlg);
    EXPECT_EQ(label->GetWindowText(), QStringLiteral("Preset：7"));
}

TEST_F(PaintingTest, SourceChangeRelabelsClass2AndKeepsClass1Labels) {
    for (int cls : {1, 2}) {
        ResetProcessState();
        g_modelClass = cls;
        auto dlg = MakeDialog();
        const UINT hi1 = kRouteLabelId[0][0];
        const QString before = dlg->GetDlgItemText(hi1);
        g_inputSource = 7;
        Tick(*dlg);
        EXPECT_EQ(g_inputLabelMode, kLabelModeLowLevel);
        EXPECT_EQ(dlg->GetDlgItemText(hi1), cls == 2 ? QStringLiteral("Low.1") : before);
        g_inputSource = 2;
        Tick(*dlg);
        EXPECT_EQ(dlg->GetDlgItemText(hi1), cls == 2 ? QStringLiteral("Hi.1") : QStringLiteral("H/L1"));
        EXPECT_EQ(g_inputLabelMode, 0);
        EXPECT_EQ(dlg->GetInputSourceOfControl(static_cast<int>(hi1)), 1);
    }
}

// --- Channel view refresh --------------------------------------------------------------------------

TEST_F(PaintingTest, MuteButtonFollowsTheLevel) {
    auto dlg = MakeDialog();
    CWnd* mute7 = dlg->GetDlgItem(kMuteButtonId[6]);
    g_chGain[6] = kChGainOff;
    UpdateMuteButton(mute7, 6);
    EXPECT_EQ(g_muteBits, 0x80);
    EXPECT_EQ(mute7->GetWindowText(), QString::fromUtf8(kMutedMarker));
    UpdateMuteButton(mute7, 6);
    EXPECT_EQ(g_muteBits, 0x80) << "a second call changes nothing";
    g_chGain[6] = 599;
    UpdateMuteButton(mute7, 6);
    EXPECT_EQ(g_muteBits, 0);
    EXPECT_EQ(mute7->GetWindowText(), QString::fromUtf8(kNotMutedMarker));
    EXPECT_EQ(g_chGain[6], 599);
}

TEST_F(PaintingTest, RefreshChannelControlsWritesTheCurrentChannel) {
    auto dlg = MakeDialog();
    g_curChannel = 4;
    g_eqQ[4][0] = 10.0;
    g_eqFreq[4][30] = 20000;
    g_eqGain[4][2] = 0;
    g_highCutFreq[4] = 1234;
    dlg->RefreshChannelControls();
    EXPECT_EQ(dlg->GetDlgItemText(kEqQEditId[0]), QStringLiteral("10.00"));
    EXPECT_EQ(dlg->GetDlgItemText(kEqQEditId[1]), QStringLiteral("4.32"));
    EXPECT_EQ(dlg->GetDlgItemText(kEqFreqEditId[30]), QStringLiteral("20000"));
    EXPECT_EQ(dlg->GetDlgItemText(kEqGainEditFirstId + 2), QStringLiteral("15.0"));
    EXPECT_EQ(dlg->GetDlgItemText(IDC_HIGH_CUT_FREQ), QStringLiteral("1234"));
}

TEST_F(PaintingTest, RenameStoresAtMostTwentyBytesWithoutCuttingACharacter) {
    SetAnsiCodePage("GBK");
    auto dlg = MakeDialog();
    QString answer;
    SetChannelNamePrompt([&](int, const char*, QString& name) {
        name = answer;
        return true;
    });
    // Eleven two-byte characters: 22 bytes; ten fit.
    answer = QString::fromUtf8("低音低音低音低音低音低");
    dlg->RenameChannel(2);
    EXPECT_EQ(std::strlen(g_channelNameA[2]), 20u);
    EXPECT_EQ(g_channelName[2], "低音低音低音低音低音");
    // An empty name: zero bytes for the device, the default name on screen; still sent.
    answer.clear();
    TakeQueuedCommands();
    dlg->RenameChannel(0);
    EXPECT_EQ(std::memcmp(g_channelNameA[0], std::string(21, '\0').data(), 21), 0);
    EXPECT_EQ(g_channelName[0], "CH1");
    const auto sent = TakeQueuedCommands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x19);
    EXPECT_EQ(sent[0][1], 0);
    // Cancelled: only the channel being renamed changes.
    SetChannelNamePrompt([](int, const char*, QString&) { return false; });
    dlg->RenameChannel(5);
    EXPECT_EQ(g_renameChannel, 5);
    EXPECT_EQ(g_channelName[5], "CH6");
}

TEST_F(PaintingTest, CheckMuteBeforeSaveAsksPerSilentChannel) {
    auto dlg = MakeDialog();
    g_masterAtten = kMasterAttenOff;
    g_chGain[0] = kChGainOff;
    Boxes().Expect("can not be set to silence", IDOK);
    EXPECT_FALSE(dlg->CheckMuteBeforeSave()) << "the master refuses without asking about channels";
    g_masterAtten = 0;
    g_chGain[4] = kChGainOff;
    g_chGain[9] = kChGainOff; // channels 7..16 play no part
    Boxes().Expect("front left", IDYES);
    Boxes().Expect("center", IDNO);
    EXPECT_FALSE(dlg->CheckMuteBeforeSave());
    Boxes().Expect("front left", IDYES);
    Boxes().Expect("center", IDYES);
    EXPECT_TRUE(dlg->CheckMuteBeforeSave());
}

// --- Painting ----------------------------------------------------------------------------------------

TEST(MarkerGeometry, EveryClassAndBin) {
    struct Row {
        int cls, dpi, width, firstX, lastX;
    };
    const Row rows[] = {
        {0, 96, 156, 51, 51 + 214 * 5},
        {0, 120, 178, 60, 60 + 244 * 5},
        {0, 144, 224, 72, 72 + 306 * 5},
        {0, 168, 264, 94, 94 + 365 * 5},
        {0, 192, 290, 95, 2082},
        {1, 96, 156, 5, 5 + 166 * 7},
        {1, 120, 178, 12, 12 + 188 * 7},
        {1, 144, 224, 15, 15 + 235 * 7},
        {1, 168, 264, 20, 20 + 282 * 7},
        {1, 192, 290, 9, 2168},
        {2, 96, 100, 9, 9 + 110 * 11},
        {2, 120, 115, 14, 14 + 125 * 11},
        {2, 144, 148, 6, 6 + 158 * 11},
        {2, 168, 179, 9, 2089},
        {2, 192, 185, 17, 2265},
        {3, 96, 124, 8, 8 + 132 * 9},
        {3, 120, 143, 8, 8 + 151 * 9},
        {3, 144, 180, 13, 13 + 188 * 9},
        {3, 168, 214, 15, 15 + 226 * 9},
        {3, 192, 230, 15, 2222},
        {4, 96, 75, 64, 64 + 79 * 15},
        {4, 120, 87, 62, 62 + 91 * 15},
        {4, 144, 108, 89, 89 + 113 * 15},
        {4, 168, 128, 102, 102 + 136 * 15},
        {4, 192, 140, 115, 115 + 147 * 15},
    };
    const int y0[5] = {473, 609, 744, 844, 981};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "class " << r.cls << " at " << r.dpi);
        const int bin = DpiBin(r.dpi);
        const int last = ChannelCountForModel(r.cls) - 1;
        const auto first = ChannelMarkerRect(r.cls, r.dpi, 0);
        const auto end = ChannelMarkerRect(r.cls, r.dpi, last);
        ASSERT_TRUE(first && end);
        EXPECT_EQ(*first, CRect(r.firstX, y0[bin] + 24 * r.dpi / 96, r.firstX + r.width,
                                y0[bin] + 24 * r.dpi / 96 + 1));
        EXPECT_EQ(end->left, r.lastX);
        EXPECT_FALSE(ChannelMarkerRect(r.cls, r.dpi, last + 1)) << "no line for a channel the class lacks";
    }
    // Inside a bin the height follows the density: 100 dpi puts the class 1 line at 473 + 25.
    EXPECT_EQ(ChannelMarkerRect(1, 100, 2)->top, 498);
}

TEST_F(PaintingTest, MarkerLineFollowsTheCurrentChannel) {
    g_modelClass = 1;
    auto dlg = MakeDialog();
    const QColor marker(198, 198, 198);
    g_curChannel = 2;
    dlg->RepaintChangedParts();
    QImage image = dlg->grab().toImage();
    EXPECT_EQ(image.pixelColor(337, 497), marker);
    EXPECT_EQ(image.pixelColor(492, 497), marker);
    EXPECT_NE(image.pixelColor(493, 497), marker) << "the line ends before x + w";
    g_curChannel = 5;
    dlg->RepaintChangedParts();
    image = dlg->grab().toImage();
    EXPECT_EQ(image.pixelColor(337, 497), QColor(64, 61, 61)) << "erased to the background under it";
    EXPECT_EQ(image.pixelColor(835, 497), marker);
    EXPECT_EQ(image.pixelColor(990, 497), marker);
}

TEST_F(PaintingTest, EachDrawingPathPaintsItsBitmapThenTextOnlyWhereItHasOne) {
    SetSkinPainterOverride(PaintSolid);
    for (int dpi : {96, 192}) {
        ResetProcessState();
        SetSkinPainterOverride(PaintSolid);
        g_dpiX = dpi;
        g_modelClass = 4;
        auto dlg = MakeDialog();
        g_curChannel = 3;
        g_muteBits = 0x81;
        g_phaseBits = 0x2;
        g_linkGroups[0] = 0x30;
        g_delayGroup[1] = 0x4;
        g_routeMask[1] = 0x3;
        g_eqGain[3][4] = 10;
        const int ids[] = {kRouteButtonId[1][1],
                           1164,
                           kChannelButtonId[3],
                           kPhaseButtonId[1],
                           kMuteButtonId[0],
                           IDC_MASTER_MUTE,
                           kDelayUnitButtonId[2],
                           kLinkButtonId[4],
                           kBridgeButtonId[1],
                           kCurveButtonId[0],
                           IDC_EQ_MODE,
                           IDC_HI_MIX,
                           IDC_CLOSE,
                           IDC_CMD_FIRMWARE};
        for (int id : ids) {
            SCOPED_TRACE(testing::Message() << "id " << id << " at " << dpi);
            QWidget* w = dlg->GetDlgItem(static_cast<UINT>(id))->Widget();
            // Room for a text: the hidden command buttons are 134 x 26 at every bin, narrower than their
            // text at bin 192.
            w->resize(std::max(w->width(), 300), std::max(w->height(), 60));
            UINT state = w->isEnabled() ? 0 : ODS_DISABLED;
            const ButtonLook look = ChooseButtonLook(id, state, CurrentLookState(0, 1), g_dpiX, g_langId);
            ASSERT_NE(look.bitmap, 0u);
            const QImage image = w->grab().toImage();
            const QColor fill = IdColour(look.bitmap);
            int other = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    other += image.pixelColor(x, y) != fill;
            EXPECT_EQ(image.pixelColor(0, 0), fill);
            EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), fill);
            EXPECT_EQ(other > 0, look.hasText && !look.text.isEmpty());
        }
    }
}

TEST_F(PaintingTest, AnUnknownBitmapDrawsNothingAndAWideNameStartsAtTheLeft) {
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.painter = &p;
        dis.rcItem = CRect(0, 0, 60, 20);
        ButtonLook look;
        look.kind = ButtonKind::RouteCell;
        look.bitmap = 99999;
        DrawButtonLook(dis, look);
    }
    EXPECT_EQ(image, [] {
        QImage white(60, 20, QImage::Format_RGB32);
        white.fill(Qt::white);
        return white;
    }());
    // A name as wide as the button: its first ink lies at the left edge rather than centred.
    for (const char* name : {"CH1", "WWWWWWWWWWWWWWWW"}) {
        image.fill(Qt::black);
        QPainter p(&image);
        DRAWITEMSTRUCT dis;
        dis.painter = &p;
        dis.rcItem = CRect(0, 0, 60, 20);
        ButtonLook look;
        look.hasText = true;
        look.text = QString::fromUtf8(name);
        look.color = RGB(255, 255, 255);
        look.fontHeight = 16;
        look.align = TextAlign::CenterUnlessWide;
        DrawButtonLook(dis, look);
        p.end();
        int firstInk = 60;
        for (int x = 0; x < 60 && firstInk == 60; ++x)
            for (int y = 0; y < 20; ++y)
                if (image.pixelColor(x, y) != Qt::black) {
                    firstInk = x;
                    break;
                }
        if (std::strlen(name) > 3) {
            EXPECT_LE(firstInk, 2) << name;
        } else {
            EXPECT_GE(firstInk, 10) << name;
        }
    }
}

// Pictures for people: every class at 96 and 192 dpi with a selected channel, muted channels, a
// bridged pair and two link groups, written as PNG files under KORA_TEST_OUTPUT.
TEST_F(PaintingTest, RendersOfEachClassInUse) {
    for (int cls = 0; cls < 5; ++cls) {
        for (int dpi : {96, 192}) {
            ResetProcessState();
            g_dpiX = dpi;
            g_modelClass = cls;
            g_modelFamily = 1;
            g_firmwareDate = 210416;
            auto dlg = MakeDialog();
            g_curChannel = 2;
            g_muteBits = MuteBitForChannel(0) | MuteBitForChannel(4);
            g_linkPair[1] = 1;        // CH3 + CH4 bridged
            g_linkGroups[0] = 0x0003; // CH1 + CH2
            g_linkGroups[4] = 0x0030; // CH5 + CH6
            g_delayGroup[2] = 0x0030;
            g_phaseBits = 0x0002;
            g_subwooferMask = 0x0020;
            g_delayUnit = 1;
            for (int c = 0; c < kChannelCount; ++c)
                g_routeMask[c] = 1u << (c % 6);
            g_eqGain[2][3] = 100;
            g_usbConnected = 1;
            g_inputSource = 1;
            Tick(*dlg);
            dlg->RefreshChannelControls();
            const QImage image = dlg->grab().toImage();
            const auto line = ChannelMarkerRect(cls, dpi, 2);
            ASSERT_TRUE(line);
            EXPECT_EQ(image.pixelColor(line->left + 1, line->top), QColor(198, 198, 198));
            EXPECT_TRUE(
                image.save(TestOutputPath(QStringLiteral("painted_class%1_%2dpi.png").arg(cls).arg(dpi))));
        }
    }
}

TEST_F(PaintingTest, ControlColoursFollowTheActiveSourceAndTheLink) {
    auto dlg = MakeDialog();
    auto colour = [&](UINT id, UINT kind) {
        CtlColor out;
        EXPECT_TRUE(dlg->GetDlgItem(id)->QueryCtlColor(kind, &out));
        return out;
    };
    const COLORREF active = RGB(254, 254, 254), grey = RGB(153, 153, 153);
    // Low level: columns 0..5 lit, the upper high-level inputs not; high level lights all twelve.
    g_inputSource = 7;
    Tick(*dlg);
    EXPECT_EQ(colour(kRouteLabelId[2][3], CTLCOLOR_STATIC).text, active);
    EXPECT_EQ(colour(kRouteLabelId[2][12], CTLCOLOR_STATIC).text, grey);
    g_inputSource = 1;
    Tick(*dlg);
    EXPECT_EQ(colour(kRouteLabelId[2][3], CTLCOLOR_STATIC).text, active);
    EXPECT_EQ(colour(kRouteLabelId[2][12], CTLCOLOR_STATIC).text, active);
    EXPECT_EQ(colour(kRouteLabelId[2][6], CTLCOLOR_STATIC).text, grey);
    // The connection label: red while no device is linked (its rows: TheLinkStatusFollowsEitherLink...).
    EXPECT_EQ(colour(IDC_LINK_STATUS, CTLCOLOR_STATIC).text, RGB(204, 68, 41));
    EXPECT_EQ(colour(kDelayLabelId[9], CTLCOLOR_STATIC).text, RGB(204, 204, 204));
    // A disabled band Q edit asks as a static and gets the window's colour; an enabled one is black.
    const CtlColor disabledQ = colour(kEqQEditId[4], CTLCOLOR_STATIC);
    EXPECT_TRUE(disabledQ.fillBack && !disabledQ.transparent);
    EXPECT_EQ(disabledQ.back, RGB(40, 44, 51));
    const CtlColor enabledQ = colour(kEqQEditId[4], CTLCOLOR_EDIT);
    EXPECT_EQ(enabledQ.back, RGB(0, 0, 0));
    EXPECT_EQ(enabledQ.text, RGB(204, 204, 204));
    // And the edit itself asks so: disabled it paints on the window's colour, enabled on black.
    CWnd* q = dlg->GetDlgItem(kEqQEditId[4]);
    auto shownBack = [&] { return q->Widget()->grab().toImage().pixelColor(1, 1); };
    q->EnableWindow(false);
    EXPECT_EQ(shownBack(), QColor(40, 44, 51));
    q->EnableWindow(true);
    EXPECT_EQ(shownBack(), QColor(0, 0, 0));
    EXPECT_TRUE(colour(IDC_SOURCE_CAPTION, CTLCOLOR_STATIC).transparent);
}

TEST_F(PaintingTest, SourceComboAndMixButtonFollowTheSource) {
    for (int cls : {0, 1}) {
        ResetProcessState();
        g_modelClass = cls;
        auto dlg = MakeDialog();
        g_inputSource = 2;
        Tick(*dlg);
        EXPECT_EQ(dlg->GetDlgItem(IDC_HI_MIX)->Widget()->isHidden(), cls == 0);
        EXPECT_EQ(dlg->GetDlgItem(IDC_HI_MIX_CAPTION)->Widget()->isHidden(), cls == 0);
        EXPECT_EQ(dlg->GetDlgItemAs<CComboBox>(IDC_INPUT_SOURCE)->GetCurSel(), 1);
    }
}

// The refresh from the store finds what to repaint among the owner-drawn buttons and the response view:
// every other control of the window, in every layout, is a standard one that repaints itself.
TEST_F(PaintingTest, TheWindowsOtherControlsAreStandardOnes) {
    for (int cls = 0; cls < kModelClassCount; ++cls) {
        ResetProcessState();
        g_modelClass = cls;
        auto dlg = MakeDialog();
        for (QObject* o : dlg->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w == dlg->GetDlgItem(IDC_SPECTRUM)->Widget() || qobject_cast<QLineEdit*>(w) ||
                qobject_cast<QLabel*>(w) || qobject_cast<QSlider*>(w) || qobject_cast<QComboBox*>(w))
                continue;
            auto* button = dynamic_cast<CButton*>(w);
            ASSERT_NE(button, nullptr) << "class " << cls << ": " << typeid(*w).name();
            EXPECT_TRUE((button->GetStyle() & BS_OWNERDRAW) || w->isHidden())
                << "class " << cls << ": button " << button->GetDlgCtrlID();
        }
    }
}

// A refresh from the store repaints what changed and leaves the rest on screen: the window then looks
// as a repaint of everything would draw it. What is compared is what the screen holds (the window's
// back buffer), not a fresh rendering of the widgets.
TEST_F(PaintingTest, ARefreshRepaintsOnlyTheButtonsWhoseLookChanged) {
    auto dlg = MakeDialog();
    dlg->show();
    QCoreApplication::processEvents();
    auto shown = [&] { return Shown(*dlg); };
    auto repaintAll = [&] { RepaintAll(*dlg); };
    PaintCounter counter;
    QWidget* phase = dlg->GetDlgItem(kPhaseButtonId[0])->Widget();
    QWidget* otherPhase = dlg->GetDlgItem(kPhaseButtonId[1])->Widget();
    QWidget* edit = dlg->GetDlgItem(kChGainEditId[0])->Widget();
    QWidget* slider = dlg->GetDlgItem(kChGainSliderId[0])->Widget();
    auto* spectrum = dlg->GetDlgItemAs<CSpectrum>(IDC_SPECTRUM);
    ASSERT_NE(spectrum, nullptr);
    for (QWidget* w :
         {phase, otherPhase, edit, slider, static_cast<QWidget*>(spectrum), static_cast<QWidget*>(dlg.get())})
        counter.Watch(w);
    g_phaseBits ^= 1;
    g_routeMask[2] ^= 1; // a routing cell of another row
    dlg->RepaintChangedParts();
    QCoreApplication::processEvents();
    EXPECT_GE(counter.Of(phase), 1);
    for (QWidget* w : {otherPhase, edit, slider, static_cast<QWidget*>(spectrum)})
        EXPECT_EQ(counter.Of(w), 0) << w->metaObject()->className();
    const QImage refreshed = shown();
    repaintAll();
    EXPECT_EQ(shown(), refreshed);

    // The response view's filters and overlays (and with them the curve buttons) and the current
    // channel (its marker line and buttons) change: the refresh repaints them, and the screen again
    // holds what a repaint of everything draws.
    counter.Clear();
    spectrum->SetCrossover(200, 5000, 3, 3, 0, 0, false);
    spectrum->SetOverlayMask(0b1010);
    g_curChannel = 5;
    dlg->RepaintChangedParts();
    QCoreApplication::processEvents();
    EXPECT_GE(counter.Of(spectrum), 1);
    EXPECT_EQ(counter.Of(edit), 0);
    const QImage moved = shown();
    repaintAll();
    EXPECT_EQ(shown(), moved);
    g_phaseBits ^= 1;
    g_routeMask[2] ^= 1;
    dlg->hide();
}

// Every kind of store change repaints through the look diff and leaves no stale button: after each
// change, entered as the user enters it (or as the link hands a device's answer over), the screen
// holds what a repaint of everything draws. Each change shows on screen, so a missing repaint leaves
// something stale (a click paints its own button before the handler runs: that face too). The changes
// run one after another on one shown window, each on the state the one before left.
TEST_F(PaintingTest, EveryStoreChangeLeavesTheScreenAsARepaintOfEverything) {
    g_firmwareDate = 210416; // channel sets: the subwoofer set marks the channel buttons
    auto dlg = MakeDialog();
    AfxSetMainWnd(dlg.get());
    dlg->show();
    QCoreApplication::processEvents();
    auto widget = [](CTestConsoleDlg& d, int id) { return d.GetDlgItem(static_cast<UINT>(id))->Widget(); };
    auto click = [&](CTestConsoleDlg& d, int id) {
        QWidget* w = widget(d, id);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    };
    auto curveTick = [](CTestConsoleDlg& d) { d.OnTimer(IDT_CURVE_SYNC); };
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    // The device's answer to a read as the link hands it over: the image's bytes in place, every block
    // marked, then the message.
    auto answer = [](CTestConsoleDlg& d, UINT message, CBlockMap& blocks) {
        for (int b = 0; b < CBlockMap::kMaxBlocks; ++b)
            blocks.Mark(b);
        d.SendMessage(message, 0, 0);
    };
    const struct {
        const char* what;
        std::function<void(CTestConsoleDlg&)> change;
    } changes[] = {
        {"a routing cell", [&](CTestConsoleDlg& d) { click(d, kRouteButtonId[2][3]); }},
        {"a mute button", [&](CTestConsoleDlg& d) { click(d, kMuteButtonId[4]); }},
        {"a phase button", [&](CTestConsoleDlg& d) { click(d, kPhaseButtonId[1]); }},
        {"the delay unit", [&](CTestConsoleDlg& d) { click(d, kDelayUnitButtonId[0]); }},
        {"a band gain by key on its slider, handed on by the curve tick",
         [&](CTestConsoleDlg& d) {
             QTest::keyClick(widget(d, kEqGainSliderId[2]), Qt::Key_Home); // +15 dB
             curveTick(d);
         }},
        {"a band gain typed, handed on by the curve tick",
         [&](CTestConsoleDlg& d) {
             QWidget* edit = widget(d, kEqGainEditFirstId + 4);
             edit->setFocus();
             d.SetDlgItemText(static_cast<UINT>(kEqGainEditFirstId + 4), QStringLiteral("-6"));
             QTest::keyClick(edit, Qt::Key_Tab);
             curveTick(d);
         }},
        {"a band gain dragged on the view, taken by the curve tick",
         [&](CTestConsoleDlg& d) {
             auto& view = *d.GetDlgItemAs<CSpectrum>(IDC_SPECTRUM);
             const QPoint peak = Peak(view, 9);
             const QPoint to = peak - QPoint(0, view.Layout().rowHeight); // +5 dB
             PressAndDragTo(view, peak, to);
             QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
             curveTick(d);
         }},
        {"a band bypass", [&](CTestConsoleDlg& d) { click(d, kBandBypassFirstId + 2); }},
        {"the EQ mode", [&](CTestConsoleDlg& d) { click(d, IDC_EQ_MODE); }},
        {"a curve-overlay button", [&](CTestConsoleDlg& d) { click(d, kCurveButtonId[3]); }},
        {"the current channel", [&](CTestConsoleDlg& d) { click(d, kChannelButtonId[5]); }},
        {"a link group, the current channel's settings copied",
         [&](CTestConsoleDlg& d) {
             Boxes().Expect("copy CH6 setting", IDYES);
             click(d, kLinkButtonId[1]);
         }},
        {"a bridge",
         [&](CTestConsoleDlg& d) {
             Boxes().Expect("bridge mode", IDYES);
             click(d, kBridgeButtonId[1]);
         }},
        {"a bridge undone", [&](CTestConsoleDlg& d) { click(d, kBridgeButtonId[1]); }},
        {"a channel name the device sends",
         [](CTestConsoleDlg& d) {
             g_channelName[2] = "Door";
             d.SendMessage(WM_CHANNEL_NAME_CHANGED, 2, 0);
         }},
        {"a channel name",
         [&](CTestConsoleDlg& d) {
             SetChannelNamePrompt([](int, const char*, QString& name) {
                 name = QStringLiteral("Sub");
                 return true;
             });
             QWidget* button = widget(d, kChannelButtonId[3]);
             QTest::mouseDClick(d.windowHandle(), Qt::LeftButton, {},
                                button->mapTo(&d, button->rect().center()));
             SetChannelNamePrompt([](int, const char*, QString&) { return false; });
         }},
        {"the subwoofer set",
         [&](CTestConsoleDlg& d) {
             EXPECT_TRUE(WithModal<DialogSubSetup>([&] { click(d, IDC_SUB_SETUP); },
                                                   [](DialogSubSetup& sub) {
                                                       Click(sub, kSubChannelButtonId[1]);
                                                       Click(sub, IDOK);
                                                   }));
         }},
        {"the input source, shown by the status tick",
         [&](CTestConsoleDlg& d) {
             QTest::keyClick(widget(d, IDC_INPUT_SOURCE), Qt::Key_Down);
             QTest::keyClick(widget(d, IDC_INPUT_SOURCE), Qt::Key_Down);
             Tick(d);
         }},
        {"the high-level mix", [&](CTestConsoleDlg& d) { click(d, IDC_HI_MIX); }},
        {"the high-level mix by its caption", [&](CTestConsoleDlg& d) { click(d, IDC_HI_MIX_CAPTION); }},
        {"a factory reset, its read of the device still on its way",
         [](CTestConsoleDlg& d) {
             d.Link()->Socket().AssumeConnectedForTest();
             d.SendMessage(WM_SETUP_ACTION, kSetupActionFactoryReset, 0);
         }},
        {"the device read again after the reset: images A, B and C in",
         [&](CTestConsoleDlg& d) {
             g_deviceIdentified = 1; // the identity answer after the reset: the poll tick starts the read
             EXPECT_TRUE(WithModal<CLoadPercent>([&] { d.OnTimer(IDT_LINK_POLL); },
                                                 [&](CLoadPercent&) {
                                                     SerializeImageA();
                                                     answer(d, WM_IMAGE_A_RECEIVED, g_imageABlocks);
                                                     SerializeImageB(d.GetOverlayMask());
                                                     answer(d, WM_IMAGE_B_RECEIVED, g_imageBBlocks);
                                                     g_delayGroup[1] ^= 0x3; // the device's delay group
                                                     SerializeImageC();
                                                     g_delayGroup[1] ^= 0x3;
                                                     d.SendMessage(WM_IMAGE_C_RECEIVED, 0, 0);
                                                 }));
         }},
        {"a preset recalled: image A in",
         [&](CTestConsoleDlg& d) {
             ASSERT_TRUE(d.LoadPresetFromDevice(1));
             const int kept = g_eqGain[g_curChannel][7];
             g_eqGain[g_curChannel][7] = 40; // the preset's setup
             SerializeImageA();
             g_eqGain[g_curChannel][7] = kept;
             answer(d, WM_IMAGE_A_RECEIVED, g_imageABlocks);
         }},
        {"a preset recalled: image B in",
         [&](CTestConsoleDlg& d) {
             g_routeMask[1] ^= 0x4;
             SerializeImageB(d.GetOverlayMask());
             g_routeMask[1] ^= 0x4;
             answer(d, WM_IMAGE_B_RECEIVED, g_imageBBlocks);
         }},
        {"a parameter file: the store as it is, with CH1's curve overlaid or no longer",
         [&](CTestConsoleDlg& d) {
             const QString path = files.filePath("overlay.txt");
             const auto bytes = BuildParamTextFile(CaptureParamFileSetup(d.GetOverlayMask() ^ 0x0001));
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
             f.close();
             Boxes().ExpectFile(path);
             d.OnLoadParamsFromPc();
         }},
        {"the reset of everything",
         [&](CTestConsoleDlg& d) {
             Boxes().Expect("Reset all", IDYES);
             d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RESET_ALL, BN_CLICKED),
                           reinterpret_cast<LPARAM>(d.GetDlgItem(IDC_RESET_ALL)));
         }},
        {"a device of another model identified",
         [](CTestConsoleDlg& d) {
             g_modelClass = 2;
             d.SendMessage(WM_DEVICE_IDENTIFIED, 0, 0);
         }},
    };
    for (const auto& c : changes) {
        const QImage before = Shown(*dlg);
        c.change(*dlg);
        QCoreApplication::processEvents();
        const QImage changed = Shown(*dlg);
        RepaintAll(*dlg);
        const QImage repainted = Shown(*dlg);
        EXPECT_TRUE(repainted != before) << c.what << ": the change shows";
        EXPECT_TRUE(repainted == changed) << c.what << ": something stale";
    }
    dlg->hide();
    AfxSetMainWnd(nullptr);
}
