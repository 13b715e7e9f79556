// Skin of the mixer dialog's cell sliders: a horizontal track, plain or with the lit accent, and the
// thumb, in the five density sizes.
#include <algorithm>

#include <QPainter>

#include "framework/skin.h"
#include "framework/to_color.h"
#include "framework/skin_palette.h"

namespace {

// A groove across the middle of the track with scale marks above it; the lit picture (state 1) fills the
// groove in the accent colour.
void PaintMixTrack(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, ToColor(kSkinBody));
    const int grooveHeight = std::max(3, r.height() / 6);
    const int inset = std::max(3, r.height() / 5);
    const QRect groove(r.left() + inset, r.top() + (r.height() - grooveHeight) / 2, r.width() - 2 * inset,
                       grooveHeight);
    p.setPen(QColor(110, 116, 128));
    for (int i = 0; i <= 6; ++i) {
        const int x = groove.left() + (groove.width() - 1) * i / 6;
        p.drawLine(x, groove.top() - 2 - std::max(1, r.height() / 8), x, groove.top() - 2);
    }
    p.fillRect(groove, img.state == 1 ? ToColor(img.color) : QColor(72, 76, 86));
}

} // namespace

KORA_SKIN(mixer_skin) {
    static const SkinImage bitmaps[] = {
        // id  role  state bin  w  h  colour  text
        {311, "mix-track", 0, 0, 60, 20, 0, nullptr},
        {384, "mix-track", 0, 1, 76, 24, 0, nullptr},
        {385, "mix-track", 0, 2, 86, 28, 0, nullptr},
        {676, "mix-track", 0, 3, 100, 32, 0, nullptr},
        {386, "mix-track", 0, 4, 114, 36, 0, nullptr},
        {313, "mix-track", 1, 0, 60, 20, kSkinEditText, nullptr},
        {381, "mix-track", 1, 1, 76, 24, kSkinEditText, nullptr},
        {382, "mix-track", 1, 2, 86, 28, kSkinEditText, nullptr},
        {678, "mix-track", 1, 3, 100, 32, kSkinEditText, nullptr},
        {383, "mix-track", 1, 4, 114, 36, kSkinEditText, nullptr},
        {312, "slider-thumb", 0, 0, 7, 16, kSkinThumb, nullptr},
        {378, "slider-thumb", 0, 1, 9, 18, kSkinThumb, nullptr},
        {379, "slider-thumb", 0, 2, 10, 22, kSkinThumb, nullptr},
        {677, "slider-thumb", 0, 3, 12, 24, kSkinThumb, nullptr},
        {380, "slider-thumb", 0, 4, 12, 26, kSkinThumb, nullptr},
    };
    static const SkinRole roles[] = {{"mix-track", PaintMixTrack}};
    return SkinTable{bitmaps, {}, {}, roles};
}
