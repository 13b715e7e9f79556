// Dialogs: building from templates, modal runs, Enter/Esc/close, dragging frameless dialogs.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "framework/framework.h"
#include "framework/testing/message_box_expect.h"
#include "framework/testing/paint_counter.h"
#include "framework/testing/qt_test_app.h"
#include "sample_resources.h"
#include "tests/support/window_drag.h"

namespace {

class CSubEdit : public CEdit {};
class CSubStatic : public CStatic {
  public:
    using CStatic::CStatic;
};

class CEndsInInitDlg : public CDialogEx {
  public:
    explicit CEndsInInitDlg(int code) : CDialogEx(kSampleTemplate), m_code(code) {}
    int m_shown = 0;

  protected:
    bool OnInitDialog() override {
        CDialogEx::OnInitDialog();
        EndDialog(m_code);
        return true;
    }
    void showEvent(QShowEvent* e) override {
        ++m_shown;
        CDialogEx::showEvent(e);
    }

  private:
    int m_code;
};

TEST(Dialog, EndedDuringInitReturnsItsCodeAndIsNeverShown) {
    TestApp();
    for (int code : {IDOK, IDCANCEL, 7}) {
        CEndsInInitDlg dlg(code);
        // Should the loop be entered anyway, end it so the failure shows instead of a hang.
        QTimer::singleShot(3000, &dlg, [&] { dlg.EndDialog(-99); });
        EXPECT_EQ(dlg.DoModal(), code);
        EXPECT_EQ(dlg.m_shown, 0);
        EXPECT_FALSE(dlg.isVisible());
    }
}

// DoModal in two steps: the dialog is on the screen, modal and painted, before its caller goes on, and
// its loop runs later. One ended before its loop, in its initialisation or meanwhile (its owner
// closed), returns its code without a loop.
TEST(Dialog, ShownForItsLoopItIsPaintedFirstAndItsLoopRunsLater) {
    TestApp();
    AfxSetMainWnd(nullptr);
    {
        CDialogEx dlg(kSampleTemplate);
        PaintCounter paints;
        paints.Watch(&dlg);
        ASSERT_TRUE(dlg.ShowForModalLoop());
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &dlg);
        EXPECT_GE(paints.Of(&dlg), 1);
        EXPECT_FALSE(dlg.IsInModalLoop());
        bool inLoop = false;
        QTimer::singleShot(0, &dlg, [&] {
            inLoop = dlg.IsInModalLoop();
            dlg.EndDialog(IDOK);
        });
        QTimer::singleShot(3000, &dlg, [&] { dlg.EndDialog(-99); }); // a failure, not a hang
        EXPECT_EQ(dlg.RunModalLoop(), IDOK);
        EXPECT_TRUE(inLoop);
        EXPECT_FALSE(dlg.isVisible());
    }
    {
        CEndsInInitDlg dlg(7);
        QTimer::singleShot(3000, &dlg, [&] { dlg.EndDialog(-99); });
        ASSERT_TRUE(dlg.ShowForModalLoop());
        EXPECT_EQ(dlg.m_shown, 0);
        EXPECT_EQ(dlg.RunModalLoop(), 7);
    }
    {
        CDialogEx dlg(kSampleTemplate);
        QTimer::singleShot(3000, &dlg, [&] { dlg.EndDialog(-99); });
        ASSERT_TRUE(dlg.ShowForModalLoop());
        dlg.EndDialog(IDCANCEL);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.RunModalLoop(), IDCANCEL);
    }
}

// The template's frame ahead of its controls: size, caption and frameless style, and no control yet;
// the build that follows adds the controls to the same window. An unknown template fails both.
TEST(Dialog, TheTemplatesFrameComesAheadOfItsControls) {
    TestApp();
    g_dpiX = 96;
    CDialogEx dlg(kSampleTemplate);
    ASSERT_TRUE(dlg.ApplyTemplateFrame());
    EXPECT_EQ(dlg.size(), QSize(330, 163));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Sample"));
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dlg.GetDlgItem(IDOK), nullptr);
    ASSERT_TRUE(dlg.Create());
    EXPECT_NE(dlg.GetDlgItem(IDOK), nullptr);
    EXPECT_EQ(dlg.size(), QSize(330, 163));

    CDialogEx unknown(kSampleTemplate + 999);
    EXPECT_FALSE(unknown.ApplyTemplateFrame());
    EXPECT_FALSE(unknown.Create());
}

