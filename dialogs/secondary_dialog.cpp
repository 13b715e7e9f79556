/*
 * Provides the common frame of the skinned secondary dialogs. The constructor looks up the
 * template's row in kFrameRows once. OnInitDialog, OnPaint, OnCtlColor, OnDrawItem and OnOK all
 * read that row to choose colours, the title, the close button and what Enter does. Text buttons
 * registered through SetTextButton are kept in a map by control id and drawn in OnDrawItem.
 */
#include "dialogs/secondary_dialog.h"

#include <algorithm>
#include <iterator>

#include <QFontMetrics>
#include <QPainter>

#include "framework/button.h"
#include "framework/dpi.h"
#include "framework/skin_button.h"
#include "framework/to_color.h"
#include "framework/static_ctrl.h"
#include "framework/string_table.h"
#include "resources/layout/shared_sizes.h"
#include "resources/skin/dialogs_skin_ids.h"

// Read whenever a title-band dialog paints or sizes its title; it starts at the largest band
// height, and ResetSecondaryDialogState puts it back there.
int g_titleBarHeight = kTitleBarHeightAtStart;

void ResetSecondaryDialogState() {
    g_titleBarHeight = kTitleBarHeightAtStart;
}

namespace {

using K = DialogFrameKind;
using Ok = DialogOkAction;
constexpr COLORREF kCyan = kSkinEditText;

// Every framed dialog's own values.
constexpr DialogFrameRow kFrameRows[] = {
    // template kind  title static, string  close  drag  Enter  text  edits
    {308, K::TitleBand, 1738, 174, true, true, Ok::Ignored, kSkinTextDim, kSkinTextLight}, // mixer
    {306, K::TitleBand, 1745, 176, true, true, Ok::Ignored, kSkinTextDim, kCyan},          // delay calculator
    {932, K::TitleBand, 2142, 267, true, true, Ok::Own, kSkinTextLight, kCyan},            // delay groups
    {811, K::Plain, 0, 0, false, true, Ok::Own, kSkinTextDim, kCyan},                      // delete presets
    {302, K::TitleBand, 1744, 279, true, true, Ok::Ignored, kSkinTextDim, kCyan},          // preset manager
    {297, K::Filter, 0, 0, true, true, Ok::Ignored, kSkinTextDim, kCyan},                  // filter setup
    {975, K::TitleBand, 2158, 121, false, true, Ok::Closes, kSkinTextLight, kCyan},        // EQ reset
    {304, K::TitleBand, 1746, 234, true, true, Ok::Ignored, kSkinTextDim, kCyan},          // device options
    {930, K::TitleBand, 2116, 268, true, true, Ok::Closes, kSkinTextDim, kCyan},           // subwoofer
    {154, K::Plain, 0, 0, false, true, Ok::Closes, kSkinTextDim, kCyan},                   // recall a preset
    {152, K::Plain, 0, 0, false, true, Ok::Own, kSkinTextDim, kCyan},                      // save a preset
    {427, K::Plain, 0, 0, false, true, Ok::Own, kSkinTextDim, kCyan},                      // channel name
    {941, K::TitleBand, 2148, 57344, false, false, Ok::Closes, kSkinTextDim, kCyan},       // firmware prompt
};

// Returned for a template not in the table: a title band with no title and no close button, where
// OK closes the dialog.
constexpr DialogFrameRow kNeutralRow{0, K::TitleBand, 0, 0, false, true, Ok::Closes, kSkinTextDim, kCyan};

QRect ItemRect(const DRAWITEMSTRUCT& dis) {
    return QRect(dis.rcItem.left, dis.rcItem.top, dis.rcItem.Width(), dis.rcItem.Height());
}

void StretchBitmap(const DRAWITEMSTRUCT& dis, UINT bitmapId) {
    if (!dis.painter)
        return;
    const QPixmap pm = LoadSkinBitmap(bitmapId);
    if (!pm.isNull()) // an image that cannot be loaded leaves the area undrawn
        dis.painter->drawPixmap(ItemRect(dis), pm);
}

} // namespace

// A linear search. The table and the neutral row both have static storage, so the reference kept
// in m_frame stays valid for the dialog's whole life.
const DialogFrameRow& FindDialogFrameRow(UINT templateId) {
    const auto* it =
        std::find_if(std::begin(kFrameRows), std::end(kFrameRows),
                     [templateId](const DialogFrameRow& s) { return s.templateId == templateId; });
    return it == std::end(kFrameRows) ? kNeutralRow : *it;
}

