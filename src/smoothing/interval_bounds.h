// Bounds of the distance from a point or a line or arc over an interval of
// a walked trace, for the two-way measure's walk.
#pragma once

#include <utility>

#include "smoothing/trace.h"

namespace arkivo {

// The least and largest of r·cos(θ − φ) for θ between two angles.
std::pair<double, double> cosineRange(double from, double to, double phi, double r);

// The least and largest distance from (cx, cy) over the walked interval.
std::pair<double, double> distanceRange(const Trace& a, double t0, double t1, double cx, double cy);

// The largest distance from a target line or arc over the walked interval,
// when its ends are nearest to the same one and both see it square on (not
// past its ends); else infinite.
double exactBound(const Trace& a, double t0, double t1, const Trace& target, double d0, double d1);

}  // namespace arkivo
