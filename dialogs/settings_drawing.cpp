/*
 * Builds a setting button's text: the frame's button font fitted to the item's width, one colour
 * for both states, vertically centred.
 */
#include "dialogs/settings_drawing.h"

#include "dialogs/secondary_dialog.h"

SkinButtonText FrameButtonText(const DRAWITEMSTRUCT& dis, const QString& text, COLORREF color,
                               Qt::Alignment align) {
    return SkinButtonText{text, FrameButtonFont(text, dis.rcItem.Width()), color, color,
                          align | Qt::AlignVCenter};
}
