#include "framework/skin.h"

#include <cstring>
#include <unordered_map>

#include <QImage>
#include <QPainter>

#include "framework/resource_tables.h"

namespace {

struct SkinIndex {
    std::unordered_map<UINT, const SkinImage*> images[3];
    std::vector<UINT> duplicates[3];
    std::vector<const SkinRole*> roles;
};

void AddTable(SkinIndex& idx, const SkinTable& table) {
    const std::span<const SkinImage> lists[3] = {table.bitmaps, table.pngs, table.icons};
    for (int k = 0; k < 3; ++k) {
        for (const SkinImage& img : lists[k]) {
            if (!idx.images[k].emplace(img.id, &img).second)
                idx.duplicates[k].push_back(img.id);
        }
    }
    for (const SkinRole& role : table.roles)
        idx.roles.push_back(&role);
}

SkinIndex& Index() {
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
        if (role && std::strcmp(r->role, role) == 0)
            return r->paint;
    }
    return nullptr;
}

SkinPainter g_painterOverride = nullptr;

std::unordered_map<std::uint64_t, QPixmap>& Cache() {
    static std::unordered_map<std::uint64_t, QPixmap> cache;
    return cache;
}

// Most images cover every pixel: without an alpha channel they are copied, not blended, when drawn.
QPixmap WithoutAlphaIfOpaque(const QPixmap& pm) {
    if (pm.isNull())
        return pm;
    QImage image = pm.toImage();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return pm;
    }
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
    SkinPainter paint = g_painterOverride ? g_painterOverride : FindPainter(img->role);
    if (!paint)
        return false;
    painter.save();
    paint(painter, QRect(0, 0, img->width, img->height), *img);
    painter.restore();
    return true;
}

QPixmap RenderSkinImage(SkinKind kind, UINT id) {
    const SkinImage* img = FindSkinImage(kind, id);
    if (!img || img->width <= 0 || img->height <= 0)
        return QPixmap();
    QPixmap pm(img->width, img->height);
    pm.fill(Qt::transparent);
    bool painted = false;
    {
        QPainter p(&pm);
        painted = PaintSkinImage(p, kind, id);
    }
    return painted ? pm : QPixmap();
}

QPixmap LoadSkinImage(SkinKind kind, UINT id) {
    const std::uint64_t key = (std::uint64_t(kind) << 32) | id;
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    QPixmap pm = WithoutAlphaIfOpaque(RenderSkinImage(kind, id));
    if (!pm.isNull())
        cache.emplace(key, pm);
    return pm;
}

QSize SkinBitmapSize(UINT id) {
    const SkinImage* img = FindSkinImage(SkinKind::Bitmap, id);
    return img ? QSize(img->width, img->height) : QSize();
}

void AddSkinTable(const SkinTable& table) {
    AddTable(Index(), table);
}

void ClearSkinCache() {
    Cache().clear();
}

void SetSkinPainterOverride(SkinPainter painter) {
    g_painterOverride = painter;
    Cache().clear();
}

std::vector<UINT> DuplicateSkinIds(SkinKind kind) {
    return Index().duplicates[int(kind)];
}

std::vector<UINT> SkinIdsWithoutPainter() {
    std::vector<UINT> missing;
    for (const auto& map : Index().images) {
        for (const auto& [id, img] : map) {
            if (!FindPainter(img->role))
                missing.push_back(id);
        }
    }
    return missing;
}
