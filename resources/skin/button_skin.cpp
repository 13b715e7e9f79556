// Skin of the main window's owner-drawn buttons (routing and bypass dots, channel tabs, phase, mute,
// delay unit, link, bridge, curve overlay, text buttons, high-level mix) and of the link pictures.
// Every image is drawn without text: the buttons draw their texts over it.
#include <algorithm>
#include <vector>

#include <QPainter>
#include <QPainterPath>

#include "framework/skin.h"
#include "framework/to_color.h"
#include "framework/skin_palette.h"
#include "resources/skin/button_skin_ids.h"

namespace {

// Default key face and resting edge colour; kEdge also serves as the row colour of the "off" faces
// below, so those draw with a grey outline.
constexpr COLORREF kFace = RGB(58, 63, 73);
constexpr COLORREF kEdge = RGB(96, 102, 114);

// Sizes given at 96 dpi, at the bin's nominal density.
int Scaled(int v96, int bin) {
    // Multiplies before dividing so integer truncation happens only once; if a bin's nominal
    // density were 120, 10 would become 10 * 120 / 96 = 12 (12.5 truncated).
    return v96 * kDpiBinNominal[bin] / 96;
}

// Pulls each edge in by inset so an antialiased stroke centred on the outline stays inside r.
QRectF Inner(const QRect& r, qreal inset = 0.5) {
    return QRectF(r).adjusted(inset, inset, -inset, -inset);
}

// Corner radius is a fifth of the shorter side, e.g. 5.2 for a 134 x 26 key.
qreal Radius(const QRect& r) {
    return std::min(r.width(), r.height()) / 5.0;
}

// Routing cell and band bypass: a ring, filled with the accent while on (state 1).
void PaintDot(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, ToColor(kSkinBack));
    p.setRenderHint(QPainter::Antialiasing);
    // The ring is inset by a tenth of the width, at least 1 px, and drawn with a pen of width /
    // 12, at least 1 px; for a 12 px square that is a 1.2 px inset and a 1 px pen.
    const QRectF ring = Inner(r, std::max(1.0, r.width() / 10.0));
    // While on, the outline takes the row's colour and the ring is filled with it; otherwise only
    // a grey ring is drawn.
    p.setPen(QPen(ToColor(img.state == 1 ? img.color : kEdge), std::max(1.0, r.width() / 12.0)));
    p.setBrush(img.state == 1 ? QBrush(ToColor(img.color)) : Qt::NoBrush);
    p.drawEllipse(ring);
}

// Channel tab: a dark tab, lighter with an accent line along its foot while marked (state 1).
void PaintChannelTab(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, ToColor(kSkinBack));
    p.setRenderHint(QPainter::Antialiasing);
    const bool marked = img.state == 1;
    p.setPen(ToColor(marked ? RGB(130, 136, 148) : kEdge));
    p.setBrush(ToColor(marked ? RGB(74, 80, 92) : kFace));
    p.drawRoundedRect(Inner(r), Radius(r), Radius(r));
    if (marked) {
        // The accent bar is a tenth of the tab's height, at least 2 px, spans the middle three
        // quarters and sits 1 px above the foot; a 24 px tab gets a 2 px bar.
        const int h = std::max(2, r.height() / 10);
        p.fillRect(QRect(r.left() + r.width() / 8, r.bottom() - h - 1, r.width() * 3 / 4, h),
                   ToColor(img.color));
    }
}

// A plain key: rounded face and edge; state 1 pressed or on (edge in the image's colour), 3 disabled.
void PaintKey(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, ToColor(kSkinBack));
    p.setRenderHint(QPainter::Antialiasing);
    QColor face = ToColor(kFace);
    QColor edge = ToColor(img.state == 1 ? img.color : kEdge);
    if (img.state == 1)
        face = face.lighter(125);
    // State 3 is checked after state 1 and replaces both colours: a face barely lighter than the
    // background and an edge in the face colour, so a disabled key reads faint.
    if (img.state == 3) {
        face = ToColor(kSkinBack).lighter(110);
        edge = ToColor(kFace);
    }
    p.setPen(QPen(edge, std::max(1.0, r.height() / 14.0)));
    p.setBrush(face);
    p.drawRoundedRect(Inner(r), Radius(r), Radius(r));
}

// Outlined key: the edge always in the image's colour (link groups, delay unit, phase).
void PaintOutlinedKey(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, ToColor(kSkinBack));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ToColor(img.color), std::max(1.0, r.height() / 12.0)));
    p.setBrush(ToColor(img.state == 1 ? RGB(66, 72, 84) : kFace));
    // Inset by a full pixel because this outline's pen is up to height / 12 wide and must stay
    // inside the rectangle.
    p.drawRoundedRect(Inner(r, 1.0), Radius(r), Radius(r));
}

