// The mixer dialog: size, grid, labels, first focus, cell commits, steps, sliders and navigation.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QTest>

#include "framework/dpi.h"
#include "framework/string_table.h"
#include "framework/testing/qt_test_app.h"
#include "mixer/dialog_ch_input_vol.h"
#include "mixer/mixer_grid.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/model_reset.h"
#include "tests/support/kora_test.h"

namespace {

class MixerDialog : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
        ResetAll();
    }
    void TearDown() override {
        m_dlg.reset();
        KoraTest::TearDown();
    }
    CDialogChInputVol& Open(int cls, int source, int dpi = 96, bool show = true) {
        g_modelClass = cls;
        g_inputSource = source;
        g_dpiX = dpi;
        m_dlg = std::make_unique<CDialogChInputVol>(g_channelName);
        EXPECT_TRUE(m_dlg->Create());
        if (show)
            ShowActive(m_dlg.get());
        return *m_dlg;
    }
    CEditGain& Edit(int c, int k) { return m_dlg->CellEdit(c, k); }
    QWidget* Item(int id) { return m_dlg->GetDlgItem(UINT(id))->Widget(); }
    static QString Text(CEditGain& e) { return e.GetWindowText(); }

    std::unique_ptr<CDialogChInputVol> m_dlg;
};

TEST_F(MixerDialog, WindowSizeFollowsClassAndDensityBin) {
    struct Case {
        int cls, dpi, w, h;
    };
    const Case cases[] = {
        {1, 96, 1328, 725},  {2, 96, 1328, 725},   {3, 96, 1328, 725},   {0, 109, 1006, 509},
        {0, 110, 1146, 648}, {4, 192, 3265, 1553}, {4, 144, 2432, 1178}, {1, 187, 2277, 1294},
    };
    for (const Case& c : cases) {
        Open(c.cls, 1, c.dpi, false);
        EXPECT_EQ(m_dlg->width(), c.w) << c.cls << "@" << c.dpi;
        EXPECT_EQ(m_dlg->height(), c.h) << c.cls << "@" << c.dpi;
        // The close button sits at the right end of the resized window.
        const QWidget* close = Item(IDCANCEL);
        EXPECT_EQ(close->geometry().right(), c.w - 1);
    }
}

TEST_F(MixerDialog, GridShowsTheClassRowsAndEnablesTheSourceRows) {
    g_mixGain[6][0] = 12;  // CH7 Hi.1: hidden in class 0, yet filled
    g_mixGain[1][14] = 61; // CH2 BT-L: a value outside 0..60 shows no text
    Open(0, 1);
    EXPECT_TRUE(Item(kMixEditId[5][3])->isVisible());
    EXPECT_TRUE(Item(kMixEditId[5][3])->isEnabled());
    EXPECT_FALSE(Item(kMixEditId[5][6])->isEnabled()); // AUX1 shown but not live under High Level
    EXPECT_TRUE(Item(kMixEditId[5][6])->isVisible());
    EXPECT_FALSE(Item(kMixEditId[6][0])->isVisible());
    EXPECT_FALSE(Item(kMixSliderId[6][0])->isVisible());
    EXPECT_FALSE(Item(kMixEditId[0][4])->isVisible()); // Hi.5 is no row of class 0
    EXPECT_FALSE(Item(kMixHeaderId[6])->isVisible());
    EXPECT_FALSE(Item(kMixRowLabelId[4])->isVisible());
    EXPECT_EQ(Text(Edit(6, 0)), "-12dB");
    EXPECT_EQ(Text(Edit(1, 10)), "");
    EXPECT_EQ(Text(Edit(0, 0)), "0dB");
    // Places from the tables; the title keeps its template place.
    const MixGridMetrics m = MixMetrics(0, 0);
    const int p = MixRowDisplayPosition(0, 10);
    EXPECT_EQ(Item(kMixEditId[2][10])->geometry(), QRect(m.editX0 + 2 * m.dx, m.editY0 + p * m.dy, 32, 16));
    EXPECT_EQ(Item(kMixSliderId[2][10])->geometry(),
              QRect(m.sliderX0 + 2 * m.dx, m.sliderY0 + p * m.dy, 60, 20));
    EXPECT_EQ(Item(kMixHeaderId[5])->geometry(), QRect(m.headerX0 + 5 * m.dx, m.headerY, 92, 16));
    EXPECT_EQ(Item(kMixRowLabelId[10])->pos(), QPoint(m.labelX, m.labelY0 + p * m.dy));
    EXPECT_EQ(Item(IDC_MIX_TITLE)->pos(), QPoint(DluToPixelX(10, 0, 8), DluToPixelY(6, 0, 8)));
    EXPECT_EQ(m_dlg->GetDlgItem(kMixHeaderId[2])->GetWindowText(), "CH3");
}

