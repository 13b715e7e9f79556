/*
 * An owner-drawn combo box. Each entry has a record (text, optional skin icon, text colour) in
 * m_items, kept in step with the base box's strings. The closed box and the list rows both draw
 * from these records. AddItem, InsertItem and DeleteItem change the string and the record
 * together; a position without a record draws nothing. paintEvent draws the closed box with the
 * current entry and an arrow, and DrawItem draws list rows with a frame on the row under the
 * mouse. The list viewport gets an event filter when the popup opens, which tracks that hot row,
 * and the popup is then moved below the box.
 */
#include "controls/my_combo_box.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>

#include "framework/laid_out_text.h"
#include "framework/skin.h"
#include "framework/skin_palette.h"
#include "framework/to_color.h"

namespace {
// Pixel layout: the icon sits at (5, 4) and is 16 square. Text starts 5 pixels after it, at 26
// from the left when there is an icon and at 5 without one. The arrow fills the rightmost 22
// pixels.
constexpr int kIconLeft = 5;
constexpr int kIconTop = 4;
constexpr int kIconSize = 16;
constexpr int kArrowWidth = 22;
const QColor kHotFrame(141, 178, 227);

std::unique_ptr<tagITEMLIST> MakeRecord(const QString& text, UINT iconId, COLORREF textColor) {
    auto item = std::make_unique<tagITEMLIST>();
    if (iconId != 0)
        item->icon = LoadSkinIcon(iconId);
    item->text = text;
    item->textColor = textColor;
    return item;
}
} // namespace

CMyComboBox::CMyComboBox(QWidget* parent) : CComboBox(parent) {
    // The box starts with a height-15 font and all other fields zero; SetItemFont and FitItemFont
    // replace it later.
    m_font.CreateFont(15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("宋体"));
    setMouseTracking(true);
}

CMyComboBox::~CMyComboBox() {
    // The filter was installed on the viewport by WatchList and points at this box, so it is taken
    // off here.
    if (m_watchedList)
        m_watchedList->removeEventFilter(this);
}

const tagITEMLIST* CMyComboBox::Record(int position) const {
    // Returns null for a negative position or one at or past the number of records.
    if (position < 0 || std::size_t(position) >= m_items.size())
        return nullptr;
    return m_items[std::size_t(position)].get();
}

void CMyComboBox::AddItem(const QString& text, UINT iconId, COLORREF textColor) {
    auto item = MakeRecord(text, iconId, textColor);
    // The index returned by AddString is stored, but Record looks entries up by their place in
    // m_items.
    item->index = AddString(text);
    m_items.push_back(std::move(item));
}

void CMyComboBox::InsertItem(int position, const QString& text, UINT iconId, COLORREF textColor) {
    // A position equal to GetCount() appends.
    if (position < 0 || position > GetCount())
        return;
    auto item = MakeRecord(text, iconId, textColor);
    item->index = InsertString(position, text);
    // On CB_ERR the new record is dropped and m_items stays as it was.
    if (item->index == CB_ERR)
        return;
    // The place is clamped to the record count, so if the box holds more strings than records,
    // position 5 with 3 records appends at 3.
    m_items.insert(m_items.begin() + std::min<std::ptrdiff_t>(position, std::ptrdiff_t(m_items.size())),
                   std::move(item));
}

void CMyComboBox::DeleteItem(int position) {
    // The string goes first; the record is erased only if that deletion succeeded and the position
    // has a record.
    if (position < 0 || position >= GetCount() || DeleteString(position) == CB_ERR)
        return;
    if (std::size_t(position) < m_items.size())
        m_items.erase(m_items.begin() + position);
}

// The hot fill paints the hot list row, the background paints the box and the other rows, and the
// border frames the box.
void CMyComboBox::SetColors(COLORREF, COLORREF, COLORREF hotFill, COLORREF background, COLORREF border) {
    m_crHotFill = hotFill;
    m_crBk = background;
    m_crBorder = border;
}

void CMyComboBox::SetItemFont(int height, const QString& face, int, COLORREF) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfFaceName = face.left(31); // the font record holds 31 characters and the terminator
    m_font.CreateFontIndirect(lf);
}

// Narrows the font until every record's text and the extra texts fit between the text start and
// the arrow. The text starts past an icon column if any record has an icon, so a 200-wide box
// gives 200 - 26 - 22 = 152 pixels.
void CMyComboBox::FitItemFont(std::span<const QString> more) {
    std::vector<QString> texts(more.begin(), more.end());
    int textLeft = kIconLeft;
    for (const auto& item : m_items) {
        texts.push_back(item->text);
        if (!item->icon.isNull())
            textLeft = kIconLeft + kIconSize + kIconLeft;
    }
    m_font.NarrowToFit(width() - textLeft - kArrowWidth, texts);
}