// Mute: a speaker, red with a cross while muted (state 1), grey otherwise.
void PaintMute(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, ToColor(kSkinBack));
    p.setRenderHint(QPainter::Antialiasing);
    const bool muted = img.state == 1;
    const QColor c = ToColor(muted ? kSkinRed : kSkinTextDim);
    const qreal w = r.width(), h = r.height();
    // The speaker is drawn in the largest centred square, so an 18 x 16 button uses s = 16,
    // shifted 1 px right.
    const qreal s = std::min(w, h);
    const QPointF o(r.left() + (w - s) / 2, r.top() + (h - s) / 2);
    QPainterPath speaker;
    speaker.moveTo(o + QPointF(s * 0.12, s * 0.38));
    speaker.lineTo(o + QPointF(s * 0.30, s * 0.38));
    speaker.lineTo(o + QPointF(s * 0.55, s * 0.15));
    speaker.lineTo(o + QPointF(s * 0.55, s * 0.85));
    speaker.lineTo(o + QPointF(s * 0.30, s * 0.62));
    speaker.lineTo(o + QPointF(s * 0.12, s * 0.62));
    speaker.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(speaker);
    p.setPen(QPen(c, std::max(1.0, s / 12.0)));
    if (muted) {
        p.drawLine(o + QPointF(s * 0.66, s * 0.35), o + QPointF(s * 0.92, s * 0.65));
        p.drawLine(o + QPointF(s * 0.66, s * 0.65), o + QPointF(s * 0.92, s * 0.35));
    } else {
        p.setBrush(Qt::NoBrush);
        // Qt measures arcs in sixteenths of a degree; this sweeps from -60° to +60°, a sound wave
        // to the right of the cone.
        p.drawArc(QRectF(o + QPointF(s * 0.45, s * 0.28), QSizeF(s * 0.4, s * 0.44)), -60 * 16, 120 * 16);
    }
}

// Curve overlay: a short curve stroke in the channel's colour while overlaid (state 1), grey otherwise.
void PaintCurveKey(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, ToColor(kSkinBack));
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = ToColor(img.state == 1 ? img.color : RGB(90, 95, 106));
    p.setPen(QPen(c, 1));
    // The fill is the stroke colour darkened strongly while overlaid and only slightly when off.
    p.setBrush(c.darker(img.state == 1 ? 260 : 140));
    p.drawRoundedRect(Inner(r), Radius(r), Radius(r));
}

// Link pictures: a plug (USB) or an antenna (network), green while up, red or grey otherwise.
void PaintLinkPicture(QPainter& p, const QRect& r, const SkinImage& img) {
    p.fillRect(r, ToColor(kSkinBack));
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = ToColor(img.color);
    p.setPen(QPen(c, std::max(1.0, r.height() / 10.0)));
    p.setBrush(Qt::NoBrush);
    const qreal w = r.width(), h = r.height();
    // The shape is chosen by the row's text: text starting with 'u' draws the plug, anything else
    // (including null) draws the arcs.
    if (img.text && img.text[0] == 'u') { // USB: a trident-like plug
        p.drawLine(QPointF(r.left() + w * 0.15, r.top() + h / 2),
                   QPointF(r.left() + w * 0.85, r.top() + h / 2));
        p.drawLine(QPointF(r.left() + w * 0.55, r.top() + h / 2),
                   QPointF(r.left() + w * 0.7, r.top() + h * 0.25));
        p.drawLine(QPointF(r.left() + w * 0.4, r.top() + h / 2),
                   QPointF(r.left() + w * 0.55, r.top() + h * 0.75));
        p.setBrush(c);
        p.drawEllipse(QPointF(r.left() + w * 0.15, r.top() + h / 2), h * 0.12, h * 0.12);
    } else { // network: three arcs
        const QPointF base(r.left() + w / 2, r.bottom() - h * 0.1);
        for (int i = 1; i <= 3; ++i) {
            const qreal rad = h * 0.27 * i;
            // Three concentric arcs from 45° to 135° around a point just above the foot, with
            // radii 0.27, 0.54 and 0.81 of the height.
            p.drawArc(QRectF(base.x() - rad, base.y() - rad, 2 * rad, 2 * rad), 45 * 16, 90 * 16);
        }
    }
}