void GrowLabelsToText(CWnd& dialog, std::initializer_list<UINT> ids) {
    for (UINT id : ids) {
        auto* label = dynamic_cast<CStatic*>(dialog.GetDlgItem(id));
        if (!label)
            continue;
        const QRect r = label->Widget()->geometry();
        // The text is laid out in a box far taller than the label, so its real extent is measured
        // rather than clipped.
        const QRect extent = CStatic::TextExtent(
            CStatic::PlaceText(label->Widget()->font(), QSize(r.width(), 4 * r.height() + 100),
                               label->GetStyle(), label->GetWindowText()));
        // Labels only grow: a label 16 pixels high whose text ends at row 19 becomes 20 high, and
        // a shorter text leaves it unchanged.
        if (extent.bottom() + 1 > r.height())
            label->SetWindowPos(nullptr, r.x(), r.y(), r.width(), extent.bottom() + 1, SWP_NOZORDER);
    }
}

int FrameButtonTextMargin() {
    // With a TextHeight() of 14 this is 2; with 20 it is 4.
    return std::max(2, TextHeight() / 5); // as the main window's text buttons keep
}

QFont FrameButtonFont(const QString& text, int width, int height) {
    CFont font;
    font.CreateFont(height > 0 ? height : TextHeight(), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "黑体");
    const QString texts[1] = {text.trimmed()};
    // A button 80 wide with a margin of 4 leaves a room of 72; only a trimmed text wider than that
    // is narrowed, and zero or negative room leaves the font as it was made.
    const int room = width - 2 * FrameButtonTextMargin();
    if (room > 0 && QFontMetrics(font.Font()).horizontalAdvance(texts[0]) > room)
        font.NarrowToFit(room, texts);
    return font.Font();
}

void DrawFrameTextButton(const DRAWITEMSTRUCT& dis, TextButtonFamily family, const QString& text,
                         COLORREF normal, COLORREF pressed) {
    if (!dis.painter)
        return;
    const bool down = IsPressed(dis);
    const SkinButtonImages& images = family == TextButtonFamily::A ? kTextButtonAImages : kTextButtonBImages;
    StretchBitmap(dis, images.ForState(down)[0]);
    dis.painter->setFont(FrameButtonFont(text, dis.rcItem.Width()));
    dis.painter->setPen(ToColor(down ? pressed : normal));
    dis.painter->drawText(ItemRect(dis), Qt::AlignCenter | Qt::TextSingleLine, text);
}

CSecondaryDialog::CSecondaryDialog(UINT templateId, CWnd* parent)
    : CDialogEx(templateId, parent), m_frame(FindDialogFrameRow(templateId)) {
    SetDragByClientArea(m_frame.draggable);
}

bool CSecondaryDialog::OnInitDialog() {
    CDialogEx::OnInitDialog();
    m_brushBack = QBrush(ToColor(m_frame.kind == K::Plain ? kSkinBody : kSkinBack));
    m_brushEdit = QBrush(ToColor(kSkinEditBack));
    const int bin = DpiBin();
    if (m_frame.closeButton && m_frame.kind == K::TitleBand)
        PlaceCloseButton();
    if (m_frame.closeButton && m_frame.kind == K::Filter) {
        // Square, at its template position.
        if (CWnd* close = GetDlgItem(IDCANCEL)) {
            const QSize s = SkinBitmapSize(kFilterCloseSquare[bin]);
            const QRect r = close->Widget()->geometry();
            close->SetWindowPos(nullptr, r.x(), r.y(), s.width(), s.height(), SWP_NOZORDER);
        }
    }
    if (m_frame.titleId != 0) {
        m_fontTitle.CreateFont(kTitleFontHeights[bin], 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "黑体");
        if (CWnd* title = GetDlgItem(m_frame.titleId)) {
            title->SetWindowText(LoadString(m_frame.titleString));
            title->SetFont(&m_fontTitle);
            // The template's title rows are one cell of the original face high; Noto's line box is
            // taller, so grow the row (inside the band) or descenders are cut off.
            const QRect r = title->Widget()->geometry();
            // A title at y 10 and 20 high, in a 66-pixel band, may grow to 56: a font line of 26
            // gives 26, and one of 60 stops at 56. A row already taller stays as it is.
            const int need = std::min(QFontMetrics(m_fontTitle.Font()).height(),
                                      std::max(r.height(), g_titleBarHeight - r.y()));
            if (r.height() < need)
                title->SetWindowPos(nullptr, r.x(), r.y(), r.width(), need, SWP_NOZORDER);
        }
    }
    return true;
}

