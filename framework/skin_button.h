#pragma once
// The face of a skinned owner-drawn button: the image of its state at the density bin, stretched over
// the button, then its text, if any. Every owner-drawn button of the console draws through here.
//
// The images are named next to their skin table (resources/skin/<area>_skin_ids.h):
//   inline constexpr SkinButtonImages kCloseButtonImages{{275, 390, 391, 610, 392}, {274, 387, 388, 609,
//   389}}; void CMyDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
//       if (id == IDC_CLOSE)
//           DrawSkinButton(*dis, kCloseButtonImages, IsPressed(*dis), DpiBin());
//       CDialogEx::OnDrawItem(id, dis);
//   }

#include <QFont>
#include <QString>

#include "framework/skin.h"
#include "framework/win_types.h"
#include "framework/wnd.h"

// The text of a button, drawn over its image on one line.
struct SkinButtonText {
    QString text;
    QFont font;
    COLORREF color;        // normal
    COLORREF pressedColor; // pressed or selected
    Qt::Alignment align = Qt::AlignCenter;
};

inline bool IsPressed(const DRAWITEMSTRUCT& dis) {
    return (dis.itemState & ODS_SELECTED) != 0;
}

// Nothing is drawn without a painter. label may be null.
void DrawSkinButton(const DRAWITEMSTRUCT& dis, const SkinButtonImages& images, bool pressedOrSelected,
                    int bin, const SkinButtonText* label = nullptr);
// The size of a family's image at the bin, which sizes the button in the layout; empty for an unknown id.
QSize SkinButtonSize(const SkinBinFamily& family, int bin);
