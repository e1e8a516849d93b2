#include "smoothing/two_way.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "model/angles.h"
#include "smoothing/interval_bounds.h"

namespace arkivo {

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();

struct Box {
    double minX = -kInfinite, minY = -kInfinite, maxX = kInfinite, maxY = kInfinite;

    double distanceFrom(double x, double y) const {
        const double dx = std::max({minX - x, 0.0, x - maxX});
        const double dy = std::max({minY - y, 0.0, y - maxY});
        return std::sqrt(dx * dx + dy * dy);
    }
};

Box boxOf(const Trace& t) {
    if (!t.arc)
        return {std::min(t.sx, t.ex), std::min(t.sy, t.ey), std::max(t.sx, t.ex), std::max(t.sy, t.ey)};
    return {t.cx - t.r, t.cy - t.r, t.cx + t.r, t.cy + t.r};
}

struct Near {
    double distance = kInfinite;
    std::int64_t index = 0;
    bool exact = true;  // else only an upper bound
};

// The nearest of a set of traces to a point. The trace nearest the last
// point and its neighbours are tried first; the whole set only when none of
// them is near `enough`, which is then an upper bound and not exact.
class NearestTrace {
public:
    explicit NearestTrace(std::span<const Trace> traces) : traces_(traces) {
        distances_.reserve(traces.size());
        boxes_.reserve(traces.size());
        for (const Trace& t : traces) {
            distances_.emplace_back(t.shape());
            boxes_.push_back(boxOf(t));
        }
    }

    std::int64_t size() const { return static_cast<std::int64_t>(traces_.size()); }
    const Trace& trace(std::int64_t i) const { return traces_[static_cast<std::size_t>(i)]; }
    bool isLine(std::int64_t i) const { return !traces_[static_cast<std::size_t>(i)].arc; }

    Near operator()(double x, double y, std::int64_t hint, double enough) const {
        Near best;
        const std::int64_t n = size();
        for (std::int64_t i = std::max<std::int64_t>(hint - 1, 0); i <= std::min(hint + 1, n - 1); ++i)
            take(best, i, x, y);
        if (best.distance <= enough) {
            best.exact = n <= 3;
            return best;
        }
        for (std::int64_t i = 0; i < n; ++i)
            if (boxes_[static_cast<std::size_t>(i)].distanceFrom(x, y) < best.distance) take(best, i, x, y);
        return best;
    }

private:
    void take(Near& best, std::int64_t i, double x, double y) const {
        const double d = distances_[static_cast<std::size_t>(i)](x, y);
        if (d < best.distance || (std::isnan(d) && !std::isnan(best.distance))) best = {d, i};
    }

    std::span<const Trace> traces_;
    std::vector<ShapeDistance> distances_;
    std::vector<Box> boxes_;
};

// A cheap certain answer for the usual pair: every source point near the
// element, and the source running along it from one end to the other. Along
// a line, the source's projection then sweeps the whole line; round an arc,
// its angle about the centre sweeps the whole arc; every point of the
// element has a source point on its own perpendicular or ray, as near as
// that source point is to the element. False means unsure, not farther.
class QuickCheck {
public:
    QuickCheck(std::span<const Trace> stretch, const Shape& element, double limit)
        : s_(stretch), e_(element), limit_(limit) {}

    bool surelyWithin() {
        if (s_.empty()) return false;
        const ShapeDistance toElement(e_);
        for (const Trace& t : s_)
            if (!(toElement(t.sx, t.sy) <= limit_)) return (beyond_ = true, false);
        if (!(toElement(s_.back().ex, s_.back().ey) <= limit_)) return (beyond_ = true, false);
        return e_.kind == Shape::Line ? alongLine() : roundArc();
    }

    // A vertex of the source lies farther from the element than the limit.
    bool surelyBeyond() const { return beyond_; }

private:
    static double length(double x, double y) { return std::sqrt(x * x + y * y); }

    // An angle's stand-in that grows with it from 0 to 4 a turn, without
    // trigonometry: turns measured in it add up as the angles do.
    static double pseudoAngle(double x, double y) {
        const double p = y / (std::abs(x) + std::abs(y));
        return x < 0 ? 2 - p : (y < 0 ? 4 + p : p);
    }

    bool endsMeet(double e0x, double e0y, double e1x, double e1y, bool swapped) const {
        const Trace& a = s_.front();
        const Trace& b = s_.back();
        const double p0x = swapped ? b.ex : a.sx, p0y = swapped ? b.ey : a.sy;
        const double p1x = swapped ? a.sx : b.ex, p1y = swapped ? a.sy : b.ey;
        return length(e0x - p0x, e0y - p0y) <= limit_ && length(e1x - p1x, e1y - p1y) <= limit_;
    }

