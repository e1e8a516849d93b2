/*
 * Gives the least and largest value a trace takes over a slice t0..t1 of its walk, so that slice
 * can be compared with a point, line or arc. cosineRange finds the extremes of r·cos(θ − φ) over
 * an angle range. distanceRange uses it to bound the distance from a point to an arc slice, and
 * uses the nearest point for a line slice. exactBound builds on both to bound the largest gap from
 * a target line or circle, and returns infinity whenever its conditions fail.
 */
#include "smoothing/interval_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/angles.h"

namespace arkivo {

namespace {

// Pieces of a walked arc shorter than this are near enough to their chord
// that they cannot leave the part of a target their ends are nearest to.
constexpr double kShortTurn = kPi / 4;

double norm(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace

std::pair<double, double> cosineRange(double from, double to, double phi, double r) {
    if (to < from) std::swap(from, to);
    double lo = std::min(std::cos(from - phi), std::cos(to - phi)), hi = std::max(std::cos(from - phi), std::cos(to - phi));
    // peak is the first angle at or after `from` where θ − φ is a whole number of turns. For
    // example, from 0, to π and φ π/2 give peak π/2, which is at or below π, so hi becomes 1.
    const double peak = phi + 2 * kPi * std::ceil((from - phi) / (2 * kPi));
    if (peak <= to) hi = 1;
    // trough is found the same way, half a turn on from φ. In the same example it is 3π/2, past π,
    // so lo stays cos(π/2) ≈ 0.
    const double trough = phi + kPi + 2 * kPi * std::ceil((from - phi - kPi) / (2 * kPi));
    if (trough <= to) lo = -1;
    return {r * lo, r * hi};
}

std::pair<double, double> distanceRange(const Trace& a, double t0, double t1, double cx, double cy) {
    if (!a.arc) {
        const PathPoint p = a.at(t0), q = a.at(t1);
        // Distance from a point is convex along a straight piece, so its largest value is always
        // at one of the two ends.
        const double far = std::max(norm(p.x - cx, p.y - cy), norm(q.x - cx, q.y - cy));
        const double dx = q.x - p.x, dy = q.y - p.y, lengthSq = dx * dx + dy * dy;
        // u is the clamped projection of the centre onto the piece, which gives the nearest point;
        // a zero-length piece takes p.
        const double u = lengthSq > 0 ? std::clamp(((cx - p.x) * dx + (cy - p.y) * dy) / lengthSq, 0.0, 1.0) : 0;
        return {norm(p.x + u * dx - cx, p.y + u * dy - cy), far};
    }
    const double wx = a.cx - cx, wy = a.cy - cy, w = norm(wx, wy);
    // |x − c|² = w² + r² + 2 r (u(θ) · w), u the direction from the walked arc's centre.
    const auto [lo, hi] = cosineRange(a.a0 + t0 * a.sweep, a.a0 + t1 * a.sweep, std::atan2(-wy, -wx), w);
    const double base = w * w + a.r * a.r;
    // φ points from the walked centre toward (cx, cy), so hi gives the nearest distance. max(0, …)
    // stops rounding from taking a root of a negative number.
    return {std::sqrt(std::max(0.0, base - 2 * a.r * hi)), std::sqrt(std::max(0.0, base - 2 * a.r * lo))};
}

double exactBound(const Trace& a, double t0, double t1, const Trace& target, double d0, double d1) {
    // An arc slice turning more than π/4 gets no finite bound.
    if (a.arc && std::abs(a.sweep) * (t1 - t0) > kShortTurn) return std::numeric_limits<double>::infinity();
    const PathPoint p = a.at(t0), q = a.at(t1);
    if (target.arc) {
        auto square = [&](const PathPoint& x, double d) {
            // Checks that the given distance d really is x's distance from the target circle,
            // within a tolerance relative to d.
            return std::abs(std::abs(std::hypot(x.x - target.cx, x.y - target.cy) - target.r) - d) <= 1e-9 * (1 + d);
        };
        if (!square(p, d0) || !square(q, d1) || (!a.arc && a.length * (t1 - t0) > target.r)) return std::numeric_limits<double>::infinity();
        const auto [lo, hi] = distanceRange(a, t0, t1, target.cx, target.cy);
        // The largest of the distances outside and inside the circle is the largest gap from the
        // arc over the slice.
        return std::max(hi - target.r, target.r - lo);
    }
    const double dx = target.ex - target.sx, dy = target.ey - target.sy, len = std::hypot(dx, dy);
    if (!(len > 0)) return std::numeric_limits<double>::infinity();
    auto along = [&](const PathPoint& x) { return ((x.x - target.sx) * dx + (x.y - target.sy) * dy) / (len * len); };
    if (along(p) <= 0 || along(p) >= 1 || along(q) <= 0 || along(q) >= 1) return std::numeric_limits<double>::infinity();
    const double nx = -dy / len, ny = dx / len, offset = nx * target.sx + ny * target.sy;
    // The signed offset from a line changes linearly along a straight piece, so one of the ends
    // holds the largest.
    if (!a.arc) return std::max(std::abs(nx * p.x + ny * p.y - offset), std::abs(nx * q.x + ny * q.y - offset));
    const auto [lo, hi] = cosineRange(a.a0 + t0 * a.sweep, a.a0 + t1 * a.sweep, std::atan2(ny, nx), a.r);
    const double centre = nx * a.cx + ny * a.cy - offset;
    // An arc's signed offset is the centre's offset plus r·cos(θ − φ), with φ along the normal, so
    // cosineRange gives both extremes.
    return std::max(std::abs(centre + lo), std::abs(centre + hi));
}

}  // namespace arkivo
