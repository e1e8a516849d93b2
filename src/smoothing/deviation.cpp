#include "smoothing/deviation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "model/angles.h"

namespace arkivo {

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();

// Plain rather than std::hypot, which is several times slower; drawings stay
// far from the magnitudes where the squares would overflow.
double length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

double toSegment(double x, double y, double sx, double sy, double ex, double ey) {
    const double dx = ex - sx;
    const double dy = ey - sy;
    const double lengthSq = dx * dx + dy * dy;
    double t = lengthSq > 0 ? ((x - sx) * dx + (y - sy) * dy) / lengthSq : 0;
    t = std::clamp(t, 0.0, 1.0);
    return length(x - (sx + t * dx), y - (sy + t * dy));
}

const Vertex& vertexAt(const Workspace& ws, std::int64_t i) { return ws.vertexList[static_cast<std::size_t>(i)]; }

}  // namespace

ShapeDistance::ShapeDistance(const Shape& shape) : shape_(shape) {
    for (double value : shape.values)
        if (!std::isfinite(value)) finite_ = false;
    if (!finite_ || shape.kind != Shape::Arc) return;
    // Counter-clockwise from the start angle; equal angles read as a whole turn.
    double sweep = std::fmod(shape.values[4] - shape.values[3], 360.0);
    if (sweep <= 0) sweep += 360;
    wholeTurn_ = sweep >= 360;
    overHalf_ = sweep > 180;
    const double sa = shape.values[3] * kPi / 180;
    const double ea = shape.values[4] * kPi / 180;
    startX_ = std::cos(sa);
    startY_ = std::sin(sa);
    endX_ = std::cos(ea);
    endY_ = std::sin(ea);
}

double ShapeDistance::operator()(double x, double y) const {
    if (!finite_) return kInfinite;
    const double(&v)[5] = shape_.values;
    if (shape_.kind == Shape::Line) return toSegment(x, y, v[0], v[1], v[2], v[3]);

    const double cx = v[0], cy = v[1], r = v[2];
    const double dx = x - cx;
    const double dy = y - cy;
    const double fromCentre = length(dx, dy);
    if (shape_.kind == Shape::Circle || wholeTurn_) return std::abs(fromCentre - r);

    // Within the sweep by the sides of the two end directions; past half a
    // turn, by not lying strictly within the gap that the arc leaves.
    const double leftOfStart = startX_ * dy - startY_ * dx;
    const double rightOfEnd = dx * endY_ - dy * endX_;
    const bool within = overHalf_ ? !(leftOfStart < 0 && rightOfEnd < 0)
                                  : leftOfStart >= 0 && rightOfEnd >= 0;
    if (within) return std::abs(fromCentre - r);
    return std::min(length(dx - r * startX_, dy - r * startY_), length(dx - r * endX_, dy - r * endY_));
}

std::int64_t convertedSegmentCount(const Workspace& ws) {
    // The straight path counts its own chords; the bulge path closes as below.
    if (ws.bulgeCount == 0) return ws.segCount;
    const std::int64_t n = ws.vertexCount;
    if (n < 1) return 0;
    const Vertex& first = vertexAt(ws, 0);
    const Vertex& last = vertexAt(ws, n - 1);
    const bool closing = ws.polyFlags == 1 && (last.x != first.x || last.y != first.y);
    return n - 1 + (closing ? 1 : 0);
}

PathPoint segmentMidpoint(const Workspace& ws, std::int64_t k) {
    const Vertex& from = vertexAt(ws, k);
    const Vertex& to = vertexAt(ws, (k + 1) % ws.vertexCount);
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    // The sagitta is bulge × half the chord, to the right of the chord for a
    // counter-clockwise arc.
    const double h = from.bulge / 2;
    return {from.x + dx / 2 + h * dy, from.y + dy / 2 - h * dx};
}

double stretchDeviation(const Workspace& ws, std::int64_t first, std::int64_t span, const Shape& shape) {
    const std::int64_t n = ws.vertexCount;
    const std::int64_t total = convertedSegmentCount(ws);
    if (n < 1 || total < 1) return 0;
    const ShapeDistance distance(shape);
    double worst = 0;
    auto measure = [&](double x, double y) { worst = std::max(worst, distance(x, y)); };
    std::int64_t k = first % total;
    for (std::int64_t j = 0; j < span; ++j) {
        const Vertex& start = vertexAt(ws, k);
        measure(start.x, start.y);
        const PathPoint mid = segmentMidpoint(ws, k);
        measure(mid.x, mid.y);
        if (j + 1 == span) {
            const Vertex& end = vertexAt(ws, (k + 1) % n);
            measure(end.x, end.y);
        }
        k = (k + 1) % total;
    }
    return worst;
}

}  // namespace arkivo
