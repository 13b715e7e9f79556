// Starts the application the way the console does and prints "<device pixel ratio> <g_dpiX>".
#include <cstdio>

#include <QApplication>

#include "framework/dpi.h"

int main(int argc, char** argv) {
    FrameworkInitBeforeApp();
    QApplication app(argc, argv);
    InitDpiFromScreen();
    std::printf("%g %d\n", app.devicePixelRatio(), g_dpiX);
    return 0;
}
