#pragma once
// Qt paints the parent, and the siblings below a child, under every child it does not know to be
// opaque; the child then paints over them. A control whose look, known before it paints, covers each
// of its pixels opaquely says so here, and the painting below it is skipped.
//
// Each opaque child is one hole more in the region Qt paints the parent in, and in the region it sends
// to the screen rectangle by rectangle: worth it for a few large controls, not for hundreds of small
// ones.

class QWidget;

void SetPaintsOpaque(QWidget& w, bool opaque);
