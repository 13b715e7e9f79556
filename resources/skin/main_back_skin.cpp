// Backgrounds of the main window, one per model class and density bin. They are drawn from the same
// layout functions that place the controls: the channel strips' panels sit under the strips, and the
// band under each channel-select button has the colour the selection marker's eraser uses.
#include <algorithm>
#include <vector>

#include <QPainter>

#include "framework/skin.h"
#include "framework/skin_palette.h"
#include "framework/to_color.h"
#include "model/device_info.h"
#include "resources/layout/main_layout.h"

namespace {

const QColor kBack = ToColor(kSkinBack);
const QColor kTitleBand(30, 33, 39);
const QColor kPanel(46, 50, 58);
const QColor kPanelLine(64, 70, 80);
const QColor kMarkerBand(64, 61, 61); // the eraser pen's colour (selection marker)

// state = model class, bin = density bin.
void PaintMainBack(QPainter& p, const QRect& r, const SkinImage& img) {
    const int cls = img.state;
    const int bin = img.bin;
    const int dpi = kDpiBinNominal[bin];
    const int s = std::max(1, dpi / 96);
    const int titleH = TitleBandHeight(bin);

    // Upper panels: the equaliser with the response view and its curve column, and the right-hand
    // column of commands, master volume and crossover. Channel strips: a panel per channel of the
    // class, from its select button to below its delay edit.
    const CRect bridge = StripRect(StripKind::Bridge, cls, dpi, 0);
    const CRect curve = CurveButtonRect(cls, dpi, 0);
    const int side = SideButtonRects(cls, 0, dpi)[0].rect.left;
    const int top = titleH + 4 * s;
    const int bottom = bridge.top - 4 * s;
    const int eqRight = std::min(curve.right + 6 * s, side - 8 * s);
    const int n = ChannelCountForModel(cls);
    std::vector<QRect> panels{QRect(QPoint(3 * s, top), QPoint(eqRight, bottom)),
                              QRect(QPoint(side - 5 * s, top), QPoint(r.width() - 4 * s, bottom))};
    for (int k = 0; k < n; ++k) {
        const CRect button = StripRect(StripKind::ChannelButton, cls, dpi, k);
        const CRect delay = StripRect(StripKind::DelayEdit, cls, dpi, k);
        const int panelBottom = std::min(r.height() - 3 * s, delay.bottom + 6 * s);
        panels.emplace_back(QPoint(button.left, button.top), QPoint(button.right - 1, panelBottom));
    }

    p.fillRect(r, kBack);
    p.fillRect(QRect(0, 0, r.width(), titleH), kTitleBand);
    p.fillRect(QRect(0, titleH, r.width(), s), kPanelLine);

    p.setPen(QPen(kPanelLine, s));
    p.setBrush(kPanel);
    p.drawRect(panels[0]);
    p.drawRect(panels[1]);

    // The strips' panels, and the marker band under each select button.
    for (int k = 0; k < n; ++k) {
        p.setPen(QPen(kPanelLine, s));
        p.setBrush(kPanel);
        p.drawRect(panels[static_cast<std::size_t>(k) + 2]);
        const CRect band = MarkerBandRect(cls, bin, k);
        p.fillRect(QRect(band.left, band.top, band.Width(), band.Height()), kMarkerBand);
    }
    // The bridge row: one thin line across each pair's bridge button.
    p.setPen(QPen(kPanelLine, s));
    for (int pair = 0; 2 * pair + 1 < n; ++pair) {
        const CRect b = StripRect(StripKind::Bridge, cls, dpi, pair);
        const int y = b.top + b.Height() / 2;
        p.drawLine(b.left - 4 * s, y, b.left, y);
        p.drawLine(b.right, y, b.right + 4 * s, y);
    }
}

// The 21 images of the 25 slots (classes 0..3 show their bin-96 image at bin 192, stretched).
SkinImage Back(int cls, int bin) {
    const BackgroundSlot slot = BackgroundBitmap(cls, bin);
    return {slot.bitmapId, "main-back", cls, bin, slot.width, slot.height, kSkinBack, nullptr};
}

} // namespace

KORA_SKIN(main_back_skin) {
    static const SkinImage bitmaps[] = {
        Back(0, 0), Back(0, 1), Back(0, 2), Back(0, 3), Back(1, 0), Back(1, 1), Back(1, 2),
        Back(1, 3), Back(2, 0), Back(2, 1), Back(2, 2), Back(2, 3), Back(3, 0), Back(3, 1),
        Back(3, 2), Back(3, 3), Back(4, 0), Back(4, 1), Back(4, 2), Back(4, 3), Back(4, 4),
    };
    static const SkinRole roles[] = {{"main-back", PaintMainBack}};
    return SkinTable{bitmaps, {}, {}, roles};
}
