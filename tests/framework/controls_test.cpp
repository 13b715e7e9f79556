// Controls: owner-drawn buttons, edits, combo boxes, sliders, statics and stacking order.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <vector>

#include <QAbstractItemView>
#include <QImage>
#include <QProgressBar>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "framework/framework.h"
#include "framework/testing/qt_test_app.h"
#include "sample_resources.h"

namespace {

constexpr UINT kSecondEdit = 700;

// Records every WM_COMMAND and scroll notification as "code:id" / "scroll code pos".
class CRecordingDlg : public CDialogEx {
  public:
    CRecordingDlg() : CDialogEx(kSampleTemplate) {
        MapMessage(WM_COMMAND, [this](WPARAM w, LPARAM) -> LRESULT {
            m_log.push_back(QStringLiteral("%1:%2").arg(HIWORD(w)).arg(LOWORD(w)));
            return 0;
        });
        for (UINT msg : {WM_VSCROLL, WM_HSCROLL}) {
            MapScroll(msg, [this, msg](UINT code, UINT, CWnd* bar) {
                m_log.push_back(QStringLiteral("%1 %2 %3")
                                    .arg(msg == WM_VSCROLL ? "v" : "h")
                                    .arg(code)
                                    .arg(static_cast<CSliderCtrl*>(bar)->GetPos()));
            });
        }
    }
    QStringList m_log;
};

class CDrawnButton : public CButton {
  public:
    using CButton::CButton;
    std::vector<UINT> m_states;
    void DrawItem(LPDRAWITEMSTRUCT dis) override { m_states.push_back(dis->itemState); }
};

void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButtons buttons) {
    const QPoint p(3, 3);
    QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(Button, DoubleClickGivesOneClickThenOneDoubleClick) {
    TestApp();
    // Qt may deliver the second press before the double-click event or not at all; both count once.
    const std::vector<std::vector<QEvent::Type>> sequences = {
        {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
         QEvent::MouseButtonRelease},
        {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
         QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease},
    };
    for (const auto& seq : sequences) {
        CRecordingDlg dlg;
        auto* button = new CDrawnButton(&dlg);
        ApplyControlTemplate(button, &dlg,
                             {900, ControlKind::Button, 0, 0, 40, 14, BS_OWNERDRAW, "B", 0, false}, 0);
        ShowActive(&dlg);
        for (QEvent::Type t : seq)
            SendMouse(button, t, t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
        EXPECT_EQ(dlg.m_log, QStringList({"0:900", "5:900"}));
        EXPECT_TRUE(button->hasFocus());
        EXPECT_FALSE(button->isDown());
    }
}

TEST(Button, OwnerDrawGetsPressedFocusedHotAndDisabledStates) {
    TestApp();
    CRecordingDlg dlg;
    auto* button = new CDrawnButton(&dlg);
    ApplyControlTemplate(button, &dlg, {900, ControlKind::Button, 0, 0, 40, 14, BS_OWNERDRAW, "B", 0, false},
                         0);
    ShowActive(&dlg);
    EXPECT_FALSE(button->hasFocus()); // not a tab stop: only a click focuses it
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(3, 3));
    button->grab();
    ASSERT_FALSE(button->m_states.empty());
    EXPECT_EQ(button->m_states.back() & (ODS_SELECTED | ODS_FOCUS), ODS_SELECTED | ODS_FOCUS);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(3, 3));
    button->grab();
    EXPECT_EQ(button->m_states.back() & ODS_SELECTED, 0u);
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), button->mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(button, &enter);
    button->grab();
    EXPECT_NE(button->m_states.back() & ODS_HOTLIGHT, 0u);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    button->grab();
    EXPECT_EQ(button->m_states.back() & ODS_HOTLIGHT, 0u);
    button->EnableWindow(false);
    button->grab();
    EXPECT_NE(button->m_states.back() & ODS_DISABLED, 0u);
}

