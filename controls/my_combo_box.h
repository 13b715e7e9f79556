#pragma once
// CMyComboBox: the drop-down list of the skinned interface. The class paints the closed box (border,
// background, the selected entry's icon and text in its own colour and font, and a drop arrow from a
// PNG picture, or Windows' standard arrow when none is loaded). With the owner-drawn style the open list's
// entries are drawn here too, with a rounded highlight that follows the mouse, not the selection.
// One record per list entry holds what the native list does not: icon, text and text colour; entries
// must be added, inserted and deleted through AddItem, InsertItem and DeleteItem.
// Selection notices are the combo box's own (only for the user's choice).

#include <memory>
#include <span>
#include <vector>

#include <QPixmap>
#include <QPointer>

#include "framework/combo_box.h"
#include "framework/font.h"

struct tagITEMLIST {
    QPixmap icon; // null when the entry has none
    QString text;
    COLORREF textColor = 0;
    int index = 0; // the list position when the entry was added; not updated afterwards
};

class CMyComboBox : public CComboBox {
  public:
    static constexpr int kNoHotItem = 666666666;

    explicit CMyComboBox(QWidget* parent = nullptr);
    ~CMyComboBox() override;

    void AddItem(const QString& text, UINT iconId, COLORREF textColor);
    // position 0..GetCount(); any other position adds nothing.
    void InsertItem(int position, const QString& text, UINT iconId, COLORREF textColor);
    void DeleteItem(int position);

    // The first two colours are kept for the callers' sake and play no part in the drawing.
    void SetColors(COLORREF c1, COLORREF c2, COLORREF hotFill, COLORREF background, COLORREF border);
    // Height in Windows' units (positive = cell height); the face is cut to 31 characters.
    void SetItemFont(int height, const QString& face, int unused1 = 0, COLORREF unused2 = 0);
    // Narrows the item font just enough that every entry (those held and `more` it may come to hold),
    // drawn in the closed box at its present width, stays clear of the drop arrow. Call once the box
    // has its size and font.
    void FitItemFont(std::span<const QString> more = {});
    // Both pictures, or neither: when one fails to load Windows' standard arrow is drawn.
    void SetArrowImages(UINT pressedPngId, UINT normalPngId);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(MEASUREITEMSTRUCT* mis) override;

    int HotItem() const { return m_hotItem; }
    const tagITEMLIST* Record(int position) const;
    std::size_t RecordCount() const { return m_items.size(); }
    bool HasArrowImages() const { return !m_arrowNormal.isNull(); }
    bool IsHover() const { return m_bHover; }
    bool IsPressed() const { return m_bPressed; }
    const CFont& ItemFont() const { return m_font; }

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void showPopup() override;
    void hidePopup() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void DrawEntry(QPainter& painter, const tagITEMLIST& item, const QRect& rect, COLORREF textColor);
    void DrawArrow(QPainter& painter, const QRect& rect);
    void TrackHotItem(const QPoint& viewportPos);
    void WatchList();
    void PlaceListBelow();
    void InvalidateBox() { update(); }

    bool m_bHover = false;
    bool m_bPressed = false;
    CFont m_font;
    // The last text elided: eliding measures (shapes) the whole text, and the closed box shows the same
    // entry at every paint.
    struct Elided {
        QString text;
        QFont font;
        int width = -1;
        int dpi = 0;
        QString shown;
    } m_elided;
    int m_hotItem = kNoHotItem;
    int m_prevHotItem = kNoHotItem;
    COLORREF m_crHotFill = RGB(0, 0, 255);
    COLORREF m_crBk = RGB(26, 26, 26);
    COLORREF m_crBorder = RGB(26, 26, 26);
    std::vector<std::unique_ptr<tagITEMLIST>> m_items;
    QPixmap m_arrowPressed;
    QPixmap m_arrowNormal;
    QPointer<QWidget> m_watchedList;
};
