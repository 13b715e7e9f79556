// General painter roles every skin table may use.
#include <QPainter>

#include "framework/skin.h"
#include "framework/skin_palette.h"
#include "framework/to_color.h"

namespace {

// A flat fill of the image's colour.
void PaintSolid(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, ToColor(img.color));
}

// A text button face: the colour, darker while pressed (state 1), with a thin light edge.
void PaintButtonFace(QPainter& p, const QRect& r, const SkinImage& img) {
    QColor face = ToColor(img.color);
    if (img.state == 1)
        face = face.darker(140);
    p.fillRect(r, face);
    p.setPen(face.lighter(160));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// A close cross: grey on the colour when normal, white on red while pressed (state 1).
void PaintCloseCross(QPainter& p, const QRect& r, const SkinImage& img) {
    const bool pressed = img.state == 1;
    p.fillRect(r, pressed ? QColor(232, 17, 35) : ToColor(img.color));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(pressed ? ToColor(kSkinWhite) : QColor(100, 100, 100), std::max(1, r.height() / 20)));
    const int s = r.height() / 4;
    const QPoint c = r.center();
    p.drawLine(c.x() - s, c.y() - s, c.x() + s, c.y() + s);
    p.drawLine(c.x() - s, c.y() + s, c.x() + s, c.y() - s);
}

} // namespace

KORA_SKIN(framework_skin) {
    static const SkinRole roles[] = {
        {"solid", PaintSolid},
        {"button-face", PaintButtonFace},
        {"close-cross", PaintCloseCross},
    };
    return SkinTable{{}, {}, {}, roles};
}
