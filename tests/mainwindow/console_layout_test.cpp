// The real main dialog laid out per model class and density: every class x bin inside the window
// without overlaps, what each model shows, enables and clamps, and the switch between models.
#include <set>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include "framework/combo_box.h"
#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/static_ctrl.h"
#include "framework/testing/qt_test_app.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "resources/layout/main_layout.h"
#include "resources/templates/main_dialog_ids.h"
#include "tests/support/kora_test.h"
#include "tests/support/test_console_dlg.h"

namespace {

class ConsoleLayout : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
};

// A layout for another model, the way a device identifying itself after a hand-chosen model asks.
void Relayout(CTestConsoleDlg& dlg, int modelClass) {
    g_modelClass = modelClass;
    g_modelChosen = 1;
    dlg.SendMessage(WM_DEVICE_IDENTIFIED);
}

bool Shown(CWnd& dlg, int id) {
    CWnd* w = dlg.GetDlgItem(static_cast<UINT>(id));
    return w && !w->Widget()->isHidden();
}

bool Enabled(CWnd& dlg, int id) {
    CWnd* w = dlg.GetDlgItem(static_cast<UINT>(id));
    return w && w->Widget()->isEnabled();
}

QRect Geometry(CWnd& dlg, int id) {
    return dlg.GetDlgItem(static_cast<UINT>(id))->Widget()->geometry();
}

// What a model class shows, checked control by control (the rules, not the code's loops).
void ExpectModelShown(CWnd& dlg, int cls) {
    SCOPED_TRACE("class " + std::to_string(cls));
    const int n = ChannelCountForModel(cls);
    for (int k = 0; k < kChannelCount; ++k) {
        for (const int* ids :
             {kChannelButtonId, kChGainEditId, kChGainSliderId, kMuteButtonId, kPhaseButtonId, kLinkButtonId,
              kDelayLabelId, kDelayUnitButtonId, kDelayEditId, kCurveButtonId})
            EXPECT_EQ(Shown(dlg, ids[k]), k < n) << "channel " << k << " control " << ids[k];
        for (int col = 0; col < kMixColumnCount; ++col) {
            const bool input = RouteSlotOfColumn(cls, col) >= 0;
            EXPECT_EQ(Shown(dlg, kRouteButtonId[k][col]), k < n && input) << "cell " << k << "/" << col;
            const bool label = cls == 4 ? k == 0 && input : k < n && input;
            EXPECT_EQ(Shown(dlg, kRouteLabelId[k][col]), label) << "label " << k << "/" << col;
        }
    }
    for (int p = 0; p < kPairCount; ++p)
        EXPECT_EQ(Shown(dlg, kBridgeButtonId[p]), 2 * p + 1 < n) << "pair " << p;
    EXPECT_EQ(Shown(dlg, IDC_INPUT_CAPTION), cls == 4);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_MODEL_NAME).isEmpty(), false);
}

} // namespace

// The controls the layout places (strips, routing cells, launchers, curve column, caption buttons).
std::set<UINT> LayoutPlacedIds() {
    std::set<UINT> ids;
    for (const int* table : {kChannelButtonId, kChGainEditId, kChGainSliderId, kMuteButtonId, kPhaseButtonId,
                             kLinkButtonId, kDelayUnitButtonId, kDelayEditId, kCurveButtonId})
        ids.insert(table, table + kChannelCount);
    ids.insert(std::begin(kBridgeButtonId), std::end(kBridgeButtonId));
    for (const auto& row : kRouteButtonId)
        ids.insert(std::begin(row), std::end(row));
    for (UINT id : {IDC_PRESET_MANAGER, IDC_INPUT_VOLUME, IDC_DELAY_CALC, IDC_SUB_SETUP, IDC_DELAY_GROUP,
                    IDC_CLOSE, IDC_MINIMIZE, IDC_SETUP})
        ids.insert(id);
    return ids;
}

