#pragma once
// A COLORREF (the skin's palette, a control's colour answer) as the QColor that Qt paints with.

#include <QColor>

#include "framework/win_types.h"

inline QColor ToColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
