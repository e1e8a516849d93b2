// A converted path as one polyline: vertices in the path's order and
// direction, each arc a bulge signed by its turn, a circle two half circles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxf/path_polyline.h"

namespace arkivo {
namespace {

OutputPiece line(double sx, double sy, double ex, double ey) { return {{Shape::Line, {sx, sy, ex, ey, 0}}, 0, 1}; }
OutputPiece arc(double cx, double cy, double r, double sa, double ea, bool clockwise) {
    return {{Shape::Arc, {cx, cy, r, sa, ea}}, 0, 1, clockwise};
}

struct Case {
    const char* name;
    std::vector<OutputPiece> pieces;
    PathClosing closing;
    std::vector<PathVertex> vertices;
    bool closed;
};

TEST(path_polyline, vertices_are_the_elements_ends_in_order_with_bulges_signed_by_the_turn) {
    const Case cases[] = {
        // A line, a half circle turning left, one turning right, a line: open.
        {"open",
         {line(0, 0, 10, 0), arc(10, 5, 5, 270, 90, false), arc(10, 15, 5, 90, 270, true), line(10, 20, 0, 20)},
         PathClosing::Returns,
         {{0, 0, 0}, {10, 0, 1}, {10, 10, -1}, {10, 20, 0}, {0, 20, 0}},
         false},
        // Back at its start: the last element runs to the first vertex.
        {"closed",
         {arc(5, 0, 5, 0, 180, true), line(10, 0, 10, 10), arc(5, 10, 5, 0, 180, false), line(0, 10, 0, 0)},
         PathClosing::Returns,
         {{0, 0, -1}, {10, 0, 0}, {10, 10, 1}, {0, 10, 0}},
         true},
        // A quarter turn clockwise: tan(90° / 4), negative.
        {"quarter", {arc(0, 0, 10, 0, 90, true)}, PathClosing::Returns, {{0, 10, -0.41421356237309503}, {10, 0, 0}}, false},
        {"circle", {{{Shape::Circle, {3, 4, 2, 0, 360}}, 0, 4, true}}, PathClosing::Returns, {{5, 4, -1}, {1, 4, -1}}, true},
        // A source polyline's own flag decides, whatever the ends do.
        {"flagged open", {line(0, 0, 10, 0), line(10, 0, 10, 10)}, PathClosing::Flagged,
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, true},
        {"ring left open", {line(0, 0, 10, 0), line(10, 0, 0, 10), line(0, 10, 0, 0)}, PathClosing::Open,
         {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PathPolyline p = pathPolyline(c.pieces, c.closing);
        EXPECT_EQ(p.closed, c.closed);
        ASSERT_EQ(p.vertices.size(), c.vertices.size());
        for (std::size_t i = 0; i < c.vertices.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(p.vertices[i].x, c.vertices[i].x, 1e-12);
            EXPECT_NEAR(p.vertices[i].y, c.vertices[i].y, 1e-12);
            EXPECT_NEAR(p.vertices[i].bulge, c.vertices[i].bulge, 1e-12);
        }
    }
}

TEST(path_polyline, bulges_are_plain_decimals_to_twelve_places) {
    EXPECT_EQ(bulgeText(1), "1.000000");
    EXPECT_EQ(bulgeText(-0.41421356237309503), "-0.414213562373");
    EXPECT_EQ(bulgeText(1e-13), "0.000000");
    EXPECT_EQ(bulgeText(-1e-13), "0.000000");
}

TEST(path_polyline, the_documented_row_is_one_polyline_on_baselayer) {
    auto ws = Workspace::create();
    addPathRow(*ws, {{{0, 0, 0}, {10, 0, -0.5}, {10, 10, 0}}, false});
    ASSERT_EQ(ws->outLines.size(), 1);
    const std::string text(ws->outLines.text());
    EXPECT_EQ(text.substr(0, text.find("  0\r\nVERTEX")),
              "POLYLINE\r\n  8\r\nBASELAYER\r\n  6\r\nCONTINUOUS\r\n 62\r\n1\r\n 66\r\n1\r\n 10\r\n0.000000\r\n"
              " 20\r\n0.000000\r\n 30\r\n0.000000\r\n 70\r\n0\r\n");
    EXPECT_NE(text.find("VERTEX\r\n  8\r\nBASELAYER\r\n 10\r\n10.000000\r\n 20\r\n0.000000\r\n 42\r\n-0.500000\r\n"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with("  0\r\nSEQEND\r\n  8\r\nBASELAYER\r\n  0\r\n"));
}

}  // namespace
}  // namespace arkivo
