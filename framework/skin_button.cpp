#include "framework/skin_button.h"

#include <unordered_map>

#include <QHash>
#include <QPainter>
#include <QPixmap>

#include "framework/laid_out_text.h"
#include "framework/skin.h"
#include "framework/to_color.h"

namespace {

// A face with a text, drawn once: the window draws several hundred of them, and shaping and blending
// a text costs more than copying its pixels. Only faces whose image covers every pixel are kept, so a
// face does not depend on what lies below the button.
struct FaceKey {
    qint64 image = 0; // the image's cache key: a skin painted anew gives new faces
    QSize size;
    QString text;
    QFont font;
    QRgb color = 0;
    int align = 0;
    QPainter::RenderHints hints;
    bool operator==(const FaceKey&) const = default;
};
struct FaceKeyHash {
    std::size_t operator()(const FaceKey& k) const {
        return qHashMulti(0, k.image, k.size.width(), k.size.height(), k.text, k.font, k.color, k.align,
                          k.hints.toInt());
    }
};
struct FaceCache {
    std::unordered_map<FaceKey, QPixmap, FaceKeyHash> faces;
    qsizetype bytes = 0;
};
constexpr qsizetype kMaxFaceBytes = qsizetype(6) << 20; // every face of a window at 192 dpi, with room

FaceCache& Faces() {
    static FaceCache cache; // UI thread only
    return cache;
}

void DrawFace(QPainter& p, const QRect& r, const QPixmap& image, const QColor& color, Qt::Alignment align,
              const QString& text) {
    p.drawPixmap(r, image);
    p.setPen(color);
    DrawTextLine(p, r, align, text); // shaped once, drawn as drawText draws it
}

const QPixmap& KeptFace(const QPainter& p, const QPixmap& image, const QSize& size, const QColor& color,
                        Qt::Alignment align, const QString& text) {
    FaceCache& cache = Faces();
    FaceKey key{image.cacheKey(),        size,           text, p.font(), color.rgb(),
                static_cast<int>(align), p.renderHints()};
    if (auto it = cache.faces.find(key); it != cache.faces.end())
        return it->second;
    QPixmap face(size);
    {
        QPainter fp(&face);
        fp.setRenderHints(p.renderHints());
        fp.setLayoutDirection(p.layoutDirection());
        fp.setFont(p.font());
        DrawFace(fp, QRect(QPoint(0, 0), size), image, color, align, text);
    }
    const qsizetype bytes = qsizetype(size.width()) * size.height() * 4;
    if (cache.bytes + bytes > kMaxFaceBytes) {
        cache.faces.clear();
        cache.bytes = 0;
    }
    cache.bytes += bytes;
    return cache.faces.emplace(std::move(key), std::move(face)).first->second;
}

} // namespace

void DrawSkinButton(const DRAWITEMSTRUCT& dis, const SkinButtonImages& images, bool pressedOrSelected,
                    int bin, const SkinButtonText* label) {
    if (!dis.painter || bin < 0 || bin >= kDpiBinCount)
        return;
    QPainter& p = *dis.painter;
    const QRect r(dis.rcItem.left, dis.rcItem.top, dis.rcItem.Width(), dis.rcItem.Height());
    const QPixmap& image = KeptSkinImage(SkinKind::Bitmap, images.ForState(pressedOrSelected)[bin]);
    if (!label) {
        p.drawPixmap(r, image);
        return;
    }
    const COLORREF c = pressedOrSelected ? label->pressedColor : label->color;
    const QColor color = ToColor(c);
    p.setFont(label->font); // resolved against the button's own font, as the kept face is drawn
    const bool keep = !image.isNull() && !image.hasAlphaChannel() && !r.isEmpty() &&
                      p.transform().type() <= QTransform::TxTranslate && p.opacity() == 1.0 &&
                      p.compositionMode() == QPainter::CompositionMode_SourceOver;
    if (keep)
        p.drawPixmap(r.topLeft(), KeptFace(p, image, r.size(), color, label->align, label->text));
    else
        DrawFace(p, r, image, color, label->align, label->text);
}

QSize SkinButtonSize(const SkinBinFamily& family, int bin) {
    if (bin < 0 || bin >= kDpiBinCount)
        return QSize();
    return SkinBitmapSize(family[bin]);
}