// All 25 class x bin pairs, at the bin's own density and at its highest: the window has its size, no
// visible control leaves it, and nothing the layout places covers another control. The strip labels
// (routing inputs, delay captions) are transparent: their text, in the font the set-up gives them,
// stays clear of the controls around them.
TEST_F(ConsoleLayout, EveryClassAndBinFitsTheWindowWithoutOverlaps) {
    const std::set<UINT> placed = LayoutPlacedIds();
    std::set<UINT> stripLabels(std::begin(kDelayLabelId), std::end(kDelayLabelId));
    for (const auto& row : kRouteLabelId)
        stripLabels.insert(std::begin(row), std::end(row));
    constexpr int kLabelFontPx[kDpiBinCount] = {10, 12, 14, 14, 18};
    for (int dpi : {96, 109, 120, 131, 144, 157, 168, 187, 192, 240}) {
        g_dpiX = dpi;
        g_modelClass = 0;
        CTestConsoleDlg dlg(NoThreads());
        ASSERT_TRUE(dlg.Create());
        QFont labelFont(QStringLiteral("Noto Sans CJK SC"));
        labelFont.setPixelSize(kLabelFontPx[DpiBin(dpi)]);
        const QFontMetrics labelMetrics(labelFont);
        for (int cls = 0; cls < kModelClassCount; ++cls) {
            SCOPED_TRACE("class " + std::to_string(cls) + " dpi " + std::to_string(dpi));
            Relayout(dlg, cls);
            const CSize size = MainWindowSize(cls, DpiBin(dpi));
            ASSERT_EQ(dlg.size(), QSize(size.cx, size.cy));
            const QRect client = dlg.rect();
            std::vector<std::pair<UINT, QRect>> solid;
            std::vector<CStatic*> labels;
            for (QWidget* w : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                CWnd* c = CWnd::FromWidget(w);
                if (!c || !c->GetDlgCtrlID() || w->isHidden())
                    continue;
                EXPECT_TRUE(client.contains(w->geometry())) << c->GetDlgCtrlID();
                if (auto* label = dynamic_cast<CStatic*>(c)) {
                    if (stripLabels.count(c->GetDlgCtrlID()))
                        labels.push_back(label);
                } else {
                    solid.emplace_back(c->GetDlgCtrlID(), w->geometry());
                }
            }
            for (size_t i = 0; i < solid.size(); ++i) {
                for (size_t j = i + 1; j < solid.size(); ++j) {
                    if (!placed.count(solid[i].first) && !placed.count(solid[j].first))
                        continue; // both placed by the one-time set-up
                    EXPECT_FALSE(solid[i].second.intersects(solid[j].second))
                        << solid[i].first << " and " << solid[j].first;
                }
            }
            for (CStatic* label : labels) {
                QRect ink = label->geometry();
                ink.setWidth(std::min(ink.width(), labelMetrics.horizontalAdvance(label->GetWindowText())));
                ink.setHeight(std::min(ink.height(), labelMetrics.height()));
                for (const auto& [id, r] : solid) {
                    EXPECT_FALSE(ink.intersects(r)) << "text of " << label->GetDlgCtrlID() << " over " << id;
                }
            }
        }
    }
}

TEST_F(ConsoleLayout, VisibilityGoesWithTheModelBothWays) {
    g_modelClass = 4;
    CTestConsoleDlg dlg(NoThreads());
    ASSERT_TRUE(dlg.Create());
    ExpectModelShown(dlg, 4);
    for (int cls : {0, 1, 2, 3}) {
        Relayout(dlg, cls);
        ExpectModelShown(dlg, cls);
        Relayout(dlg, 4);
        ExpectModelShown(dlg, 4);
    }
}

// Mended: a device of another model identified on a new connection, with no model chosen by hand,
// gets its own layout (a 10-channel window meeting a 16-channel device shows all 16 strips).
TEST_F(ConsoleLayout, ADeviceOfAnotherModelIsLaidOutWithoutAChosenModel) {
    g_modelClass = 3;
    CTestConsoleDlg dlg(NoThreads());
    ASSERT_TRUE(dlg.Create());
    ExpectModelShown(dlg, 3);
    g_modelChosen = 0;
    g_modelClass = 4;
    dlg.SendMessage(WM_DEVICE_IDENTIFIED);
    ExpectModelShown(dlg, 4);
}