class CBuiltDlg : public CDialogEx {
  public:
    CBuiltDlg() : CDialogEx(kSampleTemplate) {
        BindControl(kSampleEdit, m_edit);
        SetControlFactory(kSampleLabel, [this](QWidget* parent) {
            m_factoryCalls++;
            return new CSubStatic(parent);
        });
    }
    CSubEdit m_edit;
    int m_factoryCalls = 0;
};

TEST(Dialog, BuildsControlsFromTemplateWithBoundMembersAndFactories) {
    TestApp();
    g_dpiX = 96;
    g_langId = kLangZh;
    CBuiltDlg dlg;
    ASSERT_TRUE(dlg.Create());
    g_langId = kLangEn;

    // Client size and control rectangles in pixels of bin 0: the 8-point font's base units (6, 13).
    EXPECT_EQ(dlg.width(), 330);  // 220 * 6 / 4
    EXPECT_EQ(dlg.height(), 163); // 100 * 13 / 8
    EXPECT_EQ(dlg.GetDlgItem(kSampleEdit), static_cast<CWnd*>(&dlg.m_edit));
    EXPECT_EQ(dlg.m_edit.geometry(), QRect(15, 16, 90, 20)); // (10,10)-(70,22) du, each corner rounded
    EXPECT_EQ(dlg.m_edit.GetWindowText(), "1.5");
    EXPECT_TRUE(dlg.m_edit.alignment() & Qt::AlignHCenter);

    EXPECT_EQ(dlg.m_factoryCalls, 1);
    EXPECT_NE(dlg.GetDlgItemAs<CSubStatic>(kSampleLabel), nullptr);
    EXPECT_NE(dlg.GetDlgItemAs<CComboBox>(kSampleCombo), nullptr);
    auto* slider = dlg.GetDlgItemAs<CSliderCtrl>(kSampleSlider);
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->IsVertical());
    auto* progress = dlg.GetDlgItemAs<CProgressCtrl>(kSampleProgress);
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isHidden());
    EXPECT_EQ(dlg.GetDlgItemText(IDCANCEL), QStringLiteral("取消")); // text by string id, in g_langId
    EXPECT_TRUE(dlg.GetDlgItemAs<CButton>(IDOK)->IsOwnerDraw());

    // The first control of the template lies on top of the others.
    QWidget* top = nullptr;
    for (QObject* o : dlg.children()) {
        if (o->isWidgetType())
            top = static_cast<QWidget*>(o);
    }
    EXPECT_EQ(top, dlg.GetDlgItem(IDOK)->Widget());
}

// The same 220 x 100 units in the template's font size: 8 points (the default) or 9.
TEST(Dialog, SizeFollowsTheDensityBinAndTheTemplatesFontSize) {
    TestApp();
    DialogTemplate nine = *FindDialogTemplate(kSampleTemplate);
    nine.fontPoints = 9;
    const struct {
        int dpi;
        QSize eight, nine;
    } cases[] = {{96, {330, 163}, {385, 175}},
                 {120, {385, 200}, {440, 225}},
                 {144, {495, 238}, {550, 275}},
                 {168, {550, 288}, {660, 313}},
                 {192, {660, 313}, {715, 363}}};
    for (const auto& c : cases) {
        g_dpiX = c.dpi;
        CDialogEx dlg(kSampleTemplate);
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(dlg.size(), c.eight) << c.dpi;
        CDialogEx big(nine);
        ASSERT_TRUE(big.Create());
        EXPECT_EQ(big.size(), c.nine) << c.dpi;
    }
    g_dpiX = 96;
}

// Counts the commands that reach the dialog's map; IDOK may be mapped to nothing (the "ignored" kind).
class CKeysDlg : public CDialogEx {
  public:
    explicit CKeysDlg(bool ignoreOk) : CDialogEx(kSampleTemplate) {
        if (ignoreOk)
            MapCommand(BN_CLICKED, IDOK, [this] { ++m_okIgnored; });
    }
    int m_okIgnored = 0;
};

