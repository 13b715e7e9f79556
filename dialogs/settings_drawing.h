#pragma once
// Drawing shared by the setting dialogs' owner-drawn buttons.

#include <QString>

#include "framework/skin_button.h"

// The frame's button-text font ("黑体", ScaleForDpi(12) pixels) with a text and its colour in both
// states.
SkinButtonText FrameButtonText(const QString& text, COLORREF color, Qt::Alignment align = Qt::AlignCenter);