// Sees key input first, as the value edits do: Up is taken, everything else goes on.
class CStepEdit : public CEdit {
  public:
    int m_steps = 0;
    std::vector<UINT> m_pre;
    void OnKeyDown(UINT vk, UINT rep, UINT flags) override {
        if (vk == VK_UP) {
            ++m_steps;
            return;
        }
        CEdit::OnKeyDown(vk, rep, flags);
    }
    bool PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN)
            m_pre.push_back(UINT(msg->wParam));
        return false;
    }
};

TEST(Edit, FocusLossIsNotifiedOnClickAwayButNotOnReturn) {
    TestApp();
    CRecordingDlg dlg;
    auto* second = new CEdit(&dlg);
    ASSERT_TRUE(dlg.Create());
    ApplyControlTemplate(second, &dlg, {kSecondEdit, ControlKind::Edit, 10, 40, 60, 12, 0, nullptr, 0, false},
                         0);
    ShowActive(&dlg);
    auto* first = dlg.GetDlgItemAs<CEdit>(kSampleEdit);
    first->SetFocus();
    ASSERT_TRUE(first->hasFocus());
    dlg.m_log.clear();

    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(dlg.m_log, QStringList({"0:1"})); // Enter reached the dialog as IDOK, no focus change

    dlg.m_log.clear();
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(dlg.m_log, QStringList({"512:64101", "256:700"})); // EN_KILLFOCUS, then EN_SETFOCUS
}

TEST(Edit, APopupOverTheEditIsNoFocusChange) {
    TestApp();
    CRecordingDlg dlg;
    ASSERT_TRUE(dlg.Create());
    ShowActive(&dlg);
    auto* edit = dlg.GetDlgItemAs<CEdit>(kSampleEdit);
    edit->SetFocus();
    dlg.m_log.clear();
    // What Qt sends around the edit's context menu.
    for (QEvent::Type t : {QEvent::FocusOut, QEvent::FocusIn}) {
        QFocusEvent e(t, Qt::PopupFocusReason);
        QApplication::sendEvent(edit, &e);
    }
    EXPECT_TRUE(dlg.m_log.isEmpty()) << dlg.m_log.join(", ").toStdString();
}

TEST(Edit, SubclassSeesKeysFirstAndMayKeepThem) {
    TestApp();
    CRecordingDlg dlg;
    auto* edit = new CStepEdit;
    ApplyControlTemplate(edit, &dlg, {800, ControlKind::Edit, 0, 0, 60, 12, 0, "12", 0, false}, 0);
    ShowActive(&dlg);
    edit->SetFocus();
    edit->SetSel(0, -1);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClicks(edit, "3.5");
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(edit->m_steps, 1);
    EXPECT_EQ(edit->GetWindowText(), "3.5"); // Up did not move the caret or change the text
    int start = 0, end = 0;
    edit->GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(edit->m_pre, std::vector<UINT>({VK_UP, '3', 0xBE, '5', VK_LEFT}));
}

TEST(Edit, SetSelFollowsTheSystemsConventions) {
    TestApp();
    CEdit edit;
    edit.SetWindowText("12345");
    int s = 0, e = 0;
    edit.SetSel(0, -1);
    edit.GetSel(s, e);
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(0, 5));
    edit.SetSel(1, 3);
    edit.GetSel(s, e);
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(1, 3));
    edit.SetSel(-1, 0);
    EXPECT_FALSE(edit.hasSelectedText());
}

TEST(ComboBox, SelectionChangeIsNotifiedOnlyForTheUsersChoice) {
    TestApp();
    CRecordingDlg dlg;
    ASSERT_TRUE(dlg.Create());
    ShowActive(&dlg);
    auto* combo = dlg.GetDlgItemAs<CComboBox>(kSampleCombo);
    dlg.m_log.clear();
    combo->AddString("A");
    EXPECT_EQ(combo->GetCurSel(), CB_ERR); // adding selects nothing
    combo->AddString("B");
    combo->InsertString(0, "Z");
    combo->SetCurSel(1);
    combo->DeleteString(2);
    EXPECT_EQ(combo->SetCurSel(5), CB_ERR);
    combo->SetCurSel(0);
    EXPECT_TRUE(dlg.m_log.isEmpty());

    combo->SetFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetLBText(1), "A");
    EXPECT_EQ(dlg.m_log, QStringList({"1:64103"}));
}

