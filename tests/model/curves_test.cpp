/*
 * Tests EllipseCurve::full and span for pairs of start and end parameters. It also tests how a
 * SplineCurve's fit points are deduplicated and closed by distinctFitPoints, and checked by
 * checkSpline.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/curves.h"

namespace arkivo {
namespace {

// Equal parameters, or parameters a whole number of turns apart, make the ellipse full. This holds
// within a tiny tolerance: 6.28318530717958 falls short of 2π by about 6e-15. For other pairs, the
// span is wrapped into one turn. For example, 2.5 to 0.5 spans 2π − 2, about 4.283.
TEST(curves, ellipse_parameters_a_turn_apart_or_equal_make_it_full) {
    const struct {
        double start, end;
        bool full;
    } cases[] = {
        {0, 6.283185307179586, true}, {0, 6.28318530717958, true},  {1, 1, true},
        {0, 0, true},                 {0.5, 2.5, false},            {2.5, 0.5, false},
        {-1, 3, false},               {0, 12.566370614359172, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.end));
        EllipseCurve e;
        e.startParam = c.start;
        e.endParam = c.end;
        EXPECT_EQ(e.full(), c.full);
        if (!c.full) {
            // Adding 4π keeps fmod's argument positive for every case here.
            EXPECT_NEAR(e.span(), std::fmod(c.end - c.start + 4 * M_PI, 2 * M_PI), 1e-15);
        }
    }
}

// Adjacent repeats collapse, so five points become 3. With flags set to 1, the start point is
// added again, giving 4 points that end at y 0. Two equal points leave one distinct point, which
// is too few.
TEST(curves, repeated_fit_points_count_once_and_a_closed_list_comes_back_to_its_start) {
    SplineCurve s;
    s.fitPoints = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}};
    EXPECT_EQ(distinctFitPoints(s).size(), 3u);
    s.flags = 1;
    ASSERT_EQ(distinctFitPoints(s).size(), 4u);
    EXPECT_EQ(distinctFitPoints(s).back().y, 0);
    s.fitPoints = {{2, 2, 0}, {2, 2, 0}};
    EXPECT_EQ(checkSpline(s), CurveFault::TooFewFitPoints);
}

}  // namespace
}  // namespace arkivo