TEST(Dialog, EnterEscAndCloseEndTheModalRun) {
    TestApp();
    const struct {
        const char* name;
        std::function<void(CDialogEx&)> act;
        int result;
    } cases[] = {
        {"enter in an edit",
         [](CDialogEx& d) { QTest::keyClick(d.GetDlgItem(kSampleEdit)->Widget(), Qt::Key_Return); }, IDOK},
        {"esc", [](CDialogEx& d) { QTest::keyClick(&d, Qt::Key_Escape); }, IDCANCEL},
        {"close", [](CDialogEx& d) { d.close(); }, IDCANCEL},
        {"WM_CLOSE", [](CDialogEx& d) { d.PostMessage(WM_CLOSE); }, IDCANCEL},
        {"enter on a focused push button",
         [](CDialogEx& d) { QTest::keyClick(d.GetDlgItem(IDCANCEL)->Widget(), Qt::Key_Return); }, IDCANCEL},
    };
    for (const auto& c : cases) {
        CKeysDlg dlg(false);
        QTimer::singleShot(0, &dlg, [&] {
            ShowActive(&dlg);
            dlg.GetDlgItem(kSampleEdit)->SetFocus();
            if (std::string(c.name).starts_with("enter on"))
                dlg.GetDlgItem(IDCANCEL)->SetFocus();
            c.act(dlg);
        });
        QTimer::singleShot(5000, &dlg, [&] { dlg.EndDialog(-99); });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.name;
    }
}

// A clicked owner-drawn button keeps the focus but never becomes the default button: Enter is still
// the default id's, and nothing at all while that button is disabled.
TEST(Dialog, EnterOnAFocusedOwnerDrawnButtonGoesToTheDefaultId) {
    TestApp();
    CKeysDlg dlg(false);
    int ownerDrawnClicks = 0;
    dlg.MapCommand(BN_CLICKED, 900, [&] { ++ownerDrawnClicks; });
    ASSERT_TRUE(dlg.Create());
    auto* button = new CButton(&dlg);
    ApplyControlTemplate(button, &dlg, {900, ControlKind::Button, 0, 0, 40, 14, BS_OWNERDRAW, "B", 0, false},
                         0);
    ShowActive(&dlg);
    button->SetFocus();
    ASSERT_TRUE(button->hasFocus());

    dlg.GetDlgItem(IDOK)->EnableWindow(false);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_FALSE(dlg.IsEnded());

    dlg.GetDlgItem(IDOK)->EnableWindow(true);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(ownerDrawnClicks, 0);
}

TEST(Dialog, IgnoredOkKeepsTheDialogOpenUntilEsc) {
    TestApp();
    CKeysDlg dlg(true);
    QTimer::singleShot(0, &dlg, [&] {
        QTest::keyClick(&dlg, Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible());
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    QTimer::singleShot(5000, &dlg, [&] { dlg.EndDialog(-99); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_okIgnored, 1);
}

// Takes Esc away from the dialog manager, as a main window that must not close on Esc does.
class CNoEscDlg : public CDialogEx {
  public:
    CNoEscDlg() : CDialogEx(kSampleTemplate) {}
    int m_seen = 0;

  protected:
    bool PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
            ++m_seen;
            return true;
        }
        return CDialogEx::PreTranslateMessage(msg);
    }
};

TEST(Dialog, PreTranslateMessageMayConsumeKeysAimedAtItsControls) {
    TestApp();
    CNoEscDlg dlg;
    QTimer::singleShot(0, &dlg, [&] {
        QTest::keyClick(dlg.GetDlgItem(kSampleEdit)->Widget(), Qt::Key_Escape);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_TRUE(dlg.isVisible());
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_seen, 2);
}

// A window of its own that is not ours (as a message box is) keeps its keys from its owner's
// PreTranslateMessage: Esc still closes it.
TEST(Dialog, PreTranslateMessageDoesNotSeeKeysOfAForeignWindowItOwns) {
    TestApp();
    CNoEscDlg dlg;
    ASSERT_TRUE(dlg.Create());
    ShowActive(&dlg);
    QDialog foreign(&dlg);
    auto* line = new QLineEdit(&foreign);
    ShowActive(&foreign);
    line->setFocus();
    QTest::keyClick(line, Qt::Key_Escape);
    EXPECT_EQ(dlg.m_seen, 0);
    EXPECT_FALSE(foreign.isVisible());
}

// A modal run blocks its owner's input: a click or a key on the owner does nothing until the run
// ends, and works again afterwards. Input is sent to the platform window, as the user's is.
TEST(Dialog, AModalRunBlocksItsOwnersInputUntilItEnds) {
    TestApp();
    CDialogEx main(kSampleTemplate);
    int clicks = 0;
    main.MapCommand(BN_CLICKED, IDOK, [&] { ++clicks; });
    ASSERT_TRUE(main.Create());
    ShowActive(&main);
    AfxSetMainWnd(&main);
    QWidget* ok = main.GetDlgItem(IDOK)->Widget();
    auto* edit = main.GetDlgItemAs<CEdit>(kSampleEdit);
    edit->SetFocus();
    edit->SetWindowText("");
    auto clickAndType = [&] {
        QTest::keyClick(main.windowHandle(), Qt::Key_A);
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, ok->mapTo(&main, ok->rect().center()));
    };

    CDialogEx modal(kSampleTemplate);
    int clicksDuring = -1;
    QString textDuring;
    QTimer::singleShot(0, &modal, [&] {
        clickAndType();
        clicksDuring = clicks;
        textDuring = edit->GetWindowText();
        modal.EndDialog(IDOK);
    });
    QTimer::singleShot(5000, &modal, [&] { modal.EndDialog(-99); });
    EXPECT_EQ(modal.DoModal(), IDOK);
    AfxSetMainWnd(nullptr);
    EXPECT_EQ(clicksDuring, 0);
    EXPECT_EQ(textDuring, QString());

    ShowActive(&main);
    edit->SetFocus();
    clickAndType();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit->GetWindowText(), QStringLiteral("a"));
}

