// Density, dialog units, fonts, code pages and locale-independent numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <functional>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QFontMetrics>
#include <QProcess>

#include "framework/ansi_codepage.h"
#include "framework/dpi.h"
#include "framework/font.h"
#include "framework/laid_out_text.h"
#include "framework/string_table.h"
#include "framework/number_text.h"
#include "framework/static_ctrl.h"
#include "framework/testing/qt_test_app.h"

namespace {

// The main window's 759 x 414 units at 9 points, and the options dialog's 280 x 152 at 8 points, whose
// pixel sizes are given (but for 247, which is 250 there).
TEST(Dpi, DialogUnitsConvertWithTheBaseUnitsOfEachBinAndFontSize) {
    const struct {
        int points, cx, cy;
        QSize px[kDpiBinCount];
    } cases[] = {
        {9, 759, 414, {{1328, 725}, {1518, 932}, {1898, 1139}, {2277, 1294}, {2467, 1501}}},
        {8, 280, 152, {{420, 247}, {490, 304}, {630, 361}, {700, 437}, {840, 475}}},
    };
    for (const auto& c : cases) {
        for (int dpi : kDpiBinNominal) {
            const CRect r = MapDialogRect(CRect(0, 0, c.cx, c.cy), DpiBin(dpi), c.points);
            EXPECT_EQ(QSize(r.Width(), r.Height()), c.px[DpiBin(dpi)]) << c.points << " points at " << dpi;
        }
    }
}

TEST(Dpi, BinsAndScaling) {
    const std::pair<int, int> bins[] = {{96, 0},  {109, 0}, {110, 1}, {131, 1}, {132, 2},
                                        {157, 2}, {158, 3}, {187, 3}, {188, 4}, {300, 4}};
    for (auto [dpi, bin] : bins)
        EXPECT_EQ(DpiBin(dpi), bin) << dpi;
    g_dpiX = 144;
    EXPECT_EQ(ScaleForDpi(12), 18);
    g_dpiX = 120;
    EXPECT_EQ(ScaleForDpi(13), 16); // 16.25 truncated
    g_dpiX = 96;
}

// A 192-dpi screen with a scale factor asked for: Qt must not scale, so one layout pixel stays one
// device pixel and g_dpiX sees the screen's 192.
TEST(Dpi, QtsOwnScalingIsOffAndTheScreensDpiIsRead) {
    TestApp();
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_FONT_DPI", "192");
    env.insert("QT_SCALE_FACTOR", "2");
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(KORA_DPI_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.readAllStandardOutput().trimmed().toStdString(), "1 192");
}

TEST(Font, NegativeHeightIsCharacterHeightPositiveIsCellHeight) {
    TestApp();
    // The substituted Chinese faces stand for faces whose cell is their em: a positive height is the
    // em there, not a character 30 % smaller than the original's.
    struct Case {
        const char* face;
        bool cellIsEm;
    };
    for (const Case& c : {Case{"黑体", true}, Case{"宋体", true}, Case{"MS Shell Dlg", false}}) {
        CFont character;
        character.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, QString::fromUtf8(c.face));
        EXPECT_EQ(character.Font().pixelSize(), 20) << c.face;
        CFont cell;
        cell.CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, QString::fromUtf8(c.face));
        EXPECT_EQ(cell.Font().weight(), QFont::Bold);
        if (c.cellIsEm) {
            EXPECT_EQ(cell.Font().pixelSize(), 20) << c.face;
        } else {
            const QFontMetrics m(cell.Font());
            EXPECT_NEAR(m.ascent() + m.descent(), 20, 1) << c.face;
            EXPECT_LT(cell.Font().pixelSize(), 20) << c.face; // the em is smaller than the cell
        }
    }
}

TEST(Font, DialogFontFollowsTheBaseUnitsOfItsSizeAndIsChineseInChinese) {
    TestApp();
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    for (WORD lang : {kLangEn, kLangZh}) {
        g_langId = lang;
        for (int points : {8, 9}) {
            for (int bin = 0; bin < kDpiBinCount; ++bin) {
                const QFont& font = DialogFont("MS Shell Dlg", points, bin);
                const qreal average = QFontMetricsF(font).horizontalAdvance(letters) / letters.size();
                EXPECT_NEAR(average, DialogBaseUnits(bin, points).cx, 0.5) << lang << " bin " << bin;
                EXPECT_EQ(DialogLogFont("MS Shell Dlg", points, bin).lfHeight, -font.pixelSize());
                // The nearest of all sizes, the first of equally near ones.
                int nearest = 0;
                qreal nearestMiss = 0;
                for (int px = 6; px <= 60; ++px) {
                    QFont sized = font;
                    sized.setPixelSize(px);
                    const qreal miss =
                        std::abs(QFontMetricsF(sized).horizontalAdvance(letters) / letters.size() -
                                 DialogBaseUnits(bin, points).cx);
                    if (nearest == 0 || miss < nearestMiss) {
                        nearest = px;
                        nearestMiss = miss;
                    }
                }
                EXPECT_EQ(font.pixelSize(), nearest) << lang << " points " << points << " bin " << bin;
            }
        }
        EXPECT_EQ(QFontInfo(DialogFont("MS Shell Dlg", 8, 0)).family().contains("CJK"), lang == kLangZh);
    }
    g_langId = kLangEn;
}

