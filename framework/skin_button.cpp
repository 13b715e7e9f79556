#include "framework/skin_button.h"

#include <QPainter>

#include "framework/laid_out_text.h"
#include "framework/skin.h"

void DrawSkinButton(const DRAWITEMSTRUCT& dis, const SkinButtonImages& images, bool pressedOrSelected,
                    int bin, const SkinButtonText* label) {
    if (!dis.painter || bin < 0 || bin >= kDpiBinCount)
        return;
    QPainter& p = *dis.painter;
    const QRect r(dis.rcItem.left, dis.rcItem.top, dis.rcItem.Width(), dis.rcItem.Height());
    p.drawPixmap(r, LoadSkinBitmap(images.ForState(pressedOrSelected)[bin]));
    if (!label)
        return;
    const COLORREF c = pressedOrSelected ? label->pressedColor : label->color;
    p.setFont(label->font);
    p.setPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    DrawTextLine(p, r, label->align, label->text); // shaped once, drawn as drawText draws it
}

QSize SkinButtonSize(const SkinBinFamily& family, int bin) {
    if (bin < 0 || bin >= kDpiBinCount)
        return QSize();
    return SkinBitmapSize(family[bin]);
}
