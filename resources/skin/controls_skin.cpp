// Skin of the value controls: slider thumbs and tracks of the main window, and the combo-box arrows.
#include <algorithm>

#include <QPainter>

#include "framework/skin.h"
#include "framework/to_color.h"
#include "framework/skin_palette.h"

namespace {

constexpr COLORREF kScale = RGB(110, 116, 128);
constexpr COLORREF kLit = RGB(255, 138, 0);
constexpr COLORREF kUnlit = RGB(72, 76, 86);

// Scale marks on both sides of a bar, every tenth of the travel.
void PaintScale(QPainter& p, const QRect& r, const QRect& bar) {
    p.setPen(ToColor(kScale));
    const int tick = std::max(2, (bar.left() - r.left()) / 2);
    for (int i = 0; i <= 10; ++i) {
        const int y = bar.top() + (bar.height() - 1) * i / 10;
        p.drawLine(bar.left() - 2 - tick, y, bar.left() - 2, y);
        p.drawLine(bar.right() + 2, y, bar.right() + 2 + tick, y);
    }
}

// Thumb: a light cap with a dark centre line.
void PaintThumb(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, ToColor(img.color));
    p.setPen(ToColor(img.color).darker(160));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.drawLine(r.left() + 2, r.center().y(), r.right() - 2, r.center().y());
}

// Level track: a bar over the scale; the same picture lit (state 1) or unlit (state 0), so the slider
// shows the lit part below its thumb.
void PaintLevelTrack(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, ToColor(kSkinBack));
    const int barWidth = std::max(4, r.width() / 5);
    const QRect bar(r.left() + (r.width() - barWidth) / 2, r.top() + 3, barWidth, r.height() - 6);
    PaintScale(p, r, bar);
    p.fillRect(bar, ToColor(img.state == 1 ? kLit : kUnlit));
}

// Band-gain track: a narrow groove with the 0 dB mark across it.
void PaintBandTrack(QPainter& p, const QRect& r, const SkinImage&) {
    p.fillRect(r, ToColor(kSkinBack));
    const int grooveWidth = std::max(2, r.width() / 10);
    const QRect groove(r.left() + (r.width() - grooveWidth) / 2, r.top() + 3, grooveWidth, r.height() - 6);
    PaintScale(p, r, groove);
    p.fillRect(groove, ToColor(kUnlit));
    p.setPen(ToColor(kLit));
    p.drawLine(groove.left() - 3, groove.center().y(), groove.right() + 3, groove.center().y());
}

// Combo-box drop arrow: a light triangle on the combo's dark face.
void PaintComboArrow(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, ToColor(kSkinBody));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ToColor(img.color));
    const QPointF c = QRectF(r).center();
    const qreal w = r.width() * 0.3;
    const qreal h = r.height() * 0.22;
    const QPointF arrow[3] = {{c.x() - w, c.y() - h}, {c.x() + w, c.y() - h}, {c.x(), c.y() + h}};
    p.drawPolygon(arrow, 3);
}

} // namespace

KORA_SKIN(controls_skin) {
    static const SkinImage bitmaps[] = {
        // Level slider: thumb, part below the thumb (lit), part above it (unlit).
        {169, "slider-thumb", 0, 0, 16, 7, kSkinThumb, nullptr},
        {204, "slider-thumb", 0, 1, 20, 9, kSkinThumb, nullptr},
        {205, "slider-thumb", 0, 2, 24, 10, kSkinThumb, nullptr},
        {675, "slider-thumb", 0, 3, 28, 12, kSkinThumb, nullptr},
        {206, "slider-thumb", 0, 4, 32, 16, kSkinThumb, nullptr},
        {197, "level-track", 1, 0, 50, 99, 0, nullptr},
        {216, "level-track", 1, 1, 57, 126, 0, nullptr},
        {217, "level-track", 1, 2, 62, 152, 0, nullptr},
        {674, "level-track", 1, 3, 76, 176, 0, nullptr},
        {218, "level-track", 1, 4, 81, 206, 0, nullptr},
        {196, "level-track", 0, 0, 50, 99, 0, nullptr},
        {210, "level-track", 0, 1, 57, 126, 0, nullptr},
        {211, "level-track", 0, 2, 62, 152, 0, nullptr},
        {673, "level-track", 0, 3, 76, 176, 0, nullptr},
        {212, "level-track", 0, 4, 81, 206, 0, nullptr},
        // Master slider (bin 168 uses the thumb of bin 144).
        {273, "slider-thumb", 0, 0, 22, 8, kSkinThumb, nullptr},
        {355, "slider-thumb", 0, 1, 25, 9, kSkinThumb, nullptr},
        {356, "slider-thumb", 0, 2, 30, 10, kSkinThumb, nullptr},
        {357, "slider-thumb", 0, 4, 36, 13, kSkinThumb, nullptr},
        {198, "level-track", 1, 0, 55, 136, 0, nullptr},
        {219, "level-track", 1, 1, 63, 171, 0, nullptr},
        {220, "level-track", 1, 2, 78, 200, 0, nullptr},
        {640, "level-track", 1, 3, 96, 220, 0, nullptr},
        {221, "level-track", 1, 4, 102, 260, 0, nullptr},
        {171, "level-track", 0, 0, 55, 136, 0, nullptr},
        {213, "level-track", 0, 1, 63, 171, 0, nullptr},
        {214, "level-track", 0, 2, 78, 200, 0, nullptr},
        {639, "level-track", 0, 3, 96, 220, 0, nullptr},
        {215, "level-track", 0, 4, 102, 260, 0, nullptr},
        // Band-gain slider: thumb and one track for both parts.
        {282, "slider-thumb", 0, 0, 16, 7, kSkinThumb, nullptr},
        {352, "slider-thumb", 0, 1, 20, 9, kSkinThumb, nullptr},
        {353, "slider-thumb", 0, 2, 24, 11, kSkinThumb, nullptr},
        {603, "slider-thumb", 0, 3, 26, 11, kSkinThumb, nullptr},
        {354, "slider-thumb", 0, 4, 32, 14, kSkinThumb, nullptr},
        {168, "band-track", 0, 0, 33, 92, 0, nullptr},
        {207, "band-track", 0, 1, 38, 115, 0, nullptr},
        {208, "band-track", 0, 2, 47, 138, 0, nullptr},
        {602, "band-track", 0, 3, 57, 156, 0, nullptr},
        {209, "band-track", 0, 4, 61, 184, 0, nullptr},
    };
    static const SkinImage pngs[] = {
        {202, "combo-arrow", 0, 0, 18, 16, kSkinTextDim, nullptr},
        {316, "combo-arrow", 0, 1, 25, 20, kSkinTextDim, nullptr},
        {351, "combo-arrow", 0, 2, 30, 24, kSkinTextDim, nullptr},
        {659, "combo-arrow", 0, 3, 32, 26, kSkinTextDim, nullptr},
        {350, "combo-arrow", 0, 4, 40, 32, kSkinTextDim, nullptr},
    };
    static const SkinRole roles[] = {
        {"slider-thumb", PaintThumb},
        {"level-track", PaintLevelTrack},
        {"band-track", PaintBandTrack},
        {"combo-arrow", PaintComboArrow},
    };
    return SkinTable{bitmaps, pngs, {}, roles};
}
