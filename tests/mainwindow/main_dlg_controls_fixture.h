#pragma once
// The real main dialog without threads, for the tests of its controls: the application's main window
// from SetUp on, its controls by id, and the focus moves and typing of a user.

#include <memory>

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include "framework/edit.h"
#include "framework/slider_ctrl.h"
#include "framework/testing/qt_test_app.h"
#include "resources/templates/main_dialog_ids.h"
#include "tests/support/kora_test.h"
#include "tests/support/test_console_dlg.h"

class MainDlgControlsTest : public KoraTest {
  protected:
    // Created, not yet shown: a fixture finishes its set-up and then shows it.
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
        m_dlg = std::make_unique<CTestConsoleDlg>(NoThreads());
        AfxSetMainWnd(m_dlg.get());
        ASSERT_TRUE(m_dlg->Create());
    }
    void TearDown() override {
        m_dlg.reset();
        AfxSetMainWnd(nullptr);
        KoraTest::TearDown();
    }

    CTestConsoleDlg& Dlg() { return *m_dlg; }
    QString Text(int id) { return Dlg().GetDlgItemText(static_cast<UINT>(id)); }
    QWidget* Widget(int id) { return Dlg().GetDlgItem(static_cast<UINT>(id))->Widget(); }
    CSliderCtrl& Slider(int id) { return *Dlg().GetDlgItemAs<CSliderCtrl>(static_cast<UINT>(id)); }

    void Focus(int id) {
        QWidget* w = Widget(id);
        w->setFocus();
        ProcessEventsUntil([w] { return w->hasFocus(); }, 5000);
    }
    // Types text into an edit (the edit counts it as the user's) and moves the focus on (unless told
    // where, to the master volume's edit, and from that one to CH1's level), as Tab or a click elsewhere
    // does.
    void TypeAndLeave(int id, const char* text, int next = 0) {
        Focus(id);
        Dlg().SetDlgItemText(static_cast<UINT>(id), QString::fromUtf8(text));
        Dlg().GetDlgItemAs<CEdit>(static_cast<UINT>(id))->SetModify();
        if (next == 0)
            next = id == IDC_MASTER_VOLUME_EDIT ? kChGainEditId[0] : IDC_MASTER_VOLUME_EDIT;
        Focus(next);
    }

  private:
    std::unique_ptr<CTestConsoleDlg> m_dlg;
};
