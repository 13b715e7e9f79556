#pragma once
// Pixel density: g_dpiX, the five density bins, ScaleForDpi and dialog-unit conversion.
//
//   int main(int argc, char** argv) {
//       FrameworkInitBeforeApp();      // first: switches Qt's own high-DPI scaling off
//       QApplication app(argc, argv);
//       InitDpiFromScreen();           // g_dpiX from the primary screen's logical DPI
//   }
//
// Bins: g_dpiX below 110 -> 0, below 132 -> 1, below 158 -> 2, below 188 -> 3, else 4.
// Tests set g_dpiX directly.

#include "framework/win_types.h"

extern int g_dpiX;

constexpr int kDpiBinCount = 5;
// The density each bin is drawn for: a size given at 96 dpi is drawn at this in its bin.
constexpr int kDpiBinNominal[kDpiBinCount] = {96, 120, 144, 168, 192};

void FrameworkInitBeforeApp();
void InitDpiFromScreen();

int DpiBin(int dpi);
inline int DpiBin() {
    return DpiBin(g_dpiX);
}
int ScaleForDpi(int value); // value * g_dpiX / 96, truncated toward zero

// Dialog base units (x, y) of a bin follow the template's font size in points: 9 points (7,14) (8,18)
// (10,22) (12,25) (13,29); 8 points (6,13) (7,16) (9,19) (10,23) (12,25). Other sizes take the nearer.
constexpr int kMainDialogFontPoints = 9;
constexpr int kFramedDialogFontPoints = 8;
CSize DialogBaseUnits(int bin, int fontPoints);
int DluToPixelX(int du, int bin, int fontPoints); // du * bx / 4, rounded
int DluToPixelY(int du, int bin, int fontPoints); // du * by / 8, rounded
// Converts each corner, like Windows' MapDialogRect.
CRect MapDialogRect(const CRect& dlu, int bin, int fontPoints);