// A window that loses and regains activation (a dialog opened over it and closed) does for its
// controls what Qt does: a line edit, however deep, drops a selection it does not own, and a control
// whose palette differs between active and inactive is repainted.
TEST(Dialog, ActivationChangesReachTheControlsThatFollowThem) {
    TestApp();
    CDialogEx main(kSampleTemplate);
    ASSERT_TRUE(main.Create());
    auto* box = new QWidget(&main);
    auto* nested = new QLineEdit(box);
    nested->setText("selected");
    auto* shaded = new QLabel("shaded", &main);
    QPalette pal = shaded->palette();
    pal.setColor(QPalette::Inactive, QPalette::WindowText, Qt::red);
    shaded->setPalette(pal);
    PaintCounter counter;
    counter.Watch(shaded);
    ShowActive(&main);
    main.GetDlgItem(kSampleEdit)->SetFocus();
    nested->setSelection(0, 3);
    ASSERT_TRUE(nested->hasSelectedText());

    QCoreApplication::processEvents();
    counter.paints = 0;

    QDialog other;
    ShowActive(&other);
    EXPECT_TRUE(ProcessEventsUntil([&] { return counter.paints == 1; }, 2000));
    ShowActive(&main);
    EXPECT_TRUE(ProcessEventsUntil([&] { return !nested->hasSelectedText() && counter.paints == 2; }, 2000));
}

TEST(Dialog, SecondaryDialogIsOwnedByTheMainWindowAndCentredOverIt) {
    TestApp();
    CDialogEx main(0);
    main.setGeometry(200, 150, 800, 600);
    ShowActive(&main);
    AfxSetMainWnd(&main);
    CDialogEx dlg(kSampleTemplate);
    ASSERT_TRUE(dlg.Create());
    AfxSetMainWnd(nullptr);
    EXPECT_EQ(dlg.parentWidget(), &main);
    EXPECT_TRUE(dlg.isWindow());
    // Centred to the pixel: QRect's centre of an even size lies half a pixel off.
    EXPECT_LE((dlg.frameGeometry().center() - main.geometry().center()).manhattanLength(), 1);
}

// Over a main window that lies mostly past the screen's corner, a dialog opens inside the screen, the one
// at its template position as the centred one.
TEST(Dialog, OpensInsideItsScreenWhereverItsPlaceWouldPutIt) {
    TestApp();
    g_dpiX = 96;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    CDialogEx main(0);
    main.setGeometry(area.right() - 100, area.bottom() - 100, 800, 600);
    ShowActive(&main);
    AfxSetMainWnd(&main);
    DialogTemplate at = *FindDialogTemplate(kSampleTemplate);
    at.style |= WS_VISIBLE;
    at.x = 20;
    at.y = 10;
    CDialogEx placed(at);
    ASSERT_TRUE(placed.Create());
    CDialogEx centred(kSampleTemplate);
    ASSERT_TRUE(centred.Create());
    AfxSetMainWnd(nullptr);
    EXPECT_TRUE(area.contains(placed.frameGeometry()))
        << placed.frameGeometry().x() << "," << placed.frameGeometry().y();
    EXPECT_TRUE(area.contains(centred.frameGeometry()));
}