// The selection field's height makes the closed box's height; moves and template heights (those of the
// open list) leave it alone.
TEST(ComboBox, SelectionFieldHeightSetsTheClosedBoxHeight) {
    TestApp();
    CRecordingDlg dlg;
    ASSERT_TRUE(dlg.Create());
    auto* combo = dlg.GetDlgItemAs<CComboBox>(kSampleCombo);
    ASSERT_EQ(combo->SetItemHeight(-1, 18), 0);
    EXPECT_EQ(combo->GetItemHeight(-1), 18);
    EXPECT_EQ(combo->height(), 24);
    combo->MoveWindow(5, 6, 96, 200);
    EXPECT_EQ(combo->geometry(), QRect(5, 6, 96, 24));
    combo->SetWindowPos(nullptr, 7, 8, 90, 300, SWP_NOZORDER);
    EXPECT_EQ(combo->geometry(), QRect(7, 8, 90, 24));
    EXPECT_EQ(combo->SetItemHeight(-1, 0), CB_ERR);
    EXPECT_EQ(combo->height(), 24);
}

TEST(ComboBox, TheListOpensBelowTheBox) {
    TestApp();
    CRecordingDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.move(40, 40);
    dlg.show();
    auto* combo = dlg.GetDlgItemAs<CComboBox>(kSampleCombo);
    for (const char* text : {"one", "two", "three", "four", "five"})
        combo->AddString(QString::fromLatin1(text));
    combo->SetCurSel(3); // a style that centres the list on the current entry would lift it over the box
    combo->ShowDropDown(true);
    QWidget* list = combo->view()->window();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->geometry().top(), combo->mapToGlobal(QPoint(0, combo->height())).y());
    EXPECT_EQ(list->geometry().left(), combo->mapToGlobal(QPoint(0, 0)).x());
    combo->ShowDropDown(false);
}

TEST(Slider, VerticalHasItsMinimumAtTheTop) {
    TestApp();
    CRecordingDlg dlg;
    ASSERT_TRUE(dlg.Create());
    auto* slider = dlg.GetDlgItemAs<CSliderCtrl>(kSampleSlider);
    slider->SetRange(0, 60);
    slider->SetPos(0);
    CRect atMin;
    slider->GetThumbRect(&atMin);
    slider->SetPos(60);
    CRect atMax;
    slider->GetThumbRect(&atMax);
    EXPECT_LT(atMin.top, atMax.top);
    slider->SetPos(99); // taken to the nearer end, without a notification
    EXPECT_EQ(slider->GetPos(), 60);
    EXPECT_TRUE(dlg.m_log.isEmpty());
}

