#pragma once
// CComboBox: a drop-down list (QComboBox) with Windows' operations.
// CBN_SELCHANGE is sent only for the user's choice (never for SetCurSel, AddString, ...).
// Owner-drawn (CBS_OWNERDRAWFIXED): the entries of the open list are drawn by DrawItem (ODT_COMBOBOX,
// itemID the position, ODS_SELECTED for the highlighted one) and sized by MeasureItem; the base
// versions hand over to the parent's OnDrawItem / OnMeasureItem. The closed box is painted by
// paintEvent (override it for a skinned box).

#include <QComboBox>

#include "framework/wnd.h"

constexpr int CB_ERR = -1;

class CComboBox : public QComboBox, public CWnd {
  public:
    explicit CComboBox(QWidget* parent = nullptr);

    int AddString(const QString& text);               // position of the new entry
    int InsertString(int index, const QString& text); // -1 appends; CB_ERR when out of range
    int DeleteString(int index);                      // entries left, or CB_ERR
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;    // CB_ERR when none
    int SetCurSel(int index); // -1 clears; CB_ERR when out of range
    void GetLBText(int index, QString& text) const;
    QString GetLBText(int index) const;
    int SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    int SetItemHeight(int index, int height); // -1: the selection field (control height = height + 6)
    int GetItemHeight(int index) const;
    void ShowDropDown(bool show = true);
    bool GetDroppedState() const;

    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    virtual void MeasureItem(MEASUREITEMSTRUCT* mis);
    void ApplyStyle(DWORD style) override;
    int AdjustedHeight(int requested) const override;
    void SetWindowText(const QString& text) override;
    QString GetWindowText() const override;

  protected:
    void showPopup() override;
    void hidePopup() override;

  private:
    void ColorList();

    int m_quiet = 0; // > 0 while the program itself changes the selection
    int m_itemHeight = 0;
    int m_listItemHeight = 0;
};
