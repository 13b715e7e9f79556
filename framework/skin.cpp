/*
 * Finds skin images by kind and id in an index built on first use from every generated skin table,
 * plus tables added at run time, and paints each through the painter of its role, or through the
 * test override when one is set. Painted pixmaps are kept in one cache keyed by kind and id;
 * pixmaps that turn out fully opaque are stored without alpha. Window backgrounds can instead be
 * split into plain-coloured rectangles, found once by painting the image in strips and kept in a
 * second cache. Both caches are emptied together by ClearSkinCache and SetSkinPainterOverride,
 * while the index only ever grows.
 */
#include "framework/skin.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include <QImage>
#include <QPainter>

#include "framework/resource_tables.h"

namespace {

// Each array is indexed by int(SkinKind): Bitmap 0, Png 1, Icon 2. The stored pointers point into
// the tables' spans, so every table must outlive the index.
struct SkinIndex {
    std::unordered_map<UINT, const SkinImage*> images[3];
    std::vector<UINT> duplicates[3];
    std::vector<const SkinRole*> roles;
};

void AddTable(SkinIndex& idx, const SkinTable& table) {
    const std::span<const SkinImage> lists[3] = {table.bitmaps, table.pngs, table.icons};
    for (int k = 0; k < 3; ++k) {
        for (const SkinImage& img : lists[k]) {
            // emplace keeps the first image seen for an id; a later one with the same id is only
            // recorded in duplicates and never drawn.
            if (!idx.images[k].emplace(img.id, &img).second)
                idx.duplicates[k].push_back(img.id);
        }
    }
    // Roles are kept as a plain list, so a role registered twice keeps both entries and
    // FindPainter returns the earlier one.
    for (const SkinRole& role : table.roles)
        idx.roles.push_back(&role);
}

SkinIndex& Index() {
    // The lambda runs once, on the first call, and loads every table returned by AllSkinTables.
    static SkinIndex index = [] {
        SkinIndex idx;
        for (const SkinTable& table : AllSkinTables())
            AddTable(idx, table);
        return idx;
    }();
    return index;
}

SkinPainter FindPainter(const char* role) {
    for (const SkinRole* r : Index().roles) {
        // A linear search by string comparison; a null role never matches, so it finds no painter.
        if (role && std::strcmp(r->role, role) == 0)
            return r->paint;
    }
    return nullptr;
}

SkinPainter g_painterOverride = nullptr;

// The key is the kind in the upper 32 bits and the id in the lower ones: Png (1) with id 741 gives
// (1 << 32) | 741.
std::unordered_map<std::uint64_t, QPixmap>& Cache() {
    static std::unordered_map<std::uint64_t, QPixmap> cache;
    return cache;
}

struct ColorRect {
    QRect rect;
    QColor color;
};
// Per image: its plain-coloured rectangles, or none when it is not made of them.
struct RectImage {
    std::vector<ColorRect> rects;
    // An entry with flat false is still cached, so an image that cannot be reduced is not scanned
    // again.
    bool flat = false;
};

std::unordered_map<std::uint64_t, RectImage>& RectCache() {
    static std::unordered_map<std::uint64_t, RectImage> cache;
    return cache;
}

constexpr int kStripRows = 64;          // rows painted at a time while the rectangles are found
constexpr std::size_t kMaxRects = 4096; // beyond this, filling them costs more than painting the image

// Each row cut into runs of one colour; a run that goes on unchanged from the row above extends the
// rectangle it belongs to, so a panel is one rectangle, not one per row.
RectImage FindRects(SkinKind kind, UINT id, const QSize& size) {
    RectImage out;
    struct Open {
        int left, right; // inclusive
        QRgb color;
        std::size_t index;
    };
    std::vector<Open> open, next;
    // One strip is reused for every band of 64 rows. It is cleared each time so that pixels from
    // the previous band cannot survive.
    QImage strip(size.width(), kStripRows, QImage::Format_ARGB32_Premultiplied);
    for (int top = 0; top < size.height(); top += kStripRows) {
        strip.fill(Qt::transparent);
        {
            QPainter p(&strip);
            // Shifting up by top lands image row top on strip row 0.
            p.translate(0, -top);
            PaintSkinImage(p, kind, id);
        }
        // The last band may be short: for a height of 150 the bands start at 0, 64 and 128, and
        // the last has 22 rows.
        const int rows = std::min(kStripRows, size.height() - top);
        for (int r = 0; r < rows; ++r) {
            const auto* line = reinterpret_cast<const QRgb*>(strip.constScanLine(r));
            next.clear();
            for (int x = 0; x < size.width();) {
                const QRgb c = line[x];
                // A single pixel that is not fully opaque gives up on the whole image, which
                // returns flat false.
                if (qAlpha(c) != 255)
                    return {};
                int end = x;
                while (end + 1 < size.width() && line[end + 1] == c)
                    ++end;
                // A run extends an open rectangle only when its left edge, right edge and colour
                // all match a run of the row above. Open rectangles that no run matched are left
                // out of next, so they close. Open is kept across bands, so a rectangle can span
                // several strips.
                auto same = std::find_if(open.begin(), open.end(), [&](const Open& o) {
                    return o.left == x && o.right == end && o.color == c;
                });
                if (same != open.end()) {
                    out.rects[same->index].rect.setBottom(top + r);
                    next.push_back(*same);
                } else {
                    // Past kMaxRects rectangles the image is treated as not flat.
                    if (out.rects.size() >= kMaxRects)
                        return {};
                    out.rects.push_back(
                        {QRect(QPoint(x, top + r), QPoint(end, top + r)), QColor::fromRgb(c)});
                    next.push_back({x, end, c, out.rects.size() - 1});
                }
                x = end + 1;
            }
            open.swap(next);
        }
    }
    out.flat = true;
    return out;
}

// Most images cover every pixel: without an alpha channel they are copied, not blended, when drawn.
QPixmap WithoutAlphaIfOpaque(const QPixmap& pm) {
    // A null pixmap is passed back unchanged.
    if (pm.isNull())
        return pm;
    QImage image = pm.toImage();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return pm;
    }
    // Every pixel was checked opaque, so dropping the alpha channel changes no colour.
    return QPixmap::fromImage(std::move(image).convertToFormat(QImage::Format_RGB32));
}

} // namespace

