/*
 * Tests how DXF text becomes rows of the viewer's table. openDrawings picks a backup file and a
 * converted file from the source path, reads both with their own colour number, takes the extents,
 * shifts every row to the origin and shows the window. loadDrawing reads one file as it stands and
 * gathers problems in Notices, which showNotices turns into toolkit messages. The cases cover
 * entity kinds, row 0 kept for the last POINT, arc angles held within a turn, polylines broken
 * into segments, the table limit, unreadable files and the files chosen. Entities are written with
 * the test helpers as group code and value lines joined by CRLF.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawing_text.h"
#include "fake_toolkit.h"
#include "fake_viewer_window.h"
#include "model/angles.h"
#include "temp_dir.h"
#include "viewer/extents.h"
#include "viewer/loading.h"
#include "viewer/window_logic.h"

namespace arkivo {
namespace {

using test::crlf;
using test::drawing;
using test::lineEntity;
using test::polylineEntity;

std::string colouredLine(const std::string& x1, const std::string& y1, const std::string& x2,
                         const std::string& y2) {
    // Carries group 62, so its row takes the file's colour number.
    return crlf({"  0", "LINE", "  8", "0", " 62", "7", " 10", x1, " 20", y1, " 11", x2, " 21", y2});
}

std::string pointEntity(const std::string& x, const std::string& y, bool coloured = false) {
    // Group 62 is added only when coloured; group 30 gives the point a z.
    std::string text = crlf({"  0", "POINT", "  8", "0"});
    if (coloured) text += crlf({" 62", "3"});
    return text + crlf({" 10", x, " 20", y, " 30", "0.0"});
}

std::string textEntity(const std::string& text) {
    // The string in group 1 may be an entity name, to show values are not taken for entity names.
    return crlf({"  0", "TEXT", "  8", "0", " 10", "1", " 20", "2", " 40", "2.5", "  1", text});
}

// Arc angles are held in radians.
double degrees(double d) { return d * kPi / 180; }

struct viewer_loading : ::testing::Test {
    test::FakeToolkit tk;
    ConversionSession session;
    std::unique_ptr<ViewerState> vs = ViewerState::create(session);
    test::FakeViewerWindow win;
    test::TempDir dir;

    // plan.bak and plan.dxf, loaded as after a conversion of plan.dxf.
    void loadPair(const std::string& backupEntities, const std::string& convertedEntities) {
        dir.write("plan.bak", drawing(backupEntities));
        dir.write("plan.dxf", drawing(convertedEntities));
        // An empty last argument means the selection made no backup, so plan.bak is read as the
        // backup.
        openDrawings(tk, *vs, win, dir.file("plan.dxf"), "");
    }

    // One file into the table as it is read, before the extents shift it.
    void loadOne(const std::string& entities, std::int16_t colour = kConvertedColour) {
        // Rows carrying group 62 take this number instead of -1.
        vs->loadColour = colour;
        Notices notices;
        loadDrawing(*vs, dir.write("one.dxf", drawing(entities)), notices);
        showNotices(tk, notices);
    }

    std::vector<double> column(int c) const {
        std::vector<double> out;
        // One column of every row in use, so whole columns compare at once.
        for (int i = 0; i < vs->rowCount; ++i) out.push_back(vs->row(i)[static_cast<std::size_t>(c)]);
        return out;
    }
    const ViewRow& row(int i) const { return vs->row(i); }
};

TEST_F(viewer_loading, rows_take_the_colour_of_their_file_or_minus_one_without_group_62) {
    loadPair(colouredLine("0", "0", "10", "0") + lineEntity("0", "5", "10", "5") +
                 polylineEntity({{0, 10}, {10, 10}}),
             colouredLine("0", "20", "10", "20") + lineEntity("0", "25", "10", "25") +
                 crlf({"  0", "ARC", " 62", "1", " 10", "5", " 20", "30", " 40", "5", " 50", "0",
                       " 51", "180"}) +
                 test::circleEntity("5", "40", "2"));
    // Backup rows with group 62 take 1 and converted ones 5, whatever group 62 holds (7, or 1 on
    // the arc); rows without it take -1. Kinds run 1 for segments, 2 for the arc, 3 for the
    // circle, backup rows first.
    EXPECT_EQ(column(col::kColour), (std::vector<double>{1, -1, 1, 5, -1, 5, -1}));
    EXPECT_EQ(column(col::kKind), (std::vector<double>{1, 1, 1, 1, 1, 2, 3}));
    // Without a POINT, row 0 holds the first item read.
    EXPECT_EQ(row(0)[col::kX2], 10);
    EXPECT_EQ(vs->correctedPath, dir.file("plan.dxf"));
    EXPECT_TRUE(tk.messages.empty());
    EXPECT_TRUE(win.visible);
}

TEST_F(viewer_loading, the_last_point_of_a_file_takes_row_0) {
    // Every POINT writes row 0, so three entities make two rows, and the last point's (7, 8) fills
    // both ends.
    loadOne(pointEntity("1", "2", true) + lineEntity("0", "0", "3", "4") + pointEntity("7", "8"));
    ASSERT_EQ(vs->rowCount, 2);
    EXPECT_EQ(row(0)[col::kKind], kPointRow);
    EXPECT_EQ(row(0)[col::kX1], 7);
    EXPECT_EQ(row(0)[col::kY1], 8);
    EXPECT_EQ(row(0)[col::kX2], 7);
    EXPECT_EQ(row(0)[col::kY2], 8);
    // The colour number of the first POINT stays: the second has no group 62.
    EXPECT_EQ(row(0)[col::kColour], 5);
    // The line from (0, 0) to (3, 4) is 5 long.
    EXPECT_EQ(row(1)[col::kLength], 5);
}

TEST_F(viewer_loading, a_point_without_colour_keeps_colour_number_0) {
    // A point without group 62 takes 0, not the -1 of other rows.
    loadOne(pointEntity("1", "2"));
    ASSERT_EQ(vs->rowCount, 1);
    EXPECT_EQ(row(0)[col::kColour], 0);
}

TEST_F(viewer_loading, a_point_in_the_converted_file_puts_the_table_back_to_one_row) {
    loadPair(lineEntity("0", "0", "10", "0") + lineEntity("0", "5", "10", "5") +
                 lineEntity("0", "9", "10", "9"),
             lineEntity("0", "1", "4", "1") + pointEntity("2", "3", true));
    // The backup's three lines are gone after the point: only row 0 and the converted line, 4 long
    // and uncoloured, remain.
    ASSERT_EQ(vs->rowCount, 2);
    EXPECT_EQ(row(0)[col::kKind], kPointRow);
    EXPECT_EQ(row(0)[col::kColour], 5);
    EXPECT_EQ(row(1)[col::kColour], -1);
    EXPECT_EQ(row(1)[col::kLength], 4);
}

TEST_F(viewer_loading, arcs_are_held_counter_clockwise_within_a_turn) {
    struct Case {
        const char* start;
        const char* end;
        double sa, ea;  // expected, radians
    };
    // Whole turns are added to a start below one turn: -800 + 3 * 360 = 280 degrees. An end of 0
    // becomes a full turn so the sweep runs on from 90, and both negative angles move a turn on.
    const Case cases[] = {
        {"350", "10", degrees(350), degrees(10)},      // through angle 0
        {"90", "0", degrees(90), kTwoPi},              // end angle 0
        {"-30", "-10", degrees(330), degrees(350)},    // both negative
        {"-800", "30", degrees(280), degrees(30)},     // below a whole turn: whole turns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end);
        vs->rowCount = 0;
        loadOne(test::arcEntity("100", "50", "10", c.start, c.end));
        ASSERT_EQ(vs->rowCount, 1);
        const ViewRow& r = row(0);
        EXPECT_EQ(r[col::kKind], kArcRow);
        EXPECT_NEAR(r[col::kStartAngle], c.sa, 1e-12);
        EXPECT_NEAR(r[col::kEndAngle], c.ea, 1e-12);
        EXPECT_NEAR(r[col::kX1], 100 + 10 * std::cos(c.sa), 1e-9);
        EXPECT_NEAR(r[col::kY1], 50 + 10 * std::sin(c.sa), 1e-9);
        EXPECT_NEAR(r[col::kX2], 100 + 10 * std::cos(c.ea), 1e-9);
        EXPECT_NEAR(r[col::kY2], 50 + 10 * std::sin(c.ea), 1e-9);
        // The length is radius times sweep, a turn further on when the end lies below the start.
        double sweep = c.ea - c.sa;
        if (sweep < 0) sweep += kTwoPi;
        EXPECT_NEAR(r[col::kLength], 10 * sweep, 1e-9);
    }
}

TEST_F(viewer_loading, an_arc_through_angle_0_keeps_its_start_above_its_end) {
    // 350 to 10 degrees sweeps 20 degrees through angle 0, so the length is 10 times 20 degrees in
    // radians, not the 340 the other way round.
    loadOne(test::arcEntity("0", "0", "10", "350", "10"));
    EXPECT_GT(row(0)[col::kStartAngle], row(0)[col::kEndAngle]);
    EXPECT_NEAR(row(0)[col::kLength], 10 * degrees(20), 1e-12);
}

TEST_F(viewer_loading, polylines_become_segment_rows) {
    struct Case {
        const char* what;
        std::vector<test::VertexText> vertices;
        const char* flags;
        int rows;
    };
    // Bit 1 of group 70 closes, so 129 closes and 128 alone is open; meshes (16, 64) give no rows.
    // A closing vertex equal to the first adds no segment, and one equal in both x and y to the
    // vertex before is skipped. Coordinates compare in single precision, so 1.00000001 equals 1
    // and that segment vanishes.
    const Case cases[] = {
        {"closed, flag 1", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, "1", 4},
        {"flag 129 closes too: bit 1 alone", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, "129", 4},
        {"flag 128 is open", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, "128", 3},
        {"a polygon mesh is not drawn", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, "16", 0},
        {"a polyface mesh is not drawn", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, "64", 0},
        {"closed by repeating the first vertex", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, "1", 3},
        {"a single vertex", {{5, 5}}, "1", 0},
        {"a vertex repeating x and y is not counted", {{0, 0}, {10, 0}, {10, 0}, {10, 5}}, "0", 2},
        {"repeating only x", {{0, 0}, {10, 0}, {10, 5}}, "0", 2},
        {"repeating only y", {{0, 0}, {10, 0}, {20, 0}}, "0", 2},
        {"equal in single precision", {{"0", "0"}, {"1", "1"}, {"1.00000001", "1.00000001"}}, "0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vs->rowCount = 0;
        vs->viewLastX = vs->viewLastY = -1;
        loadOne(polylineEntity(c.vertices, c.flags));
        EXPECT_EQ(vs->rowCount, c.rows);
        // The reading state is back at 0 after every polyline, even after a mesh or a single
        // vertex.
        EXPECT_EQ(vs->reading.vertexCount, 0);
        EXPECT_EQ(vs->reading.polyFlags, 0);
    }
}

TEST_F(viewer_loading, a_segment_row_records_its_ends_length_and_inclination) {
    // A closed triangle read with the backup colour: three segment rows.
    loadOne(polylineEntity({{1, 2}, {4, 6}, {4, 9}}, "1"), kBackupColour);
    ASSERT_EQ(vs->rowCount, 3);
    const ViewRow& r = row(0);
    EXPECT_EQ((std::vector<double>(r.begin(), r.begin() + 9)),
              (std::vector<double>{0, 1, 1, 1, 1, 1, 2, 4, 6}));
    // A run of 3 and a rise of 4 give length 5 and incline atan(4/3); the second segment runs
    // straight up, so its incline is a right angle.
    EXPECT_EQ(r[col::kLength], 5);
    EXPECT_DOUBLE_EQ(r[col::kIncline], std::atan(4.0 / 3.0));
    EXPECT_EQ(row(1)[col::kIncline], kHalfPi);
    // The closing row runs from the first vertex to the last.
    EXPECT_EQ(row(2)[col::kX1], 1);
    EXPECT_EQ(row(2)[col::kY2], 9);
}

// Like parts repeat their directions over and over; a direction met again,
// or one that only looks alike, must give its own inclination, in this file
// and in the next.
TEST_F(viewer_loading, every_segment_row_has_the_inclination_of_its_own_ends) {
    // Exact comparison, so an incline taken over from another row whose direction is nearly equal
    // fails.
    auto inclinesMatchTheirRows = [&] {
        for (int i = 0; i < vs->rowCount; ++i) {
            const ViewRow& r = row(i);
            const double rise = r[col::kY2] - r[col::kY1], run = r[col::kX2] - r[col::kX1];
            const double expected = run != 0 ? std::atan(std::fabs(rise / run)) : kHalfPi;
            if (r[col::kIncline] != expected) return testing::AssertionFailure() << "row " << i;
        }
        return testing::AssertionSuccess();
    };
    // 40 copies of a 16-sided figure, 230 units apart, each shifted by 0, 1e-9 or 2e-9 so that
    // directions repeat almost but not exactly.
    std::vector<test::VertexText> zigzag;
    for (int part = 0; part < 40; ++part)
        for (int k = 0; k < 16; ++k) {
            const double a = kTwoPi * k / 16;
            zigzag.emplace_back(230.0 * part + 8 * std::cos(a) + 1e-9 * (part % 3), 8 * std::sin(a));
        }
    loadOne(polylineEntity(zigzag));
    // 640 vertices on an open polyline make 639 segments.
    ASSERT_EQ(vs->rowCount, 639);
    EXPECT_TRUE(inclinesMatchTheirRows());
    // Swapped rises and runs, and runs turned round, in a second file.
    for (auto& v : zigzag) std::swap(v.x, v.y);
    vs->rowCount = 0;
    loadOne(polylineEntity(zigzag, "1") + lineEntity("0", "0", "-3", "4"));
    // Closed it makes 640, and the line whose run is negative makes 641.
    ASSERT_EQ(vs->rowCount, 641);
    EXPECT_TRUE(inclinesMatchTheirRows());
}

// Arcs of like parts share their angles; each row's ends are its own.
TEST_F(viewer_loading, every_arc_row_has_the_ends_of_its_own_angles) {
    // 30 parts of 6 start angles make 180 arcs, centres 230 apart and radii 5 to 8, with the
    // angles repeated from part to part.
    std::string arcs;
    for (int part = 0; part < 30; ++part)
        for (const char* start : {"0", "90", "180", "270", "-30", "33.3"})
            arcs += test::arcEntity(std::to_string(230 * part), "7", std::to_string(5 + part % 4), start, "45");
    loadOne(arcs);
    ASSERT_EQ(vs->rowCount, 180);
    for (int i = 0; i < vs->rowCount; ++i) {
        const ViewRow& r = row(i);
        const double cx = r[col::kCx], cy = r[col::kCy], radius = r[col::kRadius];
        ASSERT_EQ(r[col::kX1], cx + radius * std::cos(r[col::kStartAngle])) << "row " << i;
        ASSERT_EQ(r[col::kY1], cy + radius * std::sin(r[col::kStartAngle])) << "row " << i;
        ASSERT_EQ(r[col::kX2], cx + radius * std::cos(r[col::kEndAngle])) << "row " << i;
        ASSERT_EQ(r[col::kY2], cy + radius * std::sin(r[col::kEndAngle])) << "row " << i;
    }
}

TEST_F(viewer_loading, a_polyline_that_just_fits_the_table_is_loaded) {
    // With a limit of 6, the closed triangle takes 3 rows and the open four-vertex path 3 more.
    const std::string triangle = polylineEntity({{0, 0}, {5, 0}, {5, 5}}, "1");
    const std::vector<test::VertexText> path{{0, 0}, {5, 0}, {5, 5}, {0, 5}};
    session.options.tableLimit = 6;
    loadOne(triangle + polylineEntity(path));
    EXPECT_EQ(vs->rowCount, 6);
    EXPECT_TRUE(tk.messages.empty());
    // Closing the path takes one row more than there is.
    vs->rowCount = 0;
    loadOne(triangle + polylineEntity(path, "1"));
    // The refused file gives back all it wrote, the triangle too, and one message is shown.
    EXPECT_EQ(vs->rowCount, 0);
    EXPECT_EQ(tk.messages.size(), 1u);
}

TEST_F(viewer_loading, a_polyline_starting_where_the_one_before_ended_keeps_its_first_vertex) {
    // The second polyline starts at (10, 0), where the first ends; it still makes a row from (10,
    // 0) to (10, 10).
    loadOne(polylineEntity({{0, 0}, {10, 0}}) + polylineEntity({{10, 0}, {10, 10}}));
    ASSERT_EQ(vs->rowCount, 2);
    EXPECT_EQ(row(1)[col::kX1], 10);
    EXPECT_EQ(row(1)[col::kY2], 10);
}

TEST_F(viewer_loading, a_polyline_without_vertices_swallows_nothing_after_it) {
    // Group 66 announces vertices but SEQEND follows at once: no rows, and the entities after it
    // are read as usual.
    loadOne(crlf({"  0", "POLYLINE", "  8", "0", " 66", "1", " 70", "1", "  0", "SEQEND", "  8", "0"}) +
            lineEntity("0", "0", "3", "4") + polylineEntity({{0, 0}, {1, 0}}));
    EXPECT_EQ(column(col::kLength), (std::vector<double>{5, 1}));
}

TEST_F(viewer_loading, a_polyline_cut_short_by_the_end_of_the_section_adds_nothing) {
    // The section ends inside the polyline, without SEQEND; only the line stays and the vertex
    // count goes back to 0.
    loadOne(lineEntity("0", "0", "3", "4") +
            crlf({"  0", "POLYLINE", " 70", "0", "  0", "VERTEX", " 10", "1", " 20", "1", "  0",
                  "VERTEX", " 10", "2", " 20", "2"}));
    EXPECT_EQ(vs->rowCount, 1);
    EXPECT_EQ(vs->reading.vertexCount, 0);
}

// As the conversion reads it: the polyline is unfinished and adds nothing,
// and the entities after it are read as they stand.
TEST_F(viewer_loading, a_polyline_without_seqend_ends_where_another_entity_starts) {
    loadOne(crlf({"  0", "POLYLINE", "  8", "A", " 70", "0", "  0", "VERTEX", " 10", "1", " 20", "1", "  0", "VERTEX",
                  " 10", "2", " 20", "2"}) +
            lineEntity("0", "0", "3", "4") + polylineEntity({{0, 0}, {1, 0}}));
    // The LINE ends the unfinished polyline, whose two vertices make no row.
    EXPECT_EQ(column(col::kLength), (std::vector<double>{5, 1}));
    EXPECT_EQ(column(col::kX2), (std::vector<double>{3, 1}));
}

TEST_F(viewer_loading, text_entities_add_nothing) {
    // TEXT entities whose strings are entity names add nothing in either file, and no message.
    loadPair(textEntity("LINE") + textEntity("図面"), textEntity("ARC"));
    EXPECT_EQ(vs->rowCount, 0);
    EXPECT_TRUE(tk.messages.empty());
}

TEST_F(viewer_loading, the_extents_leave_out_row_0_and_move_to_the_origin) {
    // Row 0, the point, is left out of the extents: the line spans x 10 to 110 and y 20 to 70, the
    // circle lies within. Every row, row 0 too, moves by the origin (10, 20): the point to (990,
    // 980), the circle's centre to (50, 25), its x1, 10 left of the centre, to 40.
    loadPair(pointEntity("1000", "1000") + lineEntity("10", "20", "110", "70"),
             test::circleEntity("60", "45", "10"));
    EXPECT_EQ(vs->extentW, 100);
    EXPECT_EQ(vs->extentH, 50);
    EXPECT_EQ(vs->originX, 10);
    EXPECT_EQ(vs->originY, 20);
    EXPECT_EQ(row(0)[col::kX1], 990);
    EXPECT_EQ(row(0)[col::kY2], 980);
    EXPECT_EQ(row(1)[col::kX1], 0);
    EXPECT_EQ(row(2)[col::kCx], 50);
    EXPECT_EQ(row(2)[col::kCy], 25);
    EXPECT_EQ(row(2)[col::kX1], 40);
}

TEST_F(viewer_loading, an_arc_bulging_past_its_ends_widens_the_extents) {
    // The top half of a circle over a line, and an arc through angle 0.
    loadPair(lineEntity("0", "0", "100", "0"),
             test::arcEntity("50", "0", "50", "0", "180") + test::arcEntity("200", "0", "10", "315", "45"));
    // The half circle reaches y 50, and the arc through angle 0 reaches x 210 and goes down to y
    // -10 sin 45 degrees; origin y about -7.07, height 50 minus it.
    EXPECT_EQ(vs->originX, 0);
    EXPECT_EQ(vs->extentW, 210);
    EXPECT_EQ(vs->originY, static_cast<float>(-10 * std::sin(degrees(45))));
    EXPECT_EQ(vs->extentH, 50 - vs->originY);
}

// The load takes the extents as it writes the rows; whatever the order the
// rows came in, or what was taken back, they must be those of the rows that
// stayed: measured again over the moved rows, the origin is 0.
TEST_F(viewer_loading, the_extents_are_those_of_the_rows_that_stay) {
    // Groups 210 to 230 give an extrusion direction of (1, 0, 0); such a circle makes no row.
    const std::string tilted = crlf(
        {"  0", "CIRCLE", "  8", "0", " 10", "900", " 20", "900", " 40", "5", "210", "1", "220", "0", "230", "0"});
    struct Case {
        const char* what;
        std::string backup, converted;
        std::int64_t tableLimit;
        float width, height;
    };
    // Row 0, the first item when no POINT is read, never counts. The polylines give x -5 to 25 and
    // y 2 to 40, 30 by 38; the second backup line and the converted line give 10 by 9; after the
    // point the lines span 1 to 7 by 1 to 5, 6 by 4; with a limit of 3 the converted file is
    // refused and the second backup line gives 2 by 2.
    const Case cases[] = {
        {"open and closed polylines", polylineEntity({{"5", "7"}, {"25", "7"}, {"25", "17"}}),
         polylineEntity({{"-5", "2"}, {"15", "2"}, {"15", "40"}}, "1"), 0, 30, 38},
        {"a circle left out gives its row to the next",
         lineEntity("0", "0", "10", "5") + lineEntity("0", "0", "10", "5"), tilted + lineEntity("1", "1", "4", "9"), 0,
         10, 9},
        {"a point puts the table back", lineEntity("500", "500", "600", "600"),
         pointEntity("0", "0") + lineEntity("1", "1", "2", "2") + lineEntity("3", "4", "7", "5"), 0, 6, 4},
        {"a refused file takes its rows back", lineEntity("0", "0", "1", "1") + lineEntity("2", "3", "4", "5"),
         test::manyLines(3) + lineEntity("900", "900", "950", "990"), 3, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the last case sets a limit, so the cases before keep the session's own.
        if (c.tableLimit != 0) session.options.tableLimit = c.tableLimit;
        loadPair(c.backup, c.converted);
        EXPECT_EQ(vs->extentW, c.width);
        EXPECT_EQ(vs->extentH, c.height);
        const float originX = vs->originX, originY = vs->originY;
        // Measured again after the shift, the origin must be 0 with the same size; anything else
        // shows extents taken from rows that did not stay.
        computeExtents(*vs);
        EXPECT_EQ(vs->originX, 0) << originX;
        EXPECT_EQ(vs->originY, 0) << originY;
        EXPECT_EQ(vs->extentW, c.width);
        EXPECT_EQ(vs->extentH, c.height);
    }
}

TEST_F(viewer_loading, the_table_grows_with_the_drawings_up_to_its_limit) {
    // 10001 + 30000 + 1 rows make 40002, the last the added line from x 7; the screen table grows
    // along with the view table.
    loadPair(test::manyLines(10001), test::manyLines(30000) + lineEntity("7", "0", "7", "9"));
    EXPECT_EQ(vs->rowCount, 40002);
    EXPECT_EQ(row(40001)[col::kX1], 7);
    EXPECT_EQ(vs->screenTable.size(), vs->viewTable.size());
    EXPECT_TRUE(tk.messages.empty());

    // Past the limit a file is refused; the other one is still shown.
    session.options.tableLimit = 20000;
    // The backup's 100 rows stay; the converted file's 30000 exceed 20000 and it is refused with
    // its path in the message, and the program goes on.
    loadPair(test::manyLines(100), test::manyLines(30000));
    EXPECT_EQ(vs->rowCount, 100);
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "図面が大きすぎます。\n" + dir.file("plan.dxf"));
    EXPECT_EQ(tk.messages[0].title, "読み込みエラー");
    EXPECT_FALSE(tk.ended);
}

TEST_F(viewer_loading, an_unreadable_file_is_reported_and_the_other_is_shown) {
    struct Case {
        const char* what;
        std::string backup;  // content of plan.bak; empty: no such file
        std::string message;
    };
    // Neither line carries group 62, so both rows take -1; the extents are 6 wide from the second
    // line, row 0 left out.
    const std::string converted =
        drawing(lineEntity("0", "0", "3", "4") + lineEntity("0", "0", "6", "8"));
    const Case cases[] = {
        {"no backup", "", "ファイルを読み込めません。\n" + dir.file("plan.bak") + "\nNo such file or directory"},
        {"no ENTITIES",
         crlf({"  0", "SECTION", "  2", "HEADER", "  0", "ENDSEC", "  0", "EOF"}),
         "このソフトのバックアップファイルではありません。\n　　ファイルを指定し直してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tk.messages.clear();
        // Removed so each case starts with no backup unless it writes one.
        std::filesystem::remove(dir.file("plan.bak"));
        if (!c.backup.empty()) dir.write("plan.bak", c.backup);
        dir.write("plan.dxf", converted);
        openDrawings(tk, *vs, win, dir.file("plan.dxf"), "");
        ASSERT_EQ(tk.messages.size(), 1u);
        EXPECT_EQ(tk.messages[0].text, c.message);
        EXPECT_EQ(tk.messages[0].title, "読み込みエラー");
        EXPECT_EQ(column(col::kColour), std::vector<double>(2, -1));
        EXPECT_EQ(vs->extentW, 6);
    }
}

TEST_F(viewer_loading, a_backup_with_bare_lf_line_ends_is_read_as_it_is) {
    std::string bareLf;
    // Drops every CR, leaving LF line ends only.
    for (char ch : drawing(lineEntity("0", "0", "3", "4")))
        if (ch != '\r') bareLf += ch;
    dir.write("plan.bak", bareLf);
    dir.write("plan.dxf", drawing(""));
    openDrawings(tk, *vs, win, dir.file("plan.dxf"), "");
    EXPECT_TRUE(tk.messages.empty());
    EXPECT_EQ(vs->rowCount, 1);
    // Reading leaves the file on disk as it was.
    EXPECT_EQ(test::readFile(dir.file("plan.bak")), bareLf);
}

TEST_F(viewer_loading, without_a_source_nothing_is_loaded_and_the_viewer_hides) {
    vs->rowCount = 7;
    vs->row(3)[col::kX1] = 12;
    // An empty source: one message, the window hidden and the rows in use zeroed.
    openDrawings(tk, *vs, win, "", "");
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "ファイル名を指定してください。");
    EXPECT_EQ(tk.messages[0].title, "ファイル名がありません。");
    EXPECT_EQ(win.hidden, 1);
    EXPECT_FALSE(win.visible);
    EXPECT_EQ(vs->row(3)[col::kX1], 0);
}

// Which two files are read: every file holds one line whose x tells it apart.
TEST_F(viewer_loading, the_files_read_follow_the_source_and_the_backup_the_selection_made) {
    struct Case {
        const char* source;
        const char* madeBackup;
        const char* red;
        const char* blue;
    };
    // The backup is the source's stem with a lowercase .bak, unless the source itself ends in
    // .BAK; the converted file keeps a .dxf source's spelling, and a .bak source gives plan.dxf. A
    // backup made by the selection replaces plan.bak.
    const Case cases[] = {
        {"plan.dxf", "", "plan.bak", "plan.dxf"},
        {"plan.bak", "", "plan.bak", "plan.dxf"},
        {"plan.DXF", "", "plan.bak", "plan.DXF"},
        {"plan.Dxf", "", "plan.bak", "plan.Dxf"},
        {"plan.BAK", "", "plan.BAK", "plan.dxf"},
        // The selection found plan.bak taken and made a numbered backup.
        {"plan.dxf", "plan_3.bak", "plan_3.bak", "plan.dxf"},
    };
    const char* names[] = {"plan.dxf", "plan.bak", "plan.DXF", "plan.Dxf", "plan.BAK", "plan_3.bak"};
    for (int i = 0; i < 6; ++i)
        dir.write(names[i], drawing(lineEntity(std::to_string(i + 1), "0", "0", "0")));
    auto nameOfX = [&](double x) { return std::string(names[static_cast<int>(x) - 1]); };

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " / " + c.madeBackup);
        const std::string made = *c.madeBackup ? dir.file(c.madeBackup) : "";
        openDrawings(tk, *vs, win, dir.file(c.source), made);
        ASSERT_EQ(vs->rowCount, 2);
        // Row 1 runs to (0, 0), so the origin does not move.
        EXPECT_EQ(nameOfX(row(0)[col::kX1]), c.red);
        EXPECT_EQ(nameOfX(row(1)[col::kX1]), c.blue);
        // The converted file's path is kept as correctedPath.
        EXPECT_EQ(vs->correctedPath, dir.file(c.blue));
    }
    EXPECT_TRUE(tk.messages.empty());
}

}  // namespace
}  // namespace arkivo

namespace arkivo {
namespace {

struct viewer_entities : ::testing::Test {
    test::FakeToolkit tk;
    ConversionSession session;
    std::unique_ptr<ViewerState> vs = ViewerState::create(session);
    test::TempDir dir;

    // Starts from an empty table with the converted colour and returns how many rows the text
    // made.
    int rowsOf(const std::string& text) {
        vs->rowCount = 0;
        vs->loadColour = kConvertedColour;
        Notices notices;
        loadDrawing(*vs, dir.write("one.dxf", text), notices);
        showNotices(tk, notices);
        return vs->rowCount;
    }
};

TEST_F(viewer_entities, only_the_entities_section_is_drawn) {
    const std::string block = test::crlf({"  0", "SECTION", "  2", "BLOCKS", "  0", "BLOCK", "  2", "PART"}) +
                              test::lineEntity("7", "7", "8", "8") + test::curve() +
                              test::crlf({"  0", "ENDBLK", "  0", "ENDSEC"});
    const std::string line = test::lineEntity("0", "0", "5", "0");
    const std::string names = test::crlf({"  0", "TEXT", "  8", "LINE", "  1", "CIRCLE", "  0", "LAYER", "  2",
                                          "POLYLINE"});
    // Entities in BLOCKS, TEXT whose group values are entity or table names, and test::curve()
    // text after the drawing make no rows: only the one LINE counts each time.
    EXPECT_EQ(rowsOf(block + test::drawing(line)), 1);
    EXPECT_EQ(rowsOf(test::drawing(names + line)), 1);
    EXPECT_EQ(rowsOf(test::drawing(line) + test::curve()), 1);
    EXPECT_TRUE(tk.messages.empty());
}

TEST_F(viewer_entities, lwpolyline_is_drawn_as_its_polyline_by_choice) {
    const std::vector<test::VertexText> outline = {{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {10.0, 10.0}, {0.0, 10.0}};
    session.options.lwpolylineToo = true;
    // With lwpolylineToo the light polyline gives the same 4 rows as the heavy one, the repeated
    // vertex skipped and the outline closed.
    const int heavy = rowsOf(test::drawing(test::polylineEntity(outline, "1")));
    // Copied because the next load writes over the same rows.
    std::vector<ViewRow> heavyRows(vs->viewTable.begin(), vs->viewTable.begin() + heavy);
    const int light = rowsOf(test::drawing(test::lwpolylineEntity(outline, "1")));
    EXPECT_EQ(heavy, 4);
    EXPECT_EQ(light, heavy);
    EXPECT_TRUE(std::equal(heavyRows.begin(), heavyRows.end(), vs->viewTable.begin()));
    session.options.lwpolylineToo = false;
    // With the option off an LWPOLYLINE adds no rows.
    EXPECT_EQ(rowsOf(test::drawing(test::lwpolylineEntity(outline, "1"))), 0);
}

}  // namespace
}  // namespace arkivo