void CMyComboBox::SetArrowImages(UINT pressedPngId, UINT normalPngId) {
    m_arrowPressed = LoadSkinPng(pressedPngId);
    m_arrowNormal = LoadSkinPng(normalPngId);
    // The images are used in pairs: if either one fails to load, both are cleared and the drawn
    // arrow is used.
    if (m_arrowPressed.isNull() || m_arrowNormal.isNull()) {
        m_arrowPressed = QPixmap();
        m_arrowNormal = QPixmap();
    }
}

// Every list row is measured as 400 by 30.
void CMyComboBox::MeasureItem(MEASUREITEMSTRUCT* mis) {
    mis->itemWidth = 400;
    mis->itemHeight = 30;
}

void CMyComboBox::DrawEntry(QPainter& painter, const tagITEMLIST& item, const QRect& rect,
                            COLORREF textColor) {
    int textLeft = rect.left() + kIconLeft;
    if (!item.icon.isNull()) {
        painter.drawPixmap(QRect(rect.left() + kIconLeft, rect.top() + kIconTop, kIconSize, kIconSize),
                           item.icon);
        textLeft = rect.left() + kIconLeft + kIconSize + kIconLeft;
    }
    const QRect textRect(QPoint(textLeft, rect.top()), rect.bottomRight());
    painter.setFont(m_font.Font());
    painter.setPen(ToColor(textColor));
    // Without a paint device the dpi is 0, which still works as a cache key.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    // One cache serves the box and every list row, so the elided text is reused only while the
    // same text is drawn at the same width, font and dpi.
    if (m_elided.text != item.text || m_elided.width != textRect.width() || m_elided.dpi != dpi ||
        m_elided.font != painter.font()) {
        m_elided = {item.text, painter.font(), textRect.width(), dpi,
                    painter.fontMetrics().elidedText(item.text, Qt::ElideRight, textRect.width())};
    }
    DrawTextLine(painter, textRect, Qt::AlignLeft | Qt::AlignVCenter, m_elided.shown);
}

void CMyComboBox::DrawArrow(QPainter& painter, const QRect& rect) {
    if (!m_arrowNormal.isNull()) {
        // The image is 22 wide and inset by 1 pixel at the top and bottom.
        const QRect target(rect.left(), rect.top() + 1, kArrowWidth, rect.height() - 2);
        painter.drawPixmap(target, m_bPressed ? m_arrowPressed : m_arrowNormal);
        return;
    }
    // Windows' flat, monochrome scroll-down button; pushed while the button is down.
    const QRect r = rect.adjusted(0, 0, -1, -1);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(240, 240, 240));
    painter.drawRect(r);
    const int shift = m_bPressed ? 1 : 0;
    // The half-pixel offset puts the triangle on pixel centres. Pressed shifts it 1 pixel down and
    // right; the triangle is 8 wide and 4 high.
    const QPointF c(r.center().x() + shift + 0.5, r.center().y() + shift + 0.5);
    const QPointF arrow[3] = {{c.x() - 4, c.y() - 2}, {c.x() + 4, c.y() - 2}, {c.x(), c.y() + 2}};
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow, 3);
}

void CMyComboBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    painter.setPen(ToColor(m_crBorder));
    painter.setBrush(ToColor(m_crBk));
    // Shrinking the rect by 1 keeps the 1-pixel outline inside the widget.
    painter.drawRect(client.adjusted(0, 0, -1, -1));
    // No selection, or an entry without a record: border and background only.
    const tagITEMLIST* item = Record(GetCurSel());
    if (!item)
        return;
    painter.setBackgroundMode(Qt::TransparentMode);
    // A disabled box greys its text and fades its arrow, as the platform shows a disabled control.
    const bool enabled = isEnabled();
    DrawEntry(painter, *item, client, enabled ? item->textColor : kGrayText);
    // Opacity is set after the entry is drawn, so only the arrow fades.
    if (!enabled)
        painter.setOpacity(0.4);
    // With width 100, client.right() is 99 and the arrow starts at 99 + 1 - 22 = 78.
    DrawArrow(painter, QRect(client.right() + 1 - kArrowWidth, client.top(), kArrowWidth, client.height()));
}

void CMyComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!dis || dis->CtlType != ODT_COMBOBOX || !dis->painter)
        return;
    const int position = int(dis->itemID);
    const tagITEMLIST* item = Record(position);
    if (!item)
        return;
    QPainter& painter = *dis->painter;
    const QRect rect(dis->rcItem.left, dis->rcItem.top, dis->rcItem.Width(), dis->rcItem.Height());
    // Save and restore keep this row's pen, brush and background mode from leaking into the
    // painter of the next row.
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    // A selected row invalidates the closed box so that the box repaints too.
    if (dis->itemState & ODS_SELECTED)
        InvalidateBox();
    if (position == m_hotItem) {
        painter.setPen(kHotFrame);
        painter.setBrush(ToColor(m_crHotFill));
        // The half-pixel inset keeps the 1-pixel frame inside the row rect.
        painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    } else {
        painter.fillRect(rect, ToColor(m_crBk));
    }
    DrawEntry(painter, *item, rect, item->textColor);
    painter.restore();
}

void CMyComboBox::TrackHotItem(const QPoint& viewportPos) {
    QAbstractItemView* list = view();
    const QModelIndex hit = list->indexAt(viewportPos);
    if (!hit.isValid())
        return; // the gap below the last entry keeps the highlight
    // Only the old row and the new row are repainted, not the whole list.
    m_prevHotItem = m_hotItem;
    m_hotItem = hit.row();
    if (m_prevHotItem == m_hotItem)
        return;
    // An old row that is negative or beyond the count is not repainted.
    if (m_prevHotItem >= 0 && m_prevHotItem < GetCount())
        list->viewport()->update(list->visualRect(list->model()->index(m_prevHotItem, modelColumn())));
    list->viewport()->update(list->visualRect(hit));
}

void CMyComboBox::WatchList() {
    QWidget* viewport = view()->viewport();
    // The filter is installed once per viewport: if the view has a different viewport now, the old
    // one loses the filter and the new one gets it.
    if (m_watchedList == viewport)
        return;
    if (m_watchedList)
        m_watchedList->removeEventFilter(this);
    m_watchedList = viewport;
    // Mouse tracking lets MouseMove arrive without a button held, so the hot row follows the plain
    // pointer.
    viewport->setMouseTracking(true);
    viewport->installEventFilter(this);
}

bool CMyComboBox::eventFilter(QObject* watched, QEvent* e) {
    // Both move events give viewport coordinates, which TrackHotItem passes on to indexAt.
    if (watched == m_watchedList && (e->type() == QEvent::MouseMove || e->type() == QEvent::HoverMove)) {
        const QPointF pos = e->type() == QEvent::MouseMove ? static_cast<QMouseEvent*>(e)->position()
                                                           : static_cast<QHoverEvent*>(e)->position();
        TrackHotItem(pos.toPoint());
    }
    // The event is never consumed here; the base always sees it.
    return CComboBox::eventFilter(watched, e);
}

void CMyComboBox::showPopup() {
    // The filter is in place before the list shows, so the first moves are already tracked.
    WatchList();
    CComboBox::showPopup();
    // The list is moved after the base has shown and placed it, overriding that placement.
    PlaceListBelow();
}

void CMyComboBox::PlaceListBelow() {
    // The style would lay the list over the box with the current entry on it; a drop-down list opens
    // below its box, or above it when the screen has no room below.
    QWidget* list = view()->window();
    // When the list has no separate window of its own, there is nothing to move.
    if (!list || list == window())
        return;
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // The list opens above only when it overflows the screen below and fits above; otherwise
        // it stays below, even if clipped.
        if (at.y() + list->height() > area.bottom() + 1 &&
            mapToGlobal(QPoint(0, 0)).y() - list->height() >= area.top())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - list->height());
    }
    list->move(at);
}

void CMyComboBox::hidePopup() {
    // The pressed look ends whenever the list closes, however it closes.
    m_bPressed = false;
    InvalidateBox();
    CComboBox::hidePopup();
}

void CMyComboBox::mouseMoveEvent(QMouseEvent* e) {
    // Only the first move after entering repaints; leaveEvent clears the flag again.
    if (!m_bHover) {
        m_bHover = true;
        InvalidateBox();
    }
    CComboBox::mouseMoveEvent(e);
}

void CMyComboBox::leaveEvent(QEvent* e) {
    m_bHover = false;
    InvalidateBox();
    CComboBox::leaveEvent(e);
}

void CMyComboBox::mousePressEvent(QMouseEvent* e) {
    m_bPressed = true;
    InvalidateBox();
    CComboBox::mousePressEvent(e);
}

void CMyComboBox::mouseReleaseEvent(QMouseEvent* e) {
    m_bPressed = false;
    InvalidateBox();
    CComboBox::mouseReleaseEvent(e);
}