TEST(Font, FacesMapToTheInstalledOnes) {
    TestApp();
    EXPECT_EQ(MapFontFace(QString::fromUtf8("黑体")), "Noto Sans CJK SC");
    EXPECT_EQ(MapFontFace(QString::fromUtf8("宋体")), "Noto Serif CJK SC");
    EXPECT_FALSE(MapFontFace("MS Shell Dlg").isEmpty());
    EXPECT_EQ(MapFontFace("Arial"), "Arial");
    CFont f;
    f.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, QString::fromUtf8("黑体"));
    EXPECT_TRUE(QFontInfo(f.Font()).family().contains("CJK")) << QFontInfo(f.Font()).family().toStdString();
}

TEST(Font, NarrowedJustEnoughForTheWidestText) {
    TestApp();
    const QString texts[] = {QStringLiteral("1.5"), QStringLiteral("601.392"), QStringLiteral("OFF")};
    const auto widest = [&texts](const QFont& font) {
        // In whole pixels and not below the exact advance.
        int w = 0;
        for (const QString& text : texts)
            w = std::max({w, QFontMetrics(font).horizontalAdvance(text),
                          int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)))});
        return w;
    };
    for (const char* face : {"MS Shell Dlg", "黑体"}) {
        for (int px : {10, 16, 21}) {
            CFont font;
            font.CreateFont(-px, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, QString::fromUtf8(face));
            const int natural = widest(font);

            CFont roomy = font;
            roomy.NarrowToFit(natural + 1, texts);                     // a pixel for the fractional advance
            EXPECT_EQ(roomy.Font(), font.Font()) << face << " " << px; // fits: untouched

            const int room = natural * 85 / 100;
            font.NarrowToFit(room, texts);
            EXPECT_LE(widest(font), room) << face << " " << px;
            EXPECT_EQ(font.Font().pixelSize(), px); // narrower, not smaller
            QFont wider = font.Font();
            wider.setStretch(font.Font().stretch() + 1);
            EXPECT_GT(widest(wider), room) << face << " " << px << ": narrowed more than needed";
        }
    }
}

// A label's lines as its paint places them: blanks that end a line never wrap it, the glyphs' ink stays
// inside a box high enough for it, and a text too wide is narrowed only as far as needed.
TEST(StaticText, PlacedInsideTheBoxAndNarrowedOnlyWhenTooWide) {
    TestApp();
    CFont font;
    font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("黑体"));
    const QFontMetrics fm(font.Font());
    const int word = fm.horizontalAdvance(QStringLiteral("QUELLE:"));
    EXPECT_EQ(CStatic::TextLines(font, word, SS_LEFT, QStringLiteral("QUELLE: ")).size(), 1u);
    EXPECT_EQ(CStatic::TextLines(font, word, SS_LEFT, QStringLiteral("QUELLE: Hoch")).size(), 2u);

    // Descenders and accents reach below and above the 12-pixel cell; in 16 pixels they stay inside.
    for (const char* text : {"Typ", "Fréq", "Äpg"}) {
        const QSize box(60, 16);
        const QRect extent =
            CStatic::TextExtent(CStatic::PlaceText(font, box, SS_CENTER, QString::fromUtf8(text)));
        EXPECT_TRUE(QRect(QPoint(0, 0), box).contains(extent)) << text;
    }

    struct Case {
        const char* text;
        QSize box;
        bool narrowed;
    };
    const Case cases[] = {
        {"Gesamtlautstärke", {86, 16}, true},  // one word, one line: narrowed to the width
        {"Volume principal", {86, 16}, true},  // one line's room: both words on it
        {"Volume principal", {86, 30}, false}, // two lines' room: wrapped as it is
        {"Master Volume", {120, 16}, false},   // fits
    };
    for (const Case& c : cases) {
        CFont fitted = font;
        const QString text = QString::fromUtf8(c.text);
        CStatic::FitFont(fitted, c.box, SS_CENTER, text);
        EXPECT_EQ(fitted.Font().stretch() < 100 && fitted.Font().stretch() > 0, c.narrowed) << c.text;
        const auto lines = CStatic::PlaceText(fitted, c.box, SS_CENTER, text);
        EXPECT_TRUE(QRect(QPoint(0, 0), c.box).contains(CStatic::TextExtent(lines))) << c.text;
        if (c.narrowed) {
            EXPECT_EQ(lines.size(), 1u) << c.text;
            // Just enough: a few per cent wider would not fit.
            QFont wider = fitted.Font();
            wider.setStretch(fitted.Font().stretch() + 4);
            EXPECT_GT(QFontMetrics(wider).horizontalAdvance(text), c.box.width()) << c.text;
        }
    }
}

