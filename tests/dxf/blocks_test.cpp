// Block references drawn where they are placed: what the readers produce for
// the entities of a referenced block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "drawing_text.h"
#include "dxf/entity_reader.h"

namespace arkivo {
namespace {

using test::blockDefinition;
using test::crlf;
using test::drawingWithBlocks;
using test::insertEntity;
using Pt = test::VertexText;

// Numbers at 1e-6, so that the cos(90°) residue, which the row text cuts to
// -0.000001, reads as the 0 it stands for.
std::string n(double v) {
    if (std::fabs(v) < 2e-6) v = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Everything one scan produced, one text per entity in the order produced:
// the carried rows, then the polylines as their conversion would receive them.
struct Scan {
    std::vector<std::string> rows;
    std::vector<std::string> polylines;
    int polylineCount = 0;
    bool tooMany = false;
    bool cut = false;
    std::string cycle;
};

Scan scan(const std::string& text, bool lwpolylineToo = false) {
    auto ws = Workspace::create();
    ws->lwpolylineToo = lwpolylineToo;
    Scan s;
    LineReader in{std::string(text)};
    s.polylineCount = scanDrawing(*ws, in, [&](Workspace& w) {
        std::string p = "POLYLINE";
        for (int i = 0; i < w.vertexCount; ++i) {
            const Vertex& v = w.vertexList[static_cast<std::size_t>(i)];
            p += " " + n(v.x) + "," + n(v.y) + (v.bulge != 0 ? "," + n(v.bulge) : "");
        }
        s.polylines.push_back(p);
    });
    for (std::int64_t r = 0; r < ws->outLines.size(); ++r) {
        const auto row = ws->outLines.cells(r);
        std::string t(row[0]);
        for (std::size_t c : {8u, 10u, 12u, 14u, 16u})
            if (c < row.size() && row[c] != "  0") t += " " + n(std::stod(std::string(row[c])));
        s.rows.push_back(t);
    }
    s.tooMany = ws->tooManyReferences;
    s.cycle = ws->referenceCycle;
    s.cut = ws->sourceCut;
    EXPECT_TRUE(ws->placements.empty());
    return s;
}

std::string line(double x1, double y1, double x2, double y2) {
    return test::lineEntity(test::num(x1), test::num(y1), test::num(x2), test::num(y2));
}

const std::string kUnitLine = line(0, 0, 1, 0);
// A quarter arc around (1, 0) from 0° to 90°.
const std::string kQuarter = test::arcEntity("1", "0", "1", "0", "90");
// Two vertices, the first bulging a quarter turn counter-clockwise.
const std::string kBulged = test::polylineEntity({Pt(0, 0, 0.5), Pt(1, 0)});

std::string oneBlock(const std::string& entities, std::initializer_list<std::string_view> groups,
                     const std::string& x = "0", const std::string& y = "0") {
    return drawingWithBlocks(blockDefinition("B", "0", "0", entities), insertEntity("B", x, y, groups));
}

TEST(blocks, a_reference_draws_its_block_where_it_is_placed) {
    const struct {
        const char* name;
        std::string drawing;
        std::vector<std::string> rows;
        std::vector<std::string> polylines;
    } cases[] = {
        {"defined, never inserted", drawingWithBlocks(blockDefinition("B", "0", "0", kUnitLine + kBulged), ""), {}, {}},
        {"base point and offset",
         drawingWithBlocks(blockDefinition("B", "5", "5", line(5, 5, 6, 5)), insertEntity("B", "10", "20")),
         {"LINE 10 20 11 20"}, {}},
        {"rotation 90", oneBlock(kUnitLine + kQuarter, {" 50", "90"}),
         {"LINE 0 0 0 1", "ARC 0 1 1 90 180"}, {}},
        {"scale 2", oneBlock(line(1, 1, 2, 1) + test::circleEntity("1", "1", "1"), {" 41", "2", " 42", "2"}),
         {"LINE 2 2 4 2", "CIRCLE 2 2 2"}, {}},
        {"a 2 x 3 array, columns outside",
         oneBlock(kUnitLine, {" 70", "2", " 71", "3", " 44", "10", " 45", "20"}),
         {"LINE 0 0 1 0", "LINE 0 20 1 20", "LINE 0 40 1 40", "LINE 10 0 11 0", "LINE 10 20 11 20",
          "LINE 10 40 11 40"},
         {}},
        {"mirror in x", oneBlock(kQuarter + kBulged, {" 41", "-1"}),
         {"ARC -1 0 1 90 180"}, {"POLYLINE 0,0,-0.5 -1,0"}},
        {"mirror in y", oneBlock(kQuarter + kBulged, {" 42", "-1"}),
         {"ARC 1 0 1 270 0"}, {"POLYLINE 0,0,-0.5 1,0"}},
        {"both scales -1: a half turn", oneBlock(kQuarter + kBulged, {" 41", "-1", " 42", "-1"}),
         {"ARC -1 0 1 180 270"}, {"POLYLINE 0,0,0.5 -1,0"}},
        {"mirror in x with rotation 90", oneBlock(kQuarter, {" 41", "-1", " 50", "90"}),
         {"ARC 0 -1 1 180 270"}, {}},
        {"scale 0 draws nothing", oneBlock(kUnitLine + kBulged, {" 41", "0"}), {}, {}},
        {"no columns draws nothing", oneBlock(kUnitLine, {" 70", "0"}), {}, {}},
        {"a non-uniform scale keeps lines and straight polylines only",
         oneBlock(kUnitLine + kQuarter + test::circleEntity("0", "0", "1") + kBulged +
                      test::polylineEntity({Pt(0, 0), Pt(1, 1)}),
                  {" 41", "2", " 42", "3"}),
         {"LINE 0 0 2 0"}, {"POLYLINE 0,0 2,3"}},
        {"a name that is no block draws nothing",
         drawingWithBlocks(blockDefinition("B", "0", "0", kUnitLine), insertEntity("C", "0", "0")), {}, {}},
        {"a name in other capitals names the same block",
         drawingWithBlocks(blockDefinition("Part", "0", "0", kUnitLine + kBulged),
                           insertEntity("PART", "0", "0", {" 41", "2", " 42", "2"})),
         {"LINE 0 0 2 0"}, {"POLYLINE 0,0,0.5 2,0"}},
        {"the first definition of a name counts",
         drawingWithBlocks(blockDefinition("B", "0", "0", kUnitLine) + blockDefinition("B", "0", "0", line(7, 7, 8, 8)),
                           insertEntity("B", "0", "0")),
         {"LINE 0 0 1 0"}, {}},
        {"a layer named LINE and a text reading CIRCLE are no entities",
         oneBlock(crlf({"  0", "TEXT", "  8", "LINE", " 10", "0", " 20", "0", " 40", "1", "  1", "CIRCLE", "  0",
                        "POINT", "  8", "ARC", " 10", "1", " 20", "1"}),
                  {}),
         {}, {}},
        {"attributes after a reference are passed over",
         drawingWithBlocks(blockDefinition("B", "0", "0", kUnitLine),
                           insertEntity("B", "0", "0", {" 66", "1"}) +
                               crlf({"  0", "ATTRIB", "  8", "0", "  1", "LINE", "  2", "TAG", " 10", "0", " 20", "0",
                                     "  0", "SEQEND", "  8", "0"}) +
                               line(3, 3, 4, 4)),
         {"LINE 0 0 1 0", "LINE 3 3 4 4"}, {}},
        {"a polyline cut by its ENDBLK is left out, the rest goes on",
         drawingWithBlocks(blockDefinition("B", "0", "0",
                                           kUnitLine + crlf({"  0", "POLYLINE", " 66", "1"}) +
                                               test::vertexEntities({Pt(0, 0), Pt(5, 5)})),
                           insertEntity("B", "0", "0") + line(3, 3, 4, 4)),
         {"LINE 0 0 1 0", "LINE 3 3 4 4"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scan s = scan(c.drawing);
        EXPECT_EQ(s.rows, c.rows);
        EXPECT_EQ(s.polylines, c.polylines);
        EXPECT_FALSE(s.tooMany);
        EXPECT_FALSE(s.cut);
        EXPECT_EQ(s.cycle, "");
    }
}

// Inserted once at the origin, a block reads exactly as its entities would
// read in the ENTITIES section: arcs written below 0°, duplicate vertices, a
// vertex at the origin, bulges, LWPOLYLINE too.
TEST(blocks, a_reference_at_the_origin_adds_the_blocks_geometry_unchanged) {
    const std::string entities =
        kUnitLine + test::arcEntity("2", "3", "4", "-90", "0") + test::circleEntity("1", "2", "3") +
        test::polylineEntity({Pt(0, 0), Pt(1, 1), Pt(1, 1), Pt(1, 2, 0.25), Pt(3, 2)}, "1") + kBulged +
        test::lwpolylineEntity({Pt(5, 5), Pt(6, 6, -0.5), Pt(7, 5)}) + test::arcEntity("0", "0", "1", "30", "400");
    for (bool lw : {false, true}) {
        SCOPED_TRACE(lw ? "with LWPOLYLINE" : "without LWPOLYLINE");
        const Scan flat = scan(test::drawing(entities), lw);
        const Scan placed = scan(oneBlock(entities, {}), lw);
        EXPECT_EQ(placed.polylines, flat.polylines);
        EXPECT_EQ(placed.polylineCount, flat.polylineCount);
        ASSERT_EQ(placed.rows.size(), flat.rows.size());
        for (std::size_t i = 0; i + 1 < flat.rows.size(); ++i) EXPECT_EQ(placed.rows[i], flat.rows[i]);
        // 400° is the same direction as 40°: placed angles are brought into one turn.
        EXPECT_EQ(flat.rows.back(), "ARC 0 0 1 30 400");
        EXPECT_EQ(placed.rows.back(), "ARC 0 0 1 30 40");
    }
}

TEST(blocks, nested_references_apply_the_inner_placement_first) {
    const std::string blocks = blockDefinition("A", "0", "0", kUnitLine) +
                               blockDefinition("B", "0", "0", insertEntity("A", "1", "0", {" 50", "90"}));
    const Scan s = scan(drawingWithBlocks(blocks, insertEntity("B", "10", "0", {" 41", "2", " 42", "2"})));
    EXPECT_EQ(s.rows, std::vector<std::string>{"LINE 12 0 12 2"});
}

// Block Dk draws a line at x = k - 1 and references D(k+1) one to the right.
std::string chain(int depth) {
    std::string blocks;
    for (int k = 1; k <= depth; ++k)
        blocks += blockDefinition("D" + std::to_string(k), "0", "0",
                                  line(0, 0, 0, 1) + insertEntity("D" + std::to_string(k + 1), "1", "0"));
    return drawingWithBlocks(blocks, insertEntity("D1", "0", "0"));
}

TEST(blocks, references_nest_at_any_depth) {
    for (int depth : {20, 3000}) {
        SCOPED_TRACE(depth);
        const Scan s = scan(chain(depth));
        ASSERT_EQ(s.rows.size(), static_cast<std::size_t>(depth));
        EXPECT_EQ(s.rows[16], "LINE 16 0 16 1");
        EXPECT_EQ(s.rows.back(), "LINE " + n(depth - 1) + " 0 " + n(depth - 1) + " 1");
        EXPECT_FALSE(s.tooMany);
    }
    // Placing costs a step for each reference a line stands in: a chain too
    // deep for the work bound is refused, never cut short.
    EXPECT_TRUE(scan(chain(4000)).tooMany);
}

// A block drawn inside itself would never end: the drawing is refused, and
// the block named as its definition names it.
TEST(blocks, a_block_drawn_inside_itself_refuses_the_drawing) {
    const struct {
        const char* name;
        std::string blocks;
        std::vector<std::string> rows;  // drawn before the scan stopped
    } cases[] = {
        {"directly", blockDefinition("Self", "0", "0", kUnitLine + insertEntity("SELF", "5", "0")), {"LINE 0 0 1 0"}},
        {"through another",
         blockDefinition("Self", "0", "0", kUnitLine + insertEntity("T", "5", "0")) +
             blockDefinition("T", "0", "0", line(0, 0, 0, 1) + insertEntity("self", "5", "0")),
         {"LINE 0 0 1 0", "LINE 5 0 5 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scan s = scan(drawingWithBlocks(c.blocks, insertEntity("Self", "0", "0") + line(9, 9, 9, 8)));
        EXPECT_EQ(s.cycle, "Self");
        EXPECT_EQ(s.rows, c.rows);
        EXPECT_FALSE(s.tooMany);
    }
    // Drawn twice side by side, a block is no cycle.
    const Scan twice = scan(drawingWithBlocks(
        blockDefinition("A", "0", "0", kUnitLine) +
            blockDefinition("B", "0", "0", insertEntity("A", "0", "0") + insertEntity("A", "0", "5")),
        insertEntity("B", "0", "0")));
    EXPECT_EQ(twice.cycle, "");
    EXPECT_EQ(twice.rows, (std::vector<std::string>{"LINE 0 0 1 0", "LINE 0 5 1 5"}));
}

TEST(blocks, too_much_work_stops_the_scan) {
    const struct {
        const char* name;
        std::string drawing;
        bool tooMany;
    } cases[] = {
        {"1000 x 1000 cells of an empty block", oneBlock("", {" 70", "1000", " 71", "1000"}), false},
        {"1000 x 1001 cells", oneBlock("", {" 70", "1000", " 71", "1001"}), true},
        {"arrays of arrays",
         drawingWithBlocks(blockDefinition("A", "0", "0", crlf({"  0", "POINT", " 10", "0", " 20", "0"})) +
                               blockDefinition("B", "0", "0", insertEntity("A", "0", "0", {" 70", "32767", " 71", "32767"})),
                           insertEntity("B", "0", "0", {" 70", "32767", " 71", "32767"}) + line(9, 9, 9, 8)),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scan s = scan(c.drawing);
        EXPECT_EQ(s.tooMany, c.tooMany);
        // The scan stops at once: nothing after the reference is read.
        if (c.tooMany) {
            EXPECT_TRUE(s.rows.empty());
        }
    }
}

TEST(blocks, a_placed_polyline_counts_as_a_polyline_of_the_drawing) {
    const Scan s = scan(oneBlock(kBulged, {" 70", "2", " 44", "5"}));
    EXPECT_EQ(s.polylineCount, 2);
    EXPECT_EQ(s.polylines, (std::vector<std::string>{"POLYLINE 0,0,0.5 1,0", "POLYLINE 5,0,0.5 6,0"}));
}

}  // namespace
}  // namespace arkivo
