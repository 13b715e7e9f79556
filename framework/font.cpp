#include "framework/font.h"

#include <cmath>

#include <QFontDatabase>
#include <QFontMetricsF>

QString MapFontFace(const QString& face) {
    if (face == QStringLiteral("黑体"))
        return QStringLiteral("Noto Sans CJK SC");
    if (face == QStringLiteral("宋体"))
        return QStringLiteral("Noto Serif CJK SC");
    if (face.isEmpty() || face == QLatin1String("MS Shell Dlg") || face == QLatin1String("MS Shell Dlg 2"))
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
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