TEST_F(MixerDialog, LabelsNameTheInputsOfTheClassAndSource) {
    struct Case {
        int cls, source, k;
        UINT stringId;
    };
    const Case cases[] = {{2, 7, 0, 255}, {3, 7, 5, 260}, {2, 1, 0, 187},  {1, 1, 0, 222},
                          {4, 8, 8, 261}, {0, 5, 9, 196}, {4, 1, 16, 875}, {1, 1, 13, 229}};
    for (const Case& c : cases) {
        Open(c.cls, c.source, 96, false);
        EXPECT_EQ(m_dlg->GetDlgItem(kMixRowLabelId[c.k])->GetWindowText(), LoadString(c.stringId))
            << c.cls << "," << c.source << "," << c.k;
    }
    Open(1, 1, 96, false);
    EXPECT_EQ(m_dlg->GetDlgItem(IDC_MIX_TITLE)->GetWindowText(), LoadString(174));
}

TEST_F(MixerDialog, FirstFocusGoesToTheFirstEnabledCellOfTheSourceOrNowhere) {
    struct Case {
        int cls, source, focusId; // 0: no cell has the focus
    };
    const Case cases[] = {
        {1, 1, 1237}, {1, 2, 1243}, {1, 3, 1247}, {1, 5, 1245}, {2, 8, 1245}, {2, 7, 1237},
        {1, 7, 0},    {4, 7, 0},    {0, 5, 0},    {0, 8, 0},    {2, 4, 0},    {2, 6, 0},
    };
    for (const Case& c : cases) {
        Open(c.cls, c.source);
        QWidget* focus = QApplication::focusWidget();
        CWnd* wnd = CWnd::FromWidget(focus);
        const bool isCell = wnd && dynamic_cast<CEditGain*>(wnd);
        EXPECT_EQ(isCell ? int(wnd->GetDlgCtrlID()) : 0, c.focusId) << c.cls << "," << c.source;
        if (isCell) {
            int start = 0, end = 0;
            static_cast<CEditGain*>(wnd)->GetSel(start, end);
            EXPECT_EQ(end - start, Text(*static_cast<CEditGain*>(wnd)).size());
        }
    }
}

TEST_F(MixerDialog, EnterCommitsTheTypedTextInItsAcceptedForms) {
    struct Case {
        const char* typed;
        int stored; // before
        int after;
        const char* shown;
    };
    const Case cases[] = {
        {"-7", 20, 7, "-7dB"},      {"-07", 20, 7, "-7dB"},   {"-0", 20, 0, "0dB"},
        {"0", 20, 0, "0dB"},        {"0dB", 20, 0, "0dB"},    {"OFF", 20, 60, "-60dB"},
        {"oFf", 20, 60, "-60dB"},   {"-59", 20, 59, "-59dB"}, {"-60", 20, 20, "-20dB"},
        {"-60", 60, 60, "-60dB"},   {"-5d", 20, 5, "-5dB"},   {"-5dB", 20, 20, "-20dB"},
        {"-12dB", 20, 20, "-20dB"}, {"12", 20, 20, "-20dB"},  {"-x", 20, 20, "-20dB"},
        {"-", 20, 20, "-20dB"},     {"", 20, 20, "-20dB"},
    };
    Open(1, 1);
    CEditGain& e = Edit(3, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        g_mixGain[3][2] = c.stored;
        m_dlg->RefreshFromStore();
        g_mixGain[2][2] = 33; // a neighbour that must not change
        e.SetFocus();
        e.SetSel(0, -1);
        QTest::keyClick(&e, Qt::Key_Delete);
        QTest::keyClicks(&e, c.typed);
        QTest::keyClick(&e, Qt::Key_Return);
        EXPECT_EQ(g_mixGain[3][2], c.after);
        EXPECT_EQ(Text(e).toStdString(), c.shown);
        EXPECT_EQ(m_dlg->CellSlider(3, 2).GetPos(), c.after);
        EXPECT_EQ(g_mixGain[2][2], 33);
        EXPECT_TRUE(m_dlg->isVisible()) << "Enter never closes the mixer";
    }
}