TEST_F(ConsoleLayout, PlacesTheStripsAndTheCaptionButtonsForTheModel) {
    g_dpiX = 192;
    g_modelClass = 4;
    CTestConsoleDlg dlg(NoThreads());
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.size(), QSize(2467, 1553));
    const CRect level = StripRect(StripKind::LevelEdit, 4, 192, 15);
    EXPECT_EQ(Geometry(dlg, kChGainEditId[15]), QRect(level.left, level.top, level.Width(), level.Height()));
    EXPECT_EQ(Geometry(dlg, kRouteButtonId[0][0]), QRect(126, 1045, 24, 24));
    Relayout(dlg, 0);
    EXPECT_EQ(dlg.size(), QSize(2467, 1501));
    EXPECT_EQ(Geometry(dlg, kChannelButtonId[5]), QRect(2082, 981, 290, 48));
    EXPECT_EQ(Geometry(dlg, kBridgeButtonId[0]), QRect(241, 943, 395, 38));
    EXPECT_EQ(Geometry(dlg, IDC_MODEL_NAME), QRect(243, 24, 77, 36));
    // The close, minimise and settings buttons stand against the laid-out width.
    const QRect close = Geometry(dlg, IDC_CLOSE);
    EXPECT_EQ(close.right() + 1, dlg.width());
    EXPECT_EQ(Geometry(dlg, IDC_MINIMIZE).right() + 1, close.left());
    EXPECT_EQ(Geometry(dlg, IDC_SETUP).right() + 1, Geometry(dlg, IDC_MINIMIZE).left());
}

// The caption buttons at the top right of the laid-out window, at their bin's sizes, for every bin and
// after a change to a model whose window has another size.
TEST_F(ConsoleLayout, CaptionButtonsStandAgainstTheLaidOutWidthInEveryBin) {
    const QSize close[kDpiBinCount] = {{50, 32}, {64, 41}, {78, 50}, {87, 56}, {103, 66}};
    const QSize minimize[kDpiBinCount] = {{32, 32}, {41, 41}, {50, 50}, {56, 56}, {66, 66}};
    for (int bin = 0; bin < kDpiBinCount; ++bin) {
        g_dpiX = kDpiBinNominal[bin];
        g_modelClass = 4;
        CTestConsoleDlg dlg(NoThreads());
        ASSERT_TRUE(dlg.Create());
        for (int cls : {4, 1}) {
            dlg.resize(900, 500); // a window of another size (the template's, a smaller model's)
            Relayout(dlg, cls);
            const int w = dlg.width();
            ASSERT_EQ(w, MainWindowSize(cls, bin).cx);
            const int wc = close[bin].width(), wm = minimize[bin].width();
            EXPECT_EQ(Geometry(dlg, IDC_CLOSE), QRect(QPoint(w - wc, 0), close[bin])) << bin;
            EXPECT_EQ(Geometry(dlg, IDC_MINIMIZE), QRect(QPoint(w - wc - wm, 0), minimize[bin])) << bin;
            EXPECT_EQ(Geometry(dlg, IDC_SETUP), QRect(QPoint(w - wc - 2 * wm, 0), minimize[bin])) << bin;
        }
    }
}

// From 16 channels to 8 with channel 11 current: channel 1 becomes current, and the band grid and
// crossover block show channel 1's values, so a following edit cannot land in another channel.
TEST_F(ConsoleLayout, ASmallerModelMakesChannelOneCurrentAndShowsItsValues) {
    g_modelClass = 4;
    CTestConsoleDlg dlg(NoThreads());
    ASSERT_TRUE(dlg.Create());
    g_curChannel = 10;
    g_eqFreq[10][0] = 31;
    g_eqFreq[0][0] = 25;
    g_lowCutFreq[10] = 80;
    g_lowCutFreq[0] = 120;
    dlg.GetDlgItem(kEqFreqEditId[0])->SetWindowText("31");
    Relayout(dlg, 1);
    EXPECT_EQ(g_curChannel, 0);
    EXPECT_EQ(dlg.GetDlgItemText(kEqFreqEditId[0]), "25");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_LOW_CUT_FREQ), "120");
    // The marker looks nothing up for a channel the class lacks.
    g_curChannel = 12;
    Relayout(dlg, 0);
    EXPECT_EQ(g_curChannel, 0);
}

