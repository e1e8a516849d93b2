/*
 * Checks how mergeArcs folds runs of compatible arc segments from segList into single entries of
 * mergedList, and how joinSeamArcs joins the last merged arc onto the first. The fixture creates
 * one Workspace per test and fills segList or mergedList directly, resetting the counts, so each
 * test decides exactly what the two functions see. The expectations cover lines copied as they
 * are, the strict radius and centre limits taken from ws->conditions, runs judged against their
 * first arc, very long runs, rings that close into full circles, and a seam join gated by
 * polyFlags.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "element_builders.h"
#include "model/workspace.h"
#include "smoothing/geometry.h"
#include "smoothing/arc_merge.h"

namespace arkivo {
namespace {

using test::arcOf;
using test::arcsAlong;

// Builds a straight element from two end points, with its mid point halfway between them. Kind and
// the arc fields keep whatever Element's defaults give them. The first test shows that mergeArcs
// does not keep this mid point.
Element lineOf(double sx, double sy, double ex, double ey) {
    Element e;
    e.stX = sx;
    e.stY = sy;
    e.enX = ex;
    e.enY = ey;
    e.midX = (sx + ex) / 2;
    e.midY = (sy + ey) / 2;
    return e;
}

struct ArcMerge : ::testing::Test {
    std::unique_ptr<Workspace> ws = Workspace::create();

    // Replaces the input of mergeArcs. segCount is rebuilt from the list and mergedCount is
    // cleared, so each pass of a case loop starts with an empty output. The list must fit within
    // segList.
    void setSegments(const std::vector<Element>& elements) {
        ws->segCount = 0;
        ws->mergedCount = 0;
        for (const Element& e : elements) ws->segList[static_cast<std::size_t>(ws->segCount++)] = e;
    }
    // Fills the input of joinSeamArcs, which works on mergedList in place. segList and segCount
    // are left untouched.
    void setMerged(const std::vector<Element>& elements) {
        ws->mergedCount = 0;
        for (const Element& e : elements) ws->mergedList[static_cast<std::size_t>(ws->mergedCount++)] = e;
    }
};

// A lone line keeps its end points, but its mid point and arc length come out as zero, even though
// lineOf set the mid point to (2, 3).
TEST_F(ArcMerge, a_single_line_is_copied_with_a_zero_mid_point) {
    setSegments({lineOf(1, 2, 3, 4)});
    mergeArcs(*ws);
    ASSERT_EQ(ws->mergedCount, 1);
    const Element& e = ws->mergedList[0];
    EXPECT_EQ(e.kind, 0);
    EXPECT_EQ(e.stX, 1);
    EXPECT_EQ(e.enY, 4);
    EXPECT_EQ(e.midX, 0);
    EXPECT_EQ(e.midY, 0);
    EXPECT_EQ(e.arc.arcLen, 0);
}

TEST_F(ArcMerge, nothing_to_merge_gives_nothing) {
    setSegments({});
    mergeArcs(*ws);
    EXPECT_EQ(ws->mergedCount, 0);
}

// Two 45° pieces of the radius-10 circle about the origin merge into one arc from 0° to 90°. Their
// joint is pinned at 10·cos 45° = 7.0710678… so the second starts exactly where the first ends.
// The end angle and length are compared exactly: 15.70796… is 10·π/2, the quarter circumference,
// and the mid point falls back at 45°.
TEST_F(ArcMerge, two_quarter_halves_merge_through_their_joint) {
    Element first = arcOf(0, 0, 10, 0, 45);
    Element second = arcOf(0, 0, 10, 45, 90);
    first.stX = 10;
    first.stY = 0;
    first.enX = second.stX = 7.0710678118654755;
    first.enY = second.stY = 7.0710678118654755;
    second.enX = 0;
    second.enY = 10;
    setSegments({first, second});
    mergeArcs(*ws);
    ASSERT_EQ(ws->mergedCount, 1);
    const Element& e = ws->mergedList[0];
    EXPECT_EQ(e.kind, 1);
    EXPECT_EQ(e.arc.sa, 0);
    EXPECT_EQ(e.arc.ea, 89.99999999997728);
    EXPECT_EQ(e.arc.arcLen, 15.70796326794103);
    EXPECT_NEAR(e.arc.cx, 0, 1e-12);
    EXPECT_NEAR(e.arc.cy, 0, 1e-12);
    EXPECT_NEAR(e.arc.ra, 10, 1e-12);
    EXPECT_EQ(e.stX, 10);
    EXPECT_EQ(e.enY, 10);
    EXPECT_NEAR(e.midX, 7.0710678118654755, 1e-9);
    EXPECT_NEAR(e.midY, 7.0710678118654755, 1e-9);
}

// Radius within (1 - rad, 1 + rad) of the first arc's, centre closer than
// ra * offset: all strict. First arc: radius 10 about the origin; rad 0.25,
// offset 0.5 make the limits 12.5, 7.5 and 5 exactly.
TEST_F(ArcMerge, compatibility_limits_are_strict) {
    struct Case {
        const char* name;
        double cx, r;
        int merged;
    };
    const Case cases[] = {
        {"radius just inside the upper limit", 0, 12.499, 1},
        {"radius on the upper limit", 0, 12.5, 2},
        {"radius just inside the lower limit", 0, 7.501, 1},
        {"radius on the lower limit", 0, 7.5, 2},
        {"centre just inside the offset", 4.999, 10, 1},
        {"centre on the offset", 5, 10, 2},
    };
    ws->conditions.radiusTolerance = 0.25;
    ws->conditions.centreTolerance = 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the centre x and the radius of the second arc vary between cases, so each outcome
        // rests on a single limit. The count is 1 when the pair merges and 2 when each arc is
        // copied alone.
        Element second = arcOf(c.cx, 0, c.r, 90, 120);
        setSegments({arcOf(0, 0, 10, 0, 90), second});
        mergeArcs(*ws);
        EXPECT_EQ(ws->mergedCount, c.merged);
    }
}

TEST_F(ArcMerge, runs_end_before_an_incompatible_element) {
    struct Case {
        const char* name;
        std::vector<Element> segments;
        std::vector<int> kinds;  // of the merged entries
        std::vector<double> startAngles;
    };
    // The expected start angles 0, 30 and 60 show these are three 30° pieces of one radius-10
    // circle. Each case breaks that run with an arc of radius 20, a line, or a leading line.
    const auto a = arcsAlong(0, 0, 10, 0, 90, 3);
    const Case cases[] = {
        {"an incompatible last arc is copied alone",
         {a[0], a[1], arcOf(0, 0, 20, 60, 90)}, {1, 1}, {0, 60}},
        {"a line between like arcs is copied and the next arc starts a run",
         {a[0], lineOf(a[0].enX, a[0].enY, a[1].stX, a[1].stY), a[1], a[2]}, {1, 0, 1}, {0, 0, 30}},
        {"a line first is copied, then the arcs merge",
         {lineOf(20, 0, 10, 0), a[0], a[1], a[2]}, {0, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSegments(c.segments);
        mergeArcs(*ws);
        ASSERT_EQ(ws->mergedCount, static_cast<int>(c.kinds.size()));
        for (std::size_t k = 0; k < c.kinds.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(ws->mergedList[k].kind, c.kinds[k]);
            // A line reports start angle 0. The arc after a line starts a new run, so its start
            // angle (30 in the second case) shows where that run began.
            EXPECT_NEAR(ws->mergedList[k].arc.sa, c.startAngles[k], 1e-9);
        }
    }
}

TEST_F(ArcMerge, drifting_radii_are_judged_against_the_first_arc_of_the_run) {
    // With rad 0.2 the window about the first radius 10 is (8, 12). The 11.5 arc joins and the 13
    // arc does not, so 13 starts a new run. That run's window of (10.4, 15.6) takes 14.5, giving
    // two merged arcs.
    ws->conditions.radiusTolerance = 0.2;
    // Each radius is within 20 % of the one before, not of the run's first.
    setSegments({arcOf(0, 0, 10, 0, 10), arcOf(0, 0, 11.5, 10, 20), arcOf(0, 0, 13, 20, 30),
                 arcOf(0, 0, 14.5, 30, 40)});
    mergeArcs(*ws);
    ASSERT_EQ(ws->mergedCount, 2);
    // Each merged arc keeps the start point of its run's first segment and the end point of the
    // run's last segment.
    EXPECT_EQ(ws->mergedList[0].stX, ws->segList[0].stX);
    EXPECT_EQ(ws->mergedList[0].enX, ws->segList[1].enX);
    EXPECT_EQ(ws->mergedList[1].stX, ws->segList[2].stX);
    EXPECT_EQ(ws->mergedList[1].enX, ws->segList[3].enX);
}

TEST_F(ArcMerge, runs_longer_than_333_elements_are_held_whole) {
    // Four hundred pieces of 0.75° each go round a radius-50 circle as one run. The test expects a
    // single arc from 0° to 300°, ending at the 400th segment's end point.
    setSegments(arcsAlong(100, 100, 50, 0, 300, 400));
    mergeArcs(*ws);
    ASSERT_EQ(ws->mergedCount, 1);
    const Element& e = ws->mergedList[0];
    EXPECT_NEAR(e.arc.cx, 100, 1e-9);
    EXPECT_NEAR(e.arc.cy, 100, 1e-9);
    EXPECT_NEAR(e.arc.ra, 50, 1e-9);
    EXPECT_NEAR(e.arc.sa, 0, 1e-9);
    EXPECT_NEAR(e.arc.ea, 300, 1e-9);
    EXPECT_EQ(e.stX, ws->segList[0].stX);
    EXPECT_EQ(e.enX, ws->segList[399].enX);
}

// Eight 45° pieces, with the last end pinned onto the first start, become one full circle. It runs
// from 0° to 360° with bulge 0 and length 2π·50. Both end points sit on the start, and the mid
// point is halfway round at (50, 100).
TEST_F(ArcMerge, a_run_covering_a_whole_ring_becomes_a_circle) {
    auto ring = arcsAlong(100, 100, 50, 0, 360, 8);
    ring.back().enX = ring.front().stX;
    ring.back().enY = ring.front().stY;
    setSegments(ring);
    mergeArcs(*ws);
    ASSERT_EQ(ws->mergedCount, 1);
    const Element& e = ws->mergedList[0];
    EXPECT_EQ(e.kind, 1);
    EXPECT_EQ(e.arc.sa, 0);
    EXPECT_EQ(e.arc.ea, 360);
    EXPECT_EQ(e.arc.bulge, 0);
    EXPECT_NEAR(e.arc.cx, 100, 1e-9);
    EXPECT_NEAR(e.arc.cy, 100, 1e-9);
    EXPECT_NEAR(e.arc.ra, 50, 1e-9);
    EXPECT_EQ(e.arc.arcLen, e.arc.ra * 2 * kPi * 360 / 360);
    EXPECT_EQ(e.stX, ring.front().stX);
    EXPECT_EQ(e.stY, ring.front().stY);
    EXPECT_EQ(e.enX, ring.front().stX);
    EXPECT_EQ(e.enY, ring.front().stY);
    EXPECT_NEAR(e.midX, 50, 1e-9);  // halfway round from angle 0
    EXPECT_NEAR(e.midY, 100, 1e-6);
    EXPECT_FALSE(ws->primitives.coincidentPoints);
}

TEST_F(ArcMerge, a_ring_without_two_other_points_keeps_the_equal_point_report) {
    // Two identical segments whose start, mid and end all sit at (3, 4). They still merge into one
    // entry, and afterwards the test expects primitives.coincidentPoints to be set.
    Element dot = arcOf(0, 0, 10, 0, 10);
    dot.stX = dot.midX = dot.enX = 3;
    dot.stY = dot.midY = dot.enY = 4;
    setSegments({dot, dot});
    mergeArcs(*ws);
    EXPECT_EQ(ws->mergedCount, 1);
    EXPECT_TRUE(ws->primitives.coincidentPoints);
}

TEST_F(ArcMerge, the_seam_join_follows_the_flags) {
    struct Case {
        std::int16_t flags;
        int count;
    };
    // The same layout is tried with three flag values: a quarter arc from 0° to 90°, a line, then
    // an arc from 270° to 360°. Flag 0 keeps all three entries. Flags 1 and 129 join the last arc
    // onto the first across the seam: entry 0 runs from z's start to a's end, from -90° to 90°,
    // with length 10π, half the radius-10 circle. Unlike convertBulgePolyline, flag 129 joins
    // here.
    for (const Case& c : {Case{0, 3}, Case{1, 2}, Case{129, 2}}) {
        SCOPED_TRACE(c.flags);
        const Element a = arcOf(0, 0, 10, 0, 90);
        const Element z = arcOf(0, 0, 10, 270, 360);
        setMerged({a, lineOf(a.enX, a.enY, z.stX, z.stY), z});
        ws->polyFlags = c.flags;
        joinSeamArcs(*ws);
        ASSERT_EQ(ws->mergedCount, c.count);
        if (c.count == 2) {
            const Element& e = ws->mergedList[0];
            EXPECT_EQ(e.stX, z.stX);
            EXPECT_EQ(e.stY, z.stY);
            EXPECT_EQ(e.enX, a.enX);
            EXPECT_EQ(e.enY, a.enY);
            EXPECT_NEAR(e.arc.ra, 10, 1e-9);
            EXPECT_NEAR(e.arc.sa, -90, 1e-9);
            EXPECT_NEAR(e.arc.ea, 90, 1e-9);
            EXPECT_NEAR(e.arc.arcLen, 10 * kPi, 1e-9);
        }
    }
}

TEST_F(ArcMerge, the_seam_centre_test_uses_rad_not_offset) {
    struct Case {
        double rad, offset;
        int count;
    };
    // Centres 1 apart, radius 10: the join needs 1 < 10 * rad.
    for (const Case& c : {Case{0.2, 0.01, 1}, Case{0.05, 0.5, 2}}) {
        SCOPED_TRACE(c.rad);
        ws->conditions.radiusTolerance = c.rad;
        ws->conditions.centreTolerance = c.offset;
        ws->polyFlags = 1;
        setMerged({arcOf(0, 0, 10, 0, 90), arcOf(1, 0, 10, 270, 300)});
        joinSeamArcs(*ws);
        EXPECT_EQ(ws->mergedCount, c.count);
    }
}

TEST_F(ArcMerge, a_single_element_takes_no_part_in_the_seam_join) {
    // With one entry there is no separate last arc to join, so the quarter arc keeps its 90° end
    // and no equal-point report is raised.
    const Element only = arcOf(0, 0, 10, 0, 90);
    setMerged({only});
    ws->polyFlags = 1;
    joinSeamArcs(*ws);
    ASSERT_EQ(ws->mergedCount, 1);
    EXPECT_EQ(ws->mergedList[0].arc.ea, 90);
    EXPECT_FALSE(ws->primitives.coincidentPoints);
}

TEST_F(ArcMerge, a_seam_join_that_closes_the_ring_becomes_a_circle) {
    // Two half circles, the second ending exactly on the first one's start. Joining them across
    // the seam closes the ring into a full circle from 0° to 360°, starting and ending at z's
    // start point.
    const auto halves = arcsAlong(0, 0, 10, 0, 360, 2);
    Element a = halves[0];
    Element z = halves[1];
    z.enX = a.stX;
    z.enY = a.stY;
    setMerged({a, z});
    ws->polyFlags = 1;
    joinSeamArcs(*ws);
    ASSERT_EQ(ws->mergedCount, 1);
    const Element& e = ws->mergedList[0];
    EXPECT_EQ(e.arc.sa, 0);
    EXPECT_EQ(e.arc.ea, 360);
    EXPECT_NEAR(e.arc.cx, 0, 1e-9);
    EXPECT_NEAR(e.arc.cy, 0, 1e-9);
    EXPECT_NEAR(e.arc.ra, 10, 1e-9);
    EXPECT_EQ(e.stX, z.stX);
    EXPECT_EQ(e.enX, z.stX);
    EXPECT_FALSE(ws->primitives.coincidentPoints);
}

}  // namespace
}  // namespace arkivo
