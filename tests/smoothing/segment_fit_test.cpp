/*
 * Checks fitSegmentChain, which turns vertexList into one element per segment in segList and a
 * matching Chord in chordList. At each inner vertex it takes the circle through the vertex and its
 * two neighbours. It splits that circle's bulge between the segment ending there (foreBulge) and
 * the one starting there (backBulge) in proportion to their lengths, and each segment's kind and
 * bulge follow from its two shares. polyFlags equal to 1, or a repeated first vertex with flags 0
 * or 1, closes the chain so the seam vertex gets shares too. Open ends get none, and the share
 * beside them is doubled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>
#include <memory>
#include <utility>

#include "model/workspace.h"
#include "smoothing/segment_fit.h"

namespace arkivo {
namespace {

struct SegmentFit : ::testing::Test {
    std::unique_ptr<Workspace> ws = Workspace::create();

    // vertexCount is reset first, so each call replaces the whole chain. Each vertex's third field
    // is 0.
    void setVertices(std::initializer_list<std::pair<double, double>> points, std::int16_t flags) {
        ws->vertexCount = 0;
        for (const auto& [x, y] : points) {
            ws->vertexList[static_cast<std::size_t>(ws->vertexCount)] = {x, y, 0};
            ++ws->vertexCount;
        }
        ws->polyFlags = flags;
    }
};

TEST_F(SegmentFit, two_vertices_give_one_line_with_its_middle_whatever_the_flags) {
    // With only two vertices, flag 1 adds no closing segment back to the start.
    for (std::int16_t flags : {0, 1}) {
        SCOPED_TRACE(flags);
        setVertices({{1, 2}, {5, 8}}, flags);
        ws->segCount = 0;
        fitSegmentChain(*ws);
        ASSERT_EQ(ws->segCount, 1);
        const Element& e = ws->segList[0];
        EXPECT_EQ(e.kind, 0);
        EXPECT_EQ(e.stX, 1);
        EXPECT_EQ(e.stY, 2);
        EXPECT_EQ(e.enX, 5);
        EXPECT_EQ(e.enY, 8);
        // A line's middle is the average of its ends: ((1 + 5) / 2, (2 + 8) / 2) = (3, 5).
        EXPECT_EQ(e.midX, 3);
        EXPECT_EQ(e.midY, 5);
        EXPECT_EQ(e.arc.ra, 0);
        EXPECT_EQ(e.arc.arcLen, 0);
    }
}

TEST_F(SegmentFit, fewer_than_two_vertices_give_nothing) {
    setVertices({}, 1);
    fitSegmentChain(*ws);
    EXPECT_EQ(ws->segCount, 0);
    setVertices({{3, 4}}, 1);
    fitSegmentChain(*ws);
    EXPECT_EQ(ws->segCount, 0);
}

TEST_F(SegmentFit, collinear_vertices_give_lines) {
    setVertices({{0, 0}, {5, 0}, {10, 0}}, 0);
    fitSegmentChain(*ws);
    ASSERT_EQ(ws->segCount, 2);
    // Three points on one line give a circle with no bulge, so both segments stay lines.
    EXPECT_EQ(ws->segList[0].kind, 0);
    EXPECT_EQ(ws->segList[1].kind, 0);
    EXPECT_EQ(ws->segList[1].midX, 7.5);
}

TEST_F(SegmentFit, open_chain_shares_the_circle_bulge_and_doubles_the_ends) {
    // Points at 0°, 45° and 90° on the circle of radius 10 about the origin. The circle through
    // them sweeps 90°, giving a bulge of tan(22.5°) ≈ 0.4142, and the two equal segments take
    // about 0.2071 each.
    setVertices({{10, 0}, {7.0710678118654755, 7.0710678118654755}, {0, 10}}, 0);
    fitSegmentChain(*ws);
    ASSERT_EQ(ws->segCount, 2);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const Element& e = ws->segList[static_cast<std::size_t>(s)];
        EXPECT_EQ(e.kind, 1);
        // Compared exactly: each segment's bulge equals the share its inner end received, though
        // its outer end has none.
        EXPECT_EQ(e.arc.bulge, 0.207106781186431);
        EXPECT_EQ(ws->chordList[static_cast<std::size_t>(s)].bulge, 0.207106781186431);
        EXPECT_GT(e.arc.arcLen, 0);
    }
    EXPECT_EQ(ws->segList[0].stX, 10);
    EXPECT_EQ(ws->segList[0].enX, 7.0710678118654755);
    EXPECT_EQ(ws->segList[1].stY, 7.0710678118654755);
    EXPECT_EQ(ws->segList[1].enY, 10);
}

// The seam of the square (0,0) (10,0) (10,10) (0,10): how the flags and a
// repeated first vertex decide the segments and the estimates at the ends.
TEST_F(SegmentFit, the_seam_follows_the_flags_and_the_repeated_first_vertex) {
    const double half = 0.499999999999802;  // half the bulge of a half circle
    struct Case {
        const char* name;
        bool repeatFirst;
        std::int16_t flags;
        int segments;
        double headBack, tailFore;  // estimates at the seam
        double tailStartX, tailEndY;
    };
    // Flags are matched as the single value 1: 129, which also has that bit set, leaves the chain
    // open with three segments, the last running (10,10)–(0,10). A repeated first vertex gives
    // four segments either way, but only flags 0 or 1 give the seam its shares; flags 2 leave them
    // at 0.
    const Case cases[] = {
        {"closed with a gap gets a closing segment", false, 1, 4, half, half, 0, 0},
        {"flags other than 1 are open", false, 129, 3, 0, 0, 10, 10},
        {"ring repeating its first vertex", true, 0, 4, half, half, 0, 0},
        {"ring with the closed flag", true, 1, 4, half, half, 0, 0},
        {"ring with other flags is open", true, 2, 4, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.repeatFirst)
            setVertices({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, c.flags);
        else
            setVertices({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, c.flags);
        ws->segCount = 0;
        fitSegmentChain(*ws);
        ASSERT_EQ(ws->segCount, c.segments);
        // At the seam (0,0), the neighbours (0,10) and (10,0) are a diameter of the circle through
        // all three points. That circle sweeps 180° with bulge tan(45°) = 1, so the equal sides
        // take about 0.5 each.
        const Chord& head = ws->chordList[0];
        const Chord& tail = ws->chordList[static_cast<std::size_t>(c.segments - 1)];
        EXPECT_EQ(head.backBulge, c.headBack);
        EXPECT_EQ(tail.foreBulge, c.tailFore);
        EXPECT_EQ(tail.stX, c.tailStartX);
        EXPECT_EQ(tail.stY, 10);
        EXPECT_EQ(tail.enX, 0);
        EXPECT_EQ(tail.enY, c.tailEndY);
    }
}

// Five points of one circle at uneven steps, closed: the circle through each
// vertex and its neighbours is that circle, and its bulge, tan(sweep / 4), is
// shared by the two segments at the vertex in proportion to their lengths.
TEST_F(SegmentFit, each_vertex_shares_its_circle_bulge_in_proportion_to_the_segment_lengths) {
    // Steps of 20°, 55°, 85° and 90°, then 110° back to 0°, so the segment lengths differ and the
    // proportional split is exercised.
    const double degrees[] = {0, 20, 75, 160, 250};
    const double rad = 3.141592653589793 / 180;
    std::vector<std::pair<double, double>> points;
    for (double d : degrees) points.emplace_back(10 * std::cos(d * rad), 10 * std::sin(d * rad));
    struct Case {
        const char* name;
        bool repeatFirst;
        std::int16_t flags;
    };
    for (const Case& c : {Case{"closed with a gap", false, 1}, Case{"ring repeating its first vertex", true, 0}}) {
        SCOPED_TRACE(c.name);
        ws->vertexCount = 0;
        // k % 5 wraps the sixth vertex back to the first, forming the ring that repeats its first
        // vertex.
        for (int k = 0; k < 5 + (c.repeatFirst ? 1 : 0); ++k) {
            const auto& [x, y] = points[static_cast<std::size_t>(k % 5)];
            ws->vertexList[static_cast<std::size_t>(k)] = {x, y, 0};
            ++ws->vertexCount;
        }
        ws->polyFlags = c.flags;
        ws->segCount = 0;
        fitSegmentChain(*ws);
        ASSERT_EQ(ws->segCount, 5);
        for (int v = 0; v < 5; ++v) {
            SCOPED_TRACE(v);
            const Chord& before = ws->chordList[static_cast<std::size_t>((v + 4) % 5)];
            const Chord& after = ws->chordList[static_cast<std::size_t>(v)];
            // The sweep from the previous neighbour to the next, kept within 0–360°. For vertex 0
            // it is 20 − 250 + 360 = 130°, so the two shares at (10, 0) sum to tan(32.5°).
            const double sweep = std::fmod(degrees[(v + 1) % 5] - degrees[(v + 4) % 5] + 360, 360) * rad;
            EXPECT_NEAR(before.foreBulge + after.backBulge, std::tan(sweep / 4), 1e-12);
            EXPECT_NEAR(before.foreBulge / after.backBulge, before.len / after.len, 1e-12);
        }
    }
}

TEST_F(SegmentFit, open_ends_double_their_single_estimate_so_an_even_curve_stays_even) {
    // Four points 40 degrees apart on one circle: every inner circle is the same.
    setVertices({{10, 0},
                 {7.660444431189781, 6.427876096865393},
                 {1.7364817766693041, 9.84807753012208},
                 {-5, 8.660254037844387}},
                0);
    fitSegmentChain(*ws);
    ASSERT_EQ(ws->segCount, 3);
    const auto& c = ws->chordList;
    // The open start gets no share, while vertex 1's share to segment 0 is doubled. With equal 40°
    // steps, this keeps segment 0's bulge equal to segment 1's.
    EXPECT_EQ(c[0].backBulge, 0);
    EXPECT_EQ(c[0].foreBulge, 2 * c[1].backBulge);
    EXPECT_EQ(c[2].backBulge, 2 * c[1].foreBulge);
    EXPECT_EQ(c[2].foreBulge, 0);
    EXPECT_NE(c[1].bulge, 0);
    EXPECT_NEAR(c[0].bulge, c[1].bulge, 1e-12);
    EXPECT_NEAR(c[2].bulge, c[1].bulge, 1e-12);
}

TEST_F(SegmentFit, estimates_that_cancel_give_a_line) {
    // An S-bend: the middle segment turns left at one end and right at the other.
    setVertices({{0, 0}, {10, 0}, {16, 8}, {26, 8}}, 0);
    fitSegmentChain(*ws);
    ASSERT_EQ(ws->segCount, 3);
    EXPECT_EQ(ws->chordList[1].backBulge, -ws->chordList[1].foreBulge);
    EXPECT_EQ(ws->segList[0].kind, 1);
    EXPECT_EQ(ws->segList[1].kind, 0);
    EXPECT_EQ(ws->segList[1].midX, 13);
    EXPECT_EQ(ws->segList[1].midY, 4);
    EXPECT_EQ(ws->segList[2].kind, 1);
}

TEST_F(SegmentFit, kinks_below_the_share_precision_stay_straight) {
    struct Case {
        double rise;
        int kind;
    };
    // A rise of 1e-7 over 20 leaves both segments straight, while 1e-4 makes both of them arcs.
    for (const Case& c : {Case{1e-7, 0}, Case{1e-4, 1}}) {
        SCOPED_TRACE(c.rise);
        setVertices({{0, 0}, {10, 0}, {20, c.rise}}, 0);
        ws->segCount = 0;
        fitSegmentChain(*ws);
        ASSERT_EQ(ws->segCount, 2);
        EXPECT_EQ(ws->segList[0].kind, c.kind);
        EXPECT_EQ(ws->segList[1].kind, c.kind);
    }
}

TEST_F(SegmentFit, a_chain_running_back_onto_itself_flags_the_equal_points) {
    // Vertex 2 returns to vertex 0, so the circle through vertices 0–2 has two equal points. The
    // fit still gives three segments and sets primitives.coincidentPoints.
    setVertices({{0, 0}, {10, 0}, {0, 0}, {0, 10}}, 0);
    fitSegmentChain(*ws);
    EXPECT_EQ(ws->segCount, 3);
    EXPECT_TRUE(ws->primitives.coincidentPoints);
}

}  // namespace
}  // namespace arkivo
