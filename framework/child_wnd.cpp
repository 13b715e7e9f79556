/*
 * Makes a CChildWnd a visible, zero-sized child of a CWnd, sets its id and style, and marks it
 * created.
 */
#include "framework/child_wnd.h"

bool CChildWnd::Create(DWORD style, CWnd* parent, UINT id) {
    if (!parent)
        return false;
    setParent(parent->Widget());
    SetDlgCtrlID(id);
    ModifyStyle(~DWORD(0), style);
    setGeometry(0, 0, 0, 0);
    show();
    MarkCreated();
    return true;
}
