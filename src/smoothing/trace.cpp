/*
 * Builds traces from vertex bulges and from written shapes, and turns a trace back into a shape.
 * Each trace can be walked by a parameter t from 0 to 1. sourceTraces reads segments from the
 * vertex list, wrapping both the segment index and the next vertex.
 */
#include "smoothing/trace.h"

#include <cmath>
#include <cstddef>

#include "model/angles.h"

namespace arkivo {

namespace {

double degrees(double radians) {
    double d = std::fmod(radians * 180 / kPi, 360.0);
    // fmod keeps the sign of its input, so −90° is shifted to 270°.
    return d < 0 ? d + 360 : d;
}

}  // namespace

PathPoint Trace::at(double t) const {
    if (!arc) return {sx + t * (ex - sx), sy + t * (ey - sy)};
    // Arcs clamp t, so 0 and 1 return the stored ends exactly rather than points recomputed with
    // cos and sin. Lines do not clamp t.
    if (t <= 0) return {sx, sy};
    if (t >= 1) return {ex, ey};
    const double a = a0 + t * sweep;
    return {cx + r * std::cos(a), cy + r * std::sin(a)};
}

Shape Trace::shape() const {
    if (!arc) return {Shape::Line, {sx, sy, ex, ey, 0}};
    if (std::abs(sweep) >= 2 * kPi) return {Shape::Circle, {cx, cy, r, 0, 360}};
    // A negative sweep is swapped so the arc runs counter-clockwise. For example, a0 π/2 with
    // sweep −π/2 gives 0° to 90°.
    const double from = sweep > 0 ? a0 : a0 + sweep;
    const double to = sweep > 0 ? a0 + sweep : a0;
    return {Shape::Arc, {cx, cy, r, degrees(from), degrees(to)}};
}

Trace bulgeTrace(double sx, double sy, double ex, double ey, double bulge) {
    Trace t;
    t.sx = sx, t.sy = sy, t.ex = ex, t.ey = ey;
    const double dx = ex - sx, dy = ey - sy;
    const double chord = std::sqrt(dx * dx + dy * dy);
    // A zero bulge, equal end points or a non-finite bulge all give a straight piece whose length
    // is the chord.
    if (bulge == 0 || chord == 0 || !std::isfinite(bulge)) {
        t.length = chord;
        return t;
    }
    // The centre lies left of the chord for a counter-clockwise (positive)
    // bulge, by half the chord times (1 - b²) / 2b.
    const double offset = (1 - bulge * bulge) / (4 * bulge);
    t.arc = true;
    t.cx = sx + dx / 2 - offset * dy;
    t.cy = sy + dy / 2 + offset * dx;
    // For a bulge of 1, the offset is 0, so the centre is the chord's midpoint, the sweep is π and
    // the radius is chord/2.
    t.sweep = 4 * std::atan(bulge);
    t.r = chord * (1 + bulge * bulge) / (4 * std::abs(bulge));
    t.a0 = std::atan2(sy - t.cy, sx - t.cx);
    t.length = t.r * std::abs(t.sweep);
    return t;
}

Trace shapeTrace(const Shape& s) {
    const double(&v)[5] = s.values;
    if (s.kind == Shape::Line) return bulgeTrace(v[0], v[1], v[2], v[3], 0);
    Trace t;
    t.arc = true;
    t.cx = v[0], t.cy = v[1], t.r = std::abs(v[2]);
    double sweepDeg = 360;
    if (s.kind == Shape::Arc) {
        // Equal angles read as a whole turn, as the distance to a shape reads them.
        sweepDeg = std::fmod(v[4] - v[3], 360.0);
        // Taking 350° to 10° gives fmod(−340°) = −340°, which becomes 20°.
        if (sweepDeg <= 0) sweepDeg += 360;
    }
    t.a0 = s.kind == Shape::Arc ? v[3] * kPi / 180 : 0;
    t.sweep = sweepDeg * kPi / 180;
    const PathPoint start = {t.cx + t.r * std::cos(t.a0), t.cy + t.r * std::sin(t.a0)};
    const PathPoint end = {t.cx + t.r * std::cos(t.a0 + t.sweep), t.cy + t.r * std::sin(t.a0 + t.sweep)};
    t.sx = start.x, t.sy = start.y, t.ex = end.x, t.ey = end.y;
    // The sweep here is always positive, so the length needs no absolute value.
    t.length = t.r * t.sweep;
    return t;
}

std::vector<Trace> sourceTraces(const Workspace& ws, std::int64_t first, std::int64_t span) {
    std::vector<Trace> traces;
    const std::int64_t n = ws.vertexCount;
    const std::int64_t total = convertedSegmentCount(ws);
    if (n < 1 || total < 1 || span < 1) return traces;
    traces.reserve(static_cast<std::size_t>(span));
    // Normalizes a negative first index; for example, −1 with 5 segments gives 4.
    std::int64_t k = ((first % total) + total) % total;
    for (std::int64_t j = 0; j < span; ++j, k = (k + 1) % total) {
        const Vertex& from = ws.vertexList[static_cast<std::size_t>(k)];
        // The vertex after the last one wraps to vertex 0, so the final segment closes the ring.
        const Vertex& to = ws.vertexList[static_cast<std::size_t>((k + 1) % n)];
        traces.push_back(bulgeTrace(from.x, from.y, to.x, to.y, from.bulge));
    }
    return traces;
}

}  // namespace arkivo
