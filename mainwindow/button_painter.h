#pragma once
// Paints a chosen button look: its bitmap stretched over the item, then its text in the "黑体" face
// at the look's cell height. How a text sits on its button (font, narrowed where the text is too wide,
// and alignment) is worked out once per text, height and width and kept; the text's shaping is kept
// too (framework/laid_out_text.h).

#include <QFont>

#include "framework/wnd.h"
#include "mainwindow/button_look.h"

void DrawButtonLook(const DRAWITEMSTRUCT& dis, const ButtonLook& look);
// The font a look's text is drawn in on a button `width` pixels wide: the look's cell height, its
// characters narrowed just enough that the text keeps ButtonTextMargin to either edge (a channel's
// own name, which the look left-aligns when it is wide, keeps the font as it is).
const QFont& ButtonTextFont(const ButtonLook& look, int width);
int ButtonTextMargin(const ButtonLook& look);
