#pragma once
// A plain child window for the console's classes that derive from CWnd itself (thumb windows, views).
//
//   class CNewSliderWnd : public CChildWnd { ... };
//   m_thumb.Create(0, this_slider, 0);          // child of the given parent, empty rectangle, visible
//   Override paintEvent / mouse events as in any QWidget.

#include <QWidget>

#include "framework/wnd.h"

class CChildWnd : public QWidget, public CWnd {
  public:
    CChildWnd() : QWidget(nullptr), CWnd(this) {}
    // Makes the window a visible child of parent (empty rectangle until moved). False without parent.
    bool Create(DWORD style, CWnd* parent, UINT id);
};