// Holds a reference to the caller's vector, so it must not outlive it; Add appends one row per
// density bin, taking the id from the family and the size from the size callable.
struct FamilyRows {
    std::vector<SkinImage>& rows;
    void Add(const SkinBinFamily& family, const char* role, int state, COLORREF color, auto size,
             const char* text = nullptr) {
        for (int bin = 0; bin < kDpiBinCount; ++bin) {
            const QSize s = size(bin);
            // Row fields in order: bitmap id, role, state, bin, width, height, colour, text.
            rows.push_back({family[bin], role, state, bin, s.width(), s.height(), color, text});
        }
    }
};

// Sizes per bin. Buttons stretch their image over their rectangle, so these are the layout's sizes.
QSize Square(int v96, int bin) {
    return {Scaled(v96, bin), Scaled(v96, bin)};
}
// Width comes from a per-bin pixel table as given; only the height is scaled from its 96 dpi
// value.
QSize ByTable(const int (&w)[kDpiBinCount], int h96, int bin) {
    return {w[bin], Scaled(h96, bin)};
}

// Unlike kBridgeWidth96, these widths are already in pixels per bin and are used unscaled.
constexpr int kChannelTabWidth[kModelClassCount][kDpiBinCount] = {{156, 178, 224, 264, 290},
                                                                  {156, 178, 224, 264, 290},
                                                                  {100, 115, 148, 179, 185},
                                                                  {124, 143, 180, 214, 230},
                                                                  {75, 87, 108, 128, 140}};
constexpr int kBridgeWidth96[kModelClassCount] = {214, 166, 114, 134, 78};
constexpr int kBridgeHeight[kDpiBinCount] = {24, 28, 32, 36, 38};
constexpr int kPhaseWidth[kDpiBinCount] = {30, 34, 34, 44, 44};
constexpr int kMuteWidth[kDpiBinCount] = {18, 21, 27, 31, 36};
constexpr int kStripWidth[kDpiBinCount] = {50, 57, 62, 76, 81};
constexpr int kDelayUnitWidth[kDpiBinCount] = {20, 25, 30, 35, 40};
constexpr int kCurveSize[kDpiBinCount][2] = {{32, 12}, {36, 14}, {44, 18}, {52, 20}, {60, 22}};
constexpr int kHalfWidth[kDpiBinCount] = {70, 80, 100, 119, 130};
constexpr int kSideHeight[kDpiBinCount] = {26, 32, 34, 40, 46};
constexpr int kUsbSize[kDpiBinCount][2] = {{26, 16}, {30, 18}, {38, 24}, {41, 26}, {46, 28}};
// The master mute and the band-bypass squares size their buttons (and the master edit's width).
constexpr int kMasterMuteSize[kDpiBinCount][2] = {{50, 18}, {58, 21}, {72, 22}, {93, 23}, {98, 28}};
constexpr int kBypassSide[kDpiBinCount] = {10, 12, 14, 16, 18};