void Wheel(QWidget* w, int delta) {
    const QPointF p(2, 2);
    QWheelEvent e(p, w->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Keys and wheel move the position the trackbar's way in both orientations (Up and Left lower it, a
// wheel turn away from the user lowers it), each move reports its code and the new position, and a key
// that cannot move the thumb reports nothing.
TEST(Slider, KeysAndWheelStepTheTrackbarsWayInBothOrientations) {
    TestApp();
    const struct {
        bool vertical;
        int start;
        std::function<void(QWidget*)> act;
        int pos;
        QStringList log; // code position
    } cases[] = {
        {true, 5, [](QWidget* s) { QTest::keyClick(s, Qt::Key_Down); }, 6, {"1 6", "8 6"}},
        {true, 5, [](QWidget* s) { QTest::keyClick(s, Qt::Key_Up); }, 4, {"0 4", "8 4"}},
        {false, 5, [](QWidget* s) { QTest::keyClick(s, Qt::Key_Up); }, 4, {"0 4", "8 4"}},
        {false, 5, [](QWidget* s) { QTest::keyClick(s, Qt::Key_Right); }, 6, {"1 6", "8 6"}},
        {false, 5, [](QWidget* s) { QTest::keyClick(s, Qt::Key_Left); }, 4, {"0 4", "8 4"}},
        {true, 5, [](QWidget* s) { QTest::keyClick(s, Qt::Key_PageUp); }, 0, {"2 0", "8 0"}},
        {false, 5, [](QWidget* s) { QTest::keyClick(s, Qt::Key_PageDown); }, 15, {"3 15", "8 15"}},
        {true, 5, [](QWidget* s) { QTest::keyClick(s, Qt::Key_End); }, 60, {"7 60", "8 60"}},
        {false, 0, [](QWidget* s) { QTest::keyClick(s, Qt::Key_Home); }, 0, {}},
        {true, 0, [](QWidget* s) { QTest::keyClick(s, Qt::Key_Up); }, 0, {}},
        {true, 10, [](QWidget* s) { Wheel(s, 120); }, 7, {"0 7", "8 7"}},
        {false, 10, [](QWidget* s) { Wheel(s, 120); }, 7, {"0 7", "8 7"}},
        {false, 10, [](QWidget* s) { Wheel(s, -120); }, 13, {"1 13", "8 13"}},
        {false, 10, [](QWidget* s) { Wheel(s, 60); }, 10, {}}, // half a notch moves nothing yet
    };
    for (const auto& c : cases) {
        CRecordingDlg dlg;
        ASSERT_TRUE(dlg.Create());
        ShowActive(&dlg);
        auto* slider = dlg.GetDlgItemAs<CSliderCtrl>(kSampleSlider);
        if (!c.vertical)
            slider->ModifyStyle(TBS_VERT, 0);
        slider->SetRange(0, 60);
        slider->SetLineSize(1);
        slider->SetPageSize(10);
        slider->SetPos(c.start);
        slider->SetFocus();
        dlg.m_log.clear();
        c.act(slider);
        const size_t row = &c - cases;
        EXPECT_EQ(slider->GetPos(), c.pos) << row;
        QStringList expected;
        for (const QString& e : c.log)
            expected << (c.vertical ? "v " : "h ") + e;
        EXPECT_EQ(dlg.m_log.join(", ").toStdString(), expected.join(", ").toStdString()) << row;
    }
}

TEST(Static, NotifyStyleReportsClicks) {
    TestApp();
    CRecordingDlg dlg;
    ASSERT_TRUE(dlg.Create());
    ShowActive(&dlg);
    auto* label = dlg.GetDlgItemAs<CStatic>(kSampleLabel);
    dlg.m_log.clear();
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(dlg.m_log, QStringList({"0:64102"}));
    label->ModifyStyle(SS_NOTIFY, 0);
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(dlg.m_log.size(), 1);
}

// A double click as the window system delivers it to a widget (press, release, double click, release) is
// one click and one double click from a notifying label and from an owner-drawn button, never a second
// click (a widget's default double-click handling is a second press); two slow clicks are two.
TEST(Static, DoubleClickFromTheWindowSystemIsOneClickThenOneDoubleClick) {
    TestApp();
    CRecordingDlg dlg;
    ASSERT_TRUE(dlg.Create());
    auto* button = new CDrawnButton(&dlg);
    ApplyControlTemplate(button, &dlg,
                         {900, ControlKind::Button, 10, 50, 40, 14, BS_OWNERDRAW, "B", 0, false}, 0);
    ShowActive(&dlg);
    auto* label = dlg.GetDlgItemAs<CStatic>(kSampleLabel);
    QWindow* window = dlg.windowHandle();
    ASSERT_TRUE(window);
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(button)}) {
        const UINT id = CWnd::FromWidget(w)->GetDlgCtrlID();
        const QPoint at = w->mapTo(&dlg, QPoint(3, 3));
        dlg.m_log.clear();
        QTest::mouseDClick(window, Qt::LeftButton, {}, at);
        const QString click = QStringLiteral("0:%1").arg(id);
        const QString dbl = QStringLiteral("%1:%2").arg(w == label ? STN_DBLCLK : BN_DOUBLECLICKED).arg(id);
        EXPECT_EQ(dlg.m_log, QStringList({click, dbl})) << id;
        dlg.m_log.clear();
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QTest::mouseClick(window, Qt::LeftButton, {}, at, QTest::mouseDoubleClickInterval + 100);
        EXPECT_EQ(dlg.m_log, QStringList({click, click})) << id;
    }
}

