#include "smoothing/fitter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "model/angles.h"
#include "model/single.h"
#include "smoothing/two_way.h"

namespace arkivo {

namespace {

// The farthest a piece may reach, in segments: keeps the work per vertex
// flat however long the polyline (a thorough fit reaches to the end).
constexpr std::int64_t kWindow = 256;
// Points a circle's centre is chosen from (a thorough fit takes all): more
// add time, and seldom shape.
constexpr std::size_t kFitPoints = 40;
constexpr int kCentreSteps = 56;
// How many vertices short of the farthest a piece may end, to let the next reach farther.
constexpr std::int64_t kLookBack = 2;
// How many vertices past the farthest end found a thorough fit still tries.
constexpr std::int64_t kPastFailure = 3;

double degrees(double radians) {
    double d = std::fmod(radians * 180 / kPi, 360.0);
    return d < 0 ? d + 360 : d;
}

bool arcAllowed(double r, float lineRadius) { return std::isfinite(r) && toSingle(r) < lineRadius; }

// The largest radius the centre search may reach. A radius a hair under the
// line radius rounds up to it in single precision and would be refused: a
// thorough fit stops at the largest single below it, so that an arc held at
// the limit is still written.
double largestRadius(const FitLimits& limits) {
    if (!limits.thorough) return limits.lineRadius;
    return std::nextafter(limits.lineRadius, 0.0f);
}

// Inner vertices and segment midpoints of segments [i, j), evenly thinned unless `every`.
std::vector<PathPoint> fitPoints(std::span<const Trace> s, std::int64_t i, std::int64_t j, bool every) {
    std::vector<PathPoint> all;
    for (std::int64_t k = i; k < j; ++k) {
        const Trace& t = s[static_cast<std::size_t>(k)];
        all.push_back(t.at(0.5));
        if (k + 1 < j) all.push_back({t.ex, t.ey});
    }
    if (every || all.size() <= kFitPoints) return all;
    std::vector<PathPoint> some;
    for (std::size_t n = 0; n < kFitPoints; ++n) some.push_back(all[n * (all.size() - 1) / (kFitPoints - 1)]);
    return some;
}

// The point halfway along the stretch by segments, which tells the side the arc goes round.
PathPoint middleOf(std::span<const Trace> s, std::int64_t i, std::int64_t j) {
    const std::int64_t span = j - i;
    const Trace& t = s[static_cast<std::size_t>(i + span / 2)];
    return span % 2 == 0 ? PathPoint{t.sx, t.sy} : t.at(0.5);
}

// The centre on the chord's bisector that keeps the points' largest
// distance from the circle smallest (in the squared measure, whose largest
// value is convex along the bisector: the side it grows on is halved away),
// or with `leastSquares` the one of least squared residuals.
std::optional<Shape> arcThrough(std::span<const Trace> s, std::int64_t i, std::int64_t j, const FitLimits& limits,
                                bool leastSquares) {
    const float lineRadius = limits.lineRadius;
    const Trace& first = s[static_cast<std::size_t>(i)];
    const Trace& last = s[static_cast<std::size_t>(j - 1)];
    const double dx = last.ex - first.sx, dy = last.ey - first.sy;
    const double chord = std::sqrt(dx * dx + dy * dy);
    const double h = chord / 2;
    const double most = largestRadius(limits);
    if (!(chord > 0) || !(most > h)) return std::nullopt;
    const double mx = first.sx + dx / 2, my = first.sy + dy / 2;
    const double nx = -dy / chord, ny = dx / chord;
    const double reach = std::sqrt(most * most - h * h) * (limits.thorough ? 1 : 1 - 1e-9);

    std::vector<std::pair<double, double>> terms;  // residual a - 2 s b
    for (const PathPoint& p : fitPoints(s, i, j, limits.thorough)) {
        const double px = p.x - mx, py = p.y - my;
        terms.push_back({px * px + py * py - h * h, px * nx + py * ny});
    }
    double lo = -reach, hi = reach, at = 0;
    if (leastSquares) {
        // The least sum of squared residuals: one pass, nearly always enough.
        double ab = 0, bb = 0;
        for (const auto& [a, b] : terms) ab += a * b, bb += b * b;
        at = bb > 0 ? std::clamp(ab / (2 * bb), -reach, reach) : 0;
    }
    for (int step = 0; step < (leastSquares ? 0 : kCentreSteps); ++step) {
        at = (lo + hi) / 2;
        double worst = -1, slope = 0;
        for (const auto& [a, b] : terms) {
            const double e = a - 2 * at * b;
            if (std::abs(e) > worst) worst = std::abs(e), slope = e > 0 ? -2 * b : 2 * b;
        }
        (slope > 0 ? hi : lo) = at;
    }
    const double cx = mx + at * nx, cy = my + at * ny;
    const double r = std::sqrt(h * h + at * at);
    if (!arcAllowed(r, lineRadius)) return std::nullopt;
    const double fromStart = degrees(std::atan2(first.sy - cy, first.sx - cx));
    const double toEnd = degrees(std::atan2(last.ey - cy, last.ex - cx));
    const PathPoint mid = middleOf(s, i, j);
    const double sweep = std::fmod(toEnd - fromStart + 360, 360.0);
    const double midSweep = std::fmod(degrees(std::atan2(mid.y - cy, mid.x - cx)) - fromStart + 360, 360.0);
    if (midSweep < sweep) return Shape{Shape::Arc, {cx, cy, r, fromStart, toEnd}};
    return Shape{Shape::Arc, {cx, cy, r, toEnd, fromStart}};
}

Shape chordOf(std::span<const Trace> s, std::int64_t i, std::int64_t j) {
    const Trace& first = s[static_cast<std::size_t>(i)];
    const Trace& last = s[static_cast<std::size_t>(j - 1)];
    return {Shape::Line, {first.sx, first.sy, last.ex, last.ey, 0}};
}

// A single segment: itself, or the chord of an arc too large to write.
Shape segmentShape(const Trace& t, const FitLimits& limits) {
    const Shape own = t.shape();
    if (!t.arc || arcAllowed(t.r, limits.lineRadius)) return own;
    const Shape chord{Shape::Line, {t.sx, t.sy, t.ex, t.ey, 0}};
    return withinBothWays(std::span<const Trace>(&t, 1), chord, limits.deviation) ? chord : own;
}

// The piece for segments [i, j) when one keeps within the limit: the chord
// first, then the best arc.
std::optional<Shape> pieceFor(std::span<const Trace> s, std::int64_t i, std::int64_t j, const FitLimits& limits) {
    if (j - i == 1) return segmentShape(s[static_cast<std::size_t>(i)], limits);
    const auto stretch = s.subspan(static_cast<std::size_t>(i), static_cast<std::size_t>(j - i));
    const Shape line = chordOf(s, i, j);
    const bool apart = line.values[0] != line.values[2] || line.values[1] != line.values[3];
    if (apart && withinBothWays(stretch, line, limits.deviation)) return line;
    for (const bool leastSquares : {true, false}) {
        const auto arc = arcThrough(s, i, j, limits, leastSquares);
        if (arc && withinBothWays(stretch, *arc, limits.deviation)) return arc;
    }
    return std::nullopt;
}

// The farthest end from segment i that one piece reaches, from `held`, an
// end known to hold, on: spans from i doubling from `span` until one fails,
// then halving between the last that held and it.
std::int64_t reachFrom(std::span<const Trace> s, std::int64_t i, std::int64_t held, std::int64_t span,
                       std::int64_t end, const FitLimits& limits, FittedPiece& best) {
    std::int64_t failed = end + 1;
    for (; held < end; span *= 2) {
        const std::int64_t j = std::min(i + span, end);
        if (const auto piece = pieceFor(s, i, j, limits)) {
            best = {*piece, i, j - i};
            held = j;
        } else {
            failed = j;
            break;
        }
    }
    while (failed - held > 1 && failed <= end) {
        const std::int64_t j = held + (failed - held) / 2;
        if (const auto piece = pieceFor(s, i, j, limits)) {
            best = {*piece, i, j - i};
            held = j;
        } else {
            failed = j;
        }
    }
    return held;
}

// The piece from segment i that reaches farthest, the search starting from
// the span the piece before reached. A thorough fit looks a few vertices
// past the end found: a span may fail at one stray vertex and hold again
// past it, which halving cannot see.
FittedPiece farthestPiece(std::span<const Trace> s, std::int64_t i, std::int64_t guess, const FitLimits& limits) {
    const auto size = static_cast<std::int64_t>(s.size());
    const std::int64_t end = limits.thorough ? size : std::min(size, i + kWindow);
    FittedPiece best{*pieceFor(s, i, i + 1, limits), i, 1};
    std::int64_t held = reachFrom(s, i, i + 1, std::max<std::int64_t>(guess, 2), end, limits, best);
    for (std::int64_t k = 1; limits.thorough && k <= kPastFailure && held + k <= end;) {
        const auto piece = pieceFor(s, i, held + k, limits);
        if (!piece) {
            ++k;
            continue;
        }
        best = {*piece, i, held + k - i};
        held = reachFrom(s, i, held + k, 2 * (held + k - i), end, limits, best);
        k = 1;
    }
    return best;
}

}  // namespace

std::vector<FittedPiece> fitStretch(std::span<const Trace> stretch, const FitLimits& limits) {
    std::vector<FittedPiece> pieces;
    const auto n = static_cast<std::int64_t>(stretch.size());
    std::optional<FittedPiece> next;  // the piece after, found while looking ahead
    for (std::int64_t i = 0, guess = 2; i < n;) {
        FittedPiece piece = next && next->first == i ? *next : farthestPiece(stretch, i, guess, limits);
        next.reset();
        // Ending a step or two short may let the next piece reach farther:
        // the end whose next piece reaches farthest is taken, the longest on a tie.
        const std::int64_t end = piece.first + piece.span;
        if (limits.lookBack && end < n) {
            next = farthestPiece(stretch, end, piece.span, limits);
            for (std::int64_t shorter = 1; shorter <= kLookBack && piece.span - shorter >= 1; ++shorter) {
                const std::int64_t j = end - shorter;
                const auto shape = pieceFor(stretch, i, j, limits);
                if (!shape) continue;
                const FittedPiece after = farthestPiece(stretch, j, piece.span, limits);
                if (after.first + after.span > next->first + next->span) {
                    piece = {*shape, i, j - i};
                    next = after;
                }
            }
        }
        pieces.push_back(piece);
        guess = piece.span;
        i += guess;
    }
    return pieces;
}

namespace {

// The circle nearest the points in the squared measure: x² + y² + Dx + Ey + F = 0.
std::optional<Shape> circleOf(std::span<const Trace> path) {
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sz = 0, sxz = 0, syz = 0, n = 0;
    const double ox = path[0].sx, oy = path[0].sy;  // near the points, for precision
    for (const Trace& t : path)
        for (const PathPoint& p : {PathPoint{t.sx, t.sy}, t.at(0.5)}) {
            const double x = p.x - ox, y = p.y - oy, z = x * x + y * y;
            sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y, sz += z, sxz += x * z, syz += y * z, n += 1;
        }
    // Normal equations [sxx sxy sx; sxy syy sy; sx sy n] (D E F) = -(sxz syz sz).
    const double m[3][4] = {{sxx, sxy, sx, -sxz}, {sxy, syy, sy, -syz}, {sx, sy, n, -sz}};
    auto det = [](double a, double b, double c, double d, double e, double f, double g, double h, double k) {
        return a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    };
    const double d0 = det(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
    if (!(std::abs(d0) > 0)) return std::nullopt;
    const double dD = det(m[0][3], m[0][1], m[0][2], m[1][3], m[1][1], m[1][2], m[2][3], m[2][1], m[2][2]);
    const double dE = det(m[0][0], m[0][3], m[0][2], m[1][0], m[1][3], m[1][2], m[2][0], m[2][3], m[2][2]);
    const double dF = det(m[0][0], m[0][1], m[0][3], m[1][0], m[1][1], m[1][3], m[2][0], m[2][1], m[2][3]);
    const double D = dD / d0, E = dE / d0, F = dF / d0;
    const double r = std::sqrt(D * D / 4 + E * E / 4 - F);
    if (!std::isfinite(r)) return std::nullopt;
    return Shape{Shape::Circle, {ox - D / 2, oy - E / 2, r, 0, 360}};
}

}  // namespace

std::vector<FittedPiece> fitClosedPath(std::span<const Trace> path, const FitLimits& limits) {
    if (path.size() >= 2) {
        const auto circle = circleOf(path);
        if (circle && arcAllowed(circle->values[2], limits.lineRadius) &&
            withinBothWays(path, *circle, limits.deviation))
            return {{*circle, 0, static_cast<std::int64_t>(path.size())}};
    }
    return fitStretch(path, limits);
}

}  // namespace arkivo
