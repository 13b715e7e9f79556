// Bitmaps the main window's set-up reads for their size only (the master mute button, the band-bypass
// buttons and the USB status picture draw their own faces): a plain panel with a frame.
#include <QPainter>

#include "framework/skin.h"
#include "resources/layout/setup_layout.h"

namespace {

void PaintSizeReference(QPainter& p, const QRect& r, const SkinImage&) {
    p.fillRect(r, QColor(40, 44, 51));
    p.setPen(QColor(70, 76, 88));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace

KORA_SKIN(setup_skin) {
    static const SkinImage bitmaps[] = {
        {kMasterMuteSizeRef[0], "size-reference", 0, 0, 50, 18, 0, nullptr},
        {kMasterMuteSizeRef[1], "size-reference", 0, 1, 58, 21, 0, nullptr},
        {kMasterMuteSizeRef[2], "size-reference", 0, 2, 72, 22, 0, nullptr},
        {kMasterMuteSizeRef[3], "size-reference", 0, 3, 93, 23, 0, nullptr},
        {kMasterMuteSizeRef[4], "size-reference", 0, 4, 98, 28, 0, nullptr},
        {kBandBypassSizeRef[0], "size-reference", 0, 0, 10, 10, 0, nullptr},
        {kBandBypassSizeRef[1], "size-reference", 0, 1, 12, 12, 0, nullptr},
        {kBandBypassSizeRef[2], "size-reference", 0, 2, 14, 14, 0, nullptr},
        {kBandBypassSizeRef[3], "size-reference", 0, 3, 16, 16, 0, nullptr},
        {kBandBypassSizeRef[4], "size-reference", 0, 4, 18, 18, 0, nullptr},
        {kUsbStatusSizeRef[0], "size-reference", 0, 0, 26, 16, 0, nullptr},
        {kUsbStatusSizeRef[1], "size-reference", 0, 1, 30, 18, 0, nullptr},
        {kUsbStatusSizeRef[2], "size-reference", 0, 2, 38, 24, 0, nullptr},
        {kUsbStatusSizeRef[3], "size-reference", 0, 3, 41, 26, 0, nullptr},
        {kUsbStatusSizeRef[4], "size-reference", 0, 4, 46, 28, 0, nullptr},
    };
    static const SkinRole roles[] = {{"size-reference", PaintSizeReference}};
    return SkinTable{bitmaps, {}, {}, roles};
}
