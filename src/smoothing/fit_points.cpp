/*
 * Builds the clamped cubic B-spline that passes through a spline's fit points.
 * cubicThroughFitPoints gives the points from distinctFitPoints chord-length parameters, lays out
 * the knots, and fixes the two end control points and their neighbours from the end derivatives.
 * It then solves a tridiagonal system for the inner control points. endDerivative takes a stored
 * tangent, or else the slope of a parabola through nearby fit points.
 */
#include "smoothing/fit_points.h"

#include <cmath>
#include <cstddef>

namespace arkivo {

namespace {

Point3 operator+(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 operator-(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 operator*(const Point3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double length(const Point3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// Chord-length parameters from 0 to 1. A point whose parameter rounds onto
// the one before (a step below the double's resolution) is dropped.
std::vector<double> chordParameters(std::vector<Point3>& q, double& total) {
    total = 0;
    for (std::size_t k = 1; k < q.size(); ++k) total += length(q[k] - q[k - 1]);
    std::vector<double> u{0};
    std::vector<Point3> kept{q.front()};
    double run = 0;
    for (std::size_t k = 1; k < q.size(); ++k) {
        run += length(q[k] - q[k - 1]);
        const bool last = k + 1 == q.size();
        const double t = last ? 1.0 : run / total;
        // A point is skipped when its parameter does not rise above the one before it, or when it
        // reaches 1 before the last point. The last point always gets exactly 1, so the kept
        // parameters rise strictly from 0 to 1.
        if (!last && !(t > u.back() && t < 1)) continue;
        u.push_back(t);
        kept.push_back(q[k]);
    }
    q = std::move(kept);
    return u;
}

enum class At { First, Middle, Last };

// The derivative of the parabola through qa, qb, qc at parameters
// ua < ub < uc, at one of the three.
Point3 parabolaDerivative(const Point3& qa, const Point3& qb, const Point3& qc, double ua, double ub,
                          double uc, At at) {
    const double h1 = ub - ua;
    const double h2 = uc - ub;
    const Point3 d1 = (qb - qa) * (1 / h1);
    const Point3 d2 = (qc - qb) * (1 / h2);
    // One-sided and central derivatives of the parabola. With h1 = h2, First gives d1 - (d2 -
    // d1)/2.
    if (at == At::First) return d1 - (d2 - d1) * (h1 / (h1 + h2));
    if (at == At::Last) return d2 + (d2 - d1) * (h2 / (h1 + h2));
    return (d1 * h2 + d2 * h1) * (1 / (h1 + h2));
}

Point3 endDerivative(const SplineCurve& s, const std::vector<Point3>& q, const std::vector<double>& u,
                     double total, bool start) {
    const Point3& given = start ? s.startTangent : s.endTangent;
    if ((start ? s.hasStartTangent : s.hasEndTangent) && length(given) > 0)
        return given * (total / length(given));
    const std::size_t m = q.size() - 1;
    if (m == 1) return q[1] - q[0];
    // At the seam, q[m-1] gets the parameter u[m-1] - 1, so that it comes before q[0] at 0.
    if (s.closed()) return parabolaDerivative(q[m - 1], q[0], q[1], u[m - 1] - 1, 0, u[1], At::Middle);
    if (start) return parabolaDerivative(q[0], q[1], q[2], u[0], u[1], u[2], At::First);
    return parabolaDerivative(q[m - 2], q[m - 1], q[m], u[m - 2], u[m - 1], u[m], At::Last);
}

// The four cubic basis functions on span `s` at u.
void cubicBasis(const std::vector<double>& knots, std::size_t s, double u, double (&n)[4]) {
    // The triangular basis recurrence. It needs knots[s] <= u <= knots[s+1] with s >= 3, and the
    // divisors must be nonzero.
    double left[4] = {};
    double right[4] = {};
    n[0] = 1;
    for (std::size_t j = 1; j <= 3; ++j) {
        left[j] = u - knots[s + 1 - j];
        right[j] = knots[s + j] - u;
        double saved = 0;
        for (std::size_t r = 0; r < j; ++r) {
            const double temp = n[r] / (right[r + 1] + left[j - r]);
            n[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        n[j] = saved;
    }
}

// Solves for the inner control points P[2..m]: row k (1 <= k < m) says
// a P[k] + b P[k+1] + c P[k+2] = Q[k] (Thomas's algorithm).
void solveInner(const std::vector<double>& knots, const std::vector<double>& u, const std::vector<Point3>& q,
                std::vector<Point3>& p) {
    const std::size_t m = q.size() - 1;
    std::vector<double> a(m), b(m), c(m);
    std::vector<Point3> r(m);
    for (std::size_t k = 1; k < m; ++k) {
        double n[4];
        // u[k] equals knots[k+3]. At that knot, n[3] is 0, so row k involves only P[k], P[k+1] and
        // P[k+2].
        cubicBasis(knots, k + 3, u[k], n);
        a[k] = n[0];
        b[k] = n[1];
        c[k] = n[2];
        r[k] = q[k];
    }
    // P[1] and P[m+1] are already fixed from the end derivatives, so their terms move to the
    // right-hand side.
    r[1] = r[1] - p[1] * a[1];
    r[m - 1] = r[m - 1] - p[m + 1] * c[m - 1];
    for (std::size_t k = 2; k < m; ++k) {
        const double f = a[k] / b[k - 1];
        b[k] -= f * c[k - 1];
        r[k] = r[k] - r[k - 1] * f;
    }
    p[m] = r[m - 1] * (1 / b[m - 1]);
    // Back substitution runs from k = m-2 down to 1.
    for (std::size_t k = m - 1; k-- > 1;) p[k + 1] = (r[k] - p[k + 2] * c[k]) * (1 / b[k]);
}

}  // namespace

FitCubic cubicThroughFitPoints(const SplineCurve& spline) {
    std::vector<Point3> q = distinctFitPoints(spline);
    double total = 0;
    const std::vector<double> u = chordParameters(q, total);
    const std::size_t m = q.size() - 1;

    FitCubic out;
    out.knots.assign(4, 0.0);
    for (std::size_t k = 1; k < m; ++k) out.knots.push_back(u[k]);
    out.knots.insert(out.knots.end(), 4, 1.0);

    const Point3 d0 = endDerivative(spline, q, u, total, true);
    const Point3 dm = endDerivative(spline, q, u, total, false);
    std::vector<Point3>& p = out.controlPoints;
    // There are m+1 fit points and two end derivatives, giving m+3 control points. With (m-1)+8
    // knots, the knot count is the control point count plus 4.
    p.resize(m + 3);
    p[0] = q[0];
    // A clamped cubic's start derivative is 3(P1-P0)/knots[4], and knots[4] is u[1]. When m = 1,
    // u[1] is 1.
    p[1] = q[0] + d0 * (u[1] / 3);
    p[m + 1] = q[m] - dm * ((1 - u[m - 1]) / 3);
    p[m + 2] = q[m];
    // With m = 1, all four control points are already fixed.
    if (m >= 2) solveInner(out.knots, u, q, p);
    return out;
}

}  // namespace arkivo