TEST_F(ConsoleLayout, SourceBridgeAndLauncherRulesOfTheModel) {
    g_modelClass = 0;
    g_inputSource = 5; // optical, which class 0 lacks
    CTestConsoleDlg dlg(NoThreads());
    ASSERT_TRUE(dlg.Create());
    auto& combo = *dlg.GetDlgItemAs<CComboBox>(IDC_INPUT_SOURCE);
    EXPECT_EQ(g_inputSource, 1);
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(combo.GetCount(), 3);

    g_inputSource = 8;
    Relayout(dlg, 2);
    EXPECT_EQ(combo.GetCount(), 6);
    EXPECT_EQ(combo.GetCurSel(), 5);
    g_inputSource = 6;
    Relayout(dlg, 2);
    EXPECT_EQ(g_inputSource, 1);
    EXPECT_EQ(combo.GetCurSel(), 0);

    // Bridges: enabled only for family 1 in the class's bridgeable set.
    g_modelFamily = 1;
    g_modelPlus = 1;
    Relayout(dlg, 1);
    EXPECT_TRUE(Enabled(dlg, kBridgeButtonId[1]));
    EXPECT_FALSE(Enabled(dlg, kBridgeButtonId[2]));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_MODEL_NAME), "Cirro+");
    g_modelFamily = 0;
    for (int cls = 0; cls < kModelClassCount; ++cls) {
        Relayout(dlg, cls);
        for (int p = 0; p < kPairCount; ++p)
            EXPECT_FALSE(Enabled(dlg, kBridgeButtonId[p])) << cls << " " << p;
    }

    // Subwoofer and delay-group launchers: firmware up to 201006 exchanges no image C, so classes 0, 1
    // and 3 hide them and stack the other three; classes 2 and 4 show them, disabled.
    struct Case {
        int cls, date;
        bool shown, enabled, stacked;
    };
    for (const Case& c : {Case{0, 201006, false, false, true}, Case{3, 201006, false, false, true},
                          Case{1, 201007, true, true, false}, Case{2, 201006, true, false, false},
                          Case{4, 201006, true, false, false}, Case{4, 201007, true, true, false}}) {
        g_firmwareDate = c.date;
        Relayout(dlg, c.cls);
        for (int id : {IDC_SUB_SETUP, IDC_DELAY_GROUP}) {
            EXPECT_EQ(Shown(dlg, id), c.shown) << c.cls << " " << c.date;
            EXPECT_EQ(Enabled(dlg, id), c.enabled) << c.cls << " " << c.date;
        }
        EXPECT_EQ(Geometry(dlg, IDC_INPUT_VOLUME).width() == Geometry(dlg, IDC_PRESET_MANAGER).width(),
                  c.stacked)
            << c.cls << " " << c.date;
    }
}

TEST_F(ConsoleLayout, RoutingLabelTextsFollowTheModelAndTheSourceShown) {
    g_modelClass = 1;
    CTestConsoleDlg dlg(NoThreads());
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetDlgItemText(kRouteLabelId[7][5]), "H/L6");
    EXPECT_EQ(dlg.GetDlgItemText(kRouteLabelId[0][9]), "Opt-R");
    g_inputSourceShown = 7;
    Relayout(dlg, 2);
    EXPECT_EQ(dlg.GetDlgItemText(kRouteLabelId[11][0]), "Low.1");
    EXPECT_EQ(dlg.GetDlgItemText(kRouteLabelId[0][12]), "Hi.7");
    g_inputSourceShown = 8;
    Relayout(dlg, 2);
    EXPECT_EQ(dlg.GetDlgItemText(kRouteLabelId[3][8]), "COA-L");
    EXPECT_EQ(dlg.GetDlgItemText(kRouteLabelId[3][0]), "Hi.1");
    Relayout(dlg, 4);
    EXPECT_EQ(dlg.GetDlgItemText(kRouteLabelId[0][0]), "H/L1");
    EXPECT_EQ(dlg.GetDlgItemText(kRouteLabelId[0][19]), "Hi.12");
}

// A window larger than the screen, or placed partly off it, comes back inside the available area with
// its top-left corner (and so its caption buttons) on the screen.
TEST_F(ConsoleLayout, WindowsAreKeptInsideTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(area.width() / 2, area.height() / 2);
    window.move(area.left() - 30, area.bottom() - 10);
    KeepInsideScreen(&window);
    EXPECT_TRUE(area.contains(window.frameGeometry())) << window.x() << "," << window.y();
    window.resize(area.width() + 200, area.height() + 100);
    window.move(area.left() + 50, area.top() - 30);
    KeepInsideScreen(&window);
    EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft());
}
