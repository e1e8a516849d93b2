/*
 * Checks the Workspace tables the conversion works in. makeRoomFor sizes every table for a
 * polyline of a given length. outLines collects output rows and joins them into CRLF text. The
 * clearing calls reset entries to their zero state, and startPolyline clears what the previous
 * polyline left, including entries beyond the counts it recorded.
 */
#include <gtest/gtest.h>

#include "model/workspace.h"

namespace arkivo {
namespace {

TEST(workspace, tables_make_room_for_a_polyline_of_any_size) {
    auto ws = Workspace::create();
    // Each table must end up with more than the requested count of entries, and runPoints with
    // more than three times as many.
    ws->makeRoomFor(100000);
    EXPECT_GT(ws->vertexList.size(), 100000u);
    EXPECT_GT(ws->chordList.size(), 100000u);
    EXPECT_GT(ws->segList.size(), 100000u);
    EXPECT_GT(ws->mergedList.size(), 100000u);
    EXPECT_GT(ws->finalList.size(), 100000u);
    EXPECT_GT(ws->runPoints.size(), 300000u);
    // Entry n itself must already read cleared after growing.
    EXPECT_EQ(ws->mergedList[100000].kind, 0);
}

TEST(workspace, output_rows_are_their_lines_without_empty_cells) {
    auto ws = Workspace::create();
    // The empty cell is dropped, and every kept cell is followed by CRLF.
    ws->outLines.add({"CIRCLE", "  8", "", " 40", "2"});
    ws->outLines.add({"LINE", "  0"});
    EXPECT_EQ(ws->outLines.size(), 2);
    EXPECT_EQ(ws->outLines.text(), "CIRCLE\r\n  8\r\n 40\r\n2\r\nLINE\r\n  0\r\n");
    // Rows are counted from 0.
    EXPECT_EQ(ws->outLines.cells(1), (std::vector<std::string_view>{"LINE", "  0"}));
    ws->outLines.clear();
    EXPECT_EQ(ws->outLines.size(), 0);
    EXPECT_TRUE(ws->outLines.text().empty());
}

TEST(workspace, a_cleared_entry_reads_as_a_line_at_the_origin) {
    auto ws = Workspace::create();
    ws->makeRoomFor(10);
    ws->mergedList[7].kind = 1;
    ws->mergedList[7].stX = 3;
    ws->mergedList[7].arc.ra = 5;
    // Every field is reset, the nested arc too: kind 0 with all coordinates 0.
    ws->clearMergedList();
    EXPECT_EQ(ws->mergedList[7].kind, 0);
    EXPECT_EQ(ws->mergedList[7].stX, 0);
    EXPECT_EQ(ws->mergedList[7].arc.ra, 0);
}

TEST(workspace, a_bounded_clear_stops_at_its_bound) {
    auto ws = Workspace::create();
    ws->makeRoomFor(10);
    ws->vertexList[2].x = 1;
    ws->vertexList[3].x = 1;
    // The bound is exclusive: entries before index 3 are cleared and entry 3 keeps its value.
    ws->clearVertexList(3);
    EXPECT_EQ(ws->vertexList[2].x, 0);
    EXPECT_EQ(ws->vertexList[3].x, 1);
}

TEST(workspace, a_polyline_starts_from_tables_cleared_of_the_one_before) {
    auto ws = Workspace::create();
    ws->startPolyline(3);
    // The polyline before may write past the counts it leaves behind.
    for (std::size_t i = 0; i < 6; ++i) {
        ws->mergedList[i].kind = 1;
        ws->mergedList[i].arc.ra = 7;
        ws->finalList[i].enX = 7;
    }
    ws->segCount = 3;
    ws->mergedCount = 4;
    ws->finalCount = 2;
    // Clearing must reach entries past the stale counts; entries 0 to 9 are checked though only 0
    // to 5 were written.
    ws->startPolyline(2);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ws->mergedList[i].kind, 0);
        EXPECT_EQ(ws->mergedList[i].arc.ra, 0);
        EXPECT_EQ(ws->finalList[i].enX, 0);
    }
    EXPECT_EQ(ws->segCount, 0);
    EXPECT_EQ(ws->mergedCount, 0);
    EXPECT_EQ(ws->finalCount, 0);
}

}  // namespace
}  // namespace arkivo
