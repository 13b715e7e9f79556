// Skin of the setting dialogs: the options dialog's buttons and power-save switch, the delay groups'
// rows and DELETE squares.
#include <algorithm>

#include <QPainter>

#include "framework/skin.h"
#include "framework/to_color.h"
#include "framework/skin_palette.h"
#include "resources/skin/settings_skin_ids.h"

namespace {

constexpr COLORREF kGrey = RGB(110, 110, 110);
constexpr COLORREF kDark = RGB(30, 30, 30);

// A switch: a filled square (orange when on) inside a light frame.
void PaintSwitch(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, QColor(0, 0, 0));
    p.setPen(ToColor(kSkinTextLight));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const int m = std::max(2, r.width() / 5);
    p.fillRect(r.adjusted(m, m, -m, -m), ToColor(img.color));
}

// A square with a cross: darker while pressed (state 1).
void PaintDeleteSquare(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, ToColor(img.color));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ToColor(kSkinTextLight), std::max(1, r.height() / 10)));
    const int s = r.height() / 4;
    const QPoint c = r.center();
    p.drawLine(c.x() - s, c.y() - s, c.x() + s, c.y() + s);
    p.drawLine(c.x() - s, c.y() + s, c.x() + s, c.y() - s);
}

// A group row: a bar, black with a thin light border when current (state 1), dark grey otherwise.
void PaintGroupRow(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, ToColor(img.color));
    if (img.state == 1) {
        p.setPen(ToColor(kSkinBorder));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

} // namespace

KORA_SKIN(settings_skin) {
    static const SkinImage bitmaps[] = {
        // id  role  state bin  w  h  colour  text
        {kOptionButtonImages.normal[0], "button-face", 0, 0, 144, 26, kSkinFace, nullptr},
        {kOptionButtonImages.pressed[0], "button-face", 1, 0, 144, 26, kSkinFace, nullptr},
        {kStandbySwitchImages.normal[0], "switch", 0, 0, 16, 16, kGrey, nullptr},
        {kStandbySwitchImages.normal[1], "switch", 0, 1, 20, 20, kGrey, nullptr},
        {kStandbySwitchImages.normal[2], "switch", 0, 2, 24, 24, kGrey, nullptr},
        {kStandbySwitchImages.normal[3], "switch", 0, 3, 28, 28, kGrey, nullptr},
        {kStandbySwitchImages.normal[4], "switch", 0, 4, 32, 32, kGrey, nullptr},
        {kStandbySwitchImages.pressed[0], "switch", 1, 0, 16, 16, kSkinAccent, nullptr},
        {kStandbySwitchImages.pressed[1], "switch", 1, 1, 20, 20, kSkinAccent, nullptr},
        {kStandbySwitchImages.pressed[2], "switch", 1, 2, 24, 24, kSkinAccent, nullptr},
        {kStandbySwitchImages.pressed[3], "switch", 1, 3, 28, 28, kSkinAccent, nullptr},
        {kStandbySwitchImages.pressed[4], "switch", 1, 4, 32, 32, kSkinAccent, nullptr},
        {kGroupDeleteImages.pressed[0], "delete-square", 1, 0, 24, 20, kDark, nullptr},
        {kGroupDeleteImages.normal[0], "delete-square", 0, 0, 24, 20, kGrey, nullptr},
        {kGroupRowImages.pressed[0], "group-row", 1, 0, 372, 23, RGB(0, 0, 0), nullptr},
        {kGroupRowImages.normal[0], "group-row", 0, 0, 372, 23, RGB(64, 64, 64), nullptr},
    };
    static const SkinRole roles[] = {
        {"switch", PaintSwitch},
        {"delete-square", PaintDeleteSquare},
        {"group-row", PaintGroupRow},
    };
    return SkinTable{bitmaps, {}, {}, roles};
}