void CSecondaryDialog::OnOK() {
    // Rows marked Ignored swallow OK and Enter; any other row gets the framework's OK unless a
    // subclass overrides this.
    if (m_frame.ok == Ok::Ignored)
        return;
    CDialogEx::OnOK();
}

void CSecondaryDialog::PlaceCloseButton() {
    CWnd* close = GetDlgItem(IDCANCEL);
    if (!close)
        return;
    const QSize s = SkinBitmapSize(kFrameCloseImages.normal[DpiBin()]);
    if (s.isEmpty())
        return;
    CRect client;
    GetClientRect(&client);
    // The button's right edge meets the client area's right edge at the top, which puts it at the
    // band's right end.
    close->SetWindowPos(nullptr, client.Width() - s.width(), 0, s.width(), s.height(), SWP_NOZORDER);
}

void CSecondaryDialog::SetTextButton(UINT id, TextButtonFamily family, UINT stringId, COLORREF normal,
                                     COLORREF pressed) {
    // A second call for the same id replaces the first; the control is repainted only if it
    // already exists.
    m_textButtons[id] = {family, stringId, normal, pressed};
    if (CWnd* w = GetDlgItem(id))
        w->Invalidate();
}

COLORREF CSecondaryDialog::TextColorFor(UINT id) const {
    // The title static draws in the body colour on the white band; the id 0 check stops a control
    // without an id from matching a row without a title.
    return id != 0 && id == m_frame.titleId ? kSkinBody : m_frame.text;
}

bool CSecondaryDialog::OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) {
    // Statics and buttons draw transparently over the painted frame; edits and list boxes get the
    // edit background with the row's edit text colour; any other kind is left to the default.
    if (kind == CTLCOLOR_STATIC || kind == CTLCOLOR_BTN) {
        out->text = TextColorFor(ctl ? ctl->GetDlgCtrlID() : 0);
        out->setText = true;
        out->transparent = true;
        return true;
    }
    if (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX) {
        out->text = m_frame.editText;
        out->setText = true;
        out->fillBack = true;
        out->back = kSkinEditBack;
        return true;
    }
    return false;
}

void CSecondaryDialog::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) {
    const UINT id = static_cast<UINT>(idCtl);
    // IDCANCEL is drawn as the close bitmap only when the row has a close button and the dialog
    // has not registered it as a text button; Filter dialogs use their own close images.
    if (id == UINT(IDCANCEL) && m_frame.closeButton && !m_textButtons.count(id)) {
        const SkinButtonImages& images = m_frame.kind == K::Filter ? kFilterCloseImages : kFrameCloseImages;
        StretchBitmap(*dis, images.ForState(IsPressed(*dis))[DpiBin()]);
    } else if (auto it = m_textButtons.find(id); it != m_textButtons.end()) {
        const TextButton& b = it->second;
        DrawFrameTextButton(*dis, b.family, LoadString(b.stringId), b.normal, b.pressed);
    }
    CDialogEx::OnDrawItem(idCtl, dis);
}

void CSecondaryDialog::OnPaint(QPainter& p) {
    const int w = width();
    const int h = height();
    // Plain and Filter dialogs are one solid fill, in the same colours as m_brushBack.
    if (m_frame.kind != K::TitleBand) {
        p.fillRect(rect(), ToColor(m_frame.kind == K::Plain ? kSkinBody : kSkinBack));
        return;
    }
    const int t = g_titleBarHeight;
    // With a width of 200, a height of 150 and a band of 66: white covers rows 0 to 65, the body
    // covers x 1 to 198 and rows 66 to 148, and grey lines run down x 0 and x 199 from row 66 and
    // along row 149.
    p.fillRect(QRect(QPoint(0, 0), QPoint(w - 1, t - 1)), ToColor(kSkinWhite));
    p.fillRect(QRect(QPoint(1, t), QPoint(w - 2, h - 2)), ToColor(kSkinBody));
    const QColor border = ToColor(kSkinBorder);
    p.fillRect(QRect(QPoint(0, t), QPoint(0, h - 1)), border);
    p.fillRect(QRect(QPoint(0, h - 1), QPoint(w - 1, h - 1)), border);
    p.fillRect(QRect(QPoint(w - 1, t), QPoint(w - 1, h - 1)), border);
}

void CSecondaryDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    OnPaint(p);
}
