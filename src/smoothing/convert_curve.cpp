/*
 * Turns a SPLINE or ELLIPSE into the fewest lines and arcs, and measures how far that output
 * strays from the curve. placedCurvePoints flattens the curve in its block's own coordinates,
 * places every point, drops repeats and makes a nearly closed end exactly closed. convertCurve
 * cuts those points into straight chords, fits them as a closed or open path and writes
 * ws.polylineOutput. curveDeviation reads that output back, so it must follow convertCurve on the
 * same workspace, and compares it with a much finer flattening.
 */
#include "smoothing/convert_curve.h"

#include <cmath>
#include <span>

#include "smoothing/curves.h"
#include "smoothing/fitter.h"
#include "smoothing/trace.h"

namespace arkivo {

namespace {

// Where the curve comes back to its start, its flattening does so to within
// the rounding of its evaluation: the ends are made one, so that the output
// closes.
constexpr double kClosingGap = 1e-9;
// The measure's flattening, as a share of the limit: far below its resolution.
constexpr double kMeasureFlatteningShare = 0.001;

CurveFault flattenCurve(const CurveRead& curve, double tol, std::vector<Point3>& points, double planeTol) {
    if (curve.fault != CurveFault::None) return curve.fault;
    if (curve.kind == CurveKind::Spline)
        return flattenPath(*SplinePath::build(curve.spline), curve.spline.extrusion, tol, points, planeTol);
    return flattenPath(*EllipsePath::build(curve.ellipse), curve.ellipse.extrusion, tol, points, planeTol);
}

// Distance in the drawing plane only, since placed points carry no height.
double gap(const PathPoint& a, const PathPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The size of the box around the points.
double sizeOf(const std::vector<PathPoint>& points) {
    // The box starts at the first point, so `points` must not be empty; placedCurvePoints calls
    // this only with more than two points.
    double lx = points[0].x, hx = lx, ly = points[0].y, hy = ly;
    for (const PathPoint& p : points) {
        lx = std::fmin(lx, p.x), hx = std::fmax(hx, p.x);
        ly = std::fmin(ly, p.y), hy = std::fmax(hy, p.y);
    }
    return std::hypot(hx - lx, hy - ly);
}

}  // namespace

CurveFault placedCurvePoints(const PolylineReading& reading, const CurveRead& curve, double tol,
                             std::vector<PathPoint>& points, double planeTol) {
    points.clear();
    // Flattened in the block's own coordinates, finer by the most the
    // references enlarge it.
    const double scale = largestScale(reading.placements);
    // Dividing by the largest enlargement keeps the placed error within tol: tol 0.1 under a scale
    // of 4 is flattened to 0.025. A zero or non-finite scale leaves tol as it is.
    const double ownTol = scale > 0 && std::isfinite(scale) ? tol / scale : tol;
    std::vector<Point3> flat;
    if (const CurveFault f = flattenCurve(curve, ownTol, flat, planeTol); f != CurveFault::None) return f;
    points.reserve(flat.size());
    for (const Point3& p : flat) {
        PathPoint q{p.x, p.y};
        if (!reading.placements.empty()) placePoint(reading.placements, q.x, q.y);
        // Points that coincide once placed are skipped, so no zero-length chord reaches the fit.
        if (points.empty() || q.x != points.back().x || q.y != points.back().y) points.push_back(q);
    }
    // A curve that collapses to one point still yields two, and so one chord.
    if (points.size() == 1) points.push_back(points[0]);
    // An end within 1e-9 of the box diagonal of its start is set equal to it, so the exact
    // comparison in convertCurve sees the path as closed. A size of 100 lets a gap of up to 1e-7
    // close.
    if (points.size() > 2 && gap(points.front(), points.back()) <= kClosingGap * sizeOf(points))
        points.back() = points.front();
    return CurveFault::None;
}

namespace {

std::vector<Trace> chords(const std::vector<PathPoint>& points) {
    std::vector<Trace> path;
    // Each pair of neighbours becomes a straight trace with bulge 0. A successful flattening
    // leaves at least two points.
    path.reserve(points.size() - 1);
    for (std::size_t i = 1; i < points.size(); ++i)
        path.push_back(bulgeTrace(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, 0));
    return path;
}

}  // namespace

CurveFault convertCurve(Workspace& ws, const CurveRead& curve) {
    ws.polylineOutput.clear();
    const double limit = ws.maxDeviation;
    std::vector<PathPoint> points;
    if (const CurveFault f = placedCurvePoints(ws, curve, limit * kCurveFlatteningShare, points, limit);
        f != CurveFault::None)
        return f;
    const std::vector<Trace> path = chords(points);
    // The fit gets the rest of the limit: with maxDeviation 1, flattening takes 0.1 and the fit
    // 0.9, so together they stay within 1.
    const FitLimits limits{limit * (1 - kCurveFlatteningShare), ws.conditions.lineRadius, true};
    const bool closed = path.size() > 1 && points.front().x == points.back().x && points.front().y == points.back().y;
    for (const FittedPiece& p : closed ? fitClosedPath(path, limits) : fitStretch(path, limits))
        ws.polylineOutput.push_back({p.shape, p.first, p.span});
    return CurveFault::None;
}

CurveMeasure curveDeviation(const Workspace& ws, const CurveRead& curve) {
    const double limit = ws.maxDeviation;
    std::vector<PathPoint> points;
    // A flattening fault gives a default measure.
    if (placedCurvePoints(ws, curve, limit * kMeasureFlatteningShare, points, limit) != CurveFault::None) return {};
    const std::vector<Trace> source = chords(points);
    std::int64_t fitted = 0;  // the segments of the conversion's own flattening
    for (const OutputPiece& piece : ws.polylineOutput) fitted += piece.segSpan;
    std::vector<Trace> output;
    std::vector<std::int64_t> sourceOf;  // where each piece's stretch starts, about
    for (const OutputPiece& piece : ws.polylineOutput) {
        output.push_back(shapeTrace(piece.shape));
        // Maps each piece's first segment, as a share of the fitted segments, onto the finer
        // chords: firstSeg 10 of 40 fitted, with 400 source chords, gives 100.
        const double share = fitted > 0 ? static_cast<double>(piece.firstSeg) / static_cast<double>(fitted) : 0;
        sourceOf.push_back(static_cast<std::int64_t>(share * static_cast<double>(source.size())));
    }
    return {farthestBothWays(source, output, sourceOf, limit / 50), points.front()};
}

}  // namespace arkivo
