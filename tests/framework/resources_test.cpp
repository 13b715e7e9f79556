// String tables, template and skin registries.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "framework/dialog_template.h"
#include "framework/skin.h"
#include "framework/skin_button.h"
#include "framework/string_table.h"
#include "framework/testing/qt_test_app.h"
#include "sample_resources.h"

namespace {

TEST(Strings, ChosenLanguageWithEnglishFallbackAndBlanksKept) {
    static const StringRow rows[] = {
        {64900, "  中文 ", " Hello  ", nullptr, "", "Ciao"},
    };
    AddStringTable(rows);
    const struct {
        WORD lang;
        const char* text;
    } cases[] = {
        {kLangZh, "  中文 "}, {kLangEn, " Hello  "}, {kLangDe, " Hello  "}, // not translated: English
        {kLangFr, ""},                                                      // translated as empty
        {kLangIt, "Ciao"},    {2070, " Hello  "},                           // unknown language: English
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadStringLang(64900, c.lang), QString::fromUtf8(c.text)) << c.lang;
    EXPECT_EQ(LoadStringLang(64999, kLangEn), QString()); // unknown id
    g_langId = kLangIt;
    EXPECT_EQ(LoadString(64900), "Ciao");
    g_langId = kLangEn;
}

// Catches a table added with an id that another table already uses, or a role nobody paints.
TEST(Registries, IdsAreUniqueAndEveryImageHasAPainter) {
    EXPECT_TRUE(DuplicateStringIds().empty());
    EXPECT_TRUE(StringIdsWithoutEnglish().empty());
    EXPECT_TRUE(DuplicateDialogTemplateIds().empty());
    for (SkinKind kind : {SkinKind::Bitmap, SkinKind::Png, SkinKind::Icon})
        EXPECT_TRUE(DuplicateSkinIds(kind).empty());
    EXPECT_TRUE(SkinIdsWithoutPainter().empty());
}

TEST(Skin, ImagesArePaintedAtTheirSizeCachedAndKeptApartByKind) {
    TestApp();
    const QPixmap normal = LoadSkinBitmap(kSampleClose);
    const QPixmap pressed = LoadSkinBitmap(kSampleClosePressed);
    EXPECT_EQ(normal.size(), QSize(50, 32));
    EXPECT_EQ(SkinBitmapSize(kSampleClose), QSize(50, 32));
    EXPECT_EQ(LoadSkinBitmap(kSampleClose).cacheKey(), normal.cacheKey());
    EXPECT_NE(normal.toImage().pixel(1, 1), pressed.toImage().pixel(1, 1));
    // The same number is another image among PNGs and none among icons.
    EXPECT_EQ(LoadSkinBitmap(kSampleSolid).size(), QSize(16, 16));
    EXPECT_EQ(LoadSkinPng(kSampleSolid).size(), QSize(8, 8));
    EXPECT_TRUE(LoadSkinIcon(kSampleSolid).isNull());
    EXPECT_TRUE(LoadSkinBitmap(1).isNull());
    EXPECT_FALSE(SkinBitmapSize(1).isValid());
}

// Window-sized images are painted straight into their window or rendered once outside the cache: the
// same pixels as the cached image, without a copy kept for the process's life.
TEST(Skin, PaintedStraightOrRenderedUncachedGivesTheCachedPixels) {
    TestApp();
    const QImage cached = LoadSkinBitmap(kSampleClose).toImage();
    const QPixmap rendered = RenderSkinImage(SkinKind::Bitmap, kSampleClose);
    EXPECT_EQ(rendered.toImage().convertToFormat(cached.format()), cached);
    EXPECT_NE(rendered.cacheKey(), RenderSkinImage(SkinKind::Bitmap, kSampleClose).cacheKey());
    QImage straight(cached.size(), cached.format());
    straight.fill(Qt::transparent);
    {
        QPainter p(&straight);
        p.setPen(Qt::red); // the painter's state is the image's own and is handed back unchanged
        EXPECT_TRUE(PaintSkinImage(p, SkinKind::Bitmap, kSampleClose));
        EXPECT_EQ(p.pen().color(), QColor(Qt::red));
    }
    EXPECT_EQ(straight, cached);
    QPainter p(&straight);
    EXPECT_FALSE(PaintSkinImage(p, SkinKind::Bitmap, 1));
    EXPECT_TRUE(RenderSkinImage(SkinKind::Bitmap, 1).isNull());
}

// An image that covers every pixel is kept without alpha (drawn as a copy); one with a transparent
// pixel keeps it, so what lies below shows through.
TEST(Skin, OnlyImagesWithTransparentPixelsKeepAlpha) {
    TestApp();
    EXPECT_FALSE(LoadSkinBitmap(kSampleClose).hasAlphaChannel());
    SetSkinPainterOverride([](QPainter& p, const QRect& r, const SkinImage&) {
        p.fillRect(r.adjusted(0, 0, 0, -1), Qt::red); // all but the last row
    });
    const QImage partly = LoadSkinBitmap(kSampleClose).toImage();
    SetSkinPainterOverride(nullptr);
    ASSERT_TRUE(partly.hasAlphaChannel());
    EXPECT_EQ(partly.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(partly.pixelColor(0, partly.height() - 1).alpha(), 0);
}

// A background painted as its plain-coloured rectangles gives the pixels of painting it straight:
// panels with wide edges over a fill, many colours, one that leaves pixels transparent (painted
// straight, so what lies below shows), in an image of one strip and one of several; over the whole
// image, and over scattered parts of it (a refresh of a few buttons), outside which nothing changes.
TEST(Skin, PaintedAsRectanglesGivesThePixelsOfPaintingStraight) {
    TestApp();
    const SkinPainter painters[] = {
        [](QPainter& p, const QRect& r, const SkinImage&) {
            p.fillRect(r, QColor(40, 44, 51));
            p.setPen(QPen(QColor(64, 70, 80), 2));
            p.setBrush(QColor(46, 50, 58));
            p.drawRect(QRect(QPoint(3, 3), QPoint(30, 20)));
            p.drawRect(QRect(QPoint(20, 10), QPoint(45, 28)));
            p.drawLine(0, 25, 49, 25);
        },
        [](QPainter& p, const QRect& r, const SkinImage&) {
            p.fillRect(r, Qt::darkBlue);
            for (int k = 0; k < r.width(); k += 6)
                p.fillRect(QRect(k, k, 5, r.height() - 2 * k), QColor(10 * k, 100, 0));
        },
        [](QPainter& p, const QRect& r, const SkinImage&) { p.fillRect(r.adjusted(0, 0, -10, 0), Qt::red); },
    };
    static const SkinImage tall[] = {{64990, "tall-sample", 0, 0, 50, 150, 0, nullptr}};
    static const SkinRole tallRole[] = {{"tall-sample", painters[0]}};
    static const bool added = (AddSkinTable(SkinTable{tall, {}, {}, tallRole}), true);
    ASSERT_TRUE(added);
    QRegion scattered;
    for (const QRect& part :
         {QRect(2, 2, 9, 7), QRect(25, 12, 20, 30), QRect(0, 40, 50, 3), QRect(30, 100, 8, 8)})
        scattered += part;
    for (UINT id : {kSampleClose, 64990u}) {
        const QRect whole(QPoint(0, 0), SkinBitmapSize(id));
        for (const QRegion& area : {QRegion(whole), scattered & whole}) {
            for (std::size_t i = 0; i < std::size(painters); ++i) {
                SCOPED_TRACE(testing::Message()
                             << "image " << id << " painter " << i << " parts " << area.rectCount());
                SetSkinPainterOverride(painters[i]);
                QImage straight(whole.size(), QImage::Format_RGB32);
                straight.fill(Qt::green);
                QImage asRects = straight;
                {
                    QPainter p(&straight);
                    p.setClipRegion(area);
                    ASSERT_TRUE(PaintSkinImage(p, SkinKind::Bitmap, id));
                }
                for (int pass = 0; pass < 2; ++pass) { // found, then kept
                    QPainter p(&asRects);
                    p.setClipRegion(area); // as a paint event's region clips it
                    ASSERT_TRUE(PaintSkinImageAsRects(p, SkinKind::Bitmap, id, area));
                }
                EXPECT_EQ(asRects, straight);
            }
        }
    }
    SetSkinPainterOverride(nullptr);
    QImage small(4, 4, QImage::Format_RGB32);
    QPainter p(&small);
    EXPECT_FALSE(PaintSkinImageAsRects(p, SkinKind::Bitmap, 1, QRegion(small.rect())));
}

// The image follows the state and the bin; the text takes the colour of the state; nothing is drawn
// without a painter or for a bin out of range.
TEST(SkinButton, DrawsTheImageOfStateAndBinThenTheText) {
    TestApp();
    const SkinButtonImages images{
        {kSampleSolid, kSampleClose, kSampleClose, kSampleClose, kSampleClose},
        {kSampleSolid, kSampleClosePressed, kSampleClosePressed, kSampleClosePressed, kSampleClosePressed}};
    auto draw = [&](bool pressed, int bin, const SkinButtonText* label = nullptr) {
        QImage out(50, 32, QImage::Format_ARGB32);
        out.fill(Qt::black);
        QPainter p(&out);
        DRAWITEMSTRUCT dis;
        dis.painter = &p;
        dis.rcItem = CRect(0, 0, 50, 32);
        DrawSkinButton(dis, images, pressed, bin, label);
        return out;
    };
    const QRgb corner = LoadSkinBitmap(kSampleClose).toImage().pixel(1, 1);
    const QRgb pressedCorner = LoadSkinBitmap(kSampleClosePressed).toImage().pixel(1, 1);
    EXPECT_EQ(draw(false, 1).pixel(1, 1), corner);
    EXPECT_EQ(draw(true, 4).pixel(1, 1), pressedCorner);
    EXPECT_EQ(draw(false, 0).pixel(1, 1), qRgb(40, 44, 51)); // the bin picks the image
    EXPECT_EQ(draw(true, 5).pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(SkinButtonSize(images.pressed, 2), QSize(50, 32));
    EXPECT_FALSE(SkinButtonSize(images.pressed, -1).isValid());

    QFont font;
    font.setPixelSize(28);
    const SkinButtonText label{QStringLiteral("WW"), font, RGB(0, 0, 255), RGB(0, 255, 0)};
    auto count = [](const QImage& img, QRgb colour) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == colour;
        return n;
    };
    const QImage pressed = draw(true, 1, &label);
    EXPECT_GT(count(pressed, qRgb(0, 255, 0)), 0);
    EXPECT_EQ(count(pressed, qRgb(0, 0, 255)), 0);
    EXPECT_GT(count(draw(false, 1, &label), qRgb(0, 0, 255)), 0);

    DRAWITEMSTRUCT noPainter;
    DrawSkinButton(noPainter, images, false, 1, &label);
}

// A labelled face is drawn once and copied afterwards: the copy is what drawing the image and the text
// in place gives, and a skin painted anew gives a new face, not the kept one.
TEST(SkinButton, AKeptFaceIsTheFaceDrawnInPlaceAndFollowsTheSkin) {
    TestApp();
    const SkinButtonImages images{{kSampleClose, kSampleClose, kSampleClose, kSampleClose, kSampleClose},
                                  {kSampleClose, kSampleClose, kSampleClose, kSampleClose, kSampleClose}};
    QFont font;
    font.setPixelSize(20);
    const SkinButtonText label{QStringLiteral("Ab"), font, RGB(250, 200, 0), RGB(250, 200, 0)};
    const QRect r(5, 4, 50, 32);
    auto draw = [&] {
        QImage out(60, 40, QImage::Format_RGB32);
        out.fill(Qt::black);
        QPainter p(&out);
        DRAWITEMSTRUCT dis;
        dis.painter = &p;
        dis.rcItem = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        DrawSkinButton(dis, images, false, 1, &label);
        return out;
    };
    QImage inPlace(60, 40, QImage::Format_RGB32);
    inPlace.fill(Qt::black);
    {
        QPainter p(&inPlace);
        p.drawPixmap(r, LoadSkinBitmap(kSampleClose));
        p.setFont(font);
        p.setPen(QColor(250, 200, 0));
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, label.text);
    }
    EXPECT_EQ(draw(), inPlace);
    EXPECT_EQ(draw(), inPlace) << "the kept face";

    SetSkinPainterOverride(
        [](QPainter& p, const QRect& rect, const SkinImage&) { p.fillRect(rect, Qt::darkCyan); });
    const QImage repainted = draw();
    SetSkinPainterOverride(nullptr);
    EXPECT_EQ(repainted.pixelColor(r.topLeft()), QColor(Qt::darkCyan));
}

TEST(Templates, RegisteredTemplateIsFoundById) {
    const DialogTemplate* t = FindDialogTemplate(kSampleTemplate);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->controls.size(), size_t(kSampleControlCount));
    EXPECT_EQ(FindDialogTemplate(1), nullptr);
}

} // namespace
