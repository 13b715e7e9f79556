#pragma once
// One QApplication for a test or benchmark binary (on the offscreen platform unless one is set).
//
//   TEST(MyDialog, Opens) { TestApp(); CMyDialog dlg; ... }
//
// Also: ProcessEventsUntil(pred) spins the event loop until pred() holds or the generous time-out
// passes (it returns pred()); ShowActive(widget) shows a window and makes it the active one, so
// that focus changes deliver focus events.

#include <chrono>
#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "framework/dpi.h"

inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "kora_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        FrameworkInitBeforeApp();
        return new QApplication(argc, argv);
    }();
    return *app;
}

inline bool ProcessEventsUntil(const std::function<bool()>& pred, int timeoutMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline void ShowActive(QWidget* w) {
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ProcessEventsUntil([w] { return QApplication::activeWindow() == w; }, 5000);
}
