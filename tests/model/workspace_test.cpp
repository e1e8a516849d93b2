#include <gtest/gtest.h>

#include "fake_toolkit.h"
#include "model/workspace.h"

namespace arkivo {
namespace {

TEST(workspace, tables_have_their_fixed_capacity) {
    test::FakeToolkit tk;
    auto ws = Workspace::create(tk);
    EXPECT_EQ(ws->vertexList.size(), 3001u);
    EXPECT_EQ(ws->chordList.size(), 3001u);
    EXPECT_EQ(ws->segList.size(), 5001u);
    EXPECT_EQ(ws->mergedList.size(), 5001u);
    EXPECT_EQ(ws->finalList.size(), 5001u);
    EXPECT_EQ(ws->outLines.size(), 5001u);
    EXPECT_EQ(ws->outLines[0].size(), 18u);
}

TEST(workspace, a_cleared_entry_reads_as_a_line_at_the_origin) {
    test::FakeToolkit tk;
    auto ws = Workspace::create(tk);
    ws->mergedList[7].kind = 1;
    ws->mergedList[7].stX = 3;
    ws->mergedList[7].arc.ra = 5;
    ws->outLines[4][2] = "BASELAYER";
    ws->clearMergedList();
    ws->clearOutLines();
    EXPECT_EQ(ws->mergedList[7].kind, 0);
    EXPECT_EQ(ws->mergedList[7].stX, 0);
    EXPECT_EQ(ws->mergedList[7].arc.ra, 0);
    EXPECT_TRUE(ws->outLines[4][2].empty());
}

TEST(workspace, a_bounded_clear_stops_at_its_bound) {
    test::FakeToolkit tk;
    auto ws = Workspace::create(tk);
    ws->vertexList[2].x = 1;
    ws->vertexList[3].x = 1;
    ws->clearVertexList(3);
    EXPECT_EQ(ws->vertexList[2].x, 0);
    EXPECT_EQ(ws->vertexList[3].x, 1);
}

}  // namespace
}  // namespace arkivo