    bool alongLine() const {
        const double(&v)[5] = e_.values;
        for (const Trace& t : s_)
            if (t.arc && !(bulgeNearLine(t, v) <= limit_)) return false;
        return endsMeet(v[0], v[1], v[2], v[3], false) || endsMeet(v[0], v[1], v[2], v[3], true);
    }

    // How far a bulge of at most a quarter turn strays from the element
    // line, when all of it lies beside the line (not past its ends); else infinite.
    static double bulgeNearLine(const Trace& t, const double (&v)[5]) {
        const double dx = v[2] - v[0], dy = v[3] - v[1], len = length(dx, dy);
        if (std::abs(t.sweep) > kPi / 2 || !(len > 0)) return kInfinite;
        const double ux = dx / len, uy = dy / len;
        // Past an end of the line, a point is no farther from it than its
        // reach past the end and its offset together.
        const auto [alongLo, alongHi] = bulgeRange(t, ux, uy);
        const double start = ux * v[0] + uy * v[1];
        const double past = std::max({start - alongLo, alongHi - start - len, 0.0});
        const auto [sideLo, sideHi] = bulgeRange(t, -uy, ux);
        const double offset = -uy * v[0] + ux * v[1];
        return length(past, std::max(std::abs(sideLo - offset), std::abs(sideHi - offset)));
    }

    // Whether direction (x, y) from the centre lies on the arc, its ends included.
    bool onArc(double x, double y) const {
        if (whole_) return true;
        const double leftOfStart = sx_ * y - sy_ * x, rightOfEnd = x * ey_ - y * ex_;
        return overHalf_ ? !(leftOfStart < 0 && rightOfEnd < 0) : leftOfStart >= 0 && rightOfEnd >= 0;
    }

    // Whether the turn from direction a to b, the short way, passes an end of the arc.
    bool passesAnEnd(double ax, double ay, double bx, double by) const {
        if (whole_) return false;
        auto between = [&](double ux, double uy) {
            const double ab = ax * by - ay * bx, au = ax * uy - ay * ux, ub = ux * by - uy * bx;
            return (ab > 0 && au > 0 && ub > 0) || (ab < 0 && au < 0 && ub < 0);
        };
        return between(sx_, sy_) || between(ex_, ey_);
    }

    bool roundArc() {
        const double(&v)[5] = e_.values;
        const double cx = v[0], cy = v[1], r = std::abs(v[2]);
        if (!(r > limit_)) return false;  // the source then keeps clear of the centre
        if (e_.kind == Shape::Arc) {
            double sweep = std::fmod(v[4] - v[3], 360.0);
            if (sweep <= 0) sweep += 360;
            whole_ = sweep >= 360;
            overHalf_ = sweep > 180;
            sx_ = std::cos(v[3] * kPi / 180), sy_ = std::sin(v[3] * kPi / 180);
            ex_ = std::cos(v[4] * kPi / 180), ey_ = std::sin(v[4] * kPi / 180);
        } else {
            whole_ = true;
        }
        // The source's own ends may lie a rounding outside the arc's ends:
        // they are within the limit of them (checked below), and so is the
        // bit of their segment outside.
        double travel = 0;
        for (std::size_t k = 0; k < s_.size(); ++k) {
            const Trace& t = s_[k];
            const double ax = t.sx - cx, ay = t.sy - cy, bx = t.ex - cx, by = t.ey - cy;
            const bool first = k == 0, last = k + 1 == s_.size();
            if ((!first && !onArc(ax, ay)) || (!last && !onArc(bx, by))) return false;
            if (!first && !last && passesAnEnd(ax, ay, bx, by)) return false;
            if ((first || last) && !(onArc(ax, ay) && onArc(bx, by) && !passesAnEnd(ax, ay, bx, by)) &&
                !endSegmentNear(t, cx, cy, r))
                return false;
            if (!(pieceOffCircle(t, cx, cy, r) <= limit_)) return false;
            double turn = pseudoAngle(bx, by) - pseudoAngle(ax, ay);  // the short way: under half a turn
            if (turn > 2) turn -= 4;
            if (turn <= -2) turn += 4;
            travel += turn;
        }
        if (whole_ && e_.kind != Shape::Arc) return std::abs(travel) > 4 - 1e-12;
        if (whole_) return false;
        double arcTurn = pseudoAngle(ex_, ey_) - pseudoAngle(sx_, sy_);
        if (arcTurn <= 0) arcTurn += 4;
        const double e0x = cx + r * sx_, e0y = cy + r * sy_, e1x = cx + r * ex_, e1y = cy + r * ey_;
        return (endsMeet(e0x, e0y, e1x, e1y, false) && std::abs(travel - arcTurn) < 2) ||
               (endsMeet(e0x, e0y, e1x, e1y, true) && std::abs(travel + arcTurn) < 2);
    }

