/*
 * Collects the curves met while loading, each with a copy of the block placements current at that
 * moment, and turns them into segment rows only after every other row is in. addRows goes over the
 * curves twice. The first pass is a coarse flattening that only measures the drawing's extent,
 * together with the extents already gathered. The second is a fine one whose tolerance follows
 * from that extent. The shared reading's placements are swapped to each curve's own and put back
 * at the end.
 */
#include "viewer/curve_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dxf/curve_reading.h"
#include "smoothing/convert_curve.h"
#include "viewer/loading.h"

namespace arkivo {

namespace {

// The widest canvas, in pixels, the drawing's extent may be shown across.
constexpr double kFinestPixels = 32767;
constexpr double kPixelShare = 0.25;

struct Box {
    // Starts inverted, so a box that took nothing has maxX < minX and an extent of 0; non-finite
    // points are never taken.
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;

    void take(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // The larger of width and height, so the tolerance holds along either axis.
    double extent() const { return maxX >= minX ? std::max(maxX - minX, maxY - minY) : 0; }
};

}  // namespace

bool CurveRows::shown(const ViewerState& vs) {
    const ConversionOptions& o = vs.session.options;
    return o.curves && o.maxDeviation > 0 && vs.loadColour == kBackupColour;
}

void CurveRows::take(const PolylineReading& reading, LineReader& in, std::string_view name) {
    CurveRead curve = readCurve(in, name);
    if (curve.drawFault() == CurveFault::None) curves_.push_back({std::move(curve), reading.placements});
}

void CurveRows::addRows(ViewerState& vs) {
    if (curves_.empty()) return;
    PolylineReading& reading = vs.reading;
    const Placements before = reading.placements;
    std::vector<PathPoint> points;
    // The extent first, of the rest and of the curves' rough outlines (their
    // spans' pieces before any halving).
    Box box;
    if (vs.extentsSoFar.any) {
        box.take(vs.extentsSoFar.minX, vs.extentsSoFar.minY);
        box.take(vs.extentsSoFar.maxX, vs.extentsSoFar.maxY);
    }
    for (const Placed& c : curves_) {
        reading.placements = c.placements;
        if (placedCurvePoints(reading, c.curve, kMaxCurveValue, points, kMaxCurveValue) != CurveFault::None) continue;
        for (const PathPoint& p : points) box.take(p.x, p.y);
    }
    const double tol = box.extent() / kFinestPixels * kPixelShare;
    for (const Placed& c : curves_) {
        reading.placements = c.placements;
        // With no finite point taken, tol is 0 and no curve adds rows.
        if (!(tol > 0) || placedCurvePoints(reading, c.curve, tol, points, kMaxCurveValue) != CurveFault::None)
            continue;
        // The curve goes to addPolylineSegments as a polyline of its own, ended before its
        // vertices are filled in and again after.
        reading.endPolyline();
        for (std::size_t i = 0; i < points.size(); ++i)
            grownTo(reading.vertexList, static_cast<std::int64_t>(i)) = {points[i].x, points[i].y, 0};
        reading.vertexCount = static_cast<std::int64_t>(points.size());
        addPolylineSegments(vs);
        reading.endPolyline();
    }
    reading.placements = before;
}

}  // namespace arkivo
