#include "framework/font.h"

#include <algorithm>
#include <cmath>

#include <map>
#include <tuple>

#include <QFontDatabase>
#include <QFontMetricsF>

#include "framework/dpi.h"
#include "framework/string_table.h"

namespace {
const QString kSansSC = QStringLiteral("Noto Sans CJK SC");
const QString kSerifSC = QStringLiteral("Noto Serif CJK SC");

bool IsSubstitutedChineseFace(const QString& face) {
    return face == QStringLiteral("黑体") || face == QStringLiteral("宋体");
}
} // namespace

QString MapFontFace(const QString& face) {
    if (face == QStringLiteral("黑体"))
        return kSansSC;
    if (face == QStringLiteral("宋体"))
        return kSerifSC;
    if (face.isEmpty() || face == QLatin1String("MS Shell Dlg") || face == QLatin1String("MS Shell Dlg 2"))
        return g_langId == kLangZh ? kSansSC : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return face;
}

QFont MakeFont(const LOGFONT& lf) {
    QFont font(MapFontFace(lf.lfFaceName));
    font.setStyleStrategy(QFont::PreferAntialias);
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfHeight < 0) {
        // Character height: the em size.
        font.setPixelSize(-lf.lfHeight);
    } else if (lf.lfHeight > 0 && IsSubstitutedChineseFace(lf.lfFaceName)) {
        // The original face's cell is its em.
        font.setPixelSize(lf.lfHeight);
    } else if (lf.lfHeight > 0) {
        // Cell height: ascent + descent equals the height.
        constexpr int kProbe = 100;
        QFont probe = font;
        probe.setPixelSize(kProbe);
        const qreal cell = QFontMetricsF(probe).ascent() + QFontMetricsF(probe).descent();
        int px = cell > 0 ? static_cast<int>(std::lround(lf.lfHeight * kProbe / cell)) : lf.lfHeight;
        font.setPixelSize(std::max(1, px));
    }
    if (lf.lfWidth > 0 && lf.lfHeight != 0) {
        // Average character width requested: stretch relative to the natural width.
        const qreal natural = QFontMetricsF(font).averageCharWidth();
        if (natural > 0)
            font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * lf.lfWidth / natural)), 1, 4000));
    }
    return font;
}

bool CFont::CreateFont(int height, int width, int, int, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE, BYTE, BYTE, BYTE, const QString& face) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfFaceName = face;
    return CreateFontIndirect(lf);
}

bool CFont::CreateFontIndirect(const LOGFONT& lf) {
    m_font = MakeFont(lf);
    m_created = true;
    return true;
}

void CFont::NarrowToFit(int room, std::span<const QString> texts) {
    auto widest = [&texts](const QFont& font) {
        // Whole pixels as the controls lay their text out, and never less than the exact advance.
        const QFontMetrics fm(font);
        const QFontMetricsF fmf(font);
        qreal w = 0;
        for (const QString& text : texts)
            w = std::max({w, qreal(fm.horizontalAdvance(text)), std::ceil(fmf.horizontalAdvance(text))});
        return w;
    };
    const qreal natural = widest(m_font);
    if (natural <= room || natural <= 0 || room <= 0)
        return;
    const int start = m_font.stretch() > 0 ? m_font.stretch() : 100;
    auto fits = [&](int stretch) {
        QFont font = m_font;
        font.setStretch(stretch);
        return widest(font) <= room;
    };
    // Glyph advances are rounded per size, so the proportional guess is only a start: the widest
    // stretch that fits is found from there in whole per cent.
    int stretch = std::clamp(static_cast<int>(start * room / natural), 1, start - 1);
    while (stretch + 1 < start && fits(stretch + 1))
        ++stretch;
    while (stretch > 1 && !fits(stretch))
        --stretch;
    m_font.setStretch(stretch);
}

namespace {
// Average width of the Latin letters, as dialog base units are measured.
qreal AverageLetterWidth(const QFont& font) {
    static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return QFontMetricsF(font).horizontalAdvance(kLetters) / kLetters.size();
}

constexpr int kDialogFontMinPx = 6;
constexpr int kDialogFontMaxPx = 60;

// The size in [6, 60] whose average letter width is nearest the base unit, the smaller of two equally
// near. Each size measured loads a font engine (a fontconfig match): as the average grows with the
// size, a bisection measures some seven sizes, not all 55.
int DialogFontPixelSize(const QString& face, int points, int bin) {
    const qreal target = DialogBaseUnits(bin, points).cx;
    LOGFONT lf;
    lf.lfFaceName = face;
    std::map<int, qreal> measured;
    auto average = [&](int px) {
        auto it = measured.find(px);
        if (it == measured.end()) {
            lf.lfHeight = -px;
            it = measured.emplace(px, AverageLetterWidth(MakeFont(lf))).first;
        }
        return it->second;
    };
    // The first size from lo whose average reaches value; hi + 1 when none does.
    auto firstReaching = [&](qreal value, int lo, int hi) {
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (average(mid) >= value)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        return lo;
    };
    const int above = firstReaching(target, kDialogFontMinPx, kDialogFontMaxPx);
    if (above == kDialogFontMinPx)
        return above;
    const int below = above - 1;
    if (above <= kDialogFontMaxPx && average(above) - target < target - average(below))
        return above;
    // Smaller sizes with the same average are as near.
    return firstReaching(average(below), kDialogFontMinPx, below);
}
} // namespace

LOGFONT DialogLogFont(const QString& face, int points, int bin) {
    // Per face, size, bin and interface language (which decides what "MS Shell Dlg" is).
    static std::map<std::tuple<QString, int, int, bool>, int> sizes;
    const auto key = std::make_tuple(face, points, bin, g_langId == kLangZh);
    auto it = sizes.find(key);
    if (it == sizes.end())
        it = sizes.emplace(key, DialogFontPixelSize(face, points, bin)).first;
    LOGFONT lf;
    lf.lfHeight = -it->second;
    lf.lfWeight = FW_NORMAL;
    lf.lfFaceName = face;
    return lf;
}

const QFont& DialogFont(const QString& face, int points, int bin) {
    static std::map<std::tuple<QString, int, int, bool>, QFont> fonts;
    const auto key = std::make_tuple(face, points, bin, g_langId == kLangZh);
    auto it = fonts.find(key);
    if (it == fonts.end())
        it = fonts.emplace(key, MakeFont(DialogLogFont(face, points, bin))).first;
    return it->second;
}

namespace {
bool IsSubstitutedChineseFamily(const QFont& font) {
    return font.family() == kSansSC || font.family() == kSerifSC;
}
} // namespace

int TextLineHeight(const QFont& font) {
    if (IsSubstitutedChineseFamily(font) && font.pixelSize() > 0)
        return font.pixelSize();
    const QFontMetrics fm(font);
    return fm.ascent() + fm.descent();
}

int TextAscent(const QFont& font) {
    if (IsSubstitutedChineseFamily(font) && font.pixelSize() > 0)
        return static_cast<int>(std::lround(font.pixelSize() * 0.86));
    return QFontMetrics(font).ascent();
}
