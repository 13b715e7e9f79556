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

void FrameworkInitBeforeApp();
void InitDpiFromScreen();

int DpiBin(int dpi);
inline int DpiBin() {
    return DpiBin(g_dpiX);
}
int ScaleForDpi(int value); // value * g_dpiX / 96, truncated toward zero

// Dialog base units (x, y) of a bin: (7,14) (8,18) (10,22) (12,25) (13,29).
CSize DialogBaseUnits(int bin);
int DluToPixelX(int du, int bin); // du * bx / 4, rounded
int DluToPixelY(int du, int bin); // du * by / 8, rounded
// Converts each corner, like Windows' MapDialogRect.
CRect MapDialogRect(const CRect& dlu, int bin);
