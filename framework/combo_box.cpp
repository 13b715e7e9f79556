/*
 * Implements CComboBox, a non-editable QComboBox that also works as a CWnd, with list operations
 * that return Windows-style values. A Quiet guard raises m_quiet around each change the program
 * makes, so the currentIndexChanged handler sends CBN_SELCHANGE only for the user's choices, and
 * only after creation. With CBS_OWNERDRAWFIXED, an OwnerDrawDelegate passes each list row to
 * DrawItem and MeasureItem, and those hand it to the parent. showPopup and hidePopup send
 * CBN_DROPDOWN and CBN_CLOSEUP, colour the open list from the owner's answer and place the list
 * below or above the box.
 */
#include "framework/combo_box.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QScreen>
#include <QPainter>
#include <QStyledItemDelegate>

#include "framework/to_color.h"

namespace {

// Hands the entries of an owner-drawn list to the combo's DrawItem and MeasureItem.
class OwnerDrawDelegate : public QStyledItemDelegate {
  public:
    explicit OwnerDrawDelegate(CComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = m_combo->GetDlgCtrlID();
        dis.itemID = UINT(index.row());
        // The row under the mouse counts as selected, because it is the highlighted one.
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            dis.itemState |= ODS_SELECTED;
        if (option.state & QStyle::State_HasFocus)
            dis.itemState |= ODS_FOCUS;
        dis.painter = painter;
        const QRect r = option.rect;
        dis.rcItem = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        dis.itemData = m_combo->GetItemData(index.row());
        // Saving and restoring the painter keeps pen, brush and clip changes made in DrawItem from
        // reaching the next row.
        painter->save();
        m_combo->DrawItem(&dis);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_COMBOBOX;
        mis.CtlID = m_combo->GetDlgCtrlID();
        mis.itemID = UINT(index.row());
        mis.itemWidth = UINT(option.rect.width());
        // itemHeight is preset to the default, so a MeasureItem that leaves it alone keeps font
        // height + 2, or the height given to SetItemHeight.
        mis.itemHeight = UINT(m_combo->GetItemHeight(index.row()));
        m_combo->MeasureItem(&mis);
        return QSize(int(mis.itemWidth), int(mis.itemHeight));
    }

  private:
    CComboBox* m_combo;
};

// The counter stays raised for the life of the guard, and nested guards stack: two open guards
// make it 2, and it returns to 0 only when both end.
struct Quiet {
    int& counter;
    explicit Quiet(int& c) : counter(c) { ++counter; }
    ~Quiet() { --counter; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
};

} // namespace

CComboBox::CComboBox(QWidget* parent) : QComboBox(parent), CWnd(this) {
    QObject::connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        // IsCreated holds back notifications for changes made while the template is still building
        // the control.
        if (m_quiet == 0 && IsCreated())
            NotifyParent(CBN_SELCHANGE);
    });
}

int CComboBox::AddString(const QString& text) {
    return InsertString(-1, text);
}

int CComboBox::InsertString(int index, const QString& text) {
    // An index equal to count() is allowed and appends, just as -1 does.
    if (index < -1 || index > count())
        return CB_ERR;
    Quiet q(m_quiet);
    const int cur = currentIndex();
    const int at = index == -1 ? count() : index;
    insertItem(at, text);
    // Windows' list keeps no selection until one is made.
    if (cur == -1)
        setCurrentIndex(-1);
    return at;
}

int CComboBox::DeleteString(int index) {
    if (index < 0 || index >= count())
        return CB_ERR;
    Quiet q(m_quiet);
    const int cur = currentIndex();
    removeItem(index);
    // Removing the selected entry leaves nothing selected, instead of letting another entry become
    // current.
    if (cur == index)
        setCurrentIndex(-1);
    // The count after removal: deleting from 3 entries returns 2.
    return count();
}

void CComboBox::ResetContent() {
    Quiet q(m_quiet);
    clear();
}

int CComboBox::GetCount() const {
    return count();
}

int CComboBox::GetCurSel() const {
    return currentIndex() < 0 ? CB_ERR : currentIndex();
}

int CComboBox::SetCurSel(int index) {
    // An index out of range clears the selection and also returns CB_ERR.
    if (index < -1 || index >= count()) {
        Quiet q(m_quiet);
        setCurrentIndex(-1);
        return CB_ERR;
    }
    Quiet q(m_quiet);
    setCurrentIndex(index);
    return index;
}

void CComboBox::GetLBText(int index, QString& text) const {
    text = GetLBText(index);
}

QString CComboBox::GetLBText(int index) const {
    return (index >= 0 && index < count()) ? itemText(index) : QString();
}

