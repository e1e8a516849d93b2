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

struct Ends {
    PathPoint start, end;
};

// The shape's two ends as written: a line's, an arc's at its angles.
Ends shapeEnds(const Shape& s) {
    const double(&v)[5] = s.values;
    if (s.kind == Shape::Line) return {{v[0], v[1]}, {v[2], v[3]}};
    const double a = v[3] * kPi / 180, b = v[4] * kPi / 180;
    return {{v[0] + v[2] * std::cos(a), v[1] + v[2] * std::sin(a)}, {v[0] + v[2] * std::cos(b), v[1] + v[2] * std::sin(b)}};
}

}  // namespace

// A piece runs from where the one before it ended (the first from the start
// of its stretch) to the end of its stretch: the way round whose ends lie
// there. Only where both ways fit as well (a circle, an arc whose ends
// meet) does the way the stretch winds round the centre decide; with a
// loose limit and a small radius the stretch may wind round it either way.
void orientPieces(std::vector<OutputPiece>& pieces, std::span<const Trace> source) {
    const auto total = static_cast<std::int64_t>(source.size());
    if (total == 0) return;
    bool chained = false;
    PathPoint before;
    for (OutputPiece& p : pieces) {
        const std::int64_t first = ((p.firstSeg % total) + total) % total;
        const std::int64_t span = p.segSpan > 0 ? p.segSpan : 1;
        const Trace& from = source[static_cast<std::size_t>(first)];
        const Trace& to = source[static_cast<std::size_t>((first + span - 1) % total)];
        const PathPoint s = chained ? before : PathPoint{from.sx, from.sy};
        const Ends e = shapeEnds(p.shape);
        const double ahead = distance(e.start.x, e.start.y, s.x, s.y) + distance(e.end.x, e.end.y, to.ex, to.ey);
        const double back = distance(e.end.x, e.end.y, s.x, s.y) + distance(e.start.x, e.start.y, to.ex, to.ey);
        const double scale = 1 + std::abs(s.x) + std::abs(s.y) + (p.shape.kind == Shape::Line ? 0 : p.shape.values[2]);
        if (p.shape.kind != Shape::Circle && std::abs(ahead - back) > 1e-9 * scale)
            p.reversed = back < ahead;
        else
            p.reversed = p.shape.kind != Shape::Line && winding(source, first, span, p.shape.values[0], p.shape.values[1]) < 0;
        before = p.reversed ? e.start : e.end;
        chained = true;
    }
}

void orientPolylineOutput(Workspace& ws) {
    const std::int64_t total = convertedSegmentCount(ws);
    if (total < 1) return;
    orientPieces(ws.polylineOutput, sourceTraces(ws, 0, total));
}

}  // namespace arkivo
