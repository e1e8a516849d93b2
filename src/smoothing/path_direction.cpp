#include "smoothing/path_direction.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "model/angles.h"

namespace arkivo {

namespace {

double distance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

// The angle the stretch winds round (cx, cy), counter-clockwise positive.
// A bulged segment is followed through points of its arc, so that one
// sweeping more than half a turn round the centre counts whole.
double winding(std::span<const Trace> source, std::int64_t first, std::int64_t span, double cx, double cy) {
    constexpr int kSteps = 8;
    const auto total = static_cast<std::int64_t>(source.size());
    double turned = 0;
    for (std::int64_t j = 0; j < span; ++j) {
        const Trace& t = source[static_cast<std::size_t>((first + j) % total)];
        PathPoint a{t.sx, t.sy};
        for (int k = 1; k <= (t.arc ? kSteps : 1); ++k) {
            const PathPoint b = t.arc ? t.at(static_cast<double>(k) / kSteps) : PathPoint{t.ex, t.ey};
            const double ax = a.x - cx, ay = a.y - cy, bx = b.x - cx, by = b.y - cy;
            turned += std::atan2(ax * by - ay * bx, ax * bx + ay * by);
            a = b;
        }
    }
    return turned;
}

bool lineReversed(const Shape& s, const Trace& from, const Trace& to) {
    const double(&v)[5] = s.values;
    const double ahead = distance(v[0], v[1], from.sx, from.sy) + distance(v[2], v[3], to.ex, to.ey);
    const double back = distance(v[2], v[3], from.sx, from.sy) + distance(v[0], v[1], to.ex, to.ey);
    return back < ahead;
}

}  // namespace

void orientPieces(std::vector<OutputPiece>& pieces, std::span<const Trace> source) {
    const auto total = static_cast<std::int64_t>(source.size());
    if (total == 0) return;
    for (OutputPiece& p : pieces) {
        const std::int64_t first = ((p.firstSeg % total) + total) % total;
        const std::int64_t span = p.segSpan > 0 ? p.segSpan : 1;
        const Trace& from = source[static_cast<std::size_t>(first)];
        const Trace& to = source[static_cast<std::size_t>((first + span - 1) % total)];
        if (p.shape.kind == Shape::Line)
            p.reversed = lineReversed(p.shape, from, to);
        else
            p.reversed = winding(source, first, span, p.shape.values[0], p.shape.values[1]) < 0;
    }
}

void orientPolylineOutput(Workspace& ws) {
    const std::int64_t total = convertedSegmentCount(ws);
    if (total < 1) return;
    orientPieces(ws.polylineOutput, sourceTraces(ws, 0, total));
}

}  // namespace arkivo