// Each role string added here must match an entry of the roles table below, which picks the
// painter for that row.
std::vector<SkinImage> BuildRows() {
    std::vector<SkinImage> rows;
    FamilyRows f{rows};
    f.Add(kRouteCellLit, "button-dot", 1, kSkinAccent, [](int b) { return Square(12, b); });
    f.Add(kRouteCellUnlit, "button-dot", 0, kSkinAccent, [](int b) { return Square(12, b); });
    // Bypass squares take their side from kBypassSide rather than from scaling, so they match the
    // layout's buttons.
    auto bypass = [](int b) { return QSize(kBypassSide[b], kBypassSide[b]); };
    f.Add(kBandBypassGain, "button-dot", 1, kSkinGreen, bypass);
    f.Add(kBandBypassFlat, "button-dot", 0, kSkinGreen, bypass);
    // Channel tabs and bridge buttons differ in width by model class, so each class gets its own
    // families; the tab height is 24 at 96 dpi for every class.
    for (int c = 0; c < kModelClassCount; ++c) {
        auto size = [c](int b) { return QSize(kChannelTabWidth[c][b], Scaled(24, b)); };
        f.Add(kChannelMarked[c], "button-tab", 1, kSkinAccent, size);
        f.Add(kChannelUnmarked[c], "button-tab", 0, kSkinAccent, size);
        auto bridge = [c](int b) { return QSize(Scaled(kBridgeWidth96[c], b), kBridgeHeight[b]); };
        f.Add(kBridge[c].disabled, "button-key", 3, kSkinAccent, bridge);
        f.Add(kBridge[c].on, "button-key", 1, kSkinAccent, bridge);
        f.Add(kBridge[c].off, "button-key", 0, kSkinAccent, bridge);
    }
    f.Add(kPhase180, "button-outlined", 1, kSkinGreen, [](int b) { return ByTable(kPhaseWidth, 16, b); });
    // The 0° phase face is outlined in grey, the 180° face in green.
    f.Add(kPhase0, "button-outlined", 0, kEdge, [](int b) { return ByTable(kPhaseWidth, 16, b); });
    f.Add(kMuteOn, "button-mute", 1, kSkinRed, [](int b) { return ByTable(kMuteWidth, 16, b); });
    f.Add(kMuteOff, "button-mute", 0, kSkinRed, [](int b) { return ByTable(kMuteWidth, 16, b); });
    auto masterMute = [](int b) { return QSize(kMasterMuteSize[b][0], kMasterMuteSize[b][1]); };
    f.Add(kMasterMuteOn, "button-mute", 1, kSkinRed, masterMute);
    f.Add(kMasterMuteOff, "button-mute", 0, kSkinRed, masterMute);
    f.Add(kDelayUnit, "button-outlined", 0, kEdge, [](int b) { return ByTable(kDelayUnitWidth, 12, b); });
    // Each link group's face is outlined in that group's palette colour; the ungrouped face is
    // grey.
    for (int g = 0; g < kDelayGroupCount; ++g)
        f.Add(kLinkGroup[g], "button-outlined", 1, kDelayGroupColor[g],
              [](int b) { return ByTable(kStripWidth, 16, b); });
    f.Add(kLinkUngrouped, "button-outlined", 0, kEdge, [](int b) { return ByTable(kStripWidth, 16, b); });
    auto curve = [](int b) { return QSize(kCurveSize[b][0], kCurveSize[b][1]); };
    // Each channel's overlay face takes the colour at the same index of kDelayGroupColor.
    for (int c = 0; c < kChannelCount; ++c)
        f.Add(kCurveOn[c], "button-curve", 1, kDelayGroupColor[c], curve);
    f.Add(kCurveOff, "button-curve", 0, kEdge, curve);
    auto half = [](int b) { return QSize(kHalfWidth[b], kSideHeight[b]); };
    // Equaliser command keys are 134 wide at 96 dpi, scaled per bin, with the side height of the
    // half-width keys.
    auto eq = [](int b) { return QSize(Scaled(134, b), kSideHeight[b]); };
    f.Add(kTextButtonNew.pressed, "button-key", 1, kSkinAccent, half);
    f.Add(kTextButtonNew.normal, "button-key", 0, kSkinAccent, half);
    // kTextButtonOld's rows are the preset manager's (dialogs_skin.cpp).
    f.Add(kTextButtonEq.pressed, "button-key", 1, kSkinTextLight,
          eq); // bin 96 is the hidden commands' too
    f.Add(kTextButtonEq.normal, "button-key", 0, kSkinTextLight, eq);
    // Only the unavailable face is added here; on and off are the chooser's model dot images.
    f.Add(kHiMixUnavailable, "button-dot", 0, kEdge, [](int b) { return Square(10, b); });
    auto usb = [](int b) { return QSize(kUsbSize[b][0], kUsbSize[b][1]); };
    f.Add(kUsbConnected, "link-picture", 1, kSkinGreen, usb, "usb");
    f.Add(kUsbDisconnected, "link-picture", 0, kSkinRed, usb, "usb");
    // Network pictures have one bitmap id per TCP state rather than a family: bin field 0, a fixed
    // 28 x 22, and the state as index into the colours dim, green, red.
    const COLORREF netColor[3] = {kSkinTextDim, kSkinGreen, kSkinRed};
    for (int s = 0; s < 3; ++s)
        rows.push_back({kNetPicture[s], "link-picture", s, 0, 28, 22, netColor[s], "net"});
    return rows;
}

} // namespace

KORA_SKIN(button_skin) {
    // Built on the first call and kept for the program's life, so the table returned below can
    // refer to the rows.
    static const std::vector<SkinImage> bitmaps = BuildRows();
    // Maps each role string used by the rows to the function that paints it.
    static const SkinRole roles[] = {
        {"button-dot", PaintDot},           {"button-tab", PaintChannelTab},
        {"button-key", PaintKey},           {"button-outlined", PaintOutlinedKey},
        {"button-mute", PaintMute},         {"button-curve", PaintCurveKey},
        {"link-picture", PaintLinkPicture},
    };
    return SkinTable{bitmaps, {}, {}, roles};
}
