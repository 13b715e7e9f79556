#pragma once
// Paints a chosen button look: its bitmap stretched over the item, then its text in the "黑体" face
// at the look's cell height. Fonts are made once per height and kept.

#include <QFont>

#include "framework/wnd.h"
#include "mainwindow/button_look.h"

void DrawButtonLook(const DRAWITEMSTRUCT& dis, const ButtonLook& look);
// The button font of a cell height (positive, pixels).
const QFont& ButtonFont(int height);