    // A straight end segment partly past an end of the arc: every point of
    // it is within the limit of that end or of the circle, as both of its
    // ends are of the arc's nearer end.
    bool endSegmentNear(const Trace& t, double cx, double cy, double r) const {
        if (whole_ || (t.arc && std::abs(t.sweep) > kPi / 2)) return false;
        for (const auto& [ux, uy] : {std::pair{sx_, sy_}, std::pair{ex_, ey_}}) {
            const double px = cx + r * ux, py = cy + r * uy;
            if (farthestFrom(t, px, py) <= limit_) return true;
        }
        return false;
    }

    // The farthest point of a straight piece or a bulge (of at most half a
    // turn) from (px, py): an end, or the bulge's point opposite it.
    static double farthestFrom(const Trace& t, double px, double py) {
        double far = std::max(length(t.sx - px, t.sy - py), length(t.ex - px, t.ey - py));
        if (!t.arc) return far;
        const double wx = t.cx - px, wy = t.cy - py, w = length(wx, wy);
        if (w > 0 && onBulge(t, t.cx + t.r * wx / w, t.cy + t.r * wy / w)) far = std::max(far, w + t.r);
        return far;
    }

    // The farthest a source piece lies from the circle: off its ends, or
    // inside where it comes nearest the centre (a bulge turning more than a
    // quarter is left to the walk).
    static double pieceOffCircle(const Trace& t, double cx, double cy, double r) {
        if (!t.arc) {
            const auto [lo, hi] = distanceRange(t, 0, 1, cx, cy);
            return std::max(hi - r, r - lo);
        }
        if (std::abs(t.sweep) > kPi / 2) return kInfinite;
        double lo = std::min(length(t.sx - cx, t.sy - cy), length(t.ex - cx, t.ey - cy));
        double hi = std::max(length(t.sx - cx, t.sy - cy), length(t.ex - cx, t.ey - cy));
        const double wx = t.cx - cx, wy = t.cy - cy, w = length(wx, wy);
        if (w > 0) {
            // The bulge circle's nearest and farthest points from the centre, where the bulge passes them.
            if (onBulge(t, t.cx + t.r * wx / w, t.cy + t.r * wy / w)) hi = std::max(hi, w + t.r);
            if (onBulge(t, t.cx - t.r * wx / w, t.cy - t.r * wy / w)) lo = std::min(lo, std::abs(w - t.r));
        }
        return std::max(hi - r, r - lo);
    }

    // Whether a point of a bulge's circle lies on the bulge (of at most half
    // a turn): on the side of its chord that it bends to.
    static bool onBulge(const Trace& t, double x, double y) {
        const double side = (t.ex - t.sx) * (y - t.sy) - (t.ey - t.sy) * (x - t.sx);
        return t.sweep > 0 ? side < 0 : side > 0;
    }

    // The least and largest of direction (ux, uy) · x over a bulge of at most half a turn.
    static std::pair<double, double> bulgeRange(const Trace& t, double ux, double uy) {
        double lo = std::min(ux * t.sx + uy * t.sy, ux * t.ex + uy * t.ey);
        double hi = std::max(ux * t.sx + uy * t.sy, ux * t.ex + uy * t.ey);
        const double centre = ux * t.cx + uy * t.cy;
        if (onBulge(t, t.cx + t.r * ux, t.cy + t.r * uy)) hi = std::max(hi, centre + t.r);
        if (onBulge(t, t.cx - t.r * ux, t.cy - t.r * uy)) lo = std::min(lo, centre - t.r);
        return {lo, hi};
    }

    std::span<const Trace> s_;
    const Shape& e_;
    double limit_;
    bool whole_ = false, overHalf_ = false, beyond_ = false;
    double sx_ = 1, sy_ = 0, ex_ = 1, ey_ = 0;
};

// When an interval is settled: its bound at or below `settle`, or within
// `slack` of the farthest found, or within `slackShare` of it as a share
// (at most half the resolution); the walk stops once a distance passes `failAbove`. A strict walk takes the bound of an interval left unsettled
// at the resolution for its distance, so that a pass is never by rounding.
struct WalkLimits {
    double settle = 0;
    double slack = 0;
    double resolution = 0;
    double slackShare = 0;
    double failAbove = kInfinite;
    bool strict = false;
};

struct Sample {
    double t = 0;
    double distance = 0;
    std::int64_t near = 0;
    PathPoint at;
};

// The farthest point of `path` from `target`, found into `worst`.
class Walk {
public:
    Walk(const Trace& path, const NearestTrace& target, const WalkLimits& limits, Farthest& worst)
        : path_(path), target_(target), limits_(limits), worst_(worst) {}

