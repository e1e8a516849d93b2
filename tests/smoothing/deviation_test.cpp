// Distances to the shapes the conversion writes, and the midpoints of bulge
// segments, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "smoothing/deviation.h"

namespace arkivo {
namespace {

// For circles and arcs the cases read the five numbers as centre, radius, and start and end
// degrees. Arc 350 to 10 covers 0 degrees, so (12, 0) is 2 off, and arc -90 to 0 holds (0, -7), 3
// off. Outside an arc's angles the nearer end counts: (0, -10) to (10, 0) is hypot(10, 10).
TEST(Deviation, distance_to_each_kind_of_shape) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        Shape shape;
        double x, y, expected;
    } cases[] = {
        {"line, beside it", {Shape::Line, {0, 0, 10, 0, 0}}, 4, 3, 3},
        {"line, past its end", {Shape::Line, {0, 0, 10, 0, 0}}, 13, 4, 5},
        {"line of no length", {Shape::Line, {1, 1, 1, 1, 0}}, 4, 5, 5},
        {"circle, inside", {Shape::Circle, {0, 0, 10, 0, 360}}, 3, 4, 5},
        {"circle, outside", {Shape::Circle, {0, 0, 10, 0, 360}}, 0, -12, 2},
        {"arc, within its angles", {Shape::Arc, {0, 0, 10, 0, 90}}, 6, 8, 0},
        {"arc, outside them: the nearer end", {Shape::Arc, {0, 0, 10, 0, 90}}, 0, -10, std::hypot(10, 10)},
        {"arc across 0 degrees", {Shape::Arc, {0, 0, 10, 350, 10}}, 12, 0, 2},
        {"arc with negative start", {Shape::Arc, {0, 0, 10, -90, 0}}, 0, -7, 3},
        {"arc whose angles meet: a whole turn", {Shape::Arc, {0, 0, 10, 30, 30}}, -11, 0, 1},
        {"a value that is not finite", {Shape::Line, {0, 0, inf, 0, 0}}, 1, 1, inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double d = ShapeDistance(c.shape)(c.x, c.y);
        // For the non-finite case only infinity is required, of either sign.
        if (std::isinf(c.expected))
            EXPECT_TRUE(std::isinf(d));
        else
            EXPECT_NEAR(d, c.expected, 1e-12);
    }
}

TEST(Deviation, a_bulge_segment_is_measured_at_its_arc_midpoint) {
    auto ws = Workspace::create();
    // Counter-clockwise half turn from (-1, 0) to (1, 0): through (0, -1);
    // a negative bulge turns the other way, a quarter of it bends less.
    const struct { double bulge, x, y; } cases[] = {{1, 0, -1}, {-1, 0, 1}, {0.25, 0, -0.25}, {0, 0, 0}};
    // With half chord 1, the bend's height is the bulge times 1. Bulge 0.25 puts the midpoint at
    // (0, -0.25), and bulge 0 leaves the chord midpoint (0, 0).
    for (const auto& c : cases) {
        ws->vertexList[0] = {-1, 0, c.bulge};
        ws->vertexList[1] = {1, 0, 0};
        ws->vertexCount = 2;
        const PathPoint mid = segmentMidpoint(*ws, 0);
        EXPECT_NEAR(mid.x, c.x, 1e-15);
        EXPECT_NEAR(mid.y, c.y, 1e-15);
    }
}

}  // namespace
}  // namespace arkivo
