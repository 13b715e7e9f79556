#pragma once
// Shared fixture of the value-control tests: a recording owner window that is also the application's
// main window, input helpers that go through the whole event path (the pre-translation included), and
// a clean process state for every test (KoraTest).

#include <vector>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "framework/child_wnd.h"
#include "framework/edit.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/model_reset.h"
#include "tests/support/kora_test.h"
#include "tests/support/sent_message.h"

// Records every message sent to it (WM_COMMAND apart, whose notifications go to `commands`).
class CRecordingOwner : public CChildWnd {
  public:
    struct Command {
        UINT id;
        UINT code;
        bool operator==(const Command&) const = default;
    };

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg != WM_COMMAND) {
            messages.push_back({msg, wParam, lParam});
            if (onMessage)
                onMessage(messages.back());
        }
        return CChildWnd::WindowProc(msg, wParam, lParam);
    }
    bool OnCommand(UINT id, UINT code, CWnd*) override {
        commands.push_back({id, code});
        return true;
    }

    // Makes the control a child with the id, laid out in a row so that it can be clicked.
    template <class Control> Control& Add(Control& control, UINT id, int width = 60, int height = 20) {
        control.setParent(this);
        control.SetDlgCtrlID(id);
        control.MarkCreated();
        control.setGeometry(m_nextX, 10, width, height);
        m_nextX += width + 4;
        control.show();
        return control;
    }

    std::vector<SentMessage> Of(UINT msg) const {
        std::vector<SentMessage> out;
        for (const SentMessage& m : messages)
            if (m.msg == msg)
                out.push_back(m);
        return out;
    }

    std::vector<SentMessage> messages;
    std::vector<Command> commands;
    std::function<void(const SentMessage&)> onMessage;

  private:
    int m_nextX = 4;
};

class ControlsTest : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
        ResetAll(); // the setup a freshly started console holds: flat bands, Q 4.32, ...
        owner.resize(1200, 200);
        AfxSetMainWnd(&owner);
    }

    void Show() { ShowActive(&owner); }

    static void Press(QWidget& w, Qt::Key key) { QTest::keyPress(&w, key); }
    static void Release(QWidget& w, Qt::Key key) { QTest::keyRelease(&w, key); }
    static void Tap(QWidget& w, Qt::Key key) { QTest::keyClick(&w, key); }
    static void Wheel(QWidget& w, int delta) {
        const QPointF local(2, 2);
        QWheelEvent e(local, w.mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&w, &e);
    }
    // The text as the user leaves it by typing (the edit marks it modified), then Enter.
    static void Enter(CEdit& edit, const char* text) {
        edit.SetWindowText(QString::fromUtf8(text));
        edit.SetModify();
        Tap(edit, Qt::Key_Return);
    }
    static bool AllSelected(const CEdit& edit) {
        return !edit.text().isEmpty() && edit.selectedText() == edit.text();
    }
    static void Focus(QWidget& w) {
        w.setFocus();
        ProcessEventsUntil([&] { return w.hasFocus(); }, 5000);
    }

    struct AppFirst {
        AppFirst() { TestApp(); }
    } app; // the application exists before any widget member
    CRecordingOwner owner;
};
