#pragma once
// A 1 px anti-aliased polyline written straight into an image, for the overlaid channels' curves.
//
// The raster engine blends a thin anti-aliased line one column at a time: every step of a nearly level
// line goes back up a row, which ends its batch of spans, so fifteen overlays across the plot cost
// tens of thousands of blend calls. Here each pixel is blended in place: the line's centre is followed
// column by column where it runs flatter than 45 degrees and row by row where it runs steeper, and
// its coverage is shared between the two pixels it passes between.

#include <QImage>
#include <QRgb>

#include "graph/bezier.h"

// Points in pixel units with a pixel's centre at its integer coordinates, x rising strictly; a level
// stretch at an integer y is one row in full colour. The image is Format_RGB32 or
// Format_ARGB32_Premultiplied; pixels outside it are left alone. Fewer than two points draw nothing.
void DrawThinPolyline(QImage& image, const PointF* points, int count, QRgb color);
