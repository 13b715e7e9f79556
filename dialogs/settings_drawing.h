#pragma once
// Drawing shared by the setting dialogs' owner-drawn buttons.

#include <QString>

#include "framework/skin_button.h"

// A text in the frame's button-text font, narrowed to fit the item (FrameButtonFont), with its colour in
// both states.
SkinButtonText FrameButtonText(const DRAWITEMSTRUCT& dis, const QString& text, COLORREF color,
                               Qt::Alignment align = Qt::AlignCenter);