const SkinImage* FindSkinImage(SkinKind kind, UINT id) {
    const auto& map = Index().images[int(kind)];
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

bool PaintSkinImage(QPainter& painter, SkinKind kind, UINT id) {
    const SkinImage* img = FindSkinImage(kind, id);
    if (!img || img->width <= 0 || img->height <= 0)
        return false;
    // The override wins over the role's painter. An image whose role has no painter draws nothing
    // and reports false.
    SkinPainter paint = g_painterOverride ? g_painterOverride : FindPainter(img->role);
    if (!paint)
        return false;
    // save and restore keep any pen, brush or transform set by the role painter from reaching the
    // caller's painter.
    painter.save();
    paint(painter, QRect(0, 0, img->width, img->height), *img);
    painter.restore();
    return true;
}

bool PaintSkinImageAsRects(QPainter& painter, SkinKind kind, UINT id, const QRegion& area) {
    const SkinImage* img = FindSkinImage(kind, id);
    if (!img || img->width <= 0 || img->height <= 0)
        return false;
    const std::uint64_t key = (std::uint64_t(kind) << 32) | id;
    auto& cache = RectCache();
    auto it = cache.find(key);
    // The scan runs once per kind and id until the cache is cleared, whatever the result.
    if (it == cache.end())
        it = cache.emplace(key, FindRects(kind, id, QSize(img->width, img->height))).first;
    if (!it->second.flat)
        return PaintSkinImage(painter, kind, id);
    painter.save();
    // Iterating a QRegion yields its non-overlapping rectangles.
    for (const QRect& part : area) {
        painter.setClipRect(part);
        // The rectangles were found row by row: their tops only grow.
        for (const ColorRect& r : it->second.rects) {
            // Because later rectangles start no higher, none after this one can reach the part.
            if (r.rect.top() > part.bottom())
                break;
            // Only the overlap with the part is filled, so each pixel of the area is filled once.
            if (r.rect.bottom() >= part.top() && r.rect.right() >= part.left() &&
                r.rect.left() <= part.right())
                painter.fillRect(r.rect & part, r.color);
        }
    }
    painter.restore();
    return true;
}

QPixmap RenderSkinImage(SkinKind kind, UINT id) {
    const SkinImage* img = FindSkinImage(kind, id);
    if (!img || img->width <= 0 || img->height <= 0)
        return QPixmap();
    QPixmap pm(img->width, img->height);
    // Pixels the painter leaves untouched stay transparent, which keeps WithoutAlphaIfOpaque from
    // dropping the alpha of such images.
    pm.fill(Qt::transparent);
    bool painted = false;
    {
        QPainter p(&pm);
        painted = PaintSkinImage(p, kind, id);
    }
    return painted ? pm : QPixmap();
}

const QPixmap& KeptSkinImage(SkinKind kind, UINT id) {
    static const QPixmap none;
    const std::uint64_t key = (std::uint64_t(kind) << 32) | id;
    auto& cache = Cache();
    // The reference points into an unordered_map, whose elements keep their address when it
    // rehashes; it stays valid until the cache is cleared.
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    QPixmap pm = WithoutAlphaIfOpaque(RenderSkinImage(kind, id));
    // Failures are not cached; an unknown id returns the shared null pixmap on every call.
    if (pm.isNull())
        return none;
    return cache.emplace(key, std::move(pm)).first->second;
}

QPixmap LoadSkinImage(SkinKind kind, UINT id) {
    // Returns a QPixmap copy, which shares the cached pixmap's data through Qt's implicit sharing.
    return KeptSkinImage(kind, id);
}

QSize SkinBitmapSize(UINT id) {
    const SkinImage* img = FindSkinImage(SkinKind::Bitmap, id);
    return img ? QSize(img->width, img->height) : QSize();
}

void AddSkinTable(const SkinTable& table) {
    // Going through Index() loads the generated tables first, so ids they already hold win over
    // the added table. The caches are not cleared here.
    AddTable(Index(), table);
}

void ClearSkinCache() {
    Cache().clear();
    RectCache().clear();
}

void SetSkinPainterOverride(SkinPainter painter) {
    g_painterOverride = painter;
    // Pixmaps and rectangles made by the previous painter would no longer match the new one.
    Cache().clear();
    RectCache().clear();
}

std::vector<UINT> DuplicateSkinIds(SkinKind kind) {
    return Index().duplicates[int(kind)];
}

std::vector<UINT> SkinIdsWithoutPainter() {
    std::vector<UINT> missing;
    // Ids of all three kinds go into one list, so an id can appear once for each kind that lacks a
    // painter. The override is not considered.
    for (const auto& map : Index().images) {
        for (const auto& [id, img] : map) {
            if (!FindPainter(img->role))
                missing.push_back(id);
        }
    }
    return missing;
}
