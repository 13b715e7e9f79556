#include "dialogs/settings_drawing.h"

#include "framework/dpi.h"
#include "framework/font.h"

SkinButtonText FrameButtonText(const QString& text, COLORREF color, Qt::Alignment align) {
    CFont font;
    font.CreateFont(ScaleForDpi(12), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "黑体");
    return SkinButtonText{text, font.Font(), color, color, align | Qt::AlignVCenter};
}
