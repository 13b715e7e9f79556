/*
 * Sets the attribute only when it differs from its current value.
 */
#include "framework/opaque_paint.h"

#include <QWidget>

void SetPaintsOpaque(QWidget& w, bool opaque) {
    if (w.testAttribute(Qt::WA_OpaquePaintEvent) != opaque)
        w.setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}