// A poll that moves the bar marks it for the next paint; it never paints the window on the spot.
TEST(Progress, MovingTheBarPaintsWithTheNextPaintNotAtOnce) {
    TestApp();
    struct CCountingBar : CProgressCtrl {
        int paints = 0;
        void paintEvent(QPaintEvent* e) override {
            ++paints;
            CProgressCtrl::paintEvent(e);
        }
    } bar;
    bar.SetRange32(1, 1000);
    bar.resize(200, 20);
    ShowActive(&bar);
    ASSERT_TRUE(ProcessEventsUntil([&] { return bar.paints > 0; }));
    for (int pos : {10, 500, 999}) {
        const int before = bar.paints;
        bar.SetPos(pos);
        EXPECT_EQ(bar.paints, before) << pos;
        EXPECT_EQ(bar.GetPos(), pos);
        EXPECT_TRUE(ProcessEventsUntil([&] { return bar.paints > before; })) << pos;
    }
    bar.SetStep(600);
    EXPECT_EQ(bar.StepIt(), 999);
    EXPECT_EQ(bar.GetPos(), 600); // wrapped past the upper end
}

int ThreadCount() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                          std::filesystem::directory_iterator()));
}

// The bar paints as Qt's own does, pixel for pixel, at the sizes the densities give it, and painting it
// starts no thread (Qt's raster engine may split a fill across a pool of threads it starts on demand).
TEST(Progress, PaintsAsQtsBarWithoutStartingThreads) {
    TestApp();
    struct Case {
        QSize size;
        int pos;
        bool enabled;
    };
    std::vector<Case> cases;
    for (QSize size : {QSize(231, 22), QSize(347, 33), QSize(462, 44)})
        for (int pos : {1, 500, 1000})
            for (bool enabled : {true, false})
                cases.push_back({size, pos, enabled});
    auto render = [](QProgressBar& bar, const Case& c) {
        QWidget parent;
        parent.resize(c.size + QSize(40, 40));
        bar.setParent(&parent);
        bar.setTextVisible(false);
        bar.setRange(1, 1000);
        bar.setValue(c.pos);
        bar.setEnabled(c.enabled);
        bar.setGeometry(QRect(QPoint(20, 20), c.size));
        const QImage image = parent.grab().toImage();
        bar.setParent(nullptr);
        return image;
    };
    const int threadsBefore = ThreadCount();
    std::vector<QImage> ours;
    for (const Case& c : cases) {
        CProgressCtrl bar;
        ours.push_back(render(bar, c));
    }
    EXPECT_LE(ThreadCount(), threadsBefore);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        QProgressBar qts;
        EXPECT_TRUE(render(qts, cases[i]) == ours[i])
            << cases[i].size.width() << " " << cases[i].pos << " " << cases[i].enabled;
    }
}

