/*
 * Checks the plane geometry primitives against exact doubles: the constants, distances, directions
 * between points, circles through three points or through two points with a radius, and arc
 * midpoints. Many expected values carry the rounding of the shortened pi, so exact equality pins
 * the arithmetic down. One Primitives object goes through every call. It counts directions asked
 * between equal points, flags coincident points, and keeps the last circle and last midpoint,
 * which are handed back when no new result can be made. Tests preset those fields to tell a
 * fallback from a computed result.
 */
#include "smoothing/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>


namespace arkivo {
namespace {

// Each TEST_F gets its own Primitives, and the counter checks at test ends assume it starts with
// nothing counted.
struct GeometryTest : ::testing::Test {
    Primitives prim;
};

TEST(geometry_constants, turns_derive_from_the_shortened_pi) {
    EXPECT_EQ(kPi, 3.141592653589);
    EXPECT_EQ(kHalfPi, kPi / 2);
    EXPECT_EQ(kThreeHalfPi, kPi * 3 / 2);
    // The literal is kPi × 3 / 2 with the shortened pi, not three halves of the exact pi.
    EXPECT_EQ(kThreeHalfPi, 4.7123889803834995);
    EXPECT_EQ(kTwoPi, kPi * 2);
}

TEST(point_distance, is_the_euclidean_distance) {
    EXPECT_EQ(pointDistance(1, 2, 4, 6), 5);
    EXPECT_EQ(pointDistance(4, 6, 1, 2), 5);
    EXPECT_EQ(pointDistance(-3, 7, -3, 7), 0);
}

TEST(chord_angle, is_acute_and_a_zero_divisor_gives_the_quarter_turn) {
    EXPECT_EQ(chordAngle(1, 1), 0.7853981633974483);
    EXPECT_EQ(chordAngle(-1, 1), 0.7853981633974483);
    EXPECT_EQ(chordAngle(3, -3), 0.7853981633974483);
    // A zero second argument gives 1.5707963267945, the shortened kPi / 2, while the non-zero
    // cases above give full-precision pi/4.
    EXPECT_EQ(chordAngle(5, 0), 1.5707963267945);
    EXPECT_EQ(chordAngle(0, 0), 1.5707963267945);
}

struct DirectionCase {
    const char* name;
    double toX, toY;  // seen from (2, 3)
    double rad;
    double deg;
};

// Every quadrant rule, in radians and degrees, from a point off the origin.
const DirectionCase kDirections[] = {
    {"east", 7, 3, 0, 0},
    {"north_east", 3, 4, 0.7853981633974483, 45.00000000001136},
    {"north", 2, 9, 1.5707963267945, 90},
    {"north_west", 1, 4, 2.3561944901915517, 134.99999999998863},
    {"west", -1, 3, 3.141592653589, 180},
    {"south_west", 1, 2, 3.9269908169864483, 225.00000000001137},
    {"south", 2, -4, 4.7123889803834995, 270},
    {"south_east", 3, 2, 5.497787143780552, 314.99999999998863},
};

// Diagonals show degrees converted with the shortened pi: full-precision pi/4 × 180 / kPi is
// 45.00000000001136. The axis directions give kHalfPi, kPi and kThreeHalfPi exactly.
TEST_F(GeometryTest, point_angles_follow_the_quadrant_rules) {
    for (const auto& c : kDirections) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(directionRad(prim, 2, 3, c.toX, c.toY), c.rad);
        EXPECT_EQ(directionDeg(prim, 2, 3, c.toX, c.toY), c.deg);
    }
    EXPECT_EQ(prim.samePointAngles, 0);
}

TEST_F(GeometryTest, equal_points_are_counted_and_give_zero) {
    EXPECT_EQ(directionRad(prim, 4, 5, 4, 5), 0);
    EXPECT_EQ(directionDeg(prim, -1, 0, -1, 0), 0);
    // One count per call, from directionRad and directionDeg alike.
    EXPECT_EQ(prim.samePointAngles, 2);
}

TEST_F(GeometryTest, snap_distance_drops_distances_below_a_ten_thousandth) {
    EXPECT_EQ(snapDistance(0, 0, 0.00009, 0), 0);
    // Exactly 1e-4 is kept; only smaller distances become 0.
    EXPECT_EQ(snapDistance(0, 0, 0, 0.0001), 0.0001);
    EXPECT_EQ(snapDistance(1, 2, 4, 6), 5);
}

// Start, mid and end points; expected centre, radius, turn, angles sa and ea in radians, sweep and
// bulge.
struct ThreePointCase {
    const char* name;
    double sx, sy, mx, my, ex, ey;
    double cx, cy, ra;
    std::int16_t turn;
    double sa, ea, sweep, bulge;
};

// A half circle's bulge is tan(sweep / 4) with the shortened pi, 0.9999999999996033 rather than 1.
// Clockwise gives turn 1, a negative bulge and angles from the end's 0 to the start's pi.
// Counter-clockwise runs from the start's pi to the end, stored as 2 × kPi so that ea exceeds sa.
const ThreePointCase kCircles[] = {
    {"clockwise_half_circle", 0, 0, 1, 1, 2, 0, 1, 0, 1, 1, 0, 3.141592653589, 3.141592653589,
     -0.9999999999996033},
    {"counter_clockwise_half_circle", 0, 0, 1, -1, 2, 0, 1, 0, 1, 0, 3.141592653589,
     6.283185307178, 3.141592653589, 0.9999999999996033},
    {"corner_with_a_circle", 0, 0, 0, 5, 5, 5, 2.5, 2.5, 3.5355339059327378, 1,
     0.7853981633974483, 3.9269908169864483, 3.141592653589, -0.9999999999996033},
};

TEST_F(GeometryTest, three_point_circle_reproduces_the_known_results) {
    for (const auto& c : kCircles) {
        SCOPED_TRACE(c.name);
        const ThreePointArc r = circleThroughThree(prim, c.sx, c.sy, c.mx, c.my, c.ex, c.ey);
        EXPECT_EQ(r.cx, c.cx);
        EXPECT_EQ(r.cy, c.cy);
        EXPECT_EQ(r.ra, c.ra);
        EXPECT_EQ(r.turn, c.turn);
        EXPECT_EQ(r.sa, c.sa);
        EXPECT_EQ(r.ea, c.ea);
        EXPECT_EQ(r.sweep, c.sweep);
        EXPECT_EQ(r.bulge, c.bulge);
    }
    EXPECT_FALSE(prim.coincidentPoints);
}

// Turn 0 is counter-clockwise and 1 clockwise, as the case names have it.
struct TurnCase {
    const char* name;
    double sx, sy, mx, my, ex, ey;  // on the circle of radius 5 about (0, 0)
    std::int16_t turn;
    double sweepDeg;
};

// One case for each direction of the chord from start to end, both turns.
const TurnCase kTurns[] = {
    {"right_and_up_counter_clockwise", 3, -4, 5, 0, 4, 3, 0, 90},
    {"right_and_up_clockwise", 3, -4, -5, 0, 4, 3, 1, 270},
    {"straight_up_counter_clockwise", 3, -4, 5, 0, 3, 4, 0, 106.26020470831196},
    {"straight_up_clockwise", 3, -4, -5, 0, 3, 4, 1, 253.73979529168804},
    {"left_and_down_counter_clockwise", 4, 3, -3, 4, -5, 0, 0, 143.13010235415598},
    {"left_and_down_clockwise", 4, 3, 0, -5, -5, 0, 1, 216.86989764584402},
    {"left_level_counter_clockwise", 4, 3, 0, 5, -4, 3, 0, 106.26020470831196},
    {"left_level_clockwise", 4, 3, 0, -5, -4, 3, 1, 253.73979529168804},
    {"straight_down_counter_clockwise", -3, 4, -5, 0, -3, -4, 0, 106.26020470831196},
    {"straight_down_clockwise", -3, 4, 5, 0, -3, -4, 1, 253.73979529168804},
    {"right_level_counter_clockwise", -4, -3, 0, -5, 4, -3, 0, 106.26020470831196},
    {"right_level_clockwise", -4, -3, 0, 5, 4, -3, 1, 253.73979529168804},
};

TEST_F(GeometryTest, three_point_arc_runs_counter_clockwise_through_the_mid_point) {
    for (const auto& c : kTurns) {
        SCOPED_TRACE(c.name);
        const ThreePointArc r = circleThroughThree(prim, c.sx, c.sy, c.mx, c.my, c.ex, c.ey);
        EXPECT_EQ(r.turn, c.turn);
        EXPECT_NEAR(r.cx, 0, 1e-12);
        EXPECT_NEAR(r.cy, 0, 1e-12);
        EXPECT_NEAR(r.ra, 5, 1e-12);
        EXPECT_LT(r.sa, r.ea);
        EXPECT_EQ(r.sweep, r.ea - r.sa);
        EXPECT_NEAR(r.sweep * 180 / kPi, c.sweepDeg, 1e-9);
        // The bulge's size is tan(sweep / 4), and its sign follows the turn: positive for
        // counter-clockwise, negative for clockwise.
        const double magnitude = std::tan(r.sweep / 4);
        EXPECT_EQ(r.bulge, c.turn == 0 ? magnitude : -magnitude);
        // The mid point lies on the arc from sa counter-clockwise to ea.
        double past = std::fmod(std::atan2(c.my, c.mx) - r.sa, 2 * kPi);
        if (past < 0) past += 2 * kPi;
        EXPECT_LT(r.sa + past, r.ea);
        // Start and end sit at the ends that the turn gives them.
        const double startAngle = c.turn == 0 ? r.sa : r.ea;
        EXPECT_NEAR(5 * std::cos(startAngle), c.sx, 1e-9);
        EXPECT_NEAR(5 * std::sin(startAngle), c.sy, 1e-9);
    }
}

// Collinear points, and a corner whose first bisector is vertical, give the marker 1000000 for
// centre and radius, turn -1 and bulge 0. sa, ea and sweep come from prim.lastCircle.
TEST_F(GeometryTest, three_point_circle_without_a_circle_gives_the_far_line_marker) {
    struct Case {
        const char* name;
        double sx, sy, mx, my, ex, ey;
    };
    const Case cases[] = {
        {"collinear", 0, 0, 5, 0, 10, 0},
        {"collinear_slanted", 1, 1, 2, 2, 4, 4},
        {"corner_whose_first_bisector_is_vertical", 0, 0, 5, 0, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // lastCircle's fields in order are cx, cy, sa, ea, sweep, ra, turn and bulge, as the
        // checks here and in the equal-points test match them.
        prim.lastCircle = {7, 8, -0.5, 2.5, 3, 9, 0, 0.25};
        const ThreePointArc r = circleThroughThree(prim, c.sx, c.sy, c.mx, c.my, c.ex, c.ey);
        EXPECT_EQ(r.cx, 1000000);
        EXPECT_EQ(r.cy, 1000000);
        EXPECT_EQ(r.ra, 1000000);
        EXPECT_EQ(r.turn, -1);
        EXPECT_EQ(r.bulge, 0);
        EXPECT_EQ(r.sa, -0.5);
        EXPECT_EQ(r.ea, 2.5);
        EXPECT_EQ(r.sweep, 3);
    }
    EXPECT_FALSE(prim.coincidentPoints);
    EXPECT_EQ(prim.samePointAngles, 0);
}

// The mid point lies exactly on the computed line, yet rounding leaves the
// bisectors a hair from parallel: a huge circle with no turn. Its angles are
// the previous ones, only brought into order.
TEST_F(GeometryTest, three_point_circle_with_the_mid_point_on_the_line_orders_the_old_angles) {
    struct Case {
        double sa, ea;
        double wantSa, wantEa, wantSweep;
    };
    // For example, (-1, 6): sa gains 2 × kPi to 5.283185307178, and sweep is 0.716814692822. With
    // (2, 0), ea becomes 6.283185307178; with (4, 1), sa drops to -2.283185307178; and (1, 2)
    // stays as it is.
    const Case cases[] = {
        {-1, 6, 5.283185307178, 6, 0.716814692822},
        {-1, -0.5, 5.283185307178, 5.783185307178, 0.5},
        {-0.5, -1, -0.5, 5.283185307178, 5.783185307178},
        {3, -1, 3, 5.283185307178, 2.283185307178},
        {2, 0, 2, 6.283185307178, 4.283185307178},
        {4, 1, -2.283185307178, 1, 3.283185307178},
        {1, 2, 1, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sa " << c.sa << " ea " << c.ea);
        prim.lastCircle = {};
        prim.lastCircle.sa = c.sa;
        prim.lastCircle.ea = c.ea;
        // The mid point lies on y = 35/42 x: 25 × 35 / 42 = 20.833333333333336.
        const ThreePointArc r = circleThroughThree(prim, 0, 0, 25, 20.833333333333336, 42, 35);
        EXPECT_EQ(r.turn, -1);
        EXPECT_EQ(r.bulge, 0);
        // The radius is a huge computed one, not the marker.
        EXPECT_NE(r.ra, 1000000);
        EXPECT_EQ(r.sa, c.wantSa);
        EXPECT_EQ(r.ea, c.wantEa);
        EXPECT_EQ(r.sweep, c.wantSweep);
    }
}

TEST_F(GeometryTest, three_point_circle_with_two_equal_points_only_sets_the_flag) {
    struct Case {
        const char* name;
        double sx, sy, mx, my, ex, ey;
    };
    const Case cases[] = {
        {"start_is_mid", 1, 1, 1, 1, 4, 0},
        {"start_is_end", 1, 1, 3, 3, 1, 1},
        {"mid_is_end", 1, 1, 4, 0, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prim.coincidentPoints = false;
        prim.lastCircle = {7, 8, -0.5, 2.5, 3, 9, 0, 0.25};
        // Any two equal points set coincidentPoints and hand back lastCircle whole, turn and bulge
        // included.
        const ThreePointArc r = circleThroughThree(prim, c.sx, c.sy, c.mx, c.my, c.ex, c.ey);
        EXPECT_TRUE(prim.coincidentPoints);
        EXPECT_EQ(r.cx, 7);
        EXPECT_EQ(r.cy, 8);
        EXPECT_EQ(r.sa, -0.5);
        EXPECT_EQ(r.ea, 2.5);
        EXPECT_EQ(r.sweep, 3);
        EXPECT_EQ(r.ra, 9);
        EXPECT_EQ(r.turn, 0);
        EXPECT_EQ(r.bulge, 0.25);
    }
    EXPECT_EQ(prim.samePointAngles, 0);
}

struct TwoPointCase {
    const char* name;
    double fx, fy, sx, sy, rootX, rootY, radius;
    double cx, cy, sa, ea;
};

// Chord (0, 0)-(2, 0) with radius 2 has centres (1, ±1.7320508075688772), and a root at (1, 5)
// picks the upper one, with angles of about 240 to 300 degrees. A radius below half the chord
// gives the chord midpoint. Equal points give a whole circle centred 2 from (1, 1) toward the
// root.
const TwoPointCase kTwoPointCircles[] = {
    {"root_above", 0, 0, 2, 0, 1, 5, 2, 1, 1.7320508075688772, 240.00000000001515,
     299.9999999999849},
    {"sign_of_radius_ignored", 0, 0, 2, 0, 1, 5, -2, 1, 1.7320508075688772, 240.00000000001515,
     299.9999999999849},
    {"root_below", 0, 0, 2, 0, 1, -5, 2, 1, -1.7320508075688772, -240.00000000001515,
     60.00000000001514},
    {"tie_takes_the_second_candidate", 0, 0, 2, 0, 1, 0, 2, 1, 1.7320508075688772,
     240.00000000001515, 299.9999999999849},
    {"radius_below_half_the_chord", 0, 0, 2, 0, 1, 5, 0.5, 1, 0, -180, 0},
    {"vertical_chord", 0, 0, 0, 2, 5, 1, 2, 1.7320508075688772, 1, -149.9999999999924,
     149.9999999999924},
    {"slanted_chord", 0, 0, 2, 2, 0, 2, 2, 0, 2, -90, 0},
    {"equal_points_give_a_full_circle", 1, 1, 1, 1, -5, 1, 2, -1, 1, 0, 360},
    // The discriminant is rounded to single precision: in double precision the
    // centre would be (1.8872983346207417, -0.6618950038622248).
    {"discriminant_in_single_precision", 0, 0, 3, 1, 5, -5, 2, 1.8872983300037858,
     -0.6618949900113571, -199.3262947534528, 56.19619239930613},
};

TEST_F(GeometryTest, two_point_circle_takes_the_centre_nearer_the_root_point) {
    for (const auto& c : kTwoPointCircles) {
        SCOPED_TRACE(c.name);
        const TwoPointArc r = circleThroughTwo(prim, c.fx, c.fy, c.sx, c.sy, c.rootX, c.rootY, c.radius);
        EXPECT_EQ(r.cx, c.cx);
        EXPECT_EQ(r.cy, c.cy);
        EXPECT_EQ(r.sa, c.sa);
        EXPECT_EQ(r.ea, c.ea);
    }
    // Even the equal-points case counts no equal-point angle.
    EXPECT_EQ(prim.samePointAngles, 0);
}

struct MidPointCase {
    const char* name;
    double cx, cy, ra, sa, ea;
    double x, y;
};

// The mean angle converts with the shortened pi, so at 45 degrees x and y differ slightly, and 270
// gives x = 3.97e-13, not 0. The pair 400 and 400 gives the point at 40 degrees.
const MidPointCase kMidPoints[] = {
    {"first_quadrant", 0, 0, 1, 0, 90, 0.7071067811866878, 0.7071067811864072},
    {"straight_up", 0, 0, 1, 0, 180, 0, 1},
    {"negative_start", 0, 0, 1, -90, 0, 0.7071067811866876, -0.7071067811864075},
    {"all_zero", 0, 0, 0, 0, 0, 0, 0},
    {"half_turn", 0, 0, 1, 90, 270, -1, 0},
    {"fourth_quadrant", 0, 0, 1, 180, 360, 3.9707698594591336e-13, -1},
    {"off_centre", 10, 20, 2, 0, 90, 11.414213562373376, 21.414213562372815},
    {"more_than_a_turn", 0, 0, 1, 400, 400, 0.7660444431190916, 0.642787609686404},
};

TEST_F(GeometryTest, mid_point_lies_at_the_mean_angle) {
    for (const auto& c : kMidPoints) {
        SCOPED_TRACE(c.name);
        // Preset so a fallback would show as (99, 99); no case here expects it.
        prim.lastMidPoint = {99, 99};
        const ArcMidPoint m = arcMidPoint(prim, c.cx, c.cy, c.ra, c.sa, c.ea);
        EXPECT_EQ(m.x, c.x);
        EXPECT_EQ(m.y, c.y);
    }
    EXPECT_EQ(prim.samePointAngles, 0);
}

TEST_F(GeometryTest, mid_point_out_of_range_shows_the_message_and_keeps_the_last_point) {
    prim.lastMidPoint = {3, 4};
    // Angles of -1000 and 800 are both out of range. Each call is counted, and the result is the
    // preset last point (3, 4).
    arcMidPoint(prim, 0, 0, 1, -1000, -1000);
    const ArcMidPoint m = arcMidPoint(prim, 0, 0, 1, 800, 800);
    EXPECT_EQ(m.x, 3);
    EXPECT_EQ(m.y, 4);
    EXPECT_EQ(prim.samePointAngles, 2);
}

}  // namespace
}  // namespace arkivo
