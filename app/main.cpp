// The console's entry point.
//
// Test-only: with KORA_SMOKE_SCREENSHOT=<file.png> set, the console saves a picture of the screen once
// the model chooser is shown and then presses Esc in it, which ends the application as a user's
// cancel would. The real-window smoke test under Xvfb uses it.
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "app/kora_console_app.h"
#include "framework/dpi.h"
#include "mainwindow/dialog_logo.h"

namespace {

void ArmSmokeScreenshot(const QString& path) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, [timer, path] {
        auto* chooser = dynamic_cast<CDialogLogo*>(QApplication::activeModalWidget());
        if (!chooser || !chooser->isVisible())
            return;
        timer->stop();
        // Give the window manager-less X server a moment to map and paint the window.
        QTimer::singleShot(500, chooser, [chooser, path] {
            QScreen* screen = chooser->screen();
            const QPixmap shot = screen ? screen->grabWindow(0) : chooser->grab();
            shot.save(path);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(chooser, &press);
        });
    });
    timer->start();
}

} // namespace

int main(int argc, char** argv) {
    FrameworkInitBeforeApp();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kora-console"));
    InitDpiFromScreen();

    const QString smokeShot = qEnvironmentVariable("KORA_SMOKE_SCREENSHOT");
    if (!smokeShot.isEmpty())
        ArmSmokeScreenshot(smokeShot);

    CKora_ConsoleApp theApp;
    theApp.InitInstance();
    return theApp.ExitInstance();
}
