// String tables, template and skin registries.
#include <gtest/gtest.h>

#include <QImage>

#include "framework/testing/qt_test_app.h"
#include "sample_resources.h"
#include "framework/dialog_template.h"
#include "framework/skin.h"
#include "framework/string_table.h"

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

TEST(Templates, RegisteredTemplateIsFoundById) {
    const DialogTemplate* t = FindDialogTemplate(kSampleTemplate);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->controls.size(), size_t(kSampleControlCount));
    EXPECT_EQ(FindDialogTemplate(1), nullptr);
}

} // namespace
