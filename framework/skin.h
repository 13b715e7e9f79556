#pragma once
// The skin: every bitmap, PNG and icon id is drawn by our own painter for its role at its size.
// Bitmap, PNG and icon ids are separate number spaces. Images are painted once and cached.
// UI thread only (pixmaps).
//
// Adding ids and roles: create resources/skin/<area>_skin.cpp (found by a glob, no CMake edit):
//
//   #include "framework/skin.h"
//   #include "framework/skin_palette.h"
//   static void PaintClose(QPainter& p, const QRect& r, const SkinImage& img) { ... }
//   KORA_SKIN(area_skin) {                    // the argument is the file's stem
//       static const SkinImage bitmaps[] = {
//           // id  role     state bin  w   h   colour      text
//           {741, "close", 0, 0, 50, 32, kSkinWhite, nullptr},
//       };
//       static const SkinRole roles[] = {{"close", PaintClose}};
//       return SkinTable{bitmaps, {}, {}, roles};
//   }
//
//   QPixmap pm = LoadSkinBitmap(741);   // 50 x 32; a null pixmap for an unknown id
//   QSize s = SkinBitmapSize(741);

#include <array>
#include <span>
#include <vector>

#include <QPixmap>
#include <QRect>
#include <QRegion>

#include "framework/dpi.h"
#include "framework/win_types.h"

class QPainter;

struct SkinImage {
    UINT id;
    const char* role; // which painter draws it
    int state;        // role-specific: 0 normal, 1 pressed, 2 hot, 3 disabled, ...
    int bin;          // density bin 0..4 (framework/dpi.h)
    int width;
    int height;
    COLORREF color;   // main colour, for the painter
    const char* text; // optional label, for the painter
};

using SkinPainter = void (*)(QPainter& painter, const QRect& rect, const SkinImage& image);

struct SkinRole {
    const char* role;
    SkinPainter paint;
};

struct SkinTable {
    std::span<const SkinImage> bitmaps;
    std::span<const SkinImage> pngs;
    std::span<const SkinImage> icons;
    std::span<const SkinRole> roles;
};

enum class SkinKind { Bitmap, Png, Icon };

// One bitmap id per density bin.
using SkinBinFamily = std::array<UINT, kDpiBinCount>;

// The bitmaps of an owner-drawn button by state: normal, and pressed (or selected, for a choice).
struct SkinButtonImages {
    SkinBinFamily normal;
    SkinBinFamily pressed;
    const SkinBinFamily& ForState(bool pressedOrSelected) const {
        return pressedOrSelected ? pressed : normal;
    }
};

const SkinImage* FindSkinImage(SkinKind kind, UINT id);
QPixmap LoadSkinImage(SkinKind kind, UINT id);
// The cached image itself (a null pixmap for an unknown id), for painting it at once: no copy to make
// and release. Valid until the cache is cleared.
const QPixmap& KeptSkinImage(SkinKind kind, UINT id);
inline QPixmap LoadSkinBitmap(UINT id) {
    return LoadSkinImage(SkinKind::Bitmap, id);
}
inline QPixmap LoadSkinPng(UINT id) {
    return LoadSkinImage(SkinKind::Png, id);
}
inline QPixmap LoadSkinIcon(UINT id) {
    return LoadSkinImage(SkinKind::Icon, id);
}
// Window-sized images are not worth keeping (a window background at 192 dpi is 15 MB): the owner
// paints them straight into its window, or renders them once without the cache.
bool PaintSkinImage(QPainter& painter, SkinKind kind, UINT id); // at the origin; false: unknown id
QPixmap RenderSkinImage(SkinKind kind, UINT id);                // a new pixmap, not cached
// A window background made of plain-coloured rectangles, painted as those rectangles: each pixel once,
// without the strokes and overlaps of its painter. The rectangles are found once per image (painting
// it in strips, so no window-sized copy is made) and kept; an image with transparent pixels, or too
// many rectangles, is painted straight (PaintSkinImage). For images painted without anti-aliasing: an
// anti-aliased edge may come out a shade apart where two strips meet. Only `area` is painted (a paint
// event's region): part by part, each clipped to a plain rectangle, so that a refresh of scattered
// buttons does not clip every rectangle of the image against all of them. False: unknown id.
bool PaintSkinImageAsRects(QPainter& painter, SkinKind kind, UINT id, const QRegion& area);
QSize SkinBitmapSize(UINT id); // empty for an unknown id
void ClearSkinCache();
// Tests: every image is painted by this painter instead of its role's (nullptr: the roles again);
// sizes stay those of the tables. Clears the cache.
void SetSkinPainterOverride(SkinPainter painter);
// Adds ids and roles at run time (tests' own images); the table must stay alive. Registered ids keep
// their first image. UI thread only.
void AddSkinTable(const SkinTable& table);

// Ids registered twice, images whose role has no painter: both kept empty by a test.
std::vector<UINT> DuplicateSkinIds(SkinKind kind);
std::vector<UINT> SkinIdsWithoutPainter();

#define KORA_SKIN(name) SkinTable KoraSkin_##name()
