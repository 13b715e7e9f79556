#include "mainwindow/button_painter.h"

#include <algorithm>
#include <map>
#include <tuple>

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

int ButtonTextMargin(const ButtonLook& look) {
    // The launchers' and EQ commands' faces have a frame the text keeps clear of; the small buttons'
    // texts may reach the edge of their picture.
    return look.kind == ButtonKind::TextButton ? std::max(2, look.fontHeight / 5) : 1;
}

const QFont& ButtonTextFont(const ButtonLook& look, int width) {
    const ButtonFontEntry& natural = FontEntry(look.fontHeight);
    const int room = width - 2 * ButtonTextMargin(look);
    if (look.align == TextAlign::CenterUnlessWide || natural.metrics.horizontalAdvance(look.text) <= room)
        return natural.font;
    // Some translations are wider in our face than the button the design gives them.
    static std::map<std::tuple<int, QString, int>, QFont> narrowed; // UI thread only
    const auto key = std::make_tuple(look.fontHeight, look.text, room);
    auto it = narrowed.find(key);
    if (it == narrowed.end()) {
        CFont font;
        font.CreateFont(look.fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, kFfSwiss,
                        QStringLiteral("黑体"));
        const QString texts[1] = {look.text};
        font.NarrowToFit(room, texts);
        it = narrowed.emplace(key, font.Font()).first;
    }
    return it->second;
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
    const SkinButtonText label{look.text, ButtonTextFont(look, dis.rcItem.Width()), look.color, look.color,
                               align};
    DrawSkinButton(dis, images, false, 0, &label);
}
