/*
 * Builds evaluable spline and ellipse paths and evaluates them. SplinePath::build stores each
 * control point multiplied by its weight, or the cubic through fit points. at clamps u, finds its
 * knot span and blends the degree + 1 weighted points by de Boor's algorithm, dividing by the
 * weight only for rational splines. EllipsePath::build derives the minor axis from the extrusion
 * and the major axis. Each extent feeds the flattening's finest tolerance.
 */
#include "smoothing/curves.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "smoothing/fit_points.h"

namespace arkivo {

std::optional<SplinePath> SplinePath::build(const SplineCurve& spline) {
    if (checkSpline(spline) != CurveFault::None) return std::nullopt;
    SplinePath path;
    // `fit` is declared outside the branch because `points` may point into it for the rest of the
    // build.
    const std::vector<Point3>* points = &spline.controlPoints;
    FitCubic fit;
    if (spline.fitOnly()) {
        fit = cubicThroughFitPoints(spline);
        path.degree_ = 3;
        path.knots_ = std::move(fit.knots);
        points = &fit.controlPoints;
    } else {
        path.degree_ = spline.degree;
        path.knots_ = spline.knots;
    }
    path.rational_ = !spline.fitOnly() && std::any_of(spline.weights.begin(), spline.weights.end(),
                                                      [](double w) { return w != 1; });
    path.net_.reserve(points->size());
    for (std::size_t i = 0; i < points->size(); ++i) {
        const Point3& p = (*points)[i];
        // Weight 1 when no weights are stored or the spline is fit points only; point (2, 4, 0)
        // with weight 0.5 is stored as (1, 2, 0, 0.5).
        const double w = spline.weights.empty() || spline.fitOnly() ? 1.0 : spline.weights[i];
        path.net_.push_back({p.x * w, p.y * w, p.z * w, w});
    }
    return path;
}

CurveExtent SplinePath::extent() const {
    double lo[3], hi[3];
    double reach = 0;
    for (std::size_t k = 0; k < net_.size(); ++k) {
        const Weighted& q = net_[k];
        const double c[3] = {q.x / q.w, q.y / q.w, q.z / q.w};
        for (int i = 0; i < 3; ++i) {
            // lo and hi are set from the first control point and widened by the rest.
            lo[i] = k == 0 ? c[i] : std::min(lo[i], c[i]);
            hi[i] = k == 0 ? c[i] : std::max(hi[i], c[i]);
            reach = std::max(reach, std::fabs(c[i]));
        }
    }
    return {std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]), reach};
}

std::size_t SplinePath::spanOf(double u) const {
    const auto p = static_cast<std::size_t>(degree_);
    const std::size_t n = net_.size();
    // The first knot above u among knots[p..n] marks the span before it. With degree 2, knots 0 0
    // 0 1 2 2 2 and n = 4, u = 1.5 gives k = 3. u = 2 finds none, so k = 4, which the step below
    // moves back to 3.
    const auto above = std::upper_bound(knots_.begin() + static_cast<std::ptrdiff_t>(p),
                                        knots_.begin() + static_cast<std::ptrdiff_t>(n + 1), u);
    std::size_t k = static_cast<std::size_t>(above - knots_.begin()) - 1;
    // At the end of the range: the last span that is not empty.
    if (k >= n) {
        k = n - 1;
        while (!(knots_[k] < knots_[k + 1])) --k;
    }
    return k;
}

Point3 SplinePath::at(double u) const {
    // Clamping keeps u inside a span that spanOf can find.
    u = std::clamp(u, start(), end());
    return atSpan(u, spanOf(u));
}

Point3 SplinePath::atSpan(double u, std::size_t k) const {
    const auto p = static_cast<std::size_t>(degree_);
    std::array<Weighted, kMaxSplineDegree + 1> d;
    // The degree + 1 control points k - p to k are copied into a fixed array, so no allocation
    // takes place.
    std::copy_n(net_.begin() + static_cast<std::ptrdiff_t>(k - p), p + 1, d.begin());
    for (std::size_t r = 1; r <= p; ++r) {
        // j runs downward so that d[j - 1] still holds the previous level when d[j] is blended.
        for (std::size_t j = p; j >= r; --j) {
            const double left = knots_[k - p + j];
            const double a = (u - left) / (knots_[k + 1 + j - r] - left);
            const double b = 1 - a;
            Weighted& e = d[j];
            const Weighted& f = d[j - 1];
            e.x = b * f.x + a * e.x;
            e.y = b * f.y + a * e.y;
            e.z = b * f.z + a * e.z;
            // Weights of 1 stay 1: a plain spline spares the weight and the division.
            if (rational_) e.w = b * f.w + a * e.w;
        }
    }
    const Weighted& q = d[p];
    if (!rational_) return {q.x, q.y, q.z};
    return {q.x / q.w, q.y / q.w, q.z / q.w};
}

std::optional<EllipsePath> EllipsePath::build(const EllipseCurve& e) {
    if (checkEllipse(e) != CurveFault::None) return std::nullopt;
    EllipsePath path;
    path.centre_ = e.centre;
    path.major_ = e.majorAxis;
    const Extrusion& n = e.extrusion;
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    const double nx = n.x / len, ny = n.y / len, nz = n.z / len;
    const Point3& a = e.majorAxis;
    // With unit n = (0, 0, 1), major (2, 0, 0) and ratio 0.5, minor is (0, 1, 0); with n = (0, 0,
    // -1) it is (0, -1, 0).
    path.minor_ = {e.ratio * (ny * a.z - nz * a.y), e.ratio * (nz * a.x - nx * a.z),
                   e.ratio * (nx * a.y - ny * a.x)};
    path.start_ = e.startParam;
    path.end_ = e.startParam + e.span();
    path.full_ = e.full();
    return path;
}

Point3 EllipsePath::at(double t) const {
    const double c = std::cos(t);
    const double s = std::sin(t);
    return {centre_.x + c * major_.x + s * minor_.x, centre_.y + c * major_.y + s * minor_.y,
            centre_.z + c * major_.z + s * minor_.z};
}

CurveExtent EllipsePath::extent() const {
    const double major = std::hypot(major_.x, major_.y, major_.z);
    // Reach is the centre's largest coordinate magnitude plus the major axis length; size is the
    // major diameter.
    const double reach = std::max({std::fabs(centre_.x), std::fabs(centre_.y), std::fabs(centre_.z)}) + major;
    return {2 * major, reach};
}

}  // namespace arkivo