// A message box open beside a nested dialog of ours (the main dialog closing while both are up): ours
// ends, the box is no dialog of ours and is left as it is.
TEST(Dialog, EndingModalDialogsBelowAWindowEndsOursAndLeavesMessageBoxes) {
    TestApp();
    CDialogEx main(0);
    ASSERT_TRUE(main.Create());
    QMessageBox box(&main);
    box.setText("Save the data successfully!");
    box.show();
    CDialogEx nested(kSampleTemplate, &main);
    QTimer::singleShot(0, &main, [&] { EndModalDialogsBelow(&main, IDCANCEL); });
    QTimer::singleShot(3000, &nested, [&] { nested.EndDialog(-99); }); // a failure, not a hang
    EXPECT_EQ(nested.DoModal(), IDCANCEL);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.result(), 0);
}

// Look-up by id answers from one map of the tree, and a change of the tree (a control created,
// renumbered or destroyed after a look-up, also after a miss) is never answered from a stale map.
TEST(Dialog, LookUpByIdFollowsControlsCreatedRenumberedAndDestroyed) {
    TestApp();
    AfxSetMainWnd(nullptr);
    CDialogEx dlg(kSampleTemplate);
    ASSERT_TRUE(dlg.Create());
    constexpr UINT kLate = 64190, kRenumbered = 64191;
    EXPECT_EQ(dlg.GetDlgItem(kLate), nullptr); // a miss first
    auto late = std::make_unique<CChildWnd>();
    ASSERT_TRUE(late->Create(0, &dlg, kLate));
    EXPECT_EQ(dlg.GetDlgItem(kLate), late.get());
    late->SetDlgCtrlID(kRenumbered);
    EXPECT_EQ(dlg.GetDlgItem(kLate), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(kRenumbered), late.get());
    late.reset();
    EXPECT_EQ(dlg.GetDlgItem(kRenumbered), nullptr);
    EXPECT_NE(dlg.GetDlgItem(kSampleEdit), nullptr);

    // A control of a secondary dialog owned by this one is that dialog's, not this one's.
    AfxSetMainWnd(&dlg);
    CDialogEx owned(kSampleTemplate);
    ASSERT_TRUE(owned.Create());
    AfxSetMainWnd(nullptr);
    ASSERT_EQ(owned.parentWidget(), &dlg);
    CChildWnd inner;
    ASSERT_TRUE(inner.Create(0, &owned, kLate));
    EXPECT_EQ(dlg.GetDlgItem(kLate), nullptr);
    EXPECT_EQ(owned.GetDlgItem(kLate), &inner);
}

class CCountingChild : public CChildWnd {
  public:
    int m_paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++m_paints; }
};

// Controls shown and moved at once are painted once: the window's repaint covers them, and no repaint
// queued for each control shown paints them a second time.
TEST(Dialog, ControlsShownInARelayoutArePaintedOnce) {
    TestApp();
    AfxSetMainWnd(nullptr);
    CDialogEx dlg(kSampleTemplate);
    ASSERT_TRUE(dlg.Create());
    std::vector<std::unique_ptr<CCountingChild>> controls;
    for (UINT i = 0; i < 20; ++i) {
        controls.push_back(std::make_unique<CCountingChild>());
        ASSERT_TRUE(controls.back()->Create(0, &dlg, 64200 + i));
        controls.back()->ShowWindow(SW_HIDE);
    }
    dlg.ShowWindow(SW_SHOW);
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.isVisible(); }));
    QApplication::processEvents();
    for (size_t i = 0; i < controls.size(); ++i) {
        controls[i]->SetWindowPos(nullptr, 4 + 12 * static_cast<int>(i), 4, 10, 10, SWP_NOZORDER);
        controls[i]->ShowWindow(SW_SHOW);
        controls[i]->m_paints = 0;
    }
    dlg.InvalidateAfterRelayout();
    EXPECT_TRUE(ProcessEventsUntil([&] {
        return std::all_of(controls.begin(), controls.end(), [](const auto& c) { return c->m_paints > 0; });
    }));
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
    for (const auto& c : controls)
        EXPECT_EQ(c->m_paints, 1);
}