// A paragraph stays one line in a box exactly as wide as its text (blanks at its end do not count) and
// wraps in a box one pixel narrower; blanks inside it are kept, blanks before it are not.
TEST(StaticText, AParagraphIsOneLineExactlyWhileItFits) {
    TestApp();
    CFont font;
    font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("MS Shell Dlg"));
    const QFontMetrics fm(font.Font());
    struct Case {
        const char* text;
        const char* line; // the one line in a box just wide enough
    };
    const Case cases[] = {
        {"Loading, please do not disconnect", "Loading, please do not disconnect"},
        {"Please  wait", "Please  wait"},
        {"SOURCE: ", "SOURCE: "},
        {"Gain 3 dB  ", "Gain 3 dB  "},
        {" Please wait", "Please wait"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const int width = fm.horizontalAdvance(QString::fromUtf8(c.line).trimmed());
        EXPECT_EQ(CStatic::TextLines(font, width, SS_LEFT, text),
                  std::vector<QString>{QString::fromUtf8(c.line)})
            << c.text;
        if (QString::fromUtf8(c.line).trimmed().contains(QLatin1Char(' '))) {
            EXPECT_GE(CStatic::TextLines(font, width - 1, SS_LEFT, text).size(), 2u) << c.text;
        }
    }
}

// A label keeps its placed lines between paints: a paint after a change of its text, font, size or
// style draws what a new label with the new settings draws.
TEST(StaticText, APaintAfterAChangeDrawsWhatANewLabelDraws) {
    TestApp();
    struct Settings {
        QString text = QStringLiteral("Volume principal");
        int height = 12;
        int stretch = 100;
        QSize box{120, 30};
        DWORD style = SS_LEFT;
    };
    auto apply = [](CStatic& label, const Settings& s) {
        CFont font;
        font.CreateFont(s.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("黑体"));
        QFont f = font.Font();
        f.setStretch(s.stretch);
        label.setFont(f);
        label.ModifyStyle(SS_CENTER, s.style);
        label.resize(s.box);
        label.SetWindowText(s.text);
    };
    const struct {
        const char* what;
        void (*change)(Settings&);
    } cases[] = {
        {"text", [](Settings& s) { s.text = QStringLiteral("Master Volume"); }},
        {"font height", [](Settings& s) { s.height = 16; }},
        {"narrowed font", [](Settings& s) { s.stretch = 80; }},
        {"width", [](Settings& s) { s.box.setWidth(70); }}, // wraps onto two lines
        {"style", [](Settings& s) { s.style = SS_CENTER; }},
    };
    for (const auto& c : cases) {
        Settings s;
        CStatic label;
        apply(label, s);
        const QImage before = label.grab().toImage();
        c.change(s);
        apply(label, s);
        CStatic fresh;
        apply(fresh, s);
        const QImage wanted = fresh.grab().toImage();
        EXPECT_NE(wanted, before) << c.what << ": the change shows";
        EXPECT_EQ(label.grab().toImage(), wanted) << c.what;
    }
}

// A text line shaped once draws what QPainter::drawText(rect, align | Qt::TextSingleLine, text) and
// drawText(point, text) draw, also when the same text comes again in another font, narrowed font or
// rectangle (a kept line of the old font or size would draw it wrong).
TEST(TextLine, DrawsWhatDrawTextDrawsForEachTextFontAndRectangle) {
    TestApp();
    auto fontOf = [](int height, int stretch) {
        CFont font;
        font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("黑体"));
        QFont f = font.Font();
        f.setStretch(stretch);
        return f;
    };
    const QFont fonts[] = {fontOf(12, 100), fontOf(16, 100), fontOf(16, 80)};
    const char* texts[] = {"Delay Calc", "输入音量 ",
                           "Verzögerungsrechner\t2"}; // the last one too wide: clipped
    const QRect rects[] = {{3, 4, 134, 26}, {0, 0, 75, 17}, {5, 1, 40, 19}};
    const Qt::Alignment aligns[] = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                    Qt::AlignHCenter | Qt::AlignBottom};
    auto draw = [](const QFont& font, const std::function<void(QPainter&)>& text) {
        QImage image(150, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(40, 44, 51));
        QPainter p(&image);
        p.setFont(font);
        p.setPen(QColor(204, 204, 204));
        text(p);
        return image;
    };
    for (int round = 0; round < 2; ++round) // the second round draws from the kept lines
        for (const char* utf8 : texts)
            for (const QFont& font : fonts)
                for (const QRect& rect : rects) {
                    const QString text = QString::fromUtf8(utf8);
                    const auto what = [&] {
                        return testing::Message() << utf8 << " " << font.pixelSize() << "/" << font.stretch()
                                                  << " in " << rect.width() << "x" << rect.height();
                    };
                    for (Qt::Alignment align : aligns)
                        EXPECT_EQ(
                            draw(font, [&](QPainter& p) { DrawTextLine(p, rect, align, text); }),
                            draw(font,
                                 [&](QPainter& p) { p.drawText(rect, align | Qt::TextSingleLine, text); }))
                            << what() << " aligned " << int(align);
                    const QPoint at = rect.topLeft() + QPoint(0, 14);
                    EXPECT_EQ(draw(font, [&](QPainter& p) { DrawTextAt(p, at, text); }),
                              draw(font, [&](QPainter& p) { p.drawText(at, text); }))
                        << what() << " from a point";
                }
}

