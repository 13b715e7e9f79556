#include "framework/dpi.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

int g_dpiX = 96;

namespace {
// Per template font size. The 8-point units are the ones the fixed pixel sizes of the framed dialogs
// match (280 x 152 units are 420 x 247 .. 840 x 475 pixels).
constexpr CSize kBaseUnits9[kDpiBinCount] = {{7, 14}, {8, 18}, {10, 22}, {12, 25}, {13, 29}};
constexpr CSize kBaseUnits8[kDpiBinCount] = {{6, 13}, {7, 16}, {9, 19}, {10, 23}, {12, 25}};

int ClampBin(int bin) {
    return bin < 0 ? 0 : (bin >= kDpiBinCount ? kDpiBinCount - 1 : bin);
}

// a * b / c rounded half away from zero, in 64 bits.
int MulDivRound(int a, int b, int c) {
    const long long n = static_cast<long long>(a) * b;
    const long long q = (std::llabs(n) * 2 + c) / (2LL * c);
    return static_cast<int>(n < 0 ? -q : q);
}
} // namespace

void FrameworkInitBeforeApp() {
    // One layout pixel must be one device pixel: the console scales by g_dpiX itself.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

void InitDpiFromScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        g_dpiX = static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
}

int DpiBin(int dpi) {
    if (dpi < 110)
        return 0;
    if (dpi < 132)
        return 1;
    if (dpi < 158)
        return 2;
    if (dpi < 188)
        return 3;
    return 4;
}

int ScaleForDpi(int value) {
    return static_cast<int>(static_cast<long long>(value) * g_dpiX / 96);
}

CSize DialogBaseUnits(int bin, int fontPoints) {
    return (fontPoints <= kFramedDialogFontPoints ? kBaseUnits8 : kBaseUnits9)[ClampBin(bin)];
}

int DluToPixelX(int du, int bin, int fontPoints) {
    return MulDivRound(du, DialogBaseUnits(bin, fontPoints).cx, 4);
}

int DluToPixelY(int du, int bin, int fontPoints) {
    return MulDivRound(du, DialogBaseUnits(bin, fontPoints).cy, 8);
}

CRect MapDialogRect(const CRect& dlu, int bin, int fontPoints) {
    return {DluToPixelX(dlu.left, bin, fontPoints), DluToPixelY(dlu.top, bin, fontPoints),
            DluToPixelX(dlu.right, bin, fontPoints), DluToPixelY(dlu.bottom, bin, fontPoints)};
}