    void run(std::int64_t& hint, bool onOutput, std::int64_t index) {
        hint_ = hint, onOutput_ = onOutput, index_ = index;
        std::vector<std::pair<Sample, Sample>> open;
        open.push_back({sample(0), sample(1)});
        while (!open.empty() && !(worst_.distance > limits_.failAbove)) {
            const auto [a, b] = open.back();
            open.pop_back();
            const double length = path_.length * (b.t - a.t);
            const double most = bound(a, b, length);
            if (!(most > level())) continue;
            // At the resolution, or past the work a walk may take (a path too
            // long or too far out for its numbers to part): the interval's bound
            // stands for it, so that nothing is understated.
            const bool spent = ++steps_ > kMostSteps;
            const double middle = (a.t + b.t) / 2;
            // No parameter between its ends: the numbers cannot part it.
            const bool whole = !(middle > a.t && middle < b.t);
            if (!(length > limits_.resolution) || spent || whole) {
                if (limits_.strict || spent || whole) worst_.distance = std::max(worst_.distance, most);
                continue;
            }
            const Sample m = sample(middle);
            open.push_back({a, m});
            open.push_back({m, b});
        }
        hint = hint_;
    }

private:
    double level() const {
        const double share = std::min(limits_.resolution / 2, limits_.slackShare * worst_.distance);
        return std::max(limits_.settle, worst_.distance + std::max(limits_.slack, share));
    }

    // No point in between can be farther than the ends allow along the
    // path's length; along a straight path from a straight target, the
    // distance is convex and the ends are the farthest.
    double bound(const Sample& a, const Sample& b, double length) const {
        // Ends that round to one point: what lies between them is nearer to
        // it than the coordinates' own rounding, and so is its distance.
        if (a.at.x == b.at.x && a.at.y == b.at.y && (!path_.arc || std::abs(path_.sweep) * (b.t - a.t) < kPi / 4))
            return std::max(a.distance, b.distance);
        const double lipschitz = (a.distance + b.distance + length) / 2;
        if (a.near != b.near) return lipschitz;
        if (!path_.arc && target_.isLine(a.near)) return std::min(lipschitz, std::max(a.distance, b.distance));
        return std::min(lipschitz, exactBound(path_, a.t, b.t, target_.trace(a.near), a.distance, b.distance));
    }

    Sample sample(double t) {
        const PathPoint p = path_.at(t);
        const Near near = target_(p.x, p.y, hint_, level());
        hint_ = near.index;
        // A bound near enough to settle with is no distance to report.
        if ((near.exact && near.distance > worst_.distance) || std::isnan(near.distance)) {
            const bool end = t == 0 || t == 1;
            worst_ = {std::isnan(near.distance) ? kInfinite : near.distance, p, onOutput_, index_,
                      end && !onOutput_, index_ + (t == 1 ? 1 : 0)};
        }
        return {t, std::isnan(near.distance) ? kInfinite : near.distance, near.index, p};
    }

    static constexpr std::int64_t kMostSteps = std::int64_t{1} << 20;

