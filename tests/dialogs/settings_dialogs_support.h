#pragma once
// What the setting dialogs' tests share: the fixture (English, 96 dpi), a stand-in main window that
// records the messages the dialogs send it, and a modal run that presses keys or acts once its loop
// runs.

#include <functional>
#include <vector>

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "dialogs/secondary_dialog.h"
#include "framework/dpi.h"
#include "framework/string_table.h"
#include "framework/testing/qt_test_app.h"
#include "tests/support/kora_test.h"
#include "tests/support/sent_message.h"

// The main window as the dialogs see it: every message they send is recorded.
class CRecordingMainWnd : public CDialogEx {
  public:
    explicit CRecordingMainWnd(std::vector<UINT> messages) : CDialogEx(0) {
        for (UINT m : messages)
            MapMessage(m, [this, m](WPARAM w, LPARAM l) -> LRESULT {
                sent.push_back({m, w, l});
                return 0;
            });
        AfxSetMainWnd(this);
    }
    ~CRecordingMainWnd() override { AfxSetMainWnd(nullptr); }
    std::vector<SentMessage> Take() { return std::exchange(sent, {}); }
    std::vector<SentMessage> sent;
};

class SettingsDialogs : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
        g_langId = kLangEn;
        g_dpiX = 96;
        g_titleBarHeight = kTitleBarHeights[0];
    }
};

// Runs dlg modally; once its loop runs, act() and then the keys; returns the result, or -99 when the
// dialog was still open afterwards (it is then ended).
inline int RunModal(CDialogEx& dlg, const std::function<void()>& act, std::vector<Qt::Key> keys = {}) {
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        if (act)
            act();
        for (Qt::Key k : keys)
            if (!dlg.IsEnded())
                QTest::keyClick(QApplication::focusWidget() && dlg.isAncestorOf(QApplication::focusWidget())
                                    ? QApplication::focusWidget()
                                    : static_cast<QWidget*>(&dlg),
                                k);
        if (!dlg.IsEnded()) {
            stayedOpen = true;
            dlg.EndDialog(-99);
        }
    });
    const int r = dlg.DoModal();
    return stayedOpen ? -99 : r;
}

inline void Click(CDialogEx& dlg, UINT id) {
    QWidget* w = dlg.GetDlgItem(id)->Widget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, w->height() / 2));
}

// Gives a control of a shown dialog the keyboard focus, so keys reach it as the user's would.
inline void FocusOn(CDialogEx& dlg, UINT id) {
    QWidget* w = dlg.GetDlgItem(id)->Widget();
    QApplication::setActiveWindow(&dlg);
    w->setFocus();
    ProcessEventsUntil([w] { return w->hasFocus(); }, 5000);
}

// Runs launch(); once a dialog of type D is the modal window, act(dialog) runs, and the dialog is
// ended if act left it open. Returns whether the dialog came up.
template <class D> bool WithModal(const std::function<void()>& launch, const std::function<void(D&)>& act) {
    bool seen = false;
    std::function<void()> poll = [&] {
        if (auto* d = dynamic_cast<D*>(QApplication::activeModalWidget())) {
            seen = true;
            act(*d);
            if (!d->IsEnded())
                d->EndDialog(IDCANCEL);
            return;
        }
        QTimer::singleShot(5, poll);
    };
    QTimer::singleShot(0, poll);
    launch();
    return seen;
}
