// The arc a bulged segment stands for, as the drawing's vertices and the
// segment fitting's estimates read it.
#pragma once

#include "model/workspace.h"

namespace arkivo {

// The arc of a bulge segment from S to E: its centre on the side of the chord
// that the bulge's sign gives, so the shorter arc for any bulge (the segment
// fitting's estimates above 1 read gentler so).
BulgeArc bulgeSegmentArc(Primitives& p, double sx, double sy, double ex, double ey, double bulge);
// The arc a drawing's vertex means: more than half a turn for a bulge above 1.
BulgeArc vertexBulgeArc(Primitives& p, double sx, double sy, double ex, double ey, double bulge);

// 0 for a counter-clockwise bulge, 1 for a clockwise one.
double bulgeTurn(double bulge);
double bulgeRadius(double sx, double sy, double ex, double ey, double bulge);

}  // namespace arkivo
