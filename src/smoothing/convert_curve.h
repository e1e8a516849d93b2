// A SPLINE or ELLIPSE made the fewest lines and arcs that keep within the
// maximum deviation of the exact curve, both ways: the curve is flattened
// within a tenth of the limit, placed where its block references draw it,
// and fitted within the rest of the limit by the fit of the fewest-elements
// mode. The flattening's error and the fit's add up to the limit at most.
#pragma once

#include <vector>

#include "model/curves.h"
#include "model/workspace.h"
#include "smoothing/deviation.h"
#include "smoothing/two_way.h"

namespace arkivo {

// The share of the limit the flattening may take.
inline constexpr double kCurveFlatteningShare = 0.1;

// The curve's shapes in ws.polylineOutput, fitted within ws.maxDeviation
// (above 0); returns why it was left out, or CurveFault::None. Its points may
// leave its plane by the limit.
CurveFault convertCurve(Workspace& ws, const CurveRead& curve);

// The curve as placed by `reading.placements`, as points in the drawing
// plane within `tol` of it (repeats in a row left out): what the conversion
// fits and what its measure compares with. `planeTol` as flattenPath takes it.
CurveFault placedCurvePoints(const PolylineReading& reading, const CurveRead& curve, double tol,
                             std::vector<PathPoint>& points, double planeTol = 0);

struct CurveMeasure {
    Farthest farthest;  // on the source, `index` is a segment of the measure's flattening
    PathPoint start;    // where the curve starts, as drawn
};

// The curve just converted in `ws` against the shapes of ws.polylineOutput,
// both ways: measured against the curve flattened within a thousandth of
// the limit, to within 2 % of the limit.
CurveMeasure curveDeviation(const Workspace& ws, const CurveRead& curve);

}  // namespace arkivo