// Colours answered from two members, as an owner's OnCtlColor reads its state; every question is counted.
class CColouredDlg : public CDialogEx {
  public:
    CColouredDlg() : CDialogEx(0) {
        m_edit = AddControl({901, ControlKind::Edit, 4, 4, 60, 12, 0, "12", 0, false});
        m_label = AddControl({902, ControlKind::Static, 4, 20, 60, 12, 0, "", 0, false});
        m_button = AddControl({903, ControlKind::Button, 4, 36, 60, 14, 0, "B", 0, false});
        resize(200, 120);
    }
    bool OnCtlColor(CWnd*, UINT kind, CtlColor* out) override {
        ++m_asked;
        m_kind = kind;
        out->text = m_text;
        out->setText = true;
        out->fillBack = true;
        out->back = m_back;
        return true;
    }
    CWnd* AddControl(const ControlTemplate& row) {
        CWnd* w = CreateDefaultControl(row.kind, this);
        ApplyControlTemplate(w, this, row, 0);
        return w;
    }
    // What a control shows: the edit's and the label's background pixel, the button's text colour.
    QColor Shown(CWnd* w) const {
        if (w == m_button)
            return w->Widget()->palette().color(QPalette::ButtonText);
        return w->Widget()->grab().toImage().pixelColor(1, 1);
    }
    COLORREF m_text = RGB(200, 210, 220);
    COLORREF m_back = RGB(40, 44, 51);
    int m_asked = 0;
    UINT m_kind = 0; // of the last question
    CWnd* m_edit;
    CWnd* m_label;
    CWnd* m_button;
};

class CPaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// A paint only paints: it asks the owner nothing, changes no palette and so schedules no second paint;
// a state change the owner has not announced does not show yet.
TEST(CtlColor, APaintAsksNothingAndChangesNoPalette) {
    TestApp();
    CColouredDlg dlg;
    ShowActive(&dlg);
    QApplication::processEvents();
    for (CWnd* w : {dlg.m_edit, dlg.m_label, dlg.m_button}) {
        const UINT id = w->GetDlgCtrlID();
        const QColor before = dlg.Shown(w);
        const QPalette palette = w->Widget()->palette();
        dlg.m_back = dlg.m_back + 0x010101;
        dlg.m_text = dlg.m_text + 0x010101;
        dlg.m_asked = 0;
        CPaintCounter counter;
        w->Widget()->installEventFilter(&counter);
        w->Widget()->repaint();
        EXPECT_EQ(counter.paints, 1) << id;
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(counter.paints, 1) << id;
        EXPECT_EQ(dlg.m_asked, 0) << id;
        EXPECT_EQ(w->Widget()->palette(), palette) << id;
        EXPECT_EQ(dlg.Shown(w), before) << id;
    }
}

// A disabled or read-only edit asks as a label, as Windows' edit does.
TEST(CtlColor, ADisabledOrReadOnlyEditAsksAsALabel) {
    TestApp();
    CColouredDlg dlg;
    ShowActive(&dlg);
    auto* edit = static_cast<CEdit*>(dlg.m_edit);
    const struct {
        bool enabled, readOnly;
        UINT kind;
    } cases[] = {{true, false, CTLCOLOR_EDIT},
                 {false, false, CTLCOLOR_STATIC},
                 {true, true, CTLCOLOR_STATIC},
                 {true, false, CTLCOLOR_EDIT}};
    for (const auto& c : cases) {
        edit->EnableWindow(c.enabled);
        edit->SetReadOnly(c.readOnly);
        dlg.m_kind = 0;
        edit->Invalidate();
        EXPECT_EQ(dlg.m_kind, c.kind) << c.enabled << c.readOnly;
    }
}

// Windows draws an edit's selection only while the edit has the focus; the selection itself stays.
TEST(Edit, TheSelectionShowsOnlyWithTheFocus) {
    TestApp();
    CColouredDlg dlg;
    CWnd* other = dlg.AddControl({904, ControlKind::Edit, 4, 52, 60, 12, 0, "", 0, false});
    ShowActive(&dlg);
    auto* edit = static_cast<CEdit*>(dlg.m_edit);
    edit->SetSel(-1, 0);
    const QImage plain = edit->grab().toImage();
    edit->SetSel(0, -1);
    EXPECT_EQ(edit->grab().toImage(), plain) << "selected, never focused";
    edit->SetFocus();
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_NE(edit->grab().toImage(), plain) << "selected with the focus";
    other->SetFocus();
    edit->SetSel(0, -1); // as an owner's focus-loss handler leaves it
    ASSERT_TRUE(other->Widget()->hasFocus());
    EXPECT_EQ(edit->grab().toImage(), plain) << "selected after the focus left: no highlight, no caret";
    int start = 0, end = 0;
    edit->GetSel(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 2));
}