// Only tab stops take the first focus and Tab; a click still focuses a control that is none.
// An edit reached by the first focus or by Tab has its whole text selected, so typing replaces it.
TEST(Dialog, FirstFocusAndTabGoToTabStopsOnlyAndSelectAnEditsText) {
    TestApp();
    static const ControlTemplate controls[] = {
        {801, ControlKind::Edit, 10, 10, 40, 12, 0, "1.5", 0, false},
        {802, ControlKind::Button, 10, 30, 40, 12, BS_OWNERDRAW, nullptr, 0, false},
        {803, ControlKind::Edit, 60, 10, 40, 12, WS_TABSTOP, "0.000", 0, false},
        {804, ControlKind::Button, 60, 30, 40, 12, BS_OWNERDRAW | WS_TABSTOP, nullptr, 0, false},
    };
    static const DialogTemplate tmpl{64190, 120, 50, 0, "Tabs", controls};
    CDialogEx dlg(tmpl);
    ASSERT_TRUE(dlg.Create());
    ShowActive(&dlg);
    CWnd* focus = CWnd::GetFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->GetDlgCtrlID(), 803u);
    auto* edit = dlg.GetDlgItemAs<CEdit>(803);
    EXPECT_EQ(edit->selectedText(), "0.000");
    QTest::keyClicks(edit, "2.5");
    EXPECT_EQ(edit->GetWindowText(), "2.5");
    QTest::keyClick(focus->Widget(), Qt::Key_Tab);
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), 804u);
    QTest::keyClick(CWnd::GetFocus()->Widget(), Qt::Key_Tab);
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), 803u);
    EXPECT_EQ(edit->selectedText(), "2.5");
    QTest::mouseClick(dlg.GetDlgItem(801)->Widget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), 801u);
}

// A dialog that sets the focus itself (its initialisation returns false) keeps it as it left it.
TEST(Dialog, AnInitialisationThatSetsTheFocusKeepsItsOwnSelection) {
    TestApp();
    static const ControlTemplate controls[] = {
        {811, ControlKind::Edit, 10, 10, 40, 12, WS_TABSTOP, "first", 0, false},
        {812, ControlKind::Edit, 60, 10, 40, 12, WS_TABSTOP, "second", 0, false},
    };
    static const DialogTemplate tmpl{64191, 120, 50, 0, "Own focus", controls};
    class COwnFocusDlg : public CDialogEx {
      public:
        COwnFocusDlg() : CDialogEx(tmpl) {}

      protected:
        bool OnInitDialog() override {
            CDialogEx::OnInitDialog();
            auto* second = GetDlgItemAs<CEdit>(812);
            second->SetSel(1, 3);
            second->SetFocus();
            return false;
        }
    } dlg;
    ASSERT_TRUE(dlg.Create());
    ShowActive(&dlg);
    ASSERT_NE(CWnd::GetFocus(), nullptr);
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), 812u);
    EXPECT_EQ(dlg.GetDlgItemAs<CEdit>(812)->selectedText(), "ec");
    EXPECT_FALSE(dlg.GetDlgItemAs<CEdit>(811)->hasSelectedText());
}

class CDragDlg : public CDialogEx {
  public:
    CDragDlg() : CDialogEx(kSampleTemplate) {}

  protected:
    UINT OnNcHitTest(CPoint pt) override {
        const UINT hit = CDialogEx::OnNcHitTest(pt);
        return hit == HTCLIENT ? HTCAPTION : hit;
    }
};

TEST(Dialog, FramelessDialogIsDraggedByItsSurfaceAndPlainLabelsButNotByControls) {
    TestApp();
    CDragDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    dlg.move(100, 100);
    dlg.show();
    auto* label = dlg.GetDlgItemAs<CStatic>(kSampleLabel);
    ASSERT_NE(label, nullptr);

    DragByAndRelease(&dlg, QPoint(5, 5), QPoint(30, 20));
    EXPECT_EQ(dlg.pos(), QPoint(130, 120));

    label->ModifyStyle(SS_NOTIFY, 0); // a plain label lets the press through
    DragByAndRelease(label, QPoint(2, 2), QPoint(-10, 5));
    EXPECT_EQ(dlg.pos(), QPoint(120, 125));

    DragByAndRelease(dlg.GetDlgItem(kSampleEdit)->Widget(), QPoint(2, 2), QPoint(40, 40));
    EXPECT_EQ(dlg.pos(), QPoint(120, 125));
}

} // namespace