// A cell that loses the focus commits what the user typed, and only that: an untouched text may be older
// than the store (image B from the device) and is never written over it.
TEST_F(MixerDialog, FocusLossCommitsOnlyWhatTheUserTyped) {
    Open(1, 1);
    CEditGain& a = Edit(0, 0);
    CEditGain& b = Edit(1, 0);
    a.SetFocus();
    g_mixGain[0][0] = 25; // arrived while the cell showed 0dB
    b.SetFocus();
    EXPECT_EQ(g_mixGain[0][0], 25);
    EXPECT_EQ(Text(a), "-25dB");
    b.SetSel(0, -1);
    QTest::keyClick(&b, Qt::Key_Delete);
    QTest::keyClicks(&b, "-9");
    QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(2, 2)); // back into a: its whole text selected
    EXPECT_EQ(g_mixGain[1][0], 9);
    EXPECT_EQ(Text(b), "-9dB");

    // A refresh from the store rewrites every cell but one the user is typing in.
    QTest::keyClick(&a, Qt::Key_Delete);
    QTest::keyClicks(&a, "-4");
    g_mixGain[0][0] = 30;
    g_mixGain[1][0] = 31;
    m_dlg->RefreshFromStore();
    EXPECT_EQ(Text(b), "-31dB");
    EXPECT_EQ(m_dlg->CellSlider(1, 0).GetPos(), 31);
    EXPECT_EQ(m_dlg->CellSlider(0, 0).GetPos(), 30);
    QTest::keyClick(&a, Qt::Key_Return);
    EXPECT_EQ(g_mixGain[0][0], 4);
}

TEST_F(MixerDialog, StepsAndSliderKeepTextSliderAndStoreInStep) {
    Open(4, 1);
    CEditGain& e = Edit(9, 17);
    e.SetFocus();
    g_mixGain[9][InputBitToMixColumn(1 << 17)] = 59;
    m_dlg->RefreshFromStore();
    QTest::keyClick(&e, Qt::Key_Down);
    EXPECT_EQ(Text(e), "-60dB");
    EXPECT_EQ(m_dlg->CellSlider(9, 17).GetPos(), 60);
    QTest::keyClick(&e, Qt::Key_Down);
    EXPECT_EQ(GetMixGain(9, 1 << 17), 60);
    QTest::keyClick(&e, Qt::Key_Up);
    EXPECT_EQ(GetMixGain(9, 1 << 17), 59);

    // A drag on a slider writes the store and the text at every movement; the focus stays where it was,
    // for sliders with and without a tab stop.
    QWidget* focusBefore = QApplication::focusWidget();
    ASSERT_EQ(focusBefore, static_cast<QWidget*>(&e));
    for (const auto& [c, k] : {std::pair{2, 0}, std::pair{9, 0}}) {
        CNewSliderCtrl& other = m_dlg->CellSlider(c, k);
        QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(other.width() / 2, other.height() / 2));
        EXPECT_EQ(QApplication::focusWidget(), focusBefore) << c << "," << k;
    }
    CNewSliderCtrl& s = m_dlg->CellSlider(2, 1);
    const int y = s.height() / 2;
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(2, y));
    EXPECT_EQ(QApplication::focusWidget(), focusBefore);
    const int before = GetMixGain(2, 1 << 1);
    for (int x = 4; x < s.width() - 2; x += 6) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), s.mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&s, &move);
        EXPECT_EQ(GetMixGain(2, 1 << 1), s.GetPos());
        std::string text;
        FormatMixGainText(text, 2, 1 << 1);
        EXPECT_EQ(Text(Edit(2, 1)).toStdString(), text);
    }
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(s.width() - 3, y));
    EXPECT_NE(GetMixGain(2, 1 << 1), before);
    EXPECT_EQ(QApplication::focusWidget(), focusBefore);
}

TEST_F(MixerDialog, NavigationKeysWrapWithinTheSourceAndStopUnderSourcesWithoutRows) {
    Open(0, 1);
    auto focusedId = [] {
        CWnd* w = CWnd::FromWidget(QApplication::focusWidget());
        return w ? int(w->GetDlgCtrlID()) : 0;
    };
    struct Step {
        Qt::Key key;
        int channel, k; // where the focus is afterwards
    };
    Edit(5, 0).SetFocus();
    const Step steps[] = {
        {Qt::Key_Right, 0, 0},    {Qt::Key_Left, 5, 0},     {Qt::Key_PageUp, 5, 3},
        {Qt::Key_PageDown, 5, 0}, {Qt::Key_PageDown, 5, 1}, {Qt::Key_Left, 4, 1},
    };
    for (const Step& s : steps) {
        QTest::keyClick(QApplication::focusWidget(), s.key);
        EXPECT_EQ(focusedId(), kMixEditId[s.channel][s.k]) << s.key;
    }
    // What was typed into the starting cell is committed as the focus leaves it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClicks(QApplication::focusWidget(), "-3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(g_mixGain[4][1], 3);
    EXPECT_EQ(focusedId(), kMixEditId[4][2]);

    // The device switches to a source without mixer rows: the keys move nothing.
    g_inputSource = 4;
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_PageUp, Qt::Key_PageDown}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(focusedId(), kMixEditId[4][2]);
    }
    // AUX: the focused High Level cell is outside its rows.
    g_inputSource = 2;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(focusedId(), kMixEditId[4][2]);
}

