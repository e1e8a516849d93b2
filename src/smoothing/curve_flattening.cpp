// Flattening of the exact curves (declared in curves.h).
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "smoothing/curves.h"

namespace arkivo {

namespace {

// Below these shares of a curve's size and reach the doubles of its points
// no longer tell the polyline from the curve (their rounding is some 1e-15
// of the reach), and the halving would not end.
constexpr double kFinestOfSize = 1e-9;
constexpr double kFinestOfReach = 1e-13;
// A backstop only: the raised tolerance ends the halving long before.
constexpr int kMaxHalvings = 30;

double finestTolerance(double tol, const CurveExtent& e) {
    return std::max(tol, e.size * kFinestOfSize + e.reach * kFinestOfReach);
}

// Squared distance in the drawing plane from p to the chord from a to b.
double chordDistance2(const Point3& p, const Point3& a, const Point3& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double px = p.x - a.x, py = p.y - a.y;
    const double ll = dx * dx + dy * dy;
    const double t = ll > 0 ? std::clamp((px * dx + py * dy) / ll, 0.0, 1.0) : 0.0;
    const double ex = px - t * dx, ey = py - t * dy;
    return ex * ex + ey * ey;
}

bool samePoint(const Point3& a, const Point3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

template <class Eval>
class Flattener {
public:
    Flattener(const Eval& eval, double tol, std::vector<Point3>& out) : eval_(eval), tol_(tol), out_(out) {}

    void begin(double t) {
        out_.clear();
        last_ = take(t);
        out_.push_back(last_);
    }

    // The stretch from the last point taken up to parameter b, cut into
    // `pieces` before the halving.
    void stretch(double a, double b, int pieces) {
        double t0 = a;
        for (int i = 1; i <= pieces; ++i) {
            const double t1 = i == pieces ? b : a + (b - a) * i / pieces;
            const Point3 p0 = last_;  // a copy: the halving moves last_ on
            const Point3 p1 = take(t1);
            const double tm = (t0 + t1) / 2;
            refine(t0, p0, t1, p1, tm, take(tm), 0);
            t0 = t1;
        }
    }

    // Points that repeat the one before are left out, but a curve that
    // never leaves its start still has a start and an end.
    void end() {
        if (out_.size() < 2) out_.push_back(last_);
    }

    bool flat() const { return zHigh_ - zLow_ <= tol_; }

private:
    Point3 take(double t) {
        const Point3 p = eval_(t);
        zLow_ = std::min(zLow_, p.z);
        zHigh_ = std::max(zHigh_, p.z);
        return p;
    }

    void refine(double t0, const Point3& p0, double t1, const Point3& p1, double tm, const Point3& pm,
                int depth) {
        const double q1 = (t0 + tm) / 2, q3 = (tm + t1) / 2;
        const Point3 pq1 = take(q1), pq3 = take(q3);
        const double tol2 = tol_ * tol_;
        const bool close = chordDistance2(pm, p0, p1) <= tol2 && chordDistance2(pq1, p0, p1) <= tol2 &&
                           chordDistance2(pq3, p0, p1) <= tol2;
        if (close || depth >= kMaxHalvings || !(t0 < q1 && q3 < t1)) {
            emit(p1);
            return;
        }
        refine(t0, p0, tm, pm, q1, pq1, depth + 1);
        refine(tm, pm, t1, p1, q3, pq3, depth + 1);
    }

    void emit(const Point3& p) {
        if (!samePoint(p, out_.back())) out_.push_back(p);
        last_ = p;
    }

    const Eval& eval_;
    double tol_;
    std::vector<Point3>& out_;
    Point3 last_;
    double zLow_ = std::numeric_limits<double>::infinity();
    double zHigh_ = -std::numeric_limits<double>::infinity();
};

CurveFault planeFault(const Extrusion& extrusion) {
    return extrusion.plane() == Plane::Tilted ? CurveFault::Tilted : CurveFault::None;
}

bool toleranceUsable(double tol) { return tol > 0 && std::isfinite(tol); }

template <class Eval>
CurveFault planeKept(const Flattener<Eval>& flat, std::vector<Point3>& points) {
    if (flat.flat()) return CurveFault::None;
    points.clear();
    return CurveFault::OutOfPlane;
}

}  // namespace

CurveFault flattenPath(const SplinePath& path, const Extrusion& extrusion, double tol,
                       std::vector<Point3>& points) {
    points.clear();
    if (!toleranceUsable(tol)) return CurveFault::BadTolerance;
    if (CurveFault f = planeFault(extrusion); f != CurveFault::None) return f;
    tol = finestTolerance(tol, path.extent());
    const std::vector<double>& knots = path.knots();
    const auto p = static_cast<std::size_t>(path.degree());
    // Each stretch lies in one knot span, which spares the span search.
    std::size_t span = p;
    while (!(knots[span] < knots[span + 1])) ++span;
    const auto eval = [&](double u) { return path.atSpan(u, span); };
    Flattener<decltype(eval)> flat(eval, tol, points);
    flat.begin(path.start());
    // A span of degree p can swing from side to side of its chord up to
    // p - 1 times, between points that all lie on the chord; the halving
    // looks at a piece's midpoint and quarter points only, so each swing
    // gets pieces of its own first. A straight span needs no cut.
    const int pieces = path.degree() == 1 ? 1 : path.degree() + 1;
    for (; span < path.controlCount(); ++span)
        if (knots[span] < knots[span + 1]) flat.stretch(knots[span], knots[span + 1], pieces);
    flat.end();
    return planeKept(flat, points);
}

CurveFault flattenPath(const EllipsePath& path, const Extrusion& extrusion, double tol,
                       std::vector<Point3>& points) {
    points.clear();
    if (!toleranceUsable(tol)) return CurveFault::BadTolerance;
    if (CurveFault f = planeFault(extrusion); f != CurveFault::None) return f;
    tol = finestTolerance(tol, path.extent());
    const auto eval = [&](double t) { return path.at(t); };
    Flattener<decltype(eval)> flat(eval, tol, points);
    const double quarter = std::numbers::pi / 2;
    const int pieces = std::max(1, static_cast<int>(std::ceil((path.end() - path.start()) / quarter - 1e-9)));
    flat.begin(path.start());
    flat.stretch(path.start(), path.end(), 2 * pieces);
    flat.end();
    return planeKept(flat, points);
}

CurveFault flattenSpline(const SplineCurve& spline, double tol, std::vector<Point3>& points) {
    points.clear();
    if (!toleranceUsable(tol)) return CurveFault::BadTolerance;
    if (CurveFault f = checkSpline(spline); f != CurveFault::None) return f;
    return flattenPath(*SplinePath::build(spline), spline.extrusion, tol, points);
}

CurveFault flattenEllipse(const EllipseCurve& ellipse, double tol, std::vector<Point3>& points) {
    points.clear();
    if (!toleranceUsable(tol)) return CurveFault::BadTolerance;
    if (CurveFault f = checkEllipse(ellipse); f != CurveFault::None) return f;
    return flattenPath(*EllipsePath::build(ellipse), ellipse.extrusion, tol, points);
}

}  // namespace arkivo
