// The distance between a stretch of polyline and what replaces it, both
// ways, against values worked out by hand; and the fit that keeps within it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "model/single.h"
#include "smoothing/fitter.h"
#include "smoothing/two_way.h"

namespace arkivo {
namespace {

struct V {
    double x, y, bulge = 0;
};

std::vector<Trace> path(const std::vector<V>& v) {
    std::vector<Trace> t;
    for (std::size_t k = 0; k + 1 < v.size(); ++k) t.push_back(bulgeTrace(v[k].x, v[k].y, v[k + 1].x, v[k + 1].y, v[k].bulge));
    return t;
}

std::vector<V> sampledArc(double r, double fromDeg, double toDeg, int steps) {
    std::vector<V> v;
    for (int i = 0; i <= steps; ++i) {
        const double a = (fromDeg + (toDeg - fromDeg) * i / steps) * M_PI / 180;
        v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return v;
}

// Far out, where two output lines meet, the numbers cannot part the
// source's points: what lies between points that round to one is as far as
// they are. The walk settles there at once, where it used to split what
// cannot be split until its step budget ran out, about a second a segment.
TEST(two_way, a_path_too_far_out_for_its_numbers_to_part_is_measured_without_delay) {
    std::vector<Trace> source, output;
    std::vector<std::int64_t> sourceOf;
    double far = 1e78;
    // Each farther out than the last, so that none settles by the one before.
    for (int k = 0; k < 8; ++k) {
        far *= 100;
        const double y = 10.0 * k, joint = far - far * 1e-14;
        source.push_back(bulgeTrace(far, y, 0, y, 0));
        output.push_back(shapeTrace({Shape::Line, {far, y, joint, y, 0}}));
        output.push_back(shapeTrace({Shape::Line, {joint, y, 0, y, 0}}));
        sourceOf.insert(sourceOf.end(), {k, k});
    }
    const auto start = std::chrono::steady_clock::now();
    const Farthest f = farthestBothWays(source, output, sourceOf, 1e-4);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    // Within the rounding of numbers this large.
    EXPECT_LE(f.distance, far * 1e-15);
}

TEST(two_way, distance_both_ways_with_its_place_and_side) {
    const double sagitta = 10 * (1 - std::cos(M_PI / 4));
    const struct {
        const char* name;
        std::vector<V> source;
        Shape output;
        double expected;
        bool onOutput;
    } cases[] = {
        {"the same line", {{0, 0}, {20, 0}}, {Shape::Line, {0, 0, 20, 0, 0}}, 0, false},
        {"a vertex beside the line", {{0, 0}, {10, 3}, {20, 0}}, {Shape::Line, {0, 0, 20, 0, 0}}, 3, false},
        {"a half-turn bulge over its chord", {{0, 0, 1}, {20, 0}}, {Shape::Line, {0, 0, 20, 0, 0}}, 10, false},
        {"a line running on past the stretch", {{0, 0}, {20, 0}}, {Shape::Line, {0, 0, 30, 0, 0}}, 10, true},
        // As far from the arc at the chord's middle as back: the source, measured first, keeps it.
        {"a quarter arc over its chord", {{10, 0}, {0, 10}}, {Shape::Arc, {0, 0, 10, 0, 90}}, sagitta, false},
        {"a quarter-turn bulge and its arc", {{10, 0, std::tan(M_PI / 8)}, {0, 10}}, {Shape::Arc, {0, 0, 10, 0, 90}}, 0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Trace> source = path(c.source);
        const std::vector<Trace> output{shapeTrace(c.output)};
        const std::vector<std::int64_t> sourceOf{0};
        const Farthest f = farthestBothWays(source, output, sourceOf, 1e-4);
        EXPECT_NEAR(f.distance, c.expected, 1e-4);
        if (c.expected > 0) EXPECT_EQ(f.onOutput, c.onOutput);
        // The decision agrees on either side of the distance.
        EXPECT_TRUE(withinBothWays(source, c.output, c.expected * 1.02 + 1e-9));
        if (c.expected > 0) EXPECT_FALSE(withinBothWays(source, c.output, c.expected * 0.98));
    }
}

// The arc from the first point through the second to the third.
Shape arcThrough(V a, V m, V b) {
    const double d = 2 * (a.x * (m.y - b.y) + m.x * (b.y - a.y) + b.x * (a.y - m.y));
    const double aa = a.x * a.x + a.y * a.y, mm = m.x * m.x + m.y * m.y, bb = b.x * b.x + b.y * b.y;
    const double cx = (aa * (m.y - b.y) + mm * (b.y - a.y) + bb * (a.y - m.y)) / d;
    const double cy = (aa * (b.x - m.x) + mm * (a.x - b.x) + bb * (m.x - a.x)) / d;
    auto deg = [&](V p) { return std::atan2(p.y - cy, p.x - cx) * 180 / M_PI; };
    const bool ccw = (m.x - a.x) * (b.y - a.y) - (m.y - a.y) * (b.x - a.x) > 0;  // a left turn
    return {Shape::Arc, {cx, cy, std::hypot(a.x - cx, a.y - cy), ccw ? deg(a) : deg(b), ccw ? deg(b) : deg(a)}};
}

TEST(two_way, what_the_decision_passes_is_within_the_limit_when_measured) {
    // Wobbly stretches along arcs and lines, some with bulges, against their
    // chord and the arc through their ends and middle: every pass, whichever
    // way it was decided, holds when the distance is measured finely.
    std::mt19937 random(29);
    std::uniform_real_distribution<double> unit(-1, 1);
    const double limit = 0.1;
    int passed = 0, refused = 0, arcsPassed = 0;
    for (int n = 0; n < 400; ++n) {
        const int count = 3 + n % 10;
        const double bend = unit(random) * 0.03, wobble = limit * (0.2 + 1.5 * std::abs(unit(random)));
        std::vector<V> v;
        double x = 0, y = 0, heading = unit(random);
        for (int k = 0; k < count; ++k) {
            v.push_back({x + wobble * unit(random), y + wobble * unit(random), n % 3 == 0 ? 0.05 * unit(random) : 0});
            heading += bend;
            x += 2 * std::cos(heading), y += 2 * std::sin(heading);
        }
        v.back().bulge = 0;
        const std::vector<Trace> stretch = path(v);
        const std::vector<std::int64_t> sourceOf{0};
        for (const Shape& element : {Shape{Shape::Line, {v.front().x, v.front().y, v.back().x, v.back().y, 0}},
                                     arcThrough(v.front(), v[v.size() / 2], v.back())}) {
            if (!withinBothWays(stretch, element, limit)) {
                ++refused;
                continue;
            }
            ++passed;
            arcsPassed += element.kind == Shape::Arc ? 1 : 0;
            const std::vector<Trace> output{shapeTrace(element)};
            EXPECT_LE(farthestBothWays(stretch, output, sourceOf, limit / 1000).distance, limit * 1.001)
                << "case " << n << (element.kind == Shape::Line ? " line" : " arc");
        }
    }
    // Both answers were met often enough for the check to mean something.
    EXPECT_GT(passed, 100);
    EXPECT_GT(arcsPassed, 30);
    EXPECT_GT(refused, 100);
}

TEST(two_way, a_bulge_trace_runs_through_the_midpoint_its_bulge_gives) {
    for (const double bulge : {1.0, -1.0, 0.25, 3.0}) {
        SCOPED_TRACE(bulge);
        const Trace t = bulgeTrace(-1, 0, 1, 0, bulge);
        const PathPoint mid = t.at(0.5);
        EXPECT_NEAR(mid.x, 0, 1e-12);
        EXPECT_NEAR(mid.y, -bulge, 1e-12);  // the sagitta, right of the chord for a positive bulge
        EXPECT_NEAR(t.at(1).x, 1, 1e-12);
    }
}

// Every piece ends on a vertex, the pieces follow each other over the whole
// stretch, and each keeps within the limit of its own part.
void expectFitHolds(const std::vector<Trace>& stretch, const std::vector<FittedPiece>& pieces, double limit) {
    std::int64_t next = 0;
    for (const FittedPiece& p : pieces) {
        EXPECT_EQ(p.first, next);
        EXPECT_GE(p.span, 1);
        next = p.first + p.span;
        const std::span<const Trace> part(stretch.data() + p.first, static_cast<std::size_t>(p.span));
        EXPECT_TRUE(withinBothWays(part, p.shape, limit * 1.02)) << "piece from " << p.first;
    }
    EXPECT_EQ(next, static_cast<std::int64_t>(stretch.size()));
}

TEST(fitter, takes_a_sampled_arc_in_one_and_a_corner_in_two) {
    const std::vector<Trace> arc = path(sampledArc(50, 0, 90, 90));
    const auto arcFit = fitStretch(arc, {0.01, 1000});
    ASSERT_EQ(arcFit.size(), 1u);
    EXPECT_EQ(arcFit[0].shape.kind, Shape::Arc);
    EXPECT_NEAR(arcFit[0].shape.values[2], 50, 0.01);
    expectFitHolds(arc, arcFit, 0.01);

    const std::vector<Trace> corner = path({{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}});
    const auto cornerFit = fitStretch(corner, {0.01, 1000});
    ASSERT_EQ(cornerFit.size(), 2u);
    EXPECT_EQ(cornerFit[0].shape.kind, Shape::Line);
    EXPECT_EQ(cornerFit[1].shape.kind, Shape::Line);
    expectFitHolds(corner, cornerFit, 0.01);
}

TEST(fitter, writes_no_arc_at_or_above_the_line_radius) {
    // A gentle bow of radius 5000 with a sagitta of 0.25 over its 100 mm.
    const std::vector<Trace> bow = path(sampledArc(5000, 89.4, 90.6, 40));
    const auto loose = fitStretch(bow, {1, 1000});
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(loose[0].shape.kind, Shape::Line);  // its chord keeps within 1 mm
    const auto tight = fitStretch(bow, {0.05, 1000});
    EXPECT_GT(tight.size(), 1u);
    for (const FittedPiece& p : tight) EXPECT_EQ(p.shape.kind, Shape::Line);
    expectFitHolds(bow, tight, 0.05);
    const auto arcsAllowed = fitStretch(bow, {0.05, 10000});
    ASSERT_EQ(arcsAllowed.size(), 1u);
    EXPECT_EQ(arcsAllowed[0].shape.kind, Shape::Arc);
}

// The fewest fit's search: one piece wherever one holds, however many
// segments it spans; past the line radius the chord where it keeps within,
// else an arc held just under the line radius.
TEST(fitter, the_fewest_fit_takes_one_piece_where_one_holds) {
    const FitLimits fewest{.deviation = 0.05, .lineRadius = 1000, .lookBack = true, .thorough = true};
    const struct {
        const char* what;
        std::vector<Trace> stretch;
        Shape::Kind kind;
    } cases[] = {
        {"an arc of 300 segments", path(sampledArc(40, 0, 270, 300)), Shape::Arc},
        // Radius 5000 over a 20 mm chord: a sagitta of 0.01.
        {"a bow its chord holds", path(sampledArc(5000, 89.885408, 90.114592, 20)), Shape::Line},
        // Radius 1500 over a 30 mm chord: the chord strays 0.075, an arc of
        // radius 1000 0.0375.
        {"a bow an arc at the line radius holds", path(sampledArc(1500, 89.427032, 90.572968, 30)), Shape::Arc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fit = fitStretch(c.stretch, fewest);
        EXPECT_EQ(fit.size(), 1u);
        EXPECT_EQ(fit.at(0).shape.kind, c.kind);
        if (c.kind == Shape::Arc) EXPECT_LT(toSingle(fit[0].shape.values[2]), 1000.0f);
        expectFitHolds(c.stretch, fit, 0.05);
    }
}

TEST(fitter, closes_a_sampled_circle_as_one_circle_and_a_square_as_its_edges) {
    std::vector<V> ring = sampledArc(20, 0, 360, 72);
    ring.back() = ring.front();
    const auto circle = fitClosedPath(path(ring), {0.05, 1000});
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_EQ(circle[0].shape.kind, Shape::Circle);
    EXPECT_NEAR(circle[0].shape.values[2], 20, 0.05);

    const std::vector<Trace> square = path({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    const auto edges = fitClosedPath(square, {0.05, 1000});
    EXPECT_EQ(edges.size(), 4u);
    expectFitHolds(square, edges, 0.05);
}

}  // namespace
}  // namespace arkivo
