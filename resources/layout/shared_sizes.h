#pragma once
// The two heights most windows share, at the current density (g_dpiX): given at 96 dpi and scaled,
// not looked up per bin.
//
//   edit.SetWindowPos(nullptr, x, y, width, EditHeight(), SWP_NOZORDER);
//   font.CreateFont(TextHeight(), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "黑体");

#include "framework/dpi.h"

// A one-line edit, and the labels and column headers that stand in a row of edits.
inline int EditHeight() {
    return ScaleForDpi(16);
}

// The cell height of the dialogs' body text, their text buttons' and combo items', and of the main
// window's link, filter type and slope combo items.
inline int TextHeight() {
    return ScaleForDpi(12);
}