int CComboBox::SetItemData(int index, std::uintptr_t data) {
    if (index < 0 || index >= count())
        return CB_ERR;
    // The value is stored as qulonglong, so a pointer-sized value comes back whole through
    // toULongLong.
    setItemData(index, QVariant::fromValue<qulonglong>(data));
    return 0;
}

std::uintptr_t CComboBox::GetItemData(int index) const {
    if (index < 0 || index >= count())
        return 0;
    return std::uintptr_t(itemData(index).toULongLong());
}

int CComboBox::SetItemHeight(int index, int height) {
    // Only heights from 1 to 255 are accepted.
    if (height <= 0 || height > 255)
        return CB_ERR;
    // A negative index sets the selection field and resizes the control. Any other index sets one
    // height shared by all list rows.
    if (index < 0) {
        m_itemHeight = height;
        resize(width(), AdjustedHeight(height));
    } else {
        m_listItemHeight = height;
    }
    return 0;
}

int CComboBox::GetItemHeight(int index) const {
    if (index < 0)
        return m_itemHeight > 0 ? m_itemHeight : std::max(0, height() - 6);
    return m_listItemHeight > 0 ? m_listItemHeight : fontMetrics().height() + 2;
}

int CComboBox::AdjustedHeight(int) const {
    // The template's or a move's height is that of the open list; the closed box keeps its height.
    return m_itemHeight > 0 ? m_itemHeight + 6 : sizeHint().height();
}

void CComboBox::ShowDropDown(bool show) {
    if (show)
        showPopup();
    else
        hidePopup();
}

bool CComboBox::GetDroppedState() const {
    // This is true only while the list view is shown.
    return view() && view()->isVisible();
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (CWnd* parent = FromAncestor(parentWidget()))
        parent->OnDrawItem(int(GetDlgCtrlID()), dis);
}

void CComboBox::MeasureItem(MEASUREITEMSTRUCT* mis) {
    if (CWnd* parent = FromAncestor(parentWidget()))
        parent->OnMeasureItem(int(GetDlgCtrlID()), mis);
}

void CComboBox::ApplyStyle(DWORD style) {
    CWnd::ApplyStyle(style);
    setEditable(false);
    // The cast check stops a repeated ApplyStyle from installing a second delegate.
    if ((style & CBS_OWNERDRAWFIXED) && !dynamic_cast<OwnerDrawDelegate*>(itemDelegate()))
        setItemDelegate(new OwnerDrawDelegate(this));
}

// The text is ignored, because the closed box shows only the current entry.
void CComboBox::SetWindowText(const QString&) {}

QString CComboBox::GetWindowText() const {
    return currentIndex() >= 0 ? currentText() : QString();
}

void CComboBox::showPopup() {
    // CBN_DROPDOWN is sent before the list is coloured and shown, so the owner can change the
    // entries first.
    NotifyParent(CBN_DROPDOWN);
    ColorList();
    QComboBox::showPopup();
    // Windows drops the list below the box (above it when the screen has no room below); some Qt styles
    // lay it over the box with the current entry on the closed field instead.
    QWidget* list = view() ? view()->window() : nullptr;
    // If the view has no popup window of its own, the list is not moved.
    if (!list || list == window())
        return;
    const QPoint below = mapToGlobal(QPoint(0, height()));
    QPoint at = below;
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // The list flips above the box only when it overflows below and fits above. Example:
        // available bottom 1079, box bottom at 1000 and a 200-pixel list give 1200 > 1080, so the
        // list goes above if the box top minus 200 stays on screen.
        if (below.y() + list->height() > area.bottom() + 1 &&
            mapToGlobal(QPoint(0, 0)).y() - list->height() >= area.top())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - list->height());
        // The x position is clamped so the right edge stays on screen; std::max pins a list wider
        // than the screen to the left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - list->width())));
    }
    list->move(at);
}

void CComboBox::ColorList() {
    // The open list asks the combo's owner for its colours, as Windows' list does (WM_CTLCOLORLISTBOX).
    CtlColor cc;
    QWidget* list = view() ? view()->window() : nullptr;
    // Without a colour answer from the owner, the list keeps its palette.
    if (!list || list == window() || !QueryCtlColor(CTLCOLOR_LISTBOX, &cc))
        return;
    QPalette pal = list->palette();
    if (cc.setText)
        pal.setColor(QPalette::Text, ToColor(cc.text));
    if (cc.fillBack) {
        pal.setColor(QPalette::Base, ToColor(cc.back));
        // The background is set on both Base and Window, so the rows and the area around them take
        // the same colour.
        pal.setColor(QPalette::Window, ToColor(cc.back));
    }
    if (pal != list->palette())
        list->setPalette(pal);
}

void CComboBox::hidePopup() {
    QComboBox::hidePopup();
    // CBN_CLOSEUP is sent after the list is already hidden.
    NotifyParent(CBN_CLOSEUP);
}
