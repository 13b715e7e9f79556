#include "mainwindow/button_painter.h"

#include <map>

#include <QFontMetrics>

#include "framework/font.h"
#include "framework/skin_button.h"

namespace {
constexpr BYTE kFfSwiss = 0x20;

struct ButtonFontEntry {
    QFont font;
    QFontMetrics metrics;
};

const ButtonFontEntry& FontEntry(int height) {
    static std::map<int, ButtonFontEntry> fonts; // UI thread only
    auto it = fonts.find(height);
    if (it == fonts.end()) {
        CFont font;
        font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, kFfSwiss, QStringLiteral("黑体"));
        it = fonts.emplace(height, ButtonFontEntry{font.Font(), QFontMetrics(font.Font())}).first;
    }
    return it->second;
}
} // namespace

const QFont& ButtonFont(int height) {
    return FontEntry(height).font;
}

void DrawButtonLook(const DRAWITEMSTRUCT& dis, const ButtonLook& look) {
    const UINT b = look.bitmap;
    const SkinButtonImages images{{b, b, b, b, b}, {b, b, b, b, b}};
    if (!look.hasText || look.text.isEmpty()) {
        DrawSkinButton(dis, images, false, 0);
        return;
    }
    const ButtonFontEntry& font = FontEntry(look.fontHeight);
    Qt::Alignment align = Qt::AlignCenter;
    if (look.align == TextAlign::CenterUnlessWide &&
        font.metrics.horizontalAdvance(look.text) >= dis.rcItem.Width())
        align = Qt::AlignLeft | Qt::AlignVCenter;
    const SkinButtonText label{look.text, font.font, look.color, look.color, align};
    DrawSkinButton(dis, images, false, 0, &label);
}
