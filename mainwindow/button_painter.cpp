#include "mainwindow/button_painter.h"

#include <algorithm>
#include <unordered_map>

#include <QFontMetrics>
#include <QHash>

#include "framework/font.h"
#include "framework/skin_button.h"

namespace {
constexpr BYTE kFfSwiss = 0x20;

// How a look's text sits on a button of a width: its font and its alignment. Both depend on the text's
// advance, so they are worked out once per text, height, rule and width, not at every paint.
struct TextFitKey {
    QString text;
    int fontHeight = 0;
    int width = 0;
    int margin = 0;
    TextAlign align = TextAlign::Center;
    bool operator==(const TextFitKey&) const = default;
};
struct TextFitKeyHash {
    std::size_t operator()(const TextFitKey& k) const {
        return qHashMulti(0, k.text, k.fontHeight, k.width, k.margin, static_cast<int>(k.align));
    }
};
struct TextFit {
    QFont font;
    Qt::Alignment align = Qt::AlignCenter;
};
constexpr std::size_t kMaxKeptFits = 1024; // every button text of a window in every language, with room

TextFit FitText(const TextFitKey& k) {
    CFont font;
    font.CreateFont(k.fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, kFfSwiss, QStringLiteral("黑体"));
    TextFit fit;
    const int advance = QFontMetrics(font.Font()).horizontalAdvance(k.text);
    if (k.align == TextAlign::CenterUnlessWide) {
        if (advance >= k.width)
            fit.align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (const int room = k.width - 2 * k.margin; advance > room) {
        // Some translations are wider in our face than the button the design gives them.
        const QString texts[1] = {k.text};
        font.NarrowToFit(room, texts);
    }
    fit.font = font.Font();
    return fit;
}

const TextFit& FitOf(const ButtonLook& look, int width) {
    static std::unordered_map<TextFitKey, TextFit, TextFitKeyHash> fits; // UI thread only
    TextFitKey key{look.text, look.fontHeight, width, ButtonTextMargin(look), look.align};
    auto it = fits.find(key);
    if (it == fits.end()) {
        if (fits.size() >= kMaxKeptFits)
            fits.clear();
        TextFit fit = FitText(key);
        it = fits.emplace(std::move(key), std::move(fit)).first;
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
    return FitOf(look, width).font;
}

void DrawButtonLook(const DRAWITEMSTRUCT& dis, const ButtonLook& look) {
    const UINT b = look.bitmap;
    const SkinButtonImages images{{b, b, b, b, b}, {b, b, b, b, b}};
    if (!look.hasText || look.text.isEmpty()) {
        DrawSkinButton(dis, images, false, 0);
        return;
    }
    const TextFit& fit = FitOf(look, dis.rcItem.Width());
    const SkinButtonText label{look.text, fit.font, look.color, look.color, fit.align};
    DrawSkinButton(dis, images, false, 0, &label);
}