// Once Qt has painted an edit's text, the next paints draw the text it kept where Qt placed it: each
// must give the pixels of Qt's, for every alignment, with and without a frame, in a face that falls
// back to another for some characters, disabled, for a text Qt must scroll, after a new size, and in
// the colours of another state.
TEST(Edit, LaterPaintsOfAnUnchangedTextGiveQtsPixels) {
    TestApp();
    struct Case {
        DWORD style;
        const char* text;
        int width;
        bool enabled = true;
    };
    const Case cases[] = {
        {0, "0.0dB", 80},
        {ES_CENTER, "-12.5", 81},
        {ES_RIGHT, "20000", 80},
        {ES_RIGHT | WS_BORDER, "4.32", 80},
        {ES_CENTER, "Ag \u975e\u9759\u97f3", 90, false},
        {ES_RIGHT, "a text far wider than its edit", 60},
        {0, "", 60},
    };
    auto make = [](CEdit& edit, const Case& c, bool enabled) {
        edit.ApplyStyle(c.style);
        edit.resize(c.width + 1, 24);
        edit.SetWindowText(QString::fromUtf8(c.text));
        edit.setEnabled(enabled);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CEdit edit;
        make(edit, c, c.enabled);
        for (int grown : {0, 1}) {
            edit.resize(c.width + grown, 24);
            const QImage qts = edit.grab().toImage();
            EXPECT_EQ(edit.grab().toImage(), qts) << "width " << edit.width();
        }
        // Other colours with the same text: the kept face is not the one to copy.
        edit.setEnabled(!c.enabled);
        CEdit fresh; // shown at the same sizes: Qt scrolls a text too wide after its earlier paints
        make(fresh, c, !c.enabled);
        for (int grown : {0, 1}) {
            fresh.resize(c.width + grown, 24);
            fresh.grab();
        }
        EXPECT_EQ(edit.grab().toImage(), fresh.grab().toImage()) << "enabled " << !c.enabled;
    }
}

// The open list asks the combo's owner for its colours, as the platform's list does.
TEST(ComboBox, TheOpenListTakesTheOwnersListColours) {
    TestApp();
    CColouredDlg dlg;
    auto* combo = static_cast<CComboBox*>(
        dlg.AddControl({905, ControlKind::ComboBox, 4, 68, 60, 60, 0, nullptr, 0, false}));
    ShowActive(&dlg);
    for (const char* text : {"one", "two"})
        combo->AddString(QString::fromLatin1(text));
    dlg.m_text = RGB(0, 183, 238);
    dlg.m_back = RGB(0, 0, 0);
    combo->ShowDropDown(true);
    EXPECT_EQ(dlg.m_kind, CTLCOLOR_LISTBOX);
    const QPalette list = combo->view()->palette();
    EXPECT_EQ(list.color(QPalette::Base), QColor(0, 0, 0));
    EXPECT_EQ(list.color(QPalette::Text), QColor(0, 183, 238));
    combo->ShowDropDown(false);
}

