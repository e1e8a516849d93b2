/*
 * Checks how groupByLength turns mergedList into finalList. It sums each arc's stored length along
 * the chain and closes a run once the sum passes conditions.groupLength. A run of one element is
 * copied, and a longer run becomes one arc, as copyToFinal and mergeRunToFinal do when called
 * alone. The fixture fills mergedList and clears finalCount before each case, and reads runs back
 * from end points because chain elements lie 10 units apart on the x axis. The last tests go on
 * through shapePolyline or shapeFinalList to the rows addShapeRow writes, checking when an element
 * becomes a LINE, ARC or CIRCLE row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "element_builders.h"
#include "dxf/writer.h"
#include "model/workspace.h"
#include "smoothing/geometry.h"
#include "smoothing/length_group.h"

namespace arkivo {
namespace {

using test::arcOf;
using test::arcsAlong;

using Span = std::pair<int, int>;  // mergedList[first .. pastLast - 1]

// Element k runs from (10k, 0) to (10k + 10, 0) and carries the given length;
// a length of 0 makes it a line.
Element chainElement(int k, double length) {
    Element e;
    e.stX = 10.0 * k;
    e.enX = 10.0 * (k + 1);
    // A zero length returns before kind is set, so the element keeps the kind Element starts with,
    // which the grouping treats as a line.
    if (length == 0) return e;
    e.kind = 1;
    e.midX = 10.0 * k + 5;
    e.midY = 2;
    // Centre (10k + 5, -5) with radius √50 puts 45° at (10k + 10, 0) and 135° at (10k, 0), so the
    // arc passes through both end points. The last value is the given length rather than one
    // derived from the sweep, so each case controls the sums directly.
    e.arc = {10.0 * k + 5, -5, 45, 135, 7.0710678118654755, 0.2, length};
    return e;
}

struct LengthGroup : ::testing::Test {
    std::unique_ptr<Workspace> ws = Workspace::create();

    void setMerged(const std::vector<Element>& elements) {
        // Clearing finalCount as well lets one fixture run many cases: each call under test starts
        // with an empty finalList.
        ws->mergedCount = 0;
        ws->finalCount = 0;
        for (const Element& e : elements) ws->mergedList[static_cast<std::size_t>(ws->mergedCount++)] = e;
    }
    void setChain(const std::vector<double>& lengths) {
        std::vector<Element> elements;
        for (std::size_t k = 0; k < lengths.size(); ++k)
            elements.push_back(chainElement(static_cast<int>(k), lengths[k]));
        setMerged(elements);
    }
    // The runs of finalList, read back from the end points of each entry.
    std::vector<Span> finalRuns() const {
        std::vector<Span> runs;
        for (int i = 0; i < ws->finalCount; ++i) {
            const Element& e = ws->finalList[static_cast<std::size_t>(i)];
            const double lo = std::min(e.stX, e.enX);
            const double hi = std::max(e.stX, e.enX);
            // Dividing x by 10 turns an entry's extent back into element indices. An entry
            // spanning x 0 to 30 reads as (0, 3), meaning elements 0 to 2, and min and max make an
            // entry with swapped ends read the same.
            runs.emplace_back(static_cast<int>(lo / 10), static_cast<int>(hi / 10));
        }
        return runs;
    }
    // A row's cells where a row of every cell would hold them: a CIRCLE row
    // leaves its angle cells empty.
    // The rows the reader writes of the shapes.
    void writeRows() {
        // Reads polylineOutput, so these tests call it only after shapePolyline or shapeFinalList
        // has filled it.
        for (const OutputPiece& piece : ws->polylineOutput) addShapeRow(*ws, piece.shape);
    }
    std::vector<std::string> row(std::int64_t r) const {
        std::vector<std::string> cells;
        for (std::string_view c : ws->outLines.cells(r)) cells.emplace_back(c);
        // A CIRCLE row has no angle cells, so four empty ones go in before its last cell. After
        // that, cells 8, 10 and 12 line up with those of an ARC row, and resize pads or cuts every
        // row to 18 cells.
        if (!cells.empty() && cells[0] == "CIRCLE") cells.insert(cells.end() - 1, 4, "");
        cells.resize(18);
        return cells;
    }
};

TEST_F(LengthGroup, runs_close_when_the_summed_length_exceeds_lim) {
    struct Case {
        const char* name;
        std::vector<double> lengths;
        std::int16_t lim;
        std::vector<Span> runs;
    };
    // Worked sums: for 1 1 5 with lim 3 the total goes 1, 2, 7 and passes 3 only at the third
    // element, so the three form one run. For 5 5 5, each element passes 3 on its own. With lim 0
    // any arc passes at once, while a line adds nothing and is carried into the next arc.
    const Case cases[] = {
        {"nothing", {}, 3, {}},
        {"one element is copied", {7}, 3, {{0, 1}}},
        {"5 5 5 with lim 3: three copies", {5, 5, 5}, 3, {{0, 1}, {1, 2}, {2, 3}}},
        {"1 1 5 with lim 3: one run", {1, 1, 5}, 3, {{0, 3}}},
        {"1 1 1 with lim 4: a second pass closes at the second", {1, 1, 1}, 4, {{0, 2}, {2, 3}}},
        {"2 4 with lim 3: one run", {2, 4}, 3, {{0, 2}}},
        {"lim 0: arcs alone, a line joins the next", {2, 0, 2, 2}, 0, {{0, 1}, {1, 3}, {3, 4}}},
        {"a tail of lines is copied one by one", {2, 4, 0, 0}, 3, {{0, 2}, {2, 3}, {3, 4}}},
        {"lines only", {0, 0, 0}, 3, {{0, 1}, {1, 2}, {2, 3}}},
        {"lines before an arc join it", {0, 0, 5, 0, 0}, 3, {{0, 3}, {3, 4}, {4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setChain(c.lengths);
        ws->conditions.groupLength = c.lim;
        groupByLength(*ws);
        EXPECT_EQ(finalRuns(), c.runs);
    }
}

TEST_F(LengthGroup, lengths_too_small_to_reach_lim_still_finish_and_keep_every_element) {
    // Sums this small may never reach 3 after the first element. The checks ask only that grouping
    // returns, that 5 alone forms the first run, and that the runs tile elements 0 to 3 with no
    // gap or overlap.
    for (double tiny : {1e-12, 1e-300}) {
        SCOPED_TRACE(tiny);
        setChain({5, tiny, tiny, tiny});
        ws->conditions.groupLength = 3;
        groupByLength(*ws);
        const auto runs = finalRuns();
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(runs.front(), Span(0, 1));
        for (std::size_t k = 1; k < runs.size(); ++k) EXPECT_EQ(runs[k].first, runs[k - 1].second);
        EXPECT_EQ(runs.back().second, 4);
    }
}

TEST_F(LengthGroup, a_copy_recomputes_its_length_and_mid_point) {
    // A quarter arc of radius 10 about the origin. Its length and mid point are spoiled first, so
    // matching values can only come from recomputation, not from the copy.
    Element e = arcOf(0, 0, 10, 0, 90);
    e.arc.arcLen = 99;
    e.midX = e.midY = 0;
    setMerged({e});
    copyToFinal(*ws, 0);
    ASSERT_EQ(ws->finalCount, 1);
    const Element& t = ws->finalList[0];
    // 10 · 2π · 90 / 360 = 5π ≈ 15.708, compared exactly, so the copy must compute it in an order
    // that rounds the same way. The mid point at 45° is (7.071, 7.071).
    EXPECT_EQ(t.arc.arcLen, 10 * 2 * kPi * 90 / 360);
    EXPECT_NEAR(t.midX, 7.0710678118654755, 1e-9);
    EXPECT_NEAR(t.midY, 7.0710678118654755, 1e-9);
    EXPECT_EQ(t.stX, e.stX);
    EXPECT_EQ(t.enY, e.enY);
}

TEST_F(LengthGroup, merged_end_points_follow_the_turn_of_the_new_arc) {
    // Two 45° arcs, 0–45° and 45–90°, on the circle of radius 10 about the origin.
    const auto ccw = arcsAlong(0, 0, 10, 0, 90, 2);
    // The same path walked backwards turns clockwise.
    std::vector<Element> cw;
    for (auto it = ccw.rbegin(); it != ccw.rend(); ++it) {
        Element e = *it;
        std::swap(e.stX, e.enX);
        std::swap(e.stY, e.enY);
        cw.push_back(e);
    }
    struct Case {
        const char* name;
        std::vector<Element> run;
        bool swapped;
    };
    for (const Case& c : {Case{"counter-clockwise keeps the order", ccw, false},
                          Case{"clockwise swaps them", cw, true}}) {
        SCOPED_TRACE(c.name);
        setMerged(c.run);
        // Either way the merged entry is the counter-clockwise arc from 0° to 90°. For the
        // reversed chain, its start is therefore the last element's end, (10, 0), which keeps the
        // start at the start angle.
        mergeRunToFinal(*ws, 0, 2);
        ASSERT_EQ(ws->finalCount, 1);
        const Element& t = ws->finalList[0];
        const Element& first = c.run.front();
        const Element& last = c.run.back();
        EXPECT_EQ(t.stX, c.swapped ? last.enX : first.stX);
        EXPECT_EQ(t.stY, c.swapped ? last.enY : first.stY);
        EXPECT_EQ(t.enX, c.swapped ? first.stX : last.enX);
        EXPECT_EQ(t.enY, c.swapped ? first.stY : last.enY);
        EXPECT_NEAR(t.arc.sa, 0, 1e-9);
        EXPECT_NEAR(t.arc.ea, 90, 1e-9);
        EXPECT_NEAR(t.arc.ra, 10, 1e-9);
    }
}

TEST_F(LengthGroup, equal_distances_to_the_middle_take_the_earlier_point) {
    // Entries 2 (end of the first) and 3 (start of the second) both lie
    // exactly halfway; only one of them is off the straight line.
    struct Case {
        const char* name;
        double firstEndY, secondStartY;
        double radius;
    };
    const Case cases[] = {
        {"earlier point on the line: no circle", 0, 1, 1000000},
        {"earlier point off the line: a circle", 1, 0, 50.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Elements 0 and 1 run (0,0)–(10,0) and (10,0)–(20,0). Only their facing ends are moved,
        // so whichever of them is picked at x = 10 decides the circle.
        Element a = chainElement(0, 2);
        Element b = chainElement(1, 2);
        a.enY = c.firstEndY;
        b.stY = c.secondStartY;
        b.enX = 20;
        b.enY = 0;
        setMerged({a, b});
        mergeRunToFinal(*ws, 0, 2);
        // With (10, 1) picked, the circle through (0,0), (10,1) and (20,0) has radius (10² + 1²) /
        // (2 · 1) = 50.5. Three points on the line give a radius of 1000000.
        EXPECT_NEAR(ws->finalList[0].arc.ra, c.radius, 1e-9);
    }
}

TEST_F(LengthGroup, runs_longer_than_333_elements_are_held_whole) {
    // 400 arcs of 0.75 degrees (0.6545 long each) about (100, 100), radius 50:
    // the sum first passes 250 at the 382nd.
    setMerged(arcsAlong(100, 100, 50, 0, 300, 400));
    ws->conditions.groupLength = 250;
    groupByLength(*ws);
    // The first 382 elements, more than 333, still merge into one arc covering 382 × 0.75° =
    // 286.5°. It starts at element 0's start and ends at element 381's end, on the original
    // circle.
    ASSERT_GE(ws->finalCount, 2);
    const Element& t = ws->finalList[0];
    EXPECT_EQ(t.stX, ws->mergedList[0].stX);
    EXPECT_EQ(t.enX, ws->mergedList[381].enX);
    EXPECT_NEAR(t.arc.cx, 100, 1e-9);
    EXPECT_NEAR(t.arc.cy, 100, 1e-9);
    EXPECT_NEAR(t.arc.ra, 50, 1e-9);
}

TEST_F(LengthGroup, a_run_that_closes_on_itself_is_written_as_a_circle) {
    auto ring = arcsAlong(3, 4, 1, 0, 360, 6);
    // The last end is set exactly to the first start, so the run ends where it began.
    ring.back().enX = ring.front().stX;
    ring.back().enY = ring.front().stY;
    setMerged(ring);
    ws->conditions.groupLength = 6;  // the six arcs add up to 6.28
    shapePolyline(*ws);
    writeRows();
    ASSERT_EQ(ws->finalCount, 1);
    // Closing the ring through equal end points must not raise the coincident-points flag.
    EXPECT_FALSE(ws->primitives.coincidentPoints);
    ASSERT_EQ(ws->outLines.size(), 1);
    EXPECT_EQ(row(0)[0], "CIRCLE");
    // Cells 8, 10 and 12 hold centre x, centre y and radius as six-decimal text.
    EXPECT_EQ(row(0)[8], "3.000000");
    EXPECT_EQ(row(0)[10], "4.000000");
    EXPECT_EQ(row(0)[12], "1.000000");
}

TEST_F(LengthGroup, each_final_element_becomes_one_row) {
    struct Case {
        const char* name;
        Element element;
        std::vector<std::string> cells;  // 0, 8, 10, 12, 14, 16
    };
    Element line = chainElement(0, 0);
    line.stY = 1.5;
    Element wide = arcOf(0, 0, 1000, 0, 10);
    wide.stX = 1;
    wide.stY = 2;
    wide.enX = 3;
    wide.enY = 4;
    Element nearlyWide = wide;
    nearlyWide.arc.ra = 999.99999999;  // 1000 in single precision
    Element huge = wide;
    huge.arc.ra = 1e300;
    Element arc = arcOf(5, 6, 999.5, -90, 0);
    Element circle = arcOf(5, 6, 2.5, 0, 360);
    const Case cases[] = {
        {"a line", line, {"LINE", "0.000000", "1.500000", "10.000000", "0.000000", ""}},
        {"an arc at the line radius", wide, {"LINE", "1.000000", "2.000000", "3.000000", "4.000000", ""}},
        {"a radius that reaches it in single precision", nearlyWide,
         {"LINE", "1.000000", "2.000000", "3.000000", "4.000000", ""}},
        {"a radius beyond any float", huge, {"LINE", "1.000000", "2.000000", "3.000000", "4.000000", ""}},
        {"an arc below the line radius", arc,
         {"ARC", "5.000000", "6.000000", "999.500000", "-90.000000", "0.000000"}},
        {"a full turn", circle, {"CIRCLE", "5.000000", "6.000000", "2.500000", "", ""}},
    };
    // Radii at or above this limit are written as a LINE between the element's end points, so the
    // wide arc shows (1, 2) to (3, 4) rather than its centre. The 999.5 arc stays an ARC.
    ws->conditions.lineRadius = 1000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ws->outLines.clear();
        // Only entry 0 is replaced and finalCount set to 1, so each case shapes that one element
        // alone. Clearing outLines first makes row 0 this case's row.
        ws->finalList[0] = c.element;
        ws->finalCount = 1;
        shapeFinalList(*ws);
        writeRows();
        ASSERT_EQ(ws->outLines.size(), 1);
        const std::vector<std::string> cells = {row(0)[0], row(0)[8], row(0)[10],
                                                row(0)[12], row(0)[14], row(0)[16]};
        EXPECT_EQ(cells, c.cells);
    }
}

}  // namespace
}  // namespace arkivo
