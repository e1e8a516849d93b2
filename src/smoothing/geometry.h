// Distances, directions, the circle through three points, the circle of given
// radius through two points, the point halfway along an arc, and the arc of a
// bulge segment. The smoothing results depend on every rounding here, so the
// formulas keep their order.
#pragma once

#include "model/angles.h"
#include "model/workspace.h"

namespace arkivo {

double pointDistance(double x1, double y1, double x2, double y2);
double chordAngle(double a, double b);

// The direction from one point to another, counter-clockwise from the x axis:
// 0 to 2π, or 0 to 360 degrees. Between equal points it is 0, and counted.
double directionRad(Primitives& p, double fromX, double fromY, double toX, double toY);
double directionDeg(Primitives& p, double fromX, double fromY, double toX, double toY);

// The distance between two points, 0 below 0.0001.
double snapDistance(double x1, double y1, double x2, double y2);

// The circle through three points, which becomes the last circle. Equal
// points leave the last circle as it was (and are counted: the run retries);
// three points on a line, or a right-angle corner that the choice of chords
// cannot solve, give no circle, which keeps the last circle's angles.
ThreePointArc circleThroughThree(Primitives& p, double startX, double startY, double midX, double midY,
                                 double endX, double endY);

// The circle of radius |radius| through two points, the one of the two whose
// centre lies nearer `near` (a tie takes the second); its arc from the first
// point to the second, in degrees.
TwoPointArc circleThroughTwo(Primitives& p, double firstX, double firstY, double secondX, double secondY,
                             double nearX, double nearY, double radius);

// The point on an arc halfway between its degree angles, which becomes the
// last mid point; an angle more than a turn out of range keeps the last one.
ArcMidPoint arcMidPoint(Primitives& p, double cx, double cy, double ra, double sa, double ea);

}  // namespace arkivo
