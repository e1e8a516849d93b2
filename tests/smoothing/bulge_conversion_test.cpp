/*
 * Checks the bulge geometry helpers and convertBulgePolyline, which turns polyline vertices into
 * line and arc entries in mergedList. Each vertex carries the bulge of the segment that leaves it.
 * bulgeSegmentArc and vertexBulgeArc return the centre, radius, angles and mid point of one bulged
 * chord, and they report through ws->primitives, where samePointAngles is expected to stay 0. The
 * fixture fills vertexList and vertexCount directly. convertBulgePolyline appends after whatever
 * mergedCount already holds, and polyFlags decides whether a closing segment is added.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "smoothing/bulge_conversion.h"
#include "smoothing/bulge_geometry.h"
#include "smoothing/geometry.h"

namespace arkivo {
namespace {

struct BulgeTest : ::testing::Test {
    std::unique_ptr<Workspace> ws = Workspace::create();

    void setVertices(const std::vector<Vertex>& vertices) {
        ws->vertexCount = 0;
        for (const Vertex& v : vertices) ws->vertexList[static_cast<std::size_t>(ws->vertexCount++)] = v;
    }
};

// Tolerances apply per group: centreTol to the centre and radius, angleTol to sa and ea, and
// midTol to the mid point.
struct ArcCase {
    const char* name;
    double sx, sy, ex, ey, bulge;
    double cx, cy, ra, sa, ea, midX, midY;
    double centreTol, angleTol, midTol;  // 0: to the last digit
};

// The sweep is 4·atan(bulge), so bulge 1 is a half circle and 0.414213562373095 = tan 22.5° is a
// quarter circle. On the chord (0,0)→(2,0), a positive bulge bends below: the arc runs from -180°
// to 0° with mid point (1, -1). The negative bulge gives 0° to 180° above the chord.
const ArcCase kArcs[] = {
    {"half_circle_below", 0, 0, 2, 0, 1, 1, 0, 1, -180, 0, 1, -1, 0, 0, 2e-12},
    {"half_circle_above", 0, 0, 2, 0, -1, 1, 0, 1, 0, 180, 1, 1, 0, 0, 1e-12},
    {"quarter_circle", 1, 0, 0, 1, 0.414213562373095, 0, 0, 1, 0, 90, 0.70710678, 0.70710678,
     1e-12, 1e-10, 1e-8},
    {"vertical_half_circle_to_the_right", 0, 0, 0, 2, 1, 0, 1, 1, -90, 90, 1, 1, 0, 0, 0},
};

TEST_F(BulgeTest, arc_of_a_bulge_reproduces_the_known_results) {
    for (const auto& c : kArcs) {
        SCOPED_TRACE(c.name);
        const BulgeArc r = bulgeSegmentArc(ws->primitives, c.sx, c.sy, c.ex, c.ey, c.bulge);
        EXPECT_NEAR(r.cx, c.cx, c.centreTol);
        EXPECT_NEAR(r.cy, c.cy, c.centreTol);
        EXPECT_NEAR(r.ra, c.ra, c.centreTol);
        EXPECT_NEAR(r.sa, c.sa, c.angleTol);
        EXPECT_NEAR(r.ea, c.ea, c.angleTol);
        EXPECT_NEAR(r.midX, c.midX, c.midTol);
        EXPECT_NEAR(r.midY, c.midY, c.midTol);
    }
    EXPECT_EQ(ws->primitives.samePointAngles, 0);
}

TEST_F(BulgeTest, turn_and_radius_follow_the_bulge) {
    // bulgeTurn gives 0 for a positive bulge and 1 otherwise, including for 0. bulgeRadius ignores
    // the sign: chord 2 with bulge ±1 gives radius 1, and the quarter-circle chord of length √2
    // also gives 1.
    EXPECT_EQ(bulgeTurn(0.5), 0);
    EXPECT_EQ(bulgeTurn(-0.5), 1);
    EXPECT_EQ(bulgeTurn(0), 1);
    EXPECT_EQ(bulgeRadius(0, 0, 2, 0, 1), 1);
    EXPECT_EQ(bulgeRadius(0, 0, 2, 0, -1), 1);
    EXPECT_NEAR(bulgeRadius(1, 0, 0, 1, 0.414213562373095), 1, 1e-12);
}

TEST_F(BulgeTest, half_circle_whose_discriminant_rounds_below_zero_is_centred_on_the_chord) {
    for (double bulge : {1.0, -1.0}) {
        SCOPED_TRACE(bulge);
        // A half circle on the chord (0,0)→(3,3) must be centred exactly on the chord's middle
        // (1.5, 1.5) and sweep 180°. Its mid point is offset by ±1.5 in x and ∓1.5 in y, depending
        // on the sign of the bulge.
        const BulgeArc r = bulgeSegmentArc(ws->primitives, 0, 0, 3, 3, bulge);
        EXPECT_EQ(r.cx, 1.5);
        EXPECT_EQ(r.cy, 1.5);
        EXPECT_NEAR(r.ea - r.sa, 180, 1e-9);
        EXPECT_NEAR(r.midX, 1.5 + bulge * 1.5, 1e-9);
        EXPECT_NEAR(r.midY, 1.5 - bulge * 1.5, 1e-9);
    }
}

// The point halfway along a bulge arc lies off the chord's middle by bulge
// times half the chord, to the right of the chord for a positive bulge.
TEST_F(BulgeTest, vertex_arc_follows_its_bulge_in_every_chord_direction) {
    struct Chord {
        const char* name;
        double sx, sy, ex, ey;
    };
    const Chord chords[] = {
        {"right_and_up", 1, 2, 4, 6},     {"left_and_down", 4, 6, 1, 2},
        {"straight_up", 3, 1, 3, 5},      {"straight_down", 3, 5, 3, 1},
        {"right_level", 1, 2, 6, 2},      {"left_level", 6, 2, 1, 2},
        {"right_and_down", -2, 5, 1, -1}, {"left_and_up", 1, -1, -2, 5},
    };
    for (const auto& ch : chords) {
        for (double bulge : {0.3, -0.3, 0.9, -0.9, 2.5, -2.5, 40.0, -40.0}) {
            SCOPED_TRACE(std::string(ch.name) + " bulge " + std::to_string(bulge));
            const BulgeArc r = vertexBulgeArc(ws->primitives, ch.sx, ch.sy, ch.ex, ch.ey, bulge);
            // The expected sweep in degrees is 4·atan|b|. So 0.3 gives about 66.8°, 2.5 about
            // 272.8° and 40 about 354.3°, which makes vertexBulgeArc return arcs longer than a
            // half circle.
            const double sweep = 4 * std::atan(std::fabs(bulge)) * 180 / kPi;
            EXPECT_LT(r.sa, r.ea);
            EXPECT_GT(r.sa, -360);
            EXPECT_LE(r.ea, 360);
            EXPECT_NEAR(r.ea - r.sa, sweep, 1e-8);
            EXPECT_NEAR(r.midX, (ch.sx + ch.ex) / 2 + bulge / 2 * (ch.ey - ch.sy), 1e-9);
            EXPECT_NEAR(r.midY, (ch.sy + ch.ey) / 2 + bulge / 2 * (ch.sx - ch.ex), 1e-9);
            // Counter-clockwise from sa to ea: from the start point for a
            // positive bulge, from the end point for a negative one.
            const double fromX = bulge > 0 ? ch.sx : ch.ex;
            const double fromY = bulge > 0 ? ch.sy : ch.ey;
            EXPECT_NEAR(r.cx + r.ra * std::cos(r.sa * kPi / 180), fromX, 1e-9);
            EXPECT_NEAR(r.cy + r.ra * std::sin(r.sa * kPi / 180), fromY, 1e-9);
            // For |b| ≤ 1 both functions must agree to the last bit. Above 1 only vertexBulgeArc
            // is checked here, because bulgeSegmentArc returns the short arc, as the next test
            // shows.
            if (std::fabs(bulge) <= 1) {
                const BulgeArc shortArc = bulgeSegmentArc(ws->primitives, ch.sx, ch.sy, ch.ex, ch.ey, bulge);
                EXPECT_EQ(shortArc.cx, r.cx);
                EXPECT_EQ(shortArc.cy, r.cy);
                EXPECT_EQ(shortArc.sa, r.sa);
                EXPECT_EQ(shortArc.ea, r.ea);
            }
        }
    }
    EXPECT_EQ(ws->primitives.samePointAngles, 0);
}

TEST_F(BulgeTest, arc_of_an_estimated_bulge_above_one_stays_the_short_arc) {
    // Bulge tan 67.5° on the chord (0,0)→(2,0) means a 270° sweep. Yet bulgeSegmentArc returns the
    // 90° arc from 225° to 315° about (1, 1), with radius √2.
    const BulgeArc r = bulgeSegmentArc(ws->primitives, 0, 0, 2, 0, 2.414213562373095);
    EXPECT_NEAR(r.cx, 1, 1e-12);
    EXPECT_NEAR(r.cy, 1, 1e-12);
    EXPECT_NEAR(r.ra, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(r.sa, 225, 1e-9);
    EXPECT_NEAR(r.ea, 315, 1e-9);
}

TEST_F(BulgeTest, segments_become_arcs_and_lines_in_order) {
    // Stale content from an earlier polyline must not show through.
    for (auto& e : ws->mergedList) e.arc.ra = 77, e.midX = 77, e.kind = 1;
    // Four vertices give three segments: a half circle from (0,0) to (2,0), a line up to (2,5),
    // and a bulge-2.414… arc to (4,5). The last vertex's bulge has no segment to go with it.
    setVertices({{0, 0, 1}, {2, 0, 0}, {2, 5, 2.414213562373095}, {4, 5, 0}});
    convertBulgePolyline(*ws);

    ASSERT_EQ(ws->mergedCount, 3);
    const Element& half = ws->mergedList[0];
    EXPECT_EQ(half.kind, 1);
    EXPECT_EQ(half.stX, 0);
    EXPECT_EQ(half.stY, 0);
    EXPECT_EQ(half.enX, 2);
    EXPECT_EQ(half.enY, 0);
    EXPECT_NEAR(half.midX, 1, 2e-12);
    EXPECT_NEAR(half.midY, -1, 2e-12);
    EXPECT_EQ(half.arc.cx, 1);
    EXPECT_EQ(half.arc.cy, 0);
    EXPECT_EQ(half.arc.ra, 1);
    EXPECT_EQ(half.arc.sa, -180);
    EXPECT_EQ(half.arc.ea, 0);
    EXPECT_EQ(half.arc.bulge, 1);
    // Compared exactly with π cut to twelve decimals, not with full π.
    EXPECT_EQ(half.arc.arcLen, 3.141592653589);

    const Element& line = ws->mergedList[1];
    EXPECT_EQ(line.kind, 0);
    EXPECT_EQ(line.stX, 2);
    EXPECT_EQ(line.stY, 0);
    EXPECT_EQ(line.enX, 2);
    EXPECT_EQ(line.enY, 5);
    // A line leaves zeros in its mid point and in every arc field, replacing the 77s planted
    // above.
    EXPECT_EQ(line.midX, 0);
    EXPECT_EQ(line.midY, 0);
    EXPECT_EQ(line.arc.cx, 0);
    EXPECT_EQ(line.arc.cy, 0);
    EXPECT_EQ(line.arc.sa, 0);
    EXPECT_EQ(line.arc.ea, 0);
    EXPECT_EQ(line.arc.ra, 0);
    EXPECT_EQ(line.arc.bulge, 0);
    EXPECT_EQ(line.arc.arcLen, 0);

    // A bulge above 1 is the three-quarter circle a drawing means by it.
    const Element& major = ws->mergedList[2];
    EXPECT_EQ(major.kind, 1);
    // On the chord (2,5)→(4,5), bulge tan 67.5° gives centre (3, 4), radius √2 and a 270° sweep.
    // The mid point lies bulge·1 below the chord, at (3, 5 − 2.414…).
    EXPECT_NEAR(major.arc.cx, 3, 1e-12);
    EXPECT_NEAR(major.arc.cy, 4, 1e-12);
    EXPECT_NEAR(major.arc.ea - major.arc.sa, 270, 1e-9);
    EXPECT_NEAR(major.midX, 3, 1e-9);
    EXPECT_NEAR(major.midY, 5 - 2.414213562373095, 1e-9);
    EXPECT_NEAR(major.arc.arcLen, std::sqrt(2.0) * 3 * 3.141592653589793 / 2, 1e-9);
    EXPECT_EQ(ws->primitives.samePointAngles, 0);
}

TEST_F(BulgeTest, only_flag_value_one_closes_the_polyline) {
    struct Case {
        const char* name;
        std::vector<Vertex> vertices;
        std::int16_t flags;
        std::int16_t count;
    };
    // Only polyFlags exactly 1 adds a segment from the last vertex back to the first; 129 stays
    // open. A ring already back at its start gets no extra segment, so 4 vertices give 3 entries.
    // Fewer than two vertices produce nothing.
    const std::vector<Case> cases = {
        {"open", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 0, 2},
        {"closed_with_a_gap", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 1, 3},
        {"closed_ring_already_back_at_the_start", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0, 0}}, 1, 3},
        {"closed_with_further_flag_bits", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 129, 2},
        {"closing_gap_in_y_only", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, 1, 3},
        {"one_vertex", {{5, 5, 0.5}}, 1, 0},
        {"no_vertex", {}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset here because convertBulgePolyline appends after the current mergedCount.
        ws->mergedCount = 0;
        setVertices(c.vertices);
        ws->polyFlags = c.flags;
        convertBulgePolyline(*ws);
        EXPECT_EQ(ws->mergedCount, c.count);
    }
    EXPECT_EQ(ws->primitives.samePointAngles, 0);
}

TEST_F(BulgeTest, closing_segment_runs_from_the_last_vertex_with_its_bulge) {
    // The closing segment from (2,2) to (0,0) takes the last vertex's bulge of -0.5. Its radius is
    // the half chord √2 times (1 + 0.25)/(2·0.5), which is 1.7677…. The negative bulge puts its
    // mid point left of the chord, at (1,1) + (-0.25)·(-2, 2) = (1.5, 0.5).
    setVertices({{0, 0, 0}, {2, 0, 0}, {2, 2, -0.5}});
    ws->polyFlags = 1;
    convertBulgePolyline(*ws);

    ASSERT_EQ(ws->mergedCount, 3);
    const Element& closing = ws->mergedList[2];
    EXPECT_EQ(closing.kind, 1);
    EXPECT_EQ(closing.stX, 2);
    EXPECT_EQ(closing.stY, 2);
    EXPECT_EQ(closing.enX, 0);
    EXPECT_EQ(closing.enY, 0);
    EXPECT_EQ(closing.arc.bulge, -0.5);
    EXPECT_NEAR(closing.arc.ra, 1.767766952966369, 1e-12);
    EXPECT_NEAR(closing.midX, 1.5, 1e-9);
    EXPECT_NEAR(closing.midY, 0.5, 1e-9);
}

TEST_F(BulgeTest, three_thousand_elements_fit) {
    setVertices({{0, 0, 0}, {1, 0, 0}});
    // With 2999 entries already present, the one segment brings mergedCount to 3000, which must
    // still fit in mergedList.
    ws->mergedCount = 2999;
    convertBulgePolyline(*ws);
    EXPECT_EQ(ws->mergedCount, 3000);
    EXPECT_EQ(ws->primitives.samePointAngles, 0);
}

}  // namespace
}  // namespace arkivo
