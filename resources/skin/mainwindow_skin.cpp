// Skin of the model chooser, the caption buttons of the skinned windows and the application icon.
#include <algorithm>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "framework/skin.h"
#include "framework/to_color.h"
#include "framework/skin_palette.h"
#include "resources/skin/mainwindow_skin_ids.h"

namespace {

// Chooser background: a dark panel with a lighter band behind the model list and a thin frame.
void PaintLogoBack(QPainter& p, const QRect& r, const SkinImage& img) {
    // The gradient runs top to bottom, from the row's colour lightened by 30 percent down to the
    // plain colour, so the chooser's top is the brightest part.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, ToColor(img.color).lighter(130));
    g.setColorAt(1.0, ToColor(img.color));
    p.fillRect(r, g);
    // The band starts at 70 percent of the height. For the 600x312 row, bandTop = 312*70/100 =
    // 218, and the band is 311 - 218 = 93 pixels high, because QRect::bottom() is the last pixel
    // row rather than one past it.
    const int bandTop = r.top() + r.height() * 70 / 100;
    p.fillRect(QRect(r.left(), bandTop, r.width(), r.bottom() - bandTop), QColor(30, 33, 39));
    p.setPen(QColor(70, 76, 88));
    // The rect shrinks by one pixel on the right and bottom because a 1-pixel pen outline covers
    // width+1 pixels, which would put the frame outside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // Only rows that carry a caption string get text; every other row passes nullptr and keeps the
    // bare panel.
    if (img.text) {
        QFont f = p.font();
        // Font size follows the height with a floor of 8 pixels. At 312 high it is 312/9 = 34
        // pixels; at 624 high it is 69.
        f.setPixelSize(std::max(8, r.height() / 9));
        f.setBold(true);
        p.setFont(f);
        p.setPen(ToColor(kSkinTextLight));
        // The caption box starts one fifth down and is one third of the height. At 312 high that
        // is y 62 to 166, with the text centred in it.
        p.drawText(QRect(r.left(), r.top() + r.height() / 5, r.width(), r.height() / 3), Qt::AlignCenter,
                   QString::fromUtf8(img.text));
    }
}

// Model button: a ring, filled when selected (state 1).
void PaintModelDot(QPainter& p, const QRect& r, const SkinImage& img) {
    // This is the same dark colour as the chooser's lower band, so the square corners around the
    // ring match it.
    p.fillRect(r, QColor(30, 33, 39));
    p.setRenderHint(QPainter::Antialiasing);
    // The ring sits one pixel inside r so the antialiased 1-pixel pen is not clipped. A 10x10 row
    // gives an 8x8 ring.
    const QRectF ring = QRectF(r).adjusted(1, 1, -1, -1);
    p.setPen(QPen(ToColor(kSkinTextLight), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    // State 1 is the selected model. Only then is a solid dot of the row's colour drawn inside the
    // ring.
    if (img.state == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(ToColor(img.color));
        // The inner dot is inset by a quarter of the ring width from each side, so it is half the
        // ring's diameter. For an 8-pixel ring the inset is 2 and the dot is 4 across.
        const qreal inset = ring.width() / 4;
        p.drawEllipse(ring.adjusted(inset, inset, -inset, -inset));
    }
}

// Enter button: a rounded face, darker while pressed (state 1).
void PaintEnterButton(QPainter& p, const QRect& r, const SkinImage& img) {
    // Pixels outside the rounded corners keep this dark fill.
    p.fillRect(r, QColor(30, 33, 39));
    p.setRenderHint(QPainter::Antialiasing);
    QColor face = ToColor(img.color);
    // Pressed rows darken the face by dividing its brightness by 1.5, and the outline is always
    // derived from the face afterwards.
    if (img.state == 1)
        face = face.darker(150);
    p.setPen(face.lighter(150));
    p.setBrush(face);
    // The corner radius is a quarter of the height, for example 23/4 = 5.75 pixels at bin 0.
    const qreal radius = r.height() / 4.0;
    // The half-pixel inset centres the 1-pixel antialiased outline on pixel centres, so its outer
    // half is not clipped at the edges.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Minimise: a bar near the bottom; pressed (state 1) on a lighter face.
void PaintMinimizeBar(QPainter& p, const QRect& r, const SkinImage& img) {
    // A pressed button gets a fixed lighter grey, not the row's colour; normal rows use the colour
    // given in the table.
    p.fillRect(r, img.state == 1 ? QColor(70, 76, 88) : ToColor(img.color));
    // Bar thickness scales with height with a floor of 1: 32/16 = 2 pixels at bin 0 and 66/16 = 4
    // at bin 4.
    p.setPen(QPen(ToColor(kSkinTextLight), std::max(1, r.height() / 16)));
    // The bar sits three fifths down and spans the middle third. For 32x32 that is y = 19, from x
    // 10 to 31 - 10 = 21.
    const int y = r.top() + r.height() * 3 / 5;
    p.drawLine(r.left() + r.width() / 3, y, r.right() - r.width() / 3, y);
}

// Settings: a small gear of eight teeth.
void PaintSettingsGear(QPainter& p, const QRect& r, const SkinImage& img) {
    // Pressed and normal faces follow the same rule as the minimise button.
    p.fillRect(r, img.state == 1 ? QColor(70, 76, 88) : ToColor(img.color));
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(r).center();
    // Everything in the gear scales from outer, a quarter of the height. At 32 high, outer = 8,
    // teeth run from 6.4 to 10 pixels out, and the pen is 8/3 ≈ 2.7 wide.
    const qreal outer = r.height() / 4.0;
    p.setPen(QPen(ToColor(kSkinTextLight), std::max(1.0, outer / 3)));
    for (int i = 0; i < 8; ++i) {
        // save and restore return the painter to the unrotated state after each tooth. Without
        // them the translate and rotate would pile up, and the teeth would leave the button.
        p.save();
        p.translate(c);
        p.rotate(i * 45.0);
        p.drawLine(QPointF(0, outer * 0.8), QPointF(0, outer * 1.25));
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
    // The hub circle has radius 0.75*outer, just inside where the teeth start at 0.8*outer, so a
    // thick pen joins them visually.
    p.drawEllipse(c, outer * 0.75, outer * 0.75);
}

// Application icon: a stylised equaliser curve on a dark tile.
void PaintAppIcon(QPainter& p, const QRect& r, const SkinImage& img) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ToColor(kSkinBack));
    // The tile's corner radius is a sixth of the width, 8 pixels for the 48x48 icon.
    p.drawRoundedRect(QRectF(r), r.width() / 6.0, r.width() / 6.0);
    QPainterPath curve;
    const qreal w = r.width(), h = r.height();
    // The curve runs from 12 to 88 percent of the width. Its control points pull it up, then down,
    // giving a single rise and dip.
    curve.moveTo(r.left() + w * 0.12, r.top() + h * 0.62);
    curve.cubicTo(r.left() + w * 0.35, r.top() + h * 0.15, r.left() + w * 0.55, r.top() + h * 0.95,
                  r.left() + w * 0.88, r.top() + h * 0.38);
    // The stroke is a twelfth of the width with round caps, 4 pixels at 48.
    p.setPen(QPen(ToColor(img.color), std::max(1.0, w / 12), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
}

} // namespace

// Each row lists id, role, state, bin, width, height, colour and text. Its role string picks a
// painter from roles, and that painter reads the row's state, colour and text to draw it. The
// close-cross role is not listed here; its painter is in framework_skin.cpp's table.
KORA_SKIN(mainwindow_skin) {
    // Pressed or selected rows have state 1 and normal rows state 0. The ids come from the button
    // families in mainwindow_skin_ids.h, one per density bin 0 to 4.
    static const SkinImage bitmaps[] = {
        // Model chooser background, one per density bin (its size is the chooser's window size).
        {558, "logo-back", 0, 0, 600, 312, kSkinBack, "DSP"},
        {562, "logo-back", 0, 1, 750, 390, kSkinBack, "DSP"},
        {563, "logo-back", 0, 2, 900, 468, kSkinBack, "DSP"},
        {597, "logo-back", 0, 3, 1048, 544, kSkinBack, "DSP"},
        {564, "logo-back", 0, 4, 1200, 624, kSkinBack, "DSP"},
        // Close buttons (the chooser's Cancel and the main window's close), pressed and normal.
        {kCloseButtonImages.pressed[0], "close-cross", 1, 0, 50, 32, kSkinBack, nullptr},
        {kCloseButtonImages.pressed[1], "close-cross", 1, 1, 64, 41, kSkinBack, nullptr},
        {kCloseButtonImages.pressed[2], "close-cross", 1, 2, 78, 50, kSkinBack, nullptr},
        {kCloseButtonImages.pressed[3], "close-cross", 1, 3, 87, 56, kSkinBack, nullptr},
        {kCloseButtonImages.pressed[4], "close-cross", 1, 4, 103, 66, kSkinBack, nullptr},
        {kCloseButtonImages.normal[0], "close-cross", 0, 0, 50, 32, kSkinBack, nullptr},
        {kCloseButtonImages.normal[1], "close-cross", 0, 1, 64, 41, kSkinBack, nullptr},
        {kCloseButtonImages.normal[2], "close-cross", 0, 2, 78, 50, kSkinBack, nullptr},
        {kCloseButtonImages.normal[3], "close-cross", 0, 3, 87, 56, kSkinBack, nullptr},
        {kCloseButtonImages.normal[4], "close-cross", 0, 4, 103, 66, kSkinBack, nullptr},
        // Model buttons: selected and not selected.
        {kModelDotImages.pressed[0], "model-dot", 1, 0, 10, 10, kSkinAccent, nullptr},
        {kModelDotImages.pressed[1], "model-dot", 1, 1, 12, 12, kSkinAccent, nullptr},
        {kModelDotImages.pressed[2], "model-dot", 1, 2, 15, 15, kSkinAccent, nullptr},
        {kModelDotImages.pressed[3], "model-dot", 1, 3, 17, 17, kSkinAccent, nullptr},
        {kModelDotImages.pressed[4], "model-dot", 1, 4, 20, 20, kSkinAccent, nullptr},
        {kModelDotImages.normal[0], "model-dot", 0, 0, 10, 10, kSkinAccent, nullptr},
        {kModelDotImages.normal[1], "model-dot", 0, 1, 12, 12, kSkinAccent, nullptr},
        {kModelDotImages.normal[2], "model-dot", 0, 2, 15, 15, kSkinAccent, nullptr},
        {kModelDotImages.normal[3], "model-dot", 0, 3, 17, 17, kSkinAccent, nullptr},
        {kModelDotImages.normal[4], "model-dot", 0, 4, 20, 20, kSkinAccent, nullptr},
        // Enter button: pressed and normal.
        {kEnterButtonImages.pressed[0], "enter-button", 1, 0, 100, 23, RGB(70, 76, 88), nullptr},
        {kEnterButtonImages.pressed[1], "enter-button", 1, 1, 124, 28, RGB(70, 76, 88), nullptr},
        {kEnterButtonImages.pressed[2], "enter-button", 1, 2, 140, 33, RGB(70, 76, 88), nullptr},
        {kEnterButtonImages.pressed[3], "enter-button", 1, 3, 174, 38, RGB(70, 76, 88), nullptr},
        {kEnterButtonImages.pressed[4], "enter-button", 1, 4, 196, 44, RGB(70, 76, 88), nullptr},
        {kEnterButtonImages.normal[0], "enter-button", 0, 0, 100, 23, RGB(70, 76, 88), nullptr},
        {kEnterButtonImages.normal[1], "enter-button", 0, 1, 124, 28, RGB(70, 76, 88), nullptr},
        {kEnterButtonImages.normal[2], "enter-button", 0, 2, 140, 33, RGB(70, 76, 88), nullptr},
        {kEnterButtonImages.normal[3], "enter-button", 0, 3, 174, 38, RGB(70, 76, 88), nullptr},
        {kEnterButtonImages.normal[4], "enter-button", 0, 4, 196, 44, RGB(70, 76, 88), nullptr},
        // Minimise and settings buttons of the main window: pressed and normal.
        {kMinimizeButtonImages.pressed[0], "minimize-bar", 1, 0, 32, 32, kSkinBack, nullptr},
        {kMinimizeButtonImages.pressed[1], "minimize-bar", 1, 1, 41, 41, kSkinBack, nullptr},
        {kMinimizeButtonImages.pressed[2], "minimize-bar", 1, 2, 50, 50, kSkinBack, nullptr},
        {kMinimizeButtonImages.pressed[3], "minimize-bar", 1, 3, 56, 56, kSkinBack, nullptr},
        {kMinimizeButtonImages.pressed[4], "minimize-bar", 1, 4, 66, 66, kSkinBack, nullptr},
        {kMinimizeButtonImages.normal[0], "minimize-bar", 0, 0, 32, 32, kSkinBack, nullptr},
        {kMinimizeButtonImages.normal[1], "minimize-bar", 0, 1, 41, 41, kSkinBack, nullptr},
        {kMinimizeButtonImages.normal[2], "minimize-bar", 0, 2, 50, 50, kSkinBack, nullptr},
        {kMinimizeButtonImages.normal[3], "minimize-bar", 0, 3, 56, 56, kSkinBack, nullptr},
        {kMinimizeButtonImages.normal[4], "minimize-bar", 0, 4, 66, 66, kSkinBack, nullptr},
        {kSetupButtonImages.pressed[0], "settings-gear", 1, 0, 32, 32, kSkinBack, nullptr},
        {kSetupButtonImages.pressed[1], "settings-gear", 1, 1, 41, 41, kSkinBack, nullptr},
        {kSetupButtonImages.pressed[2], "settings-gear", 1, 2, 50, 50, kSkinBack, nullptr},
        {kSetupButtonImages.pressed[3], "settings-gear", 1, 3, 56, 56, kSkinBack, nullptr},
        {kSetupButtonImages.pressed[4], "settings-gear", 1, 4, 66, 66, kSkinBack, nullptr},
        {kSetupButtonImages.normal[0], "settings-gear", 0, 0, 32, 32, kSkinBack, nullptr},
        {kSetupButtonImages.normal[1], "settings-gear", 0, 1, 41, 41, kSkinBack, nullptr},
        {kSetupButtonImages.normal[2], "settings-gear", 0, 2, 50, 50, kSkinBack, nullptr},
        {kSetupButtonImages.normal[3], "settings-gear", 0, 3, 56, 56, kSkinBack, nullptr},
        {kSetupButtonImages.normal[4], "settings-gear", 0, 4, 66, 66, kSkinBack, nullptr},
    };
    // The application icon goes in its own array, separate from the bitmaps, at one 48x48 size.
    static const SkinImage icons[] = {
        {IDI_APP_ICON, "app-icon", 0, 0, 48, 48, kSkinAccent, nullptr},
    };
    // Every role named in this file's rows except close-cross must appear here.
    static const SkinRole roles[] = {
        {"logo-back", PaintLogoBack},         {"model-dot", PaintModelDot},
        {"enter-button", PaintEnterButton},   {"minimize-bar", PaintMinimizeBar},
        {"settings-gear", PaintSettingsGear}, {"app-icon", PaintAppIcon},
    };
    // The fields are filled in the order bitmaps, pngs, icons, roles; this skin leaves the png
    // slot empty.
    return SkinTable{bitmaps, {}, icons, roles};
}
