// The cubic through a spline's fit points, for a SPLINE stored with fit
// points only.
//
// The fit points are parameterised by chord length over 0 to 1, and the
// curve is the clamped cubic B-spline with a knot at each inner fit point
// that passes through every fit point with the given end derivatives (the
// global interpolation with end derivatives of the B-spline textbooks). An
// end derivative is the stored tangent (12/22/32, 13/23/33) scaled to the
// total chord length. Where one is not stored:
// - a closed spline (70 bit 1) takes, at both ends, the derivative of the
//   parabola through the fit points before, at and after the seam, so that
//   the curve turns smoothly there; its list is closed by the first point;
// - an open one takes the derivative of the parabola through the first (or
//   last) three fit points (Bessel's end condition), or of the line through
//   two fit points.
// Fit points repeated in a row count once.
#pragma once

#include <vector>

#include "model/curves.h"

namespace arkivo {

struct FitCubic {
    std::vector<double> knots;
    std::vector<Point3> controlPoints;
};

// The spline must have at least two distinct fit points (checkSpline).
FitCubic cubicThroughFitPoints(const SplineCurve& spline);

}  // namespace arkivo