// A cell the focus has left, by a key or a click, looks as it did before it had the focus: no selection
// or caret stays behind in it, and such ghosts do not pile up as the keys go on. Coming back selects
// the whole text again.
TEST_F(MixerDialog, ACellTheFocusLeftKeepsNoSelectionOrCaret) {
    Open(4, 1);
    auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, 2)); };
    CEditGain& left = Edit(3, 1);
    const QImage unfocused = left.grab().toImage();
    const struct {
        const char* how;
        Qt::Key key; // 0: a click on the target
        CEditGain* to;
    } leaves[] = {{"Page Down", Qt::Key_PageDown, &Edit(3, 2)},
                  {"Page Up", Qt::Key_PageUp, &Edit(3, 0)},
                  {"Right", Qt::Key_Right, &Edit(4, 1)},
                  {"Left", Qt::Key_Left, &Edit(2, 1)},
                  {"click", Qt::Key(0), &Edit(9, 5)}};
    for (const auto& l : leaves) {
        SCOPED_TRACE(l.how);
        click(&left);
        EXPECT_EQ(left.selectedText(), Text(left));
        if (l.key)
            QTest::keyClick(&left, l.key);
        else
            click(l.to);
        ASSERT_TRUE(l.to->hasFocus());
        EXPECT_FALSE(left.hasSelectedText());
        EXPECT_EQ(left.grab().toImage(), unfocused);
    }
    // Enter keeps the focus in the cell, with its whole text selected for the next entry.
    click(&left);
    QTest::keyClicks(&left, "-4");
    QTest::keyClick(&left, Qt::Key_Return);
    EXPECT_EQ(left.selectedText(), "-4dB");
}

// The device changes the source while the mixer is open: the band and the white labels follow at the
// next paint, the enabled cells stay those of the opening.
TEST_F(MixerDialog, ASourceChangeMovesTheBandAndLabelsButNotTheLiveCells) {
    Open(1, 1);
    auto labelColor = [&](int k) {
        CtlColor cc;
        EXPECT_TRUE(m_dlg->GetDlgItem(kMixRowLabelId[k])->QueryCtlColor(CTLCOLOR_STATIC, &cc));
        return cc.text;
    };
    auto bandAt = [&](int source) {
        const MixBand band = MixActiveBand(0, 1, source);
        return m_dlg->grab().toImage().pixelColor(3, band.top + band.height / 2) == QColor(26, 24, 24);
    };
    EXPECT_EQ(labelColor(0), RGB(255, 255, 255));
    EXPECT_EQ(labelColor(10), RGB(153, 153, 153));
    EXPECT_TRUE(bandAt(1));
    g_inputSource = 3;
    EXPECT_EQ(labelColor(0), RGB(153, 153, 153));
    EXPECT_EQ(labelColor(10), RGB(255, 255, 255));
    EXPECT_TRUE(bandAt(3));
    EXPECT_FALSE(bandAt(1));
    EXPECT_TRUE(Item(kMixEditId[0][0])->isEnabled());
    EXPECT_FALSE(Item(kMixEditId[0][10])->isEnabled());
    // Esc closes the mixer as its close button does.
    QTest::keyClick(&Edit(0, 0), Qt::Key_Escape);
    EXPECT_TRUE(m_dlg->IsEnded());
}

TEST_F(MixerDialog, MessagesNamingRowsWithoutHandlingChangeNothing) {
    Open(1, 1);
    g_mixGain[0][0] = 5;
    Edit(0, 14).SetWindowText("-9");
    Edit(0, 14).SetModify(true);
    m_dlg->SendMessage(WM_GAIN_COMMIT, 0, 0x4000);
    m_dlg->SendMessage(WM_GAIN_COMMIT, 16, 1);
    m_dlg->SendMessage(WM_GAIN_COMMIT, 0, 3);
    m_dlg->SendMessage(WM_GAIN_STEP, 0, 0x8000);
    EXPECT_EQ(g_mixGain[0][0], 5);
    EXPECT_EQ(Text(Edit(0, 14)), "-9");
}

} // namespace