TEST(CodePage, NamesRoundTripWithinTwentyBytes) {
    const struct {
        const char* codePage;
        const char* name;
        std::size_t bytes;
    } cases[] = {
        {"GBK", "前置左声道ABC", 13},           // 5 Chinese characters of 2 bytes + 3
        {"GBK", "CH1", 3},                      //
        {"CP1252", "Türen-Höhe é", 12},         // one byte per character
        {"CP1252", "abcdefghijklmnopqrst", 20}, // exactly the field
    };
    for (const auto& c : cases) {
        SetAnsiCodePage(c.codePage);
        const QString name = QString::fromUtf8(c.name);
        const std::string bytes = ToAnsi(name, 20);
        EXPECT_EQ(bytes.size(), c.bytes) << c.name;
        EXPECT_EQ(FromAnsi(bytes.data(), 20), name) << c.name;
    }
    SetAnsiCodePage(nullptr);
}

TEST(CodePage, LongNamesAreCutWithoutBreakingACharacter) {
    SetAnsiCodePage("GBK");
    // 1 + 10 x 2 bytes: the tenth character would end at byte 21, so it is left out whole.
    const QString name = QString::fromUtf8("A一二三四五六七八九十");
    const std::string bytes = ToAnsi(name, 20);
    EXPECT_EQ(bytes.size(), 19u);
    EXPECT_EQ(FromAnsi(bytes.data(), 20), QString::fromUtf8("A一二三四五六七八九"));
    // A 20-byte field without terminator, then garbage: reading stops at the field's end.
    char field[24];
    std::memcpy(field, ToAnsi(QString::fromUtf8("一二三四五六七八九十"), 20).data(), 20);
    std::memcpy(field + 20, "XYZ", 4);
    EXPECT_EQ(FromAnsi(field, 20), QString::fromUtf8("一二三四五六七八九十"));
    // A character the code page lacks becomes '?'.
    SetAnsiCodePage("CP1252");
    EXPECT_EQ(ToAnsi(QString::fromUtf8("A中B"), 20), "A?B");
    SetAnsiCodePage(nullptr);
}

TEST(CodePage, ChosenFromTheLocaleLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN", "GBK"},    {"zh_TW", "GBK"},    {"ja_JP", "CP932"}, {"ko_KR", "CP949"},
        {"ru_RU", "CP1251"}, {"de_DE", "CP1252"}, {"C", "CP1252"},
    };
    for (auto [locale, cp] : cases)
        EXPECT_STREQ(AnsiCodePageForLocale(locale), cp) << locale;
}

TEST(Numbers, CLocaleFormattingAndParsing) {
    // Under a comma locale, where one is installed, the results must not change.
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"};
    for (const char* l : commaLocales) {
        if (std::setlocale(LC_ALL, l))
            break;
    }
    EXPECT_EQ(FormatC("%.1f", 1.5), "1.5");
    EXPECT_EQ(FormatC("%d dB %.3f", -12, 0.125), "-12 dB 0.125");
    EXPECT_EQ(FormatC("%s", std::string(300, 'x').c_str()).size(), 300);
    EXPECT_DOUBLE_EQ(AtoF("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(AtoF("  -2.25ms"), -2.25);
    EXPECT_DOUBLE_EQ(AtoF("abc"), 0.0);
    EXPECT_EQ(AtoI("42Hz"), 42);
    EXPECT_EQ(AtoI(""), 0);
    int i = 0;
    double d = 0;
    EXPECT_EQ(ScanC("7 3.25", "%d %lf", &i, &d), 2);
    EXPECT_EQ(i, 7);
    EXPECT_DOUBLE_EQ(d, 3.25);
    std::setlocale(LC_ALL, "C");
}

} // namespace