    const Trace& path_;
    const NearestTrace& target_;
    const WalkLimits& limits_;
    Farthest& worst_;
    std::int64_t steps_ = 0;
    std::int64_t hint_ = 0;
    bool onOutput_ = false;
    std::int64_t index_ = 0;
};

bool finiteShape(const Shape& s) {
    for (double v : s.values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

bool withinBothWays(std::span<const Trace> stretch, const Shape& element, double limit) {
    if (!finiteShape(element)) return false;
    QuickCheck quick(stretch, element, limit);
    if (quick.surelyWithin()) return true;
    if (quick.surelyBeyond()) return false;
    const Trace out[] = {shapeTrace(element)};
    const NearestTrace toElement{out};
    const WalkLimits limits{limit, 0, limit / 50, 0, limit, true};
    Farthest worst;
    std::int64_t hint = 0;
    for (std::size_t k = 0; k < stretch.size(); ++k) {
        Walk(stretch[k], toElement, limits, worst).run(hint, false, static_cast<std::int64_t>(k));
        if (worst.distance > limit) return false;
    }
    const NearestTrace toStretch{stretch};
    Walk(out[0], toStretch, limits, worst).run(hint, true, 0);
    return !(worst.distance > limit);
}

namespace {

// Whether piece i's stretch of `source` runs along it, keeping within `reach`.
bool runsAlong(std::span<const Trace> source, const OutputPiece& piece, double reach) {
    const auto n = static_cast<std::int64_t>(source.size());
    if (piece.segSpan < 1 || piece.segSpan > n || piece.firstSeg < 0 || !finiteShape(piece.shape)) return false;
    const std::int64_t first = piece.firstSeg % n;
    if (first + piece.segSpan <= n)
        return QuickCheck(source.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(piece.segSpan)),
                          piece.shape, reach)
            .surelyWithin();
    std::vector<Trace> wrapped;
    for (std::int64_t k = 0; k < piece.segSpan; ++k) wrapped.push_back(source[static_cast<std::size_t>((first + k) % n)]);
    return QuickCheck(wrapped, piece.shape, reach).surelyWithin();
}

}  // namespace

Farthest farthestBothWays(std::span<const Trace> source, std::span<const Trace> output,
                          std::span<const std::int64_t> sourceOf, double resolution,
                          std::span<const OutputPiece> pieces) {
    Farthest worst;
    if (source.empty()) return worst;
    if (output.empty()) return {kInfinite, {source[0].sx, source[0].sy}, false, 0, true, 0};
    // The piece written for each source segment, where its search starts.
    std::vector<std::int64_t> pieceOf(source.size(), -1);
    for (std::size_t i = 0; i < sourceOf.size(); ++i) {
        const std::int64_t k = sourceOf[i];
        if (k >= 0 && k < static_cast<std::int64_t>(source.size()) && pieceOf[static_cast<std::size_t>(k)] < 0)
            pieceOf[static_cast<std::size_t>(k)] = static_cast<std::int64_t>(i);
    }
    std::int64_t carried = 0;
    for (std::int64_t& p : pieceOf) p = p < 0 ? carried : (carried = p);

    // Intervals whose bound is exact resolve far below the resolution, so
    // that small distances are told; only a bound by length stops at it.
    const WalkLimits limits{0, 1e-6, resolution, 0.005, kInfinite};
    const NearestTrace toOutput{output};
    for (std::size_t k = 0; k < source.size(); ++k) {
        std::int64_t hint = pieceOf[k];
        Walk(source[k], toOutput, limits, worst).run(hint, false, static_cast<std::int64_t>(k));
    }
    const NearestTrace toSource{source};
    // No source point is farther from the output, to within the walk's slack.
    const double reach = worst.distance + resolution / 2;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (i < pieces.size() && runsAlong(source, pieces[i], reach)) continue;
        std::int64_t hint = i < sourceOf.size() ? std::clamp<std::int64_t>(sourceOf[i], 0, toSource.size() - 1) : 0;
        Walk(output[i], toSource, limits, worst).run(hint, true, static_cast<std::int64_t>(i));
    }
    return worst;
}

Farthest polylineDeviation(const Workspace& ws) {
    const std::int64_t n = ws.vertexCount;
    if (n < 1) return {};
    const auto& v = ws.vertexList;
    const Vertex& first = v[0];
    const Vertex& last = v[static_cast<std::size_t>(n - 1)];
    const bool closing = (ws.polyFlags & 1) != 0 && n >= 2 && (last.x != first.x || last.y != first.y);
    std::vector<Trace> source;
    source.reserve(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k + 1 < n + (closing ? 1 : 0); ++k) {
        const Vertex& from = v[static_cast<std::size_t>(k)];
        const Vertex& to = v[static_cast<std::size_t>((k + 1) % n)];
        source.push_back(bulgeTrace(from.x, from.y, to.x, to.y, from.bulge));
    }
    if (source.empty()) source.push_back(bulgeTrace(first.x, first.y, first.x, first.y, 0));
    std::vector<Trace> output;
    std::vector<std::int64_t> sourceOf;
    for (const OutputPiece& piece : ws.polylineOutput) {
        output.push_back(shapeTrace(piece.shape));
        sourceOf.push_back(piece.firstSeg);
    }
    for (const OutputPiece& piece : ws.polylineOutput)
        if (!finiteShape(piece.shape)) return {kInfinite, {first.x, first.y}, true, 0, false, 0};
    const double resolution = ws.maxDeviation > 0 ? ws.maxDeviation / 50 : 0.002;
    Farthest f = farthestBothWays(source, output, sourceOf, resolution, ws.polylineOutput);
    if (f.vertex >= n) f.vertex = 0;  // the end of the closing segment
    return f;
}

}  // namespace arkivo