// Every way an owner announces a change, or a control's own state changes, asks again before the next
// paint, which then shows the new colours.
TEST(CtlColor, AnnouncedChangesShowOnTheNextPaint) {
    TestApp();
    CColouredDlg dlg;
    ShowActive(&dlg);
    const std::vector<std::pair<const char*, std::function<void(CWnd*)>>> ways = {
        {"Invalidate", [](CWnd* w) { w->Invalidate(); }},
        {"owner's Invalidate", [&](CWnd*) { dlg.Invalidate(); }},
        {"owner's InvalidateRect over it",
         [&](CWnd* w) {
             const QRect g = w->Widget()->geometry();
             const CRect r(g.left() + 2, g.top() + 2, g.left() + 4, g.top() + 4);
             dlg.InvalidateRect(&r);
         }},
        {"SetWindowText", [](CWnd* w) { w->SetWindowText(w->GetWindowText() + QStringLiteral("1")); }},
        {"EnableWindow",
         [](CWnd* w) {
             w->EnableWindow(false);
             w->EnableWindow(true);
         }},
        {"shown again",
         [](CWnd* w) {
             w->ShowWindow(SW_HIDE);
             w->ShowWindow(SW_SHOW);
         }},
    };
    int step = 0;
    for (const auto& [way, announce] : ways) {
        for (CWnd* w : {dlg.m_edit, dlg.m_label, dlg.m_button}) {
            ++step;
            dlg.m_back = RGB(step, 60, 90);
            dlg.m_text = RGB(250, step, 30);
            announce(w);
            const QColor expected = w == dlg.m_button ? QColor(250, step, 30) : QColor(step, 60, 90);
            EXPECT_EQ(dlg.Shown(w), expected) << way << " " << w->GetDlgCtrlID();
        }
    }
    // An owner's InvalidateRect elsewhere leaves the controls alone.
    dlg.m_asked = 0;
    const CRect corner(190, 110, 200, 120);
    dlg.InvalidateRect(&corner);
    EXPECT_EQ(dlg.m_asked, 0);
}

// Setting what a control shows already repaints nothing; a real change repaints it.
TEST(CtlColor, SettingTheSameContentRepaintsNothing) {
    TestApp();
    CColouredDlg dlg;
    auto* slider =
        static_cast<CSliderCtrl*>(dlg.AddControl({904, ControlKind::Slider, 4, 52, 60, 14, 0, "", 0, false}));
    slider->SetRange(0, 100);
    slider->SetPos(40);
    ShowActive(&dlg);
    QApplication::processEvents();
    const std::vector<std::pair<CWnd*, std::function<void(bool)>>> sets = {
        {dlg.m_edit, [&](bool change) { dlg.m_edit->SetWindowText(change ? "13" : "12"); }},
        {dlg.m_label, [&](bool change) { dlg.m_label->SetWindowText(change ? "x" : ""); }},
        {dlg.m_button, [&](bool change) { dlg.m_button->SetWindowText(change ? "C" : "B"); }},
        {slider, [&](bool change) { slider->SetPos(change ? 41 : 40); }},
    };
    for (const auto& [w, set] : sets) {
        CPaintCounter counter;
        w->Widget()->installEventFilter(&counter);
        set(false);
        QApplication::processEvents();
        EXPECT_EQ(counter.paints, 0) << w->GetDlgCtrlID();
        set(true);
        EXPECT_TRUE(ProcessEventsUntil([&] { return counter.paints > 0; })) << w->GetDlgCtrlID();
        w->Widget()->removeEventFilter(&counter);
    }
}

TEST(Window, MovingKeepsTheStackingOrderAndTopIsOnlyOnRequest) {
    TestApp();
    CDialogEx host(0);
    CChildWnd a, b, c;
    for (CChildWnd* w : {&a, &b, &c})
        ASSERT_TRUE(w->Create(0, &host, 0));
    auto order = [&] {
        std::vector<QObject*> v;
        for (QObject* o : host.children())
            if (o == &a || o == &b || o == &c)
                v.push_back(o);
        return v;
    };
    const auto initial = order(); // a, b, c: c on top
    a.MoveWindow(5, 5, 10, 10);
    a.SetWindowPos(nullptr, 0, 0, 20, 20, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(order(), initial);
    a.SetWindowPos(nullptr, 0, 0, 30, 30, SWP_NOMOVE); // no insert-after window: to the top
    EXPECT_EQ(order(), (std::vector<QObject*>{&b, &c, &a}));
    EXPECT_EQ(a.size(), QSize(30, 30));
    EXPECT_EQ(a.pos(), QPoint(5, 5));
}

} // namespace
