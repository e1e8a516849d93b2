// The exact curves against what is known of them without any other program:
// circles made as rational splines, closed splines that meet, cubics
// through fit points; and flattening that keeps within its tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "curve_kinds.h"
#include "smoothing/curves.h"

namespace arkivo {
namespace {

// Full 3D Euclidean distance through the three-argument std::hypot; used where curve points are
// compared with stored control and fit points, z included.
double distance(const Point3& a, const Point3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Distance in the xy plane only. t is p's projection onto ab as a fraction of ab, clamped to [0,
// 1], so past either end the nearer end is measured, and a segment of zero length measures to a.
// For p = (4, 3), a = (0, 0), b = (10, 0): t = 0.4, distance 3.
double segmentDistance(const Point3& p, const Point3& a, const Point3& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double ll = dx * dx + dy * dy;
    const double t = ll > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / ll, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The distance to the nearest segment from `from` on among the next few:
// the samples follow the curve, so their segments do too. A nearer segment
// left out only makes the distance larger.
double polylineDistance(const Point3& p, const std::vector<Point3>& line, std::size_t& from) {
    double best = std::numeric_limits<double>::infinity();
    // Only up to 16 segments from `from` are tried, never past the last one. `to` is exclusive,
    // and with the caller's two or more points at least one segment is always tried.
    const std::size_t to = std::min(line.size() - 1, from + 16);
    std::size_t nearest = from;
    for (std::size_t i = from; i < to; ++i) {
        const double d = segmentDistance(p, line[i], line[i + 1]);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    // The nearest segment becomes the next call's start, so the window slides along the polyline
    // as the samples move along the curve and never moves back.
    from = nearest;
    return best;
}

// The polyline starts and ends where the curve does, and no point of a
// dense sampling of the curve lies further than `tol` from it.
void expectWithin(const std::function<Point3(double)>& at, double start, double end,
                  const std::vector<Point3>& line, double tol, bool straight = false) {
    ASSERT_GE(line.size(), 2u);
    const Point3 first = at(start), last = at(end);
    // Exact equality: the line must begin and end with the very points the curve evaluates to.
    EXPECT_EQ(line.front().x, first.x);
    EXPECT_EQ(line.front().y, first.y);
    EXPECT_EQ(line.back().x, last.x);
    EXPECT_EQ(line.back().y, last.y);
    double worst = 0;
    const int samples = 8000;
    std::size_t segment = 0;
    for (int i = 0; i <= samples; ++i)
        worst = std::max(worst, polylineDistance(at(start + (end - start) * i / samples), line, segment));
    // The factor 1 + 1e-9 only absorbs rounding in the distance sums.
    EXPECT_LE(worst, tol * (1 + 1e-9));
    // Not wastefully fine: the halving stops once a piece is close enough.
    if (!straight) {
        // Straight input is exempt because its polyline can lie on the curve itself, leaving a
        // worst distance of 0.
        EXPECT_GT(worst, tol / 16);
    }
}

// Every kind with "circle" in its name is sampled at 1001 even parameters. Each point must lie 1
// from the origin in the xy plane within 1e-15, so the rational form must give the circle itself.
TEST(curves, rational_splines_of_circles_lie_on_the_circle) {
    for (const auto& kind : test::splineKinds()) {
        if (kind.name.find("circle") == std::string::npos) continue;
        SCOPED_TRACE(kind.name);
        const auto path = SplinePath::build(kind.curve);
        ASSERT_TRUE(path);
        for (int i = 0; i <= 1000; ++i) {
            const Point3 p = path->at(path->start() + (path->end() - path->start()) * i / 1000);
            EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-15);
        }
    }
}

TEST(curves, closed_splines_end_where_they_start_and_the_domain_is_as_stored) {
    for (const auto& kind : test::splineKinds()) {
        if (!kind.curve.closed()) continue;
        SCOPED_TRACE(kind.name);
        const auto path = SplinePath::build(kind.curve);
        ASSERT_TRUE(path);
        EXPECT_LT(distance(path->at(path->start()), path->at(path->end())), 1e-12);
    }
    // The "periodic" kind must report its domain as 0 to 4, not a rescaled one.
    const auto periodic = SplinePath::build(test::splineKind("periodic"));
    EXPECT_EQ(periodic->start(), 0);
    EXPECT_EQ(periodic->end(), 4);
    // Outside the domain the end point is taken.
    EXPECT_EQ(distance(periodic->at(-2), periodic->at(0)), 0);
}

// For every open kind the curve's ends must match the first and last control points within 1e-12.
TEST(curves, clamped_splines_run_from_their_first_to_their_last_control_point) {
    for (const auto& kind : test::splineKinds()) {
        if (kind.curve.closed()) continue;
        SCOPED_TRACE(kind.name);
        const auto path = SplinePath::build(kind.curve);
        ASSERT_TRUE(path);
        EXPECT_LT(distance(path->at(path->start()), kind.curve.controlPoints.front()), 1e-12);
        EXPECT_LT(distance(path->at(path->end()), kind.curve.controlPoints.back()), 1e-12);
    }
}

// A spline with fit points only, with flags 8 unless told otherwise; the closed case below passes
// 1 | 8.
SplineCurve fitOnly(std::vector<Point3> fit, int flags = 8) {
    SplineCurve s;
    s.flags = flags;
    s.fitPoints = std::move(fit);
    return s;
}

// The direction of the chord from u to v.
Point3 direction(const SplinePath& path, double u, double v) {
    const Point3 a = path.at(u), b = path.at(v);
    const double l = distance(a, b);
    return {(b.x - a.x) / l, (b.y - a.y) / l, (b.z - a.z) / l};
}

TEST(curves, fit_point_splines_pass_through_their_fit_points) {
    // Six fit points with (20, 5) given twice, so five stay distinct. The start tangent points
    // straight up and the end tangent along (0.6, 0.8).
    SplineCurve tangents = fitOnly({{0, 0}, {10, 5}, {20, 5}, {20, 5}, {35, -10}, {40, 0}});
    tangents.hasStartTangent = tangents.hasEndTangent = true;
    tangents.startTangent = {0, 1, 0};
    tangents.endTangent = {0.6, 0.8, 0};
    const struct {
        const char* name;
        SplineCurve spline;
        // How many points distinctFitPoints must return: repeats count once, and the closed case
        // expects 5 from its 4 given points.
        std::size_t distinct;
    } cases[] = {
        {"two points", fitOnly({{1, 1}, {4, 5}}), 2},
        {"three points", fitOnly({{0, 0}, {10, 10}, {20, 0}}), 3},
        {"tangents given, a point repeated", tangents, 5},
        {"closed", fitOnly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1 | 8), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = SplinePath::build(c.spline);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->degree(), 3);
        // The inner knots are the fit points' parameters.
        const std::vector<Point3> q = distinctFitPoints(c.spline);
        ASSERT_EQ(q.size(), c.distinct);
        // A clamped cubic through n points has n + 6 knots, the first four and last four equal, so
        // knots[3] to knots[n + 2] are the points' parameters. With two points there are 8 knots,
        // and knots[3] and knots[4] belong to (1, 1) and (4, 5).
        ASSERT_EQ(path->knots().size(), q.size() + 6);
        for (std::size_t k = 0; k < q.size(); ++k)
            EXPECT_LT(distance(path->at(path->knots()[k + 3]), q[k]), 1e-12) << k;
    }
    const auto given = SplinePath::build(tangents);
    // The test takes this spline's domain as 0 to 1 and reads the chord direction at each end.
    const Point3 s = direction(*given, 0, 1e-9), e = direction(*given, 1 - 1e-9, 1);
    EXPECT_NEAR(s.y, 1, 1e-6);
    EXPECT_NEAR(e.x, 0.6, 1e-6);
    EXPECT_NEAR(e.y, 0.8, 1e-6);
    // A closed one turns smoothly where it closes.
    const auto closed = SplinePath::build(cases[3].spline);
    // The direction leaving parameter 0 and the one arriving at 1 must agree.
    const Point3 a = direction(*closed, 0, 1e-9), b = direction(*closed, 1 - 1e-9, 1);
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    // Two points make the straight line between them.
    const auto line = SplinePath::build(cases[0].spline);
    EXPECT_LT(segmentDistance(line->at(0.3), {1, 1}, {4, 5}), 1e-12);
}

TEST(curves, flattening_keeps_within_the_tolerance) {
    // One vector serves every call, so each flattening must replace the line's contents; the exact
    // end checks in expectWithin would catch leftovers.
    std::vector<Point3> line;
    for (const auto& kind : test::splineKinds()) {
        const auto path = SplinePath::build(kind.curve);
        ASSERT_TRUE(path);
        // Both tolerances scale with the path's extent size, so each shape is judged at its own
        // scale.
        for (double tol : {path->extent().size * 1e-3, path->extent().size * 1e-5}) {
            SCOPED_TRACE(kind.name + " " + std::to_string(tol));
            ASSERT_EQ(flattenSpline(kind.curve, tol, line), CurveFault::None);
            // A degree 1 spline skips expectWithin's lower bound on the worst distance.
            const bool straight = kind.curve.degree == 1;
            expectWithin([&](double u) { return path->at(u); }, path->start(), path->end(), line, tol, straight);
            // A straight spline is its control points.
            if (straight) {
                EXPECT_EQ(line.size(), kind.curve.controlPoints.size());
            }
        }
    }
    for (const auto& kind : test::ellipseKinds()) {
        const auto path = EllipsePath::build(kind.curve);
        ASSERT_TRUE(path);
        for (double tol : {0.05, 1e-5}) {
            SCOPED_TRACE(kind.name + " " + std::to_string(tol));
            ASSERT_EQ(flattenEllipse(kind.curve, tol, line), CurveFault::None);
            expectWithin([&](double t) { return path->at(t); }, path->start(), path->end(), line, tol);
        }
    }
}

// Centre (10, 0, 0), major axis (5, 0, 0), ratio 0.5, a full turn, and a last argument of -1. At t
// = pi/2 the point is the centre plus the minor axis, 5 × 0.5 = 2.5 long, sent to -y: (10, -2.5).
TEST(curves, an_ellipse_seen_from_below_stays_where_it_is_and_turns_clockwise) {
    // Its centre and axis are world coordinates: only the minor axis turns.
    const auto path = EllipsePath::build(test::ellipseOf({10, 0, 0}, {5, 0, 0}, 0.5, 0, 2 * M_PI, -1));
    const Point3 p = path->at(M_PI / 2);
    // x is checked only within 1e-15 because cos(pi/2) in doubles is not exactly 0.
    EXPECT_NEAR(p.x, 10, 1e-15);
    EXPECT_EQ(p.y, -2.5);
    EXPECT_TRUE(path->full());
}

TEST(curves, curves_out_of_the_drawing_plane_are_left_out) {
    // This line climbs 1 in z. It is refused at tolerance 0.5 but flattened at 1, so height out of
    // the plane is judged against the tolerance.
    SplineCurve rising = test::splineOf(1, {0, 0, 1, 1}, {{0, 0, 0}, {10, 0, 1}});
    SplineCurve tilted = test::splineKind("degree 3");
    tilted.extrusion = {0, 1, 1};
    EllipseCurve leaning = test::ellipseOf({0, 0, 0}, {10, 0, 0.5}, 0.5, 0, 1);
    EllipseCurve turned = leaning;
    turned.majorAxis.z = 0;
    // The major axis is back in the plane, but an extrusion leaning only 1e-9 in x is already
    // reported as Tilted.
    turned.extrusion = {1e-9, 0, 1};
    std::vector<Point3> line;
    EXPECT_EQ(flattenSpline(rising, 0.5, line), CurveFault::OutOfPlane);
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(flattenSpline(rising, 1, line), CurveFault::None);
    EXPECT_EQ(flattenSpline(tilted, 0.5, line), CurveFault::Tilted);
    EXPECT_EQ(flattenEllipse(leaning, 0.1, line), CurveFault::OutOfPlane);
    EXPECT_EQ(flattenEllipse(turned, 0.1, line), CurveFault::Tilted);
}

TEST(curves, bad_tolerances_and_bad_curves_flatten_to_their_reason) {
    const SplineCurve good = test::splineKind("degree 3");
    SplineCurve bad = good;
    // Setting knot 5 to 0.5 breaks the knot order, which both flattening and building must refuse.
    bad.knots[5] = 0.5;
    // The line starts with one point so the test can see it emptied on each refusal.
    std::vector<Point3> line{{1, 2, 3}};
    for (double tol : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(tol);
        EXPECT_EQ(flattenSpline(good, tol, line), CurveFault::BadTolerance);
        EXPECT_EQ(flattenEllipse(test::ellipseKinds()[0].curve, tol, line), CurveFault::BadTolerance);
        EXPECT_TRUE(line.empty());
    }
    EXPECT_EQ(flattenSpline(bad, 0.1, line), CurveFault::KnotsDecreasing);
    EXPECT_FALSE(SplinePath::build(bad));
    EXPECT_EQ(flattenEllipse(test::ellipseOf({0, 0, 0}, {1, 0, 0}, 2, 0, 1), 0.1, line),
              CurveFault::RatioOutOfRange);
}

TEST(curves, a_tolerance_below_the_doubles_reach_still_ends) {
    std::vector<Point3> line;
    SplineCurve far = test::splineKind("degree 3");
    // Near 1e12 adjacent doubles lie about 1.2e-4 apart, so halving can never reach 1e-12. The
    // flattening must still stop, with fewer than 100000 points.
    for (Point3& p : far.controlPoints) p.x += 1e12;
    ASSERT_EQ(flattenSpline(far, 1e-12, line), CurveFault::None);
    EXPECT_LT(line.size(), 100000u);
}

}  // namespace
}  // namespace arkivo
